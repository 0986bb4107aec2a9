#pragma once

#include <QObject>
#include <QLineEdit>
#include <QPointer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;
class NumberListCommands;

// List kinds of the voice and the web-message page.
inline constexpr int VoiceListKind = 2;
inline constexpr int WebMessageListKind = 3;

// The number list of the voice page (kind 2) or of the web-message page (kind 3), its row of
// commands in a group box, and its count panel (placed by the page in its status bar).
struct VoiceWebListWidgets {
    int kind = VoiceListKind;
    QGroupBox *group = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *inputButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *duplicateButton = nullptr;
    QPushButton *invalidButton = nullptr;
    QToolButton *importButton = nullptr;
    QCheckBox *queryBox = nullptr;
    QListWidget *list = nullptr;
    QLabel *countPanel = nullptr;
    QPushButton *exportButton = nullptr;
    NumberListCommands *commands = nullptr;
};

// Builds the controls under the names of their kind; `enableControls` is the page's set.
VoiceWebListWidgets BuildVoiceWebList(int kind, QWidget *parent,
                                      std::function<void(bool enabled)> enableControls);

// The handlers the two lists share: each finds its list by the name of the control that
// raised it. Also copies the SMS page's signature into the signature edits of both pages.
class TVoiceWebLists : public QObject {
    Q_OBJECT
public:
    TVoiceWebLists(const VoiceWebListWidgets &voice, const VoiceWebListWidgets &web,
                   QObject *parent);

    void bsSkinButton148Click();
    void bsSkinButton150Click();
    void bsSkinButton152Click();
    void bsSkinButton167Click();
    void bsSkinButton156Click();
    // Copies the SMS page's signature into the read-only copies of both pages.
    void edtQianMing1Change(const QString &signature);
    void addSignatureCopy(QLineEdit *edit) { m_signatureCopies.append(edit); }

    const VoiceWebListWidgets &voice() const { return m_voice; }
    const VoiceWebListWidgets &web() const { return m_web; }

private:
    // The list whose control raised the running handler.
    const VoiceWebListWidgets *listOfSender() const;

    VoiceWebListWidgets m_voice;
    VoiceWebListWidgets m_web;
    QList<QPointer<QLineEdit>> m_signatureCopies;
};

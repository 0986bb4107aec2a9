#pragma once

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

// The most participants and listeners a conference takes, and the longest tip text.
inline constexpr int ConferenceParticipantLimit = 15;
inline constexpr int ConferenceListenerLimit = 50;
inline constexpr int ConferenceTipLimit = 30;

// "会议召开": the provider calls the participants and listeners and plays the tip text.
class TConferencePage : public QWidget {
    Q_OBJECT
public:
    explicit TConferencePage(QWidget *parent = nullptr);

    // Handlers.
    void bsSkinMemo4Change();
    void bsSkinButton191Click();
    void bsSkinButton160Click();
    void bsSkinButton202Click();
    void bsSkinButton206Click();
    void bsSkinButton201Click();

    // Appends one number a line, "," after all but the last (the member imports).
    static void AppendImportedNumbers(QPlainTextEdit *memo, const QStringList &numbers);

    // Invalid: no start time set.
    QDateTime ScheduledConferenceTime;
    // The SMS page's hidden signature field and its send-response panel; either may be missing.
    QPointer<QLineEdit> edtQianMing;
    QPointer<QLabel> pnlSendResponse;

    QPlainTextEdit *bsSkinMemo4 = nullptr;
    QLabel *bsSkinStatusPanel3 = nullptr;
    QPlainTextEdit *bsSkinMemo2 = nullptr;
    QLabel *bsSkinStatusPanel5 = nullptr;
    QPlainTextEdit *bsSkinMemo3 = nullptr;
    QLabel *bsSkinStatusPanel4 = nullptr;
    QPushButton *bsSkinButton201 = nullptr;
    QPushButton *bsSkinButton202 = nullptr;
    QFrame *bsSkinPanel130 = nullptr;
    QLabel *bsSkinStdLabel68 = nullptr;
    QLabel *bsSkinStdLabel69 = nullptr;
    QPushButton *bsSkinButton206 = nullptr;
    QPushButton *bsSkinButton191 = nullptr;
    QPushButton *bsSkinButton160 = nullptr;
    QLabel *Label71 = nullptr;

private:
    // Cleans both number memos and shows the counts line.
    void cleanNumbers();
    // The refusals before the confirmation; true when the conference may be confirmed.
    bool checkBeforeSend();
    // Records the conference, sends it and reports the result.
    void sendConference();

    int m_participants = 0;
    int m_listeners = 0;
};

// The memo's text with CR LF between its lines.
QString ConferenceMemoText(const QPlainTextEdit *memo);

#pragma once

#include "messaging/voice/voice_web_lists.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The longest text read out, and the largest voice file, that a voice SMS may carry.
inline constexpr int VoiceTextLimit = 200;
inline constexpr qint64 VoiceFileLimit = 1040000;
// Numbers per SendVoice2 request.
inline constexpr int VoiceBatchSize = 600;

// "语音短信发送": a text read out or a voice file, its number list, the start time and the
// send in batches to the command service.
class TVoicePage : public QWidget {
    Q_OBJECT
public:
    explicit TVoicePage(QWidget *parent = nullptr);

    // Handlers.
    void bsSkinCheckRadioBox33Click();
    void bsSkinCheckRadioBox34Click();
    void Memo6Change();
    void bsSkinButton139Click();
    void bsSkinButton144Click();
    void bsSkinButton146Click();
    void bsSkinButton155Click();
    void bsSkinButton159Click();
    void bsSkinButton154Click();
    // A phrase imported from the phrase library ("导入到语音短信").
    void usePhrase(const QString &text);

    // Enables or disables the number list's commands and the send buttons together.
    void EnabledYYdxControls(bool enabled);
    bool fileMode() const;

    // Invalid: send at once.
    QDateTime ScheduledVoiceTime;
    // The SMS page's hidden signature field, which the send's content check appends.
    QPointer<QLineEdit> edtQianMing;

    QPlainTextEdit *Memo6 = nullptr;
    QRadioButton *bsSkinCheckRadioBox33 = nullptr;
    QRadioButton *bsSkinCheckRadioBox34 = nullptr;
    QLabel *bsSkinStatusPanel2 = nullptr;
    QPushButton *bsSkinButton139 = nullptr;
    QPushButton *bsSkinButton144 = nullptr;
    QPushButton *bsSkinButton146 = nullptr;
    QLineEdit *bsSkinEdit13 = nullptr;
    QLineEdit *bsSkinEdit14 = nullptr;
    QLabel *bsSkinStdLabel14 = nullptr;
    QPushButton *bsSkinButton154 = nullptr;
    QPushButton *bsSkinButton155 = nullptr;
    QFrame *bsSkinPanel112 = nullptr;
    QLabel *bsSkinStdLabel30 = nullptr;
    QLabel *bsSkinStdLabel31 = nullptr;
    QPushButton *bsSkinButton159 = nullptr;
    QLabel *bsSkinStatusPanel6 = nullptr;
    // The status panel beside bsSkinStatusPanel6: the last batch's result.
    QLabel *pnlVoiceSendResponse = nullptr;
    QLabel *Label77 = nullptr;
    VoiceWebListWidgets numbers;

private:
    void buildMessageSide(QGroupBox *group);
    // The page's refusals before the confirmation; true when the send may be confirmed.
    bool checkBeforeSend();
    bool removeQuotes();
    // Sends every batch and reports; the controls are disabled meanwhile. False when the
    // voice file was refused before anything was recorded or sent.
    bool sendBatches();
};

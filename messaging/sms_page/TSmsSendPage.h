#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class NumberListCommands;

// The pause after each request of a personalised send (tests set it to zero).
inline std::chrono::milliseconds PersonalisedSendPause{100};
// Numbers per request of an ordinary send, and the most numbers of a personalised one.
inline constexpr int OrdinaryBatchSize = 600;
inline constexpr int PersonalisedSendLimit = 1000;
// The refusal of the phrase library's right, on every road to its page.
inline const QString PhraseLibraryRefusal = QStringLiteral("您没有权限管理短语库，请联系管理。");

// Page 0 of the SMS tab: the message with its counters and placeholders, the number list,
// the content check, the scheduled time, the preview and the send road to the provider.
class TSmsSendPage : public QWidget {
    Q_OBJECT
public:
    explicit TSmsSendPage(QWidget *parent = nullptr);

    // Menu "自定义字段" of the window, shown under "个性插入".
    void setCustomFieldMenu(QMenu *menu);
    // The phrase page of the notebook, the page that "短信库" shows.
    void setPhrasePage(QWidget *page) { m_phrasePage = page; }

    // Handlers.
    void mmoSmsMessageChange();
    void actSendSMSExecute();
    void actSendCustomSMSExecute();
    void N6Click(const QString &caption);
    void FieldMenuClick(const QString &caption, bool customField);
    void btnCheckPharseClick();
    void btnSelectPharseClick();
    void btnSetDsTimeClick();
    void btnCancelDqClick();
    void btnSendPreviewClick();
    void btnSendSMSClick();
    // The number list's commands.
    void btnInputPhoneNumClick();
    void bsSkinButton39Click();
    void btnDeletePhoneNumClick();
    void btnClearPhoneNumClick();
    void bsSkinButton107Click();
    void btnFilterInvalidPhoneClick();
    void btnFilterDuplicateClick();
    void btnExportTelsClick();
    void menuImportTextClientClick();
    void menuImportExcelClientClick();
    void menuImportClipboardClientClick();
    void N2Click();

    // Helpers.
    void UpdateSmsLengthInfo();
    void EnableSmsControls(bool enabled);
    void BuildFieldMenus();
    // Shows the list's count in pnlTelStat.
    void ShowTelCount();

    // Page state.
    bool PersonalisedMode = false;
    int SmsPartCount = 0;
    int SmsPartIndex = -1;
    QStringList SmsPartTexts;
    QList<int> SmsPartLengths;
    // Invalid: send at once.
    QDateTime ScheduledSendTime;

    // Components under their own names.
    QAction *actSendSMS = nullptr;
    QAction *actSendCustomSMS = nullptr;
    QPlainTextEdit *mmoSmsMessage = nullptr;
    QLineEdit *edtQianMing1 = nullptr;
    QLineEdit *edtQianMing = nullptr;
    QLabel *pnlContentLen = nullptr;
    QLabel *pnlQianMingLen = nullptr;
    QLabel *pnlTotalLen = nullptr;
    QLabel *imgPreview = nullptr;
    QLabel *lblMessagePreview = nullptr;
    QLabel *lblDixTiao = nullptr;
    QLabel *lblGongxTiao = nullptr;
    QLabel *lblCitiaoxZi = nullptr;
    QRadioButton *rbMobile = nullptr;
    QRadioButton *rbPHS = nullptr;
    QToolButton *btnInsertCustomWord = nullptr;
    QMenu *pmGeXingChaRu = nullptr;
    QAction *N5 = nullptr;
    QAction *N6 = nullptr;
    QAction *N7 = nullptr;
    QMenu *N36 = nullptr;
    QMenu *N9 = nullptr;
    QPushButton *btnCheckPharse = nullptr;
    QPushButton *btnSelectPharse = nullptr;
    QPushButton *btnSaveToPharse = nullptr;
    QPushButton *btnSendSMS = nullptr;
    QPushButton *btnSetDsTime = nullptr;
    QPushButton *btnSendPreview = nullptr;
    QPushButton *btnExportTels = nullptr;
    QFrame *pnlDsInfo = nullptr;
    QLabel *lblDsTime = nullptr;
    QPushButton *btnCancelDq = nullptr;

    // The number list and its row of commands.
    QGroupBox *grpTelphone = nullptr;
    QListWidget *lbTelphone = nullptr;
    QLabel *lblNewTel = nullptr;
    QLineEdit *edtNewTel = nullptr;
    QPushButton *btnInputPhoneNum = nullptr;
    QCheckBox *bsSkinButton391 = nullptr;
    QPushButton *bsSkinButton107 = nullptr;
    QPushButton *btnFilterDuplicate = nullptr;
    QPushButton *btnFilterInvalidPhone = nullptr;
    QLineEdit *bsSkinEdit4 = nullptr;
    QPushButton *bsSkinButton39 = nullptr;
    QToolButton *btnImportPhoneNum = nullptr;
    QMenu *pmImportTel = nullptr;
    QAction *menuImportClient = nullptr;
    QAction *menuImportExcelClient = nullptr;
    QAction *menuImportText = nullptr;
    QAction *menuImportClipboard = nullptr;
    QPushButton *btnDeletePhoneNum = nullptr;
    QPushButton *btnClearPhoneNum = nullptr;

    QFrame *sbSendSMS = nullptr;
    QLabel *pnlSendStatus = nullptr;
    QProgressBar *pbSendSMS = nullptr;
    QLabel *pnlSendResponse = nullptr;
    QLabel *pnlTelStat = nullptr;

    // The commands of lbTelphone (list kind 1).
    NumberListCommands *telList = nullptr;

private:
    void connectNumberList();
    void buildMessageSide();
    void buildNumberSide();
    void buildStatusBar();
    void insertPlaceholder(const QString &token);
    // Clears the text, the new-number edit, the list and the scheduled time.
    void clearPage();
    void layOutForMode(bool personalised);
    // Refuses a quote or an empty text or list with the page's messages; true when it may go.
    bool removeQuotes();
    bool checkTextAndList();
    // The client-side signature "【...】" appended to sent texts, or nothing.
    QString clientSignature() const;
    QString sendTimeText() const;

    // The send road after the refusals: account, cost, confirmation and the requests.
    void sendToProvider();

    QWidget *m_phrasePage = nullptr;
};

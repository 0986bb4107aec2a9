#pragma once

#include "app/Tfform.h"
#include "core/main_window_services.h"

#include <QHash>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class QRadioButton;

// The program's only main window. Every area puts its pages and handlers into it through
// a MainWindowExtension; the frame owns creation, first show, options, skins, the tray icon,
// the clock, the view toggles, the member-area lock and the one road to closing.
class TFmMain : public Tfform {
    Q_OBJECT
public:
    explicit TFmMain(QWidget *parent = nullptr);
    ~TFmMain() override;

    bool loginAccepted() const { return m_loginAccepted; }
    // Brings the window to the front without moving or sizing it; a window hidden in the tray
    // is shown again as it was before it was minimised.
    void bringToFront();
    // Minimised with "最小化时隐藏到系统托盘" on: hidden, with only the tray icon left.
    bool hiddenInTray() const { return m_hiddenInTray; }
    // A page of bsSkinPageControl1 by its component name (bsSkinTabSheet1...).
    QWidget *page(const QString &name) const;

    // The steps of the window's creation: system options, the voice box, the run count, the
    // modal login and what the login found. Start-up runs it right after construction.
    void FormCreate();
    // Shows the window at the size its pages would like, or filling its screen when the screen
    // is smaller; the pages scroll then. Its size before maximizing fits the screen as well.
    void ShowOnScreen();

    // Shows a text in one of the window's labels; pages that do not exist yet get it when
    // they attach. The text last shown is kept under the label's component name.
    void ShowLabel(MainWindowLabel label, const QString &text);
    QString labelText(const QString &name) const { return m_labelTexts.value(name); }

    void ShowOptions();
    // False when config.ini could not be written.
    bool SaveSmsConfig();
    void ApplySkin(int index);
    void ReadSystemOptions();
    // The switches and keys of system.ini that the window reads and writes itself. A write
    // that fails tells the user, keeps the old value and returns false.
    void read_showjj();
    bool write_shoujj(const QString &value);
    void read_zdsj();
    bool write_zdsj(const QString &value);
    void read_syjf();
    bool write_syjf(const QString &value);
    bool write_xszl(const QString &value);
    bool SaveReceiptPrinterName(const QString &name);
    void read_hyglmm();
    bool write_hyglmm(const QString &value);

    // Handlers of the frame.
    void btnSaveConfigClick();
    void actSkin0Execute(QAction *action);
    void bsSkinButton10Click();
    void bsSkinSpeedButton9Click();
    void N30Click();
    void N31Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void bsTrayIcon1DblClick();
    void Timer4Timer();
    void bsSkinPageControl1Change(int index);
    void bsSkinXFormButton10Click();
    void bsSkinCheckRadioBox3Click();
    void SpeedButton3Click();
    void N37Click();
    void bsSkinButton112Click();
    void bsSkinButton23Click();
    void bsSkinSpeedButton13Click();
    // "员工管理" and "消费小票打印设置": their forms come from the sales area.
    void bsSkinButton138Click();
    void bsSkinButton58Click();

    // The one-shot tick after a triggered SMS was handed over: sends the pending message.
    void TimersendGjTimer();
    // "接收短信": the SMS tab's page of received messages.
    void actReceiveSMSExecute();
    // "设置挂机短信" on the call tab and "消费短信设置" on the system tab.
    void bsSkinButton79Click();
    void bsSkinButton78Click();

    // The one check of today's member dates per start, a tick after the first show.
    void tmrCheckDayAlertTimer();
    // The toast after many days without greetings.
    void SendCSAlertMsg();

    // Forgets the counter's current member (the desk, DeskMember()).
    void clearhyxx();
    // "增加消费(F2)": a sale for the desk member (the walk-in customer when none is loaded).
    void addxfExecute();
    // "增加会员(F5)": the member editor on a new member, after right 1.
    void addCustomExecute();
    // The window's key preview, whichever page is shown: F5 adds a member, F8 browses the
    // members, F2 starts a sale. True when the key ran its command.
    bool FormKeyDown(QKeyEvent &key);

    // Hand-over between areas: the line.
    QString CurrentTelephone;

    // Components under their own names.
    QTabWidget *bsSkinPageControl1 = nullptr;
    QMenuBar *bsSkinMainMenu1 = nullptr;
    QAction *N37 = nullptr;
    QAction *N31 = nullptr;
    QAction *N30 = nullptr;
    QAction *N27 = nullptr;
    QAction *N28 = nullptr;
    QAction *actReceiveSMS = nullptr;
    // The counter's commands "增加消费(F2)" and "增加会员(F5)".
    QAction *addxf = nullptr;
    QAction *addCustom = nullptr;
    QAction *actSkins[10] = {};
    QMenu *helpMenu = nullptr;
    // The send page's menu of custom fields.
    QMenu *N9 = nullptr;
    QMenu *navigationMenu = nullptr;
    QFrame *Panel3 = nullptr;
    QStatusBar *bsSkinStatusBar1 = nullptr;
    QLabel *pnlTime = nullptr;
    QLabel *pnlLunar = nullptr;
    QLabel *pnlUserInfo = nullptr;
    QLabel *lblAppname = nullptr;
    QLabel *lblAppVersion = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QFrame *Panel5 = nullptr;
    QPushButton *bsSkinXFormButton10 = nullptr;
    QPushButton *bsSkinButton10 = nullptr;
    QPushButton *bsSkinButton112 = nullptr;
    QPushButton *bsSkinButton23 = nullptr;
    QToolButton *bsSkinSpeedButton13 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QPushButton *btnSaveConfig = nullptr;
    QPushButton *bsSkinButton78 = nullptr;
    QPushButton *bsSkinButton79 = nullptr;
    QPushButton *bsSkinButton138 = nullptr;
    QPushButton *bsSkinButton58 = nullptr;
    QSystemTrayIcon *bsTrayIcon1 = nullptr;

    QCheckBox *chkMinimizeToTray = nullptr;
    QCheckBox *chkAlertOnStart = nullptr;
    QCheckBox *chkAlertWindowOnStart = nullptr;
    QCheckBox *chkAlertSoundOnStart = nullptr;
    QLineEdit *edtAlertSoundOnStart = nullptr;
    QToolButton *bsSkinSpeedButton9 = nullptr;
    QCheckBox *chkStartWhenOSBoot = nullptr;
    QCheckBox *bsSkinCheckRadioBox2 = nullptr;
    QCheckBox *bsSkinCheckRadioBox3 = nullptr;
    QCheckBox *chkAutoRcvMsg = nullptr;
    QSpinBox *edtRcvMsgInterval = nullptr;

    // bsSkinURLEdit6 to bsSkinURLEdit9.
    QLabel *expiryLinks[4] = {};
    QComboBox *bsSkinComboBox10 = nullptr;
    QComboBox *bsSkinComboBox7 = nullptr;

    QTimer *Timer4 = nullptr;
    QTimer *tmrCheckDayAlert = nullptr;
    QTimer *tmrRcvMsg = nullptr;
    QTimer *tmrCheckBalance = nullptr;
    QTimer *TimersendGj = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    void buildMenus();
    void buildStatusBar();
    void buildSystemPage();
    void buildTimers();
    void buildTriggeredSmsCommands();
    void buildSaleCommands();
    void bindCounterKeys();
    void FormShow();
    void lockMemberArea();
    void unlockMemberArea();
    int memberPageIndex() const;

    QHash<QString, QString> m_labelTexts;
    bool m_loginAccepted = false;
    bool m_formShown = false;
    QSize m_naturalSize;
    bool m_hiddenInTray = false;
    bool m_maximizedBeforeTray = false;
    bool m_dayAlertChecked = false;
    // hyglmm holds neither a hash nor Base64: the area stays locked until it is set again.
    bool m_memberAreaPasswordDamaged = false;
    int m_skinIndex = 0;
};

inline TFmMain *FmMain = nullptr;

// The application title, also the start of the main window's caption.
inline constexpr const char16_t *ApplicationTitle = u"QuenlowCRM管理系统";

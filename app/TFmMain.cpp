/*
 * The main window is a tab control of named pages with menus, a status bar with tray icon, the
 * system-options page and a set of timers. The constructor builds these in that order because
 * later steps look up pages and panels made by earlier ones. Most behaviour reaches other areas
 * through the shared Services() table: the constructor binds entries that call back into this
 * window, extensions add theirs, and the destructor swaps them out. FormCreate loads options and
 * runs the login; FormShow, guarded to run once, loads the account's data and starts the timers.
 * The member page can be locked behind a password checked on each switch to it.
 */
#include "app/TFmMain.h"

#include "data/desk_member.h"

#include "app/custom_field_menu.h"
#include "app/exit_sequence.h"
#include "app/login_seam.h"
#include "app/main_window_skins.h"
#include "app/rights.h"
#include "app/system_options.h"
#include "core/account_state.h"
#include "core/autostart.h"
#include "core/private_files.h"
#include "core/ini_file.h"
#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/public_config.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "core/triggered_sms_handoff.h"
#include "data/base64.h"
#include "data/database_backup.h"
#include "data/database_error.h"
#include "data/lunar_calendar.h"
#include "data/password_hash.h"
#include "data/TdmSMS.h"
#include "data/timestamp.h"
#include "messaging/triggered_sms/TFmgjdxset.h"
#include "messaging/triggered_sms/TfmSetxfdx.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/page_scrolling.h"
#include "platform/vcl/screen_room.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

// Ties a page to its object name, which every lookup through page() uses, and to its tab caption.
struct PageDefinition {
    MainWindowPage page;
    const char *name;
    const char16_t *caption;
};

// Captions exactly as the users know them, blanks included.
constexpr PageDefinition Pages[] = {
    {MainWindowPage::Counter, "bsSkinTabSheet1", u"    会员消费    "},
    {MainWindowPage::Calls, "bsSkinTabSheet2", u"    来电管理    "},
    {MainWindowPage::Sms, "bsSkinTabSheet3", u"    短信管理    "},
    {MainWindowPage::WebSms, "bsSkinTabSheet27", u"    网语信管理  "},
    {MainWindowPage::Members, "bsSkinTabSheet4", u"    会员管理    "},
    {MainWindowPage::Goods, "bsSkinTabSheet7", u"商品管理"},
    {MainWindowPage::Events, "bsSkinTabSheet11", u"事件提醒"},
    {MainWindowPage::Statistics, "bsSkinTabSheet5", u"统计管理"},
    {MainWindowPage::Notices, "bsSkinTabSheet8", u"系统公告"},
    {MainWindowPage::System, "bsSkinTabSheet6", u"    系统管理    "},
};

// The component name of each label that other areas fill.
QString labelName(MainWindowLabel label)
{
    // Maps each label kind to an object name; ShowLabel finds the widget by that name, so renaming
    // a widget breaks the link. An unknown value gives an empty name.
    switch (label) {
    case MainWindowLabel::SmsBalance:
        return QStringLiteral("Label2");
    case MainWindowLabel::TriggerSmsBalance:
        return QStringLiteral("Label10");
    case MainWindowLabel::CommandServiceSms:
        return QStringLiteral("Label72");
    case MainWindowLabel::CommandServiceVoice:
        return QStringLiteral("Label73");
    case MainWindowLabel::HolidayCount:
        return QStringLiteral("lblHolidayCount");
    case MainWindowLabel::BirthdayCount:
        return QStringLiteral("lblBirthdayCount");
    case MainWindowLabel::CustomDateCount:
        return QStringLiteral("lblCustomDateCount");
    case MainWindowLabel::CustomDate1Count:
        return QStringLiteral("bsSkinStdLabel35");
    case MainWindowLabel::CustomDate2Count:
        return QStringLiteral("bsSkinStdLabel40");
    case MainWindowLabel::ExpiryCount:
        return QStringLiteral("bsSkinStdLabel45");
    case MainWindowLabel::JiFenCount:
        return QStringLiteral("lblJiFenCount");
    }
    return QString();
}

// Object names of the member and system pages, used for the lock and for the balance check on page
// change.
const char *const MemberPageName = "bsSkinTabSheet4";
const char *const SystemPageName = "bsSkinTabSheet6";

// The title, then the service number far to its right when one is known.
QString hotlineCaption()
{
    // With a hotline the title is followed by 46 U+3000 ideographic spaces, the label and the
    // number; a blank or all-space hotline gives just the title.
    const QString title = QString::fromUtf16(ApplicationTitle);
    if (MainWindowState.ServiceHotline.trimmed().isEmpty())
        return title;
    return title + QString(46, QChar(0x3000)) + QStringLiteral("服务热线：")
           + MainWindowState.ServiceHotline;
}

} // namespace

TFmMain::TFmMain(QWidget *parent) : Tfform(parent)
{
    setObjectName(QStringLiteral("FmMain"));
    // Published through the global FmMain; the destructor resets services only if it still points
    // here.
    FmMain = this;
    // Order matters: buildMenus lists the tabs and buildSystemPage adds to Panel3, both made by
    // buildPages, and buildTimers writes the time at once into pnlTime from buildStatusBar.
    buildPages();
    buildMenus();
    buildStatusBar();
    buildSystemPage();
    buildTimers();
    buildTriggeredSmsCommands();
    buildSaleCommands();
    // Bound before the extensions run, so each extension can already reach labels, pages and
    // rights through Services().
    Services().ShowLabel = [this](MainWindowLabel label, const QString &text) {
        ShowLabel(label, text);
    };
    // Reports 0 whenever dmSMS is missing or its client connection is closed, so callers need not
    // check.
    Services().CountExpiryInRange = [](int rangeCode) {
        const bool open = dmSMS && dmSMS->connClient.connected();
        return open ? dmSMS->CountExpiryInRange(rangeCode) : 0;
    };
    // Linear search of Pages; a page value not in the table yields null, and ShowPage then does
    // nothing.
    Services().Page = [this](MainWindowPage which) -> QWidget * {
        for (const PageDefinition &definition : Pages) {
            if (definition.page == which)
                return page(QString::fromLatin1(definition.name));
        }
        return nullptr;
    };
    Services().CheckRight = ::CheckRight;
    Services().ShowPage = [this](MainWindowPage which) {
        if (QWidget *shown = Services().Page(which))
            bsSkinPageControl1->setCurrentWidget(shown);
    };
    Services().SaveSmsConfig = [this] { return SaveSmsConfig(); };
    Services().ClearCurrentMember = [this] { clearhyxx(); };
    // Rebuilding targets N9, the custom-field menu made in buildMenus.
    Services().RebuildCustomFieldMenu = [this] { BuildCustomFieldMenu(N9); };
    // Extensions run after the built-in services are bound and before the window's size is
    // measured.
    for (const MainWindowExtension &extension : MainWindowExtensions())
        extension(*this);
    bindCounterKeys();
    // The natural size is taken before the pages go through ScrollPageContent; ShowOnScreen
    // compares it with the room on screen.
    m_naturalSize = sizeHint().expandedTo(minimumSizeHint());
    for (int index = 0; index < bsSkinPageControl1->count(); ++index)
        ScrollPageContent(*bsSkinPageControl1->widget(index));
    resize(m_naturalSize);
    // Until the sales area brings their forms, these commands stay disabled.
    bsSkinButton138->setEnabled(static_cast<bool>(Services().OpenEmployeeList));
    bsSkinButton58->setEnabled(static_cast<bool>(Services().OpenReceiptPrinterSettings));
    // findChild returns null when no such button exists, and then nothing is changed.
    if (auto *points = findChild<QPushButton *>(QStringLiteral("bsSkinButton111")))
        points->setEnabled(static_cast<bool>(Services().OpenPointsRuleSettings));
}

TFmMain::~TFmMain()
{
    // Only when FmMain still points here: ShowLabel, CountExpiryInRange, Page,
    // StartTriggeredSmsTimer and ReceiveSms get bodies that do nothing or return 0 or null, and
    // the last three entries are emptied, which ShowOptions tests for ShowReminderOptions.
    if (FmMain == this) {
        FmMain = nullptr;
        Services().ShowLabel = [](MainWindowLabel, const QString &) {};
        Services().CountExpiryInRange = [](int) { return 0; };
        Services().Page = [](MainWindowPage) -> QWidget * { return nullptr; };
        Services().StartTriggeredSmsTimer = [] {};
        Services().ReceiveSms = [] {};
        Services().ShowPage = nullptr;
        Services().SaveSmsConfig = nullptr;
        Services().ShowReminderOptions = nullptr;
    }
}

void TFmMain::ShowOnScreen()
{
    const QSize room = RoomOnScreen(*this);
    // Both dimensions must fit; for example a natural width 20 pixels wider than the room takes
    // the maximized branch even if the height fits.
    if (m_naturalSize.width() <= room.width() && m_naturalSize.height() <= room.height()) {
        show();
    } else {
        // Where no window manager maximizes (a bare X session), the window keeps this size.
        setGeometry(PlaceOnScreen(*this, room));
        showMaximized();
    }
}

QWidget *TFmMain::page(const QString &name) const
{
    // Searches all descendants of the tab control by object name, so a nested widget sharing a
    // page's name would also match.
    return bsSkinPageControl1->findChild<QWidget *>(name);
}

void TFmMain::buildPages()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Panel3 is the toolbar row; N31 hides it and buildSystemPage adds two buttons to its layout.
    Panel3 = new QFrame(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *toolLayout = new QHBoxLayout(Panel3);
    toolLayout->setContentsMargins(6, 2, 6, 2);
    lblAppname = new QLabel(QString::fromUtf16(ApplicationTitle), Panel3);
    lblAppname->setObjectName(QStringLiteral("lblAppname"));
    lblAppVersion = new QLabel(Panel3);
    lblAppVersion->setObjectName(QStringLiteral("lblAppVersion"));
    toolLayout->addWidget(lblAppname);
    toolLayout->addWidget(lblAppVersion);
    toolLayout->addStretch();
    layout->addWidget(Panel3);

    bsSkinPageControl1 = new QTabWidget(central);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    for (const PageDefinition &definition : Pages) {
        // Each sheet gets an empty vertical layout that later builders append to through layout().
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(definition.name));
        new QVBoxLayout(sheet);
        bsSkinPageControl1->addTab(sheet, QString::fromUtf16(definition.caption));
    }
    // The minimise and maximise buttons sit on the page bar.
    auto *corner = new QWidget(bsSkinPageControl1);
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 1, 0, 0);
    BitBtn1 = new QPushButton(QStringLiteral("_"), corner);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("□"), corner);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    cornerLayout->addWidget(BitBtn1);
    cornerLayout->addWidget(BitBtn2);
    bsSkinPageControl1->setCornerWidget(corner, Qt::TopRightCorner);
    connect(BitBtn1, &QPushButton::clicked, this, &TFmMain::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFmMain::BitBtn2Click);
    layout->addWidget(bsSkinPageControl1, 1);
    setCentralWidget(central);

    // The member page's lock cover and the button that locks it again.
    QWidget *memberPage = page(QString::fromLatin1(MemberPageName));
    // The cover is a child of the central widget, not of the member page, so it stays usable while
    // that page is disabled.
    Panel5 = new QFrame(central);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    auto *lockLayout = new QVBoxLayout(Panel5);
    auto *lockText = new QLabel(QStringLiteral("会员资料已经上锁"), Panel5);
    lockText->setAlignment(Qt::AlignCenter);
    lockLayout->addWidget(lockText);
    Panel5->setVisible(false);
    // Index 1 places the cover between Panel3 at 0 and the tab control.
    layout->insertWidget(1, Panel5);
    bsSkinXFormButton10 = new QPushButton(QStringLiteral("锁会员资料"), memberPage);
    bsSkinXFormButton10->setObjectName(QStringLiteral("bsSkinXFormButton10"));
    // Shown only once the member area is unlocked by password.
    bsSkinXFormButton10->setVisible(false);
    memberPage->layout()->addWidget(bsSkinXFormButton10);
    connect(bsSkinXFormButton10, &QPushButton::clicked, this,
            &TFmMain::bsSkinXFormButton10Click);

    // The counter page's notice area: member-expiry links.
    QWidget *counterPage = page(QStringLiteral("bsSkinTabSheet1"));
    // Four links, named bsSkinURLEdit6 to bsSkinURLEdit9, whose texts FormShow fills with the
    // expiry counts for ranges 1 to 4.
    for (int index = 0; index < 4; ++index) {
        expiryLinks[index] = new QLabel(counterPage);
        expiryLinks[index]->setObjectName(QStringLiteral("bsSkinURLEdit%1").arg(6 + index));
        counterPage->layout()->addWidget(expiryLinks[index]);
    }
    // The stretch keeps the links at the top of the page.
    static_cast<QVBoxLayout *>(counterPage->layout())->addStretch();

    // The statistics page's year boxes.
    QWidget *statisticsPage = page(QStringLiteral("bsSkinTabSheet5"));
    // Both year boxes list 2008 through next year; with current year Y each holds Y - 2006
    // entries.
    for (QComboBox **box : {&bsSkinComboBox10, &bsSkinComboBox7}) {
        *box = new QComboBox(statisticsPage);
        for (int year = 2008; year <= vcl::Today().year() + 1; ++year)
            (*box)->addItem(QString::number(year));
        statisticsPage->layout()->addWidget(*box);
    }
    bsSkinComboBox10->setObjectName(QStringLiteral("bsSkinComboBox10"));
    bsSkinComboBox7->setObjectName(QStringLiteral("bsSkinComboBox7"));

    // Connected last, so adding the first tab, which changes the current index, does not call
    // bsSkinPageControl1Change.
    connect(bsSkinPageControl1, &QTabWidget::currentChanged, this,
            &TFmMain::bsSkinPageControl1Change);
}

void TFmMain::buildMenus()
{
    bsSkinMainMenu1 = new QMenuBar(this);
    bsSkinMainMenu1->setObjectName(QStringLiteral("bsSkinMainMenu1"));
    setMenuBar(bsSkinMainMenu1);

    QMenu *systemMenu = bsSkinMainMenu1->addMenu(QStringLiteral("系统"));
    N37 = systemMenu->addAction(QStringLiteral("退出系统"));
    N37->setObjectName(QStringLiteral("N37"));
    connect(N37, &QAction::triggered, this, &TFmMain::N37Click);

    QMenu *viewMenu = bsSkinMainMenu1->addMenu(QStringLiteral("查看"));
    N31 = viewMenu->addAction(QStringLiteral("工具栏"));
    N31->setObjectName(QStringLiteral("N31"));
    N31->setCheckable(true);
    N31->setChecked(true);
    connect(N31, &QAction::triggered, this, &TFmMain::N31Click);
    N30 = viewMenu->addAction(QStringLiteral("状态栏"));
    N30->setObjectName(QStringLiteral("N30"));
    N30->setCheckable(true);
    N30->setChecked(true);
    connect(N30, &QAction::triggered, this, &TFmMain::N30Click);
    viewMenu->addSeparator();
    // An exclusive action group, so checking one skin unchecks the others; ApplySkin checks the
    // chosen one.
    auto *skinGroup = new QActionGroup(this);
    for (int index = 0; index < SkinCount; ++index) {
        // Entry 0 has its own caption; the rest come from SkinCaption.
        QAction *action = viewMenu->addAction(index == 0 ? QStringLiteral("默认皮肤")
                                                         : SkinCaption(index));
        action->setObjectName(QStringLiteral("actSkin%1").arg(index));
        action->setData(index);
        action->setCheckable(true);
        skinGroup->addAction(action);
        // The action is passed so actSkin0Execute reads the skin index from its data.
        connect(action, &QAction::triggered, this, [this, action] { actSkin0Execute(action); });
        actSkins[index] = action;
    }

    navigationMenu = bsSkinMainMenu1->addMenu(QStringLiteral("功能导航"));
    navigationMenu->setObjectName(QStringLiteral("navigationMenu"));
    // One entry per tab, in tab order, with the caption's padding trimmed; the captured index must
    // match the tab's position.
    for (int index = 0; index < bsSkinPageControl1->count(); ++index) {
        QAction *action = navigationMenu->addAction(bsSkinPageControl1->tabText(index).trimmed());
        connect(action, &QAction::triggered, this,
                [this, index] { bsSkinPageControl1->setCurrentIndex(index); });
    }

    QMenu *accountMenu = bsSkinMainMenu1->addMenu(QStringLiteral("帐号管理"));
    N27 = accountMenu->addAction(QStringLiteral("在线充值"));
    N27->setObjectName(QStringLiteral("N27"));
    N28 = accountMenu->addAction(QStringLiteral("修改密码"));
    N28->setObjectName(QStringLiteral("N28"));

    // Not added to the menu bar here; BuildCustomFieldMenu fills it and RebuildCustomFieldMenu
    // refills it.
    N9 = new QMenu(QStringLiteral("自定义字段"), this);
    N9->setObjectName(QStringLiteral("N9"));

    helpMenu = bsSkinMainMenu1->addMenu(QStringLiteral("帮助"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
}

void TFmMain::buildStatusBar()
{
    bsSkinStatusBar1 = new QStatusBar(this);
    bsSkinStatusBar1->setObjectName(QStringLiteral("bsSkinStatusBar1"));
    setStatusBar(bsSkinStatusBar1);
    pnlUserInfo = new QLabel(bsSkinStatusBar1);
    pnlUserInfo->setObjectName(QStringLiteral("pnlUserInfo"));
    pnlLunar = new QLabel(bsSkinStatusBar1);
    pnlLunar->setObjectName(QStringLiteral("pnlLunar"));
    pnlTime = new QLabel(bsSkinStatusBar1);
    pnlTime->setObjectName(QStringLiteral("pnlTime"));
    // The user box takes the free space; the lunar date and the time stay at the right.
    bsSkinStatusBar1->addWidget(pnlUserInfo, 1);
    bsSkinStatusBar1->addPermanentWidget(pnlLunar);
    bsSkinStatusBar1->addPermanentWidget(pnlTime);

    bsTrayIcon1 = new QSystemTrayIcon(this);
    bsTrayIcon1->setObjectName(QStringLiteral("bsTrayIcon1"));
    bsTrayIcon1->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    bsTrayIcon1->setToolTip(QString::fromUtf16(ApplicationTitle));
    connect(bsTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click reports Trigger, so both single and double clicks bring the
                // window back.
                if (reason == QSystemTrayIcon::DoubleClick
                    || reason == QSystemTrayIcon::Trigger)
                    bsTrayIcon1DblClick();
            });
    auto *trayMenu = new QMenu(this);
    QAction *trayExit = trayMenu->addAction(QStringLiteral("退出系统"));
    trayExit->setObjectName(QStringLiteral("trayExit"));
    // Exiting from the tray goes through close and so through closeEvent, like the menu entry.
    connect(trayExit, &QAction::triggered, this, &TFmMain::N37Click);
    bsTrayIcon1->setContextMenu(trayMenu);
}

void TFmMain::buildTimers()
{
    auto makeTimer = [this](const char *name, int interval) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    Timer4 = makeTimer("Timer4", 1000);
    connect(Timer4, &QTimer::timeout, this, &TFmMain::Timer4Timer);
    // Started and also run once right away, so the clock shows before its first one-second tick.
    Timer4->start();
    Timer4Timer();
    // Filled by the areas that own them.
    tmrCheckDayAlert = makeTimer("tmrCheckDayAlert", 1000);
    connect(tmrCheckDayAlert, &QTimer::timeout, this, &TFmMain::tmrCheckDayAlertTimer);
    tmrRcvMsg = makeTimer("tmrRcvMsg", 1000);
    // tmrRcvMsg and tmrCheckBalance get no handler here; FormShow starts them.
    tmrCheckBalance = makeTimer("tmrCheckBalance", 1000);
    // One tick a second after the last hand-over; a later hand-over before it only replaces
    // the message.
    TimersendGj = makeTimer("TimersendGj", 1000);
    TimersendGj->setSingleShot(true);
    connect(TimersendGj, &QTimer::timeout, this, &TFmMain::TimersendGjTimer);
    Services().StartTriggeredSmsTimer = [this] {
        if (!TimersendGj->isActive())
            TimersendGj->start();
    };
}

void TFmMain::buildTriggeredSmsCommands()
{
    actReceiveSMS = new QAction(QStringLiteral("接收短信"), this);
    actReceiveSMS->setObjectName(QStringLiteral("actReceiveSMS"));
    connect(actReceiveSMS, &QAction::triggered, this, &TFmMain::actReceiveSMSExecute);
    // Other areas receive messages by triggering the action, which switches to the SMS page.
    Services().ReceiveSms = [this] { actReceiveSMS->trigger(); };

    QWidget *callsPage = page(QStringLiteral("bsSkinTabSheet2"));
    bsSkinButton79 = new QPushButton(QStringLiteral("设置挂机短信"), callsPage);
    bsSkinButton79->setObjectName(QStringLiteral("bsSkinButton79"));
    callsPage->layout()->addWidget(bsSkinButton79);
    connect(bsSkinButton79, &QPushButton::clicked, this, &TFmMain::bsSkinButton79Click);
}

void TFmMain::TimersendGjTimer()
{
    // Single-shot: stopped explicitly so that the restart below is the only way it ticks again.
    TimersendGj->stop();
    // A writer's transaction is still open: the message waits for the next tick.
    if (dmSMS && dmSMS->connClient.inTransaction()) {
        // Restarted for another full second, and retried until the transaction ends.
        TimersendGj->start();
        return;
    }
    // Sends only when the stored number qualifies; the pending text is read at tick time, so the
    // latest hand-over's text is the one sent.
    if (IsTriggeredSmsNumber(MainWindowState.PendingSmsPhone))
        Services().SendTriggeredSms(MainWindowState.PendingSmsPhone,
                                    MainWindowState.PendingSmsText);
}

void TFmMain::tmrCheckDayAlertTimer()
{
    // A writer's transaction is still open: the check waits for the next tick.
    if (dmSMS && dmSMS->connClient.inTransaction())
        return;
    // Unlike TimersendGj this timer keeps running while a transaction is open, and is stopped only
    // once the check can go ahead.
    tmrCheckDayAlert->stop();
    // m_dayAlertChecked, set before the call, keeps the check from running twice; with no
    // DayAlertCheck bound it is skipped.
    if (m_dayAlertChecked || !Services().DayAlertCheck)
        return;
    m_dayAlertChecked = true;
    try {
        // A database failure is reported and not retried, since the flag is already set.
        Services().DayAlertCheck();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TFmMain::SendCSAlertMsg()
{
    // Does nothing when no area has bound SendCSAlertMsg.
    if (Services().SendCSAlertMsg)
        Services().SendCSAlertMsg();
}

void TFmMain::actReceiveSMSExecute()
{
    bsSkinPageControl1->setCurrentWidget(page(QStringLiteral("bsSkinTabSheet3")));
    // Opens the SMS page, then asks the SMS area to show its notebook page 5.
    Services().ShowSmsNotebookPage(5);
}

void TFmMain::bsSkinButton79Click()
{
    // Both settings dialogs open only after the right check passes.
    if (CheckRight(Right::HangUpSms, QStringLiteral("您没有权限设置挂机短信，请联系管理。")))
        RunHangupSmsSettings(this);
}

void TFmMain::bsSkinButton78Click()
{
    if (CheckRight(Right::ConsumptionSms, QStringLiteral("您没有权限设置商品消费短信，请联系管理。")))
        RunMemberSmsSettings(this);
}

void TFmMain::buildSystemPage()
{
    // Built after buildPages: it needs the system page's layout and Panel3.
    QWidget *systemPage = page(QString::fromLatin1(SystemPageName));
    auto *options = new QFrame(systemPage);
    options->setObjectName(QStringLiteral("optionsPanel"));
    auto *grid = new QVBoxLayout(options);
    // Each check box is named after its member and appended to the options column.
    auto addCheck = [&](QCheckBox *&box, const char *name, const char16_t *caption) {
        box = new QCheckBox(QString::fromUtf16(caption), options);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box);
    };
    addCheck(chkMinimizeToTray, "chkMinimizeToTray", u"最小化时隐藏到系统托盘");
    addCheck(chkAlertOnStart, "chkAlertOnStart", u"启用提醒");
    addCheck(chkAlertWindowOnStart, "chkAlertWindowOnStart", u"漂浮窗口提醒");
    addCheck(chkAlertSoundOnStart, "chkAlertSoundOnStart", u"声音提醒");
    auto *soundRow = new QHBoxLayout;
    edtAlertSoundOnStart = new QLineEdit(options);
    edtAlertSoundOnStart->setObjectName(QStringLiteral("edtAlertSoundOnStart"));
    bsSkinSpeedButton9 = new QToolButton(options);
    bsSkinSpeedButton9->setObjectName(QStringLiteral("bsSkinSpeedButton9"));
    bsSkinSpeedButton9->setText(QStringLiteral("..."));
    soundRow->addWidget(edtAlertSoundOnStart);
    soundRow->addWidget(bsSkinSpeedButton9);
    grid->addLayout(soundRow);
    addCheck(chkStartWhenOSBoot, "chkStartWhenOSBoot", u"开机时自动启动");
    addCheck(bsSkinCheckRadioBox2, "bsSkinCheckRadioBox2", u"自动登录系统");
    addCheck(bsSkinCheckRadioBox3, "bsSkinCheckRadioBox3", u"开启客户管理密码");
    addCheck(chkAutoRcvMsg, "chkAutoRcvMsg", u"自动接收短信息");
    edtRcvMsgInterval = new QSpinBox(options);
    edtRcvMsgInterval->setObjectName(QStringLiteral("edtRcvMsgInterval"));
    // The receive interval ranges from 5 to 10000; values outside are clamped by the spin box.
    edtRcvMsgInterval->setRange(5, 10000);
    grid->addWidget(edtRcvMsgInterval);

    auto *buttons = new QHBoxLayout;
    btnSaveConfig = new QPushButton(QStringLiteral("保存设置"), options);
    btnSaveConfig->setObjectName(QStringLiteral("btnSaveConfig"));
    bsSkinButton10 = new QPushButton(QStringLiteral("更换皮肤"), options);
    bsSkinButton10->setObjectName(QStringLiteral("bsSkinButton10"));
    bsSkinButton112 = new QPushButton(QStringLiteral("退出系统"), options);
    bsSkinButton112->setObjectName(QStringLiteral("bsSkinButton112"));
    bsSkinButton78 = new QPushButton(QStringLiteral("消费短信设置"), options);
    bsSkinButton78->setObjectName(QStringLiteral("bsSkinButton78"));
    bsSkinButton23 = new QPushButton(QStringLiteral("备份数据库及设置"), options);
    bsSkinButton23->setObjectName(QStringLiteral("bsSkinButton23"));
    buttons->addWidget(btnSaveConfig);
    buttons->addWidget(bsSkinButton78);
    buttons->addWidget(bsSkinButton10);
    buttons->addWidget(bsSkinButton23);
    buttons->addWidget(bsSkinButton112);
    // These two are enabled or disabled by the constructor according to the sales services.
    bsSkinButton138 = new QPushButton(QStringLiteral("员工管理"), options);
    bsSkinButton138->setObjectName(QStringLiteral("bsSkinButton138"));
    bsSkinButton58 = new QPushButton(QStringLiteral("消费小票打印设置"), options);
    bsSkinButton58->setObjectName(QStringLiteral("bsSkinButton58"));
    buttons->addWidget(bsSkinButton138);
    buttons->addWidget(bsSkinButton58);
    buttons->addStretch();
    grid->addLayout(buttons);
    grid->addStretch();
    systemPage->layout()->addWidget(options);

    bsSkinSpeedButton13 = new QToolButton(Panel3);
    bsSkinSpeedButton13->setObjectName(QStringLiteral("bsSkinSpeedButton13"));
    bsSkinSpeedButton13->setText(QStringLiteral("退出"));
    Panel3->layout()->addWidget(bsSkinSpeedButton13);
    SpeedButton3 = new QToolButton(Panel3);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("模拟电话来电"));
    Panel3->layout()->addWidget(SpeedButton3);

    // The window reminder and the interval are editable only while their parent option is checked;
    // ShowOptions sets the same state at load.
    connect(chkAlertOnStart, &QCheckBox::toggled, chkAlertWindowOnStart, &QWidget::setEnabled);
    connect(chkAutoRcvMsg, &QCheckBox::toggled, edtRcvMsgInterval, &QWidget::setEnabled);
    connect(btnSaveConfig, &QPushButton::clicked, this, &TFmMain::btnSaveConfigClick);
    connect(bsSkinButton23, &QPushButton::clicked, this, &TFmMain::bsSkinButton23Click);
    connect(bsSkinButton10, &QPushButton::clicked, this, &TFmMain::bsSkinButton10Click);
    connect(bsSkinButton112, &QPushButton::clicked, this, &TFmMain::bsSkinButton112Click);
    connect(bsSkinButton78, &QPushButton::clicked, this, &TFmMain::bsSkinButton78Click);
    connect(bsSkinButton138, &QPushButton::clicked, this, &TFmMain::bsSkinButton138Click);
    connect(bsSkinButton58, &QPushButton::clicked, this, &TFmMain::bsSkinButton58Click);
    connect(bsSkinSpeedButton13, &QToolButton::clicked, this, &TFmMain::bsSkinSpeedButton13Click);
    connect(bsSkinSpeedButton9, &QToolButton::clicked, this, &TFmMain::bsSkinSpeedButton9Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFmMain::SpeedButton3Click);
    // clicked, not toggled: only a user click prompts for a password, not the setChecked in
    // ShowOptions.
    connect(bsSkinCheckRadioBox3, &QCheckBox::clicked, this, &TFmMain::bsSkinCheckRadioBox3Click);
}

void TFmMain::FormCreate()
{
    // Per-run state is reset before the options, the voice box and the login read it.
    MainWindowState.MemberViewOnly = false;
    MainWindowState.CardReaderHandle = -100;
    Session.SessionStarted = false;
    MainWindowState.IsSimulatedCall = false;
    MainWindowState.MemberAreaLocked = true;
    MainWindowState.TextAlertCount = 0;
    MainWindowState.SendMode = QStringLiteral("pt");
    MainWindowState.ReceiptStyle = LoadReceiptStyle();
    MainWindowState.ScannerOnly = LoadScannerOnlyOption();
    ReadSystemOptions();

    if (Services().SetupVoiceBox) {
        Services().SetupVoiceBox(*this);
    } else {
        // Without a voice-box layer no box can be opened: the program runs without telephony.
        vcl::ShowMessage(QStringLiteral("打开设备失败,请检查设备是否已经插入并安装了驱动,"
                                        "并且没有其它程序已经打开设备！"));
    }

    MainWindowState.ServiceHotline = ReadSystemValue(QStringLiteral("ServiceHotline"));
    // The title includes the hotline read just above, so these two lines must stay in this order.
    setWindowTitle(hotlineCaption());
    vcl::setApplicationTitle(QString::fromUtf16(ApplicationTitle));
    m_formShown = false;

    const QString systemIni = Session.AppPath + QStringLiteral("system.ini");
    PublicConfig.LoadFromFile(systemIni);
    // RunTimes is tested before it is incremented: the run that reads 1 turns autostart on and
    // saves 2.
    if (PublicConfig.RunTimes == 1)
        PublicConfig.SetAutoStart(true);
    PublicConfig.RunTimes += 1;
    PublicConfig.SaveToFile(systemIni);

    // The login runs here, inside FormCreate, before the options are shown or the skin applied.
    m_loginAccepted = runLogin(this);

    // ShowOptions and SendCSAlertMsg run whatever the login result; everything after needs an SMS
    // account and password in the session.
    ShowOptions();
    SendCSAlertMsg();
    if (Session.SmsAccount.isEmpty() || Session.SmsPassword.isEmpty())
        return;

    // The stored skin index is clamped by ApplySkin.
    ApplySkin(SmsConfig.skinindex);
    setWindowState(windowState() | Qt::WindowMaximized);
    lblAppname->setText(QString::fromUtf16(ApplicationTitle));
    lblAppVersion->setText(QStringLiteral("Ver ") + GetAppVersionText());
    pnlLunar->setText(LunarDateText(vcl::Today()));
    pnlUserInfo->setText(QStringLiteral("当前用户：") + Session.CurrentOperator);
    const QString year = QString::number(vcl::Today().year());
    // Both year boxes select the current year, which buildPages always listed.
    bsSkinComboBox10->setCurrentText(year);
    bsSkinComboBox7->setCurrentText(year);
}

void TFmMain::showEvent(QShowEvent *event)
{
    Tfform::showEvent(event);
    // Any show, including a restore from the tray, clears the tray flag before FormShow runs.
    m_hiddenInTray = false;
    FormShow();
}

void TFmMain::FormShow()
{
    // Needs a logged-in SMS account and runs once; m_formShown is cleared by FormCreate.
    if (Session.SmsAccount.isEmpty() || Session.SmsPassword.isEmpty() || m_formShown)
        return;
    MainWindowState.PrinterSettings = LoadPrinterSettingValues();
    read_showjj();
    read_syjf();
    read_zdsj();
    read_hyglmm();
    database_backup::LoadBackupSchedule();
    // The lock cover starts visible only when locking is turned on.
    Panel5->setVisible(MainWindowState.MemberAreaLockOn);
    BuildCustomFieldMenu(N9);
    // Greeting templates load only over an open client connection; a database error is shown and
    // the rest of the setup goes on.
    if (dmSMS && dmSMS->connClient.connected()) {
        try {
            dmSMS->LoadGreetingTemplates();
        } catch (const DatabaseError &error) {
            vcl::ShowError(error.message());
        }
    }
    m_formShown = true;
    bsSkinPageControl1->setCurrentWidget(page(QStringLiteral("bsSkinTabSheet1")));

    // The same advice is appended to both balance toasts.
    const QString advice = QStringLiteral("\n\n为保障你给客户提供更好的服务，我们建议你尽快充值！");
    // Balances below 5000 normal and 2000 triggered messages each raise their own toast; for
    // example 4999 normal and 2500 triggered raise only the first.
    if (Account.SmsBalance < 5000)
        Services().ShowToast(QStringLiteral("温馨提示"),
                             QStringLiteral("您的短信余额目前为：%1条！").arg(Account.SmsBalance)
                                 + advice,
                             0);
    if (Account.TriggerSmsBalance < 2000)
        Services().ShowToast(
            QStringLiteral("温馨提示"),
            QStringLiteral("您的触发短信余额目前为：%1条！").arg(Account.TriggerSmsBalance) + advice,
            0);

    MakePrivateFolder(Session.AppPath + QStringLiteral("wxfile"));
    // Receiving starts only if auto-receive is checked; the balance and day-alert timers always
    // start.
    if (chkAutoRcvMsg->isChecked())
        tmrRcvMsg->start();
    tmrCheckBalance->start();
    tmrCheckDayAlert->start();

    // The reminders are on for every run; config.ini keeps them only when saved.
    SmsConfig.AlertByWindow = true;
    SmsConfig.AlertBySound = true;
    SmsConfig.AlertOnStart = true;
    chkAlertWindowOnStart->setChecked(true);
    chkAlertSoundOnStart->setChecked(true);
    chkAlertOnStart->setChecked(true);

    // From here the member-password box reacts to clicks.
    Session.SessionStarted = true;

    // Members whose card expires within 3, 7, 15 and 30 days.
    const char16_t *spans[] = {u"人）(3   天)", u"人）(7   天)", u"人）(15 天)", u"人）(30 天)"};
    // Range codes 1 to 4 index both the counts and the captions; each count is 0 without an open
    // connection.
    for (int range = 1; range <= 4; ++range)
        expiryLinks[range - 1]->setText(QStringLiteral(" 会员到期（")
                                        + QString::number(Services().CountExpiryInRange(range))
                                        + QString::fromUtf16(spans[range - 1]));
}

void TFmMain::ReadSystemOptions()
{
    MainWindowState.SystemOptions = ReadSystemOptionValues();
    // Only the exact text 1 after trimming hides numbers; for example " 1 " hides, "true" or "2"
    // do not.
    MainWindowState.HideNumbers =
        MainWindowState.SystemOptions.HideNumbers.trimmed() == QLatin1String("1");
}

void TFmMain::ShowLabel(MainWindowLabel label, const QString &text)
{
    const QString name = labelName(label);
    // The text is kept by component name even when no such label exists, and set on the label if
    // it does.
    m_labelTexts.insert(name, text);
    if (auto *label = findChild<QLabel *>(name))
        label->setText(text);
}

void TFmMain::ShowOptions()
{
    // Copies SmsConfig and PublicConfig into the controls; btnSaveConfigClick reads them back and
    // calls this again after a failed save.
    chkMinimizeToTray->setChecked(SmsConfig.MinimizeTotray);
    chkAlertOnStart->setChecked(SmsConfig.AlertOnStart);
    chkAlertWindowOnStart->setEnabled(SmsConfig.AlertOnStart);
    chkAlertWindowOnStart->setChecked(SmsConfig.AlertByWindow);
    chkAlertSoundOnStart->setChecked(SmsConfig.AlertBySound);
    edtAlertSoundOnStart->setText(SmsConfig.AlertSoundFile);
    chkStartWhenOSBoot->setChecked(PublicConfig.IsAutoStart());
    bsSkinCheckRadioBox2->setChecked(SmsConfig.AutoLogindx);
    bsSkinCheckRadioBox3->setChecked(SmsConfig.Auto_clw);
    chkAutoRcvMsg->setChecked(SmsConfig.AutoRcveiveMsg);
    edtRcvMsgInterval->setEnabled(SmsConfig.AutoRcveiveMsg);
    edtRcvMsgInterval->setValue(SmsConfig.ReceiveMsgInterval);
    // The tray icon is shown only when minimise-to-tray is on and the desktop has a tray.
    bsTrayIcon1->setVisible(SmsConfig.MinimizeTotray && QSystemTrayIcon::isSystemTrayAvailable());
    if (Services().ShowReminderOptions)
        Services().ShowReminderOptions();
}

bool TFmMain::SaveSmsConfig()
{
    // The account's config.ini sits in a folder named after the SMS account under the application
    // path; false means the write failed.
    return SmsConfig.SaveToFile(Session.AppPath + Session.SmsAccount + QStringLiteral("/config.ini"));
}

void TFmMain::btnSaveConfigClick()
{
    if (!CheckRight(Right::AlertWindowOptions, QStringLiteral("您没有权限管理设置，请联系管理。")))
        return;
    // Snapshots taken so a failed config.ini write can restore the account options and the lock
    // flag.
    const TSMSConfig before = SmsConfig;
    const bool lockOnBefore = MainWindowState.MemberAreaLockOn;
    SmsConfig.MinimizeTotray = chkMinimizeToTray->isChecked();
    SmsConfig.AlertByWindow = chkAlertWindowOnStart->isChecked();
    SmsConfig.AlertBySound = chkAlertSoundOnStart->isChecked();
    SmsConfig.AlertSoundFile = edtAlertSoundOnStart->text();
    SmsConfig.AlertOnStart = chkAlertOnStart->isChecked();
    SmsConfig.AutoLogindx = bsSkinCheckRadioBox2->isChecked();
    SmsConfig.Auto_clw = bsSkinCheckRadioBox3->isChecked();
    SmsConfig.AutoRcveiveMsg = chkAutoRcvMsg->isChecked();
    SmsConfig.ReceiveMsgInterval = edtRcvMsgInterval->value();
    // The lock setting follows the password option at once, before anything is written.
    MainWindowState.MemberAreaLockOn = SmsConfig.Auto_clw;

    QStringList failures;
    // Failures are collected so one message lists every file that could not be written.
    if (!PublicConfig.SetAutoStart(chkStartWhenOSBoot->isChecked()))
        failures << QStringLiteral("开机自动启动项 ") + AutostartEntryPath();
    const QString systemIni = Session.AppPath + QStringLiteral("system.ini");
    if (!PublicConfig.SaveToFile(systemIni))
        failures << systemIni;
    const QString configIni = Session.AppPath + Session.SmsAccount + QStringLiteral("/config.ini");
    // Only this failure rolls back: a failed autostart entry or system.ini leaves the new values
    // in memory.
    if (!SmsConfig.SaveToFile(configIni)) {
        failures << configIni;
        // The account's options stay as they were on disk.
        SmsConfig = before;
        MainWindowState.MemberAreaLockOn = lockOnBefore;
    }
    // Set from whichever values are now in effect, restored or new.
    bsTrayIcon1->setVisible(SmsConfig.MinimizeTotray && QSystemTrayIcon::isSystemTrayAvailable());
    if (!failures.isEmpty()) {
        // Re-shows the effective values, so after a rollback the boxes go back to what is on disk.
        ShowOptions();
        vcl::MessageBox(QStringLiteral("设置保存失败，无法写入：\n") + failures.join(u'\n'),
                        vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    vcl::MessageBox(QStringLiteral("设置保存成功。"), vcl::CaptionNotice);
}
void TFmMain::ApplySkin(int index)
{
    // Out-of-range indexes fall back to 0; for example a stored -1 or SkinCount selects the
    // default skin.
    if (index < 0 || index >= SkinCount)
        index = 0;
    m_skinIndex = index;
    setStyleSheet(SkinStyleSheet(index));
    // Checking the action keeps the menu in step when the skin comes from the config or the
    // button.
    actSkins[index]->setChecked(true);
}

void TFmMain::actSkin0Execute(QAction *action)
{
    const int index = action->data().toInt();
    ApplySkin(index);
    SmsConfig.skinindex = index;
    // Every skin change is saved straight to the account's config.ini.
    SaveSmsConfig();
}

void TFmMain::bsSkinButton10Click()
{
    // Cycles to the next skin; from the last index it wraps to 0.
    actSkin0Execute(actSkins[(m_skinIndex + 1) % SkinCount]);
}

void TFmMain::bsSkinSpeedButton9Click()
{
    const QString fileName = vcl::OpenFileName(QStringLiteral("选择声音文件"),
                                               QStringLiteral("声音文件 (*.wav)"));
    // A cancelled dialog returns an empty name and leaves the box alone.
    if (!fileName.isEmpty())
        edtAlertSoundOnStart->setText(fileName);
}

void TFmMain::N30Click()
{
    bsSkinStatusBar1->setVisible(N30->isChecked());
}

void TFmMain::N31Click()
{
    Panel3->setVisible(N31->isChecked());
}

void TFmMain::BitBtn1Click()
{
    showMinimized();
}

void TFmMain::BitBtn2Click()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TFmMain::bsTrayIcon1DblClick()
{
    // When the window was not hidden to the tray it is shown normal before being raised.
    if (!m_hiddenInTray)
        showNormal();
    bringToFront();
}

void TFmMain::changeEvent(QEvent *event)
{
    Tfform::changeEvent(event);
    // Only minimising with the tray option on and the icon visible hides the window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && SmsConfig.MinimizeTotray
        && bsTrayIcon1->isVisible()) {
        // Either the current state or the previous one from the event counts as maximized, so a
        // window minimised straight from maximized comes back maximized.
        const bool maximized = isMaximized()
                               || static_cast<QWindowStateChangeEvent *>(event)->oldState()
                                      .testFlag(Qt::WindowMaximized);
        // Deferred so the state change completes first; if the window was restored meanwhile it is
        // not hidden.
        QTimer::singleShot(0, this, [this, maximized] {
            if (!isMinimized())
                return;
            m_maximizedBeforeTray = maximized;
            hide();
            m_hiddenInTray = true;
        });
    }
}

void TFmMain::Timer4Timer()
{
    // Called each second by Timer4 and once during construction.
    pnlTime->setText(vcl::Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

int TFmMain::memberPageIndex() const
{
    return bsSkinPageControl1->indexOf(page(QString::fromLatin1(MemberPageName)));
}

void TFmMain::bsSkinPageControl1Change(int index)
{
    // Every switch to the system page starts the balance timer again.
    if (index == bsSkinPageControl1->indexOf(page(QString::fromLatin1(SystemPageName))))
        tmrCheckBalance->start();
    const bool passwordSet = !MainWindowState.MemberAreaPassword.isEmpty();
    // All three conditions lock: a password, the locked state and locking turned on; other pages
    // then pass untouched.
    if (passwordSet && MainWindowState.MemberAreaLocked && MainWindowState.MemberAreaLockOn) {
        if (index != memberPageIndex())
            return;
        // A bound prompt is preferred, otherwise a masked input box asks; a cancelled prompt gives
        // no value and locks like a wrong answer.
        const std::optional<QString> answer =
            Services().PromptMemberAreaPassword
                ? Services().PromptMemberAreaPassword()
                : vcl::InputBox(QStringLiteral("请输入会员管理密码"), QStringLiteral("密码："),
                                QString(), true);
        if (answer && VerifyPassword(*answer, MainWindowState.MemberAreaPassword))
            unlockMemberArea();
        else
            lockMemberArea();
        return;
    }
    // Unlocked with a password set: nothing to change.
    if (passwordSet && !MainWindowState.MemberAreaLocked)
        return;
    // No password, or locking turned off: the member page is enabled and the cover hidden.
    page(QString::fromLatin1(MemberPageName))->setEnabled(true);
    Panel5->setVisible(false);
}

void TFmMain::unlockMemberArea()
{
    MainWindowState.MemberAreaLocked = false;
    bsSkinXFormButton10->setVisible(true);
    page(QString::fromLatin1(MemberPageName))->setEnabled(true);
    Panel5->setVisible(false);
}

void TFmMain::lockMemberArea()
{
    // The member dataset is closed before the cover goes up and the page is disabled.
    Services().CloseMemberDataset();
    Panel5->setVisible(true);
    page(QString::fromLatin1(MemberPageName))->setEnabled(false);
}

void TFmMain::bsSkinXFormButton10Click()
{
    // Locking again hides the relock button until the next correct password.
    MainWindowState.MemberAreaLocked = true;
    bsSkinXFormButton10->setVisible(false);
    lockMemberArea();
}

void TFmMain::bsSkinCheckRadioBox3Click()
{
    // Ignored before FormShow has finished and when the box is being unchecked.
    if (!Session.SessionStarted || !bsSkinCheckRadioBox3->isChecked())
        return;
    // A damaged stored password may be replaced only with the settings right, and without asking
    // for the old one.
    if (m_memberAreaPasswordDamaged
        && !CheckRight(Right::AlertWindowOptions, QStringLiteral("您没有权限管理设置，请联系管理。")))
        return;
    if (!MainWindowState.MemberAreaPassword.isEmpty() && !m_memberAreaPasswordDamaged) {
        const std::optional<QString> old = vcl::InputBox(QStringLiteral("修改管理会员密码"),
                                                         QStringLiteral("请输入管理会员的旧密码："),
                                                         QString(), true);
        // A cancelled or wrong old password stops here; the box stays checked.
        if (!old || !VerifyPassword(*old, MainWindowState.MemberAreaPassword)) {
            vcl::MessageBox(QStringLiteral("密码错误。请重试。"), vcl::CaptionNotice,
                            vcl::Buttons::Ok, vcl::Icon::Information);
            return;
        }
        const std::optional<QString> fresh = vcl::InputBox(
            QStringLiteral("修改密码"), QStringLiteral("请输入新密码："), QString(), true);
        // An empty or cancelled new password keeps the old one.
        if (fresh && !fresh->isEmpty()) {
            if (write_hyglmm(*fresh))
                vcl::MessageBox(QStringLiteral("修改管理会员密码成功！"), vcl::CaptionNotice,
                                vcl::Buttons::Ok, vcl::Icon::Warning);
        } else {
            vcl::MessageBox(QStringLiteral("你输入密码为空。取消修改密码。"), vcl::CaptionNotice);
        }
        return;
    }
    const std::optional<QString> fresh = vcl::InputBox(
        QStringLiteral("设置管理会员密码"), QStringLiteral("请输入管理会员的新密码："), QString(),
        true);
    // Setting a first password: a cancelled or empty entry does nothing.
    if (fresh && !fresh->isEmpty() && write_hyglmm(*fresh))
        vcl::MessageBox(QStringLiteral("设置管理会员密码成功！"), vcl::CaptionNotice,
                        vcl::Buttons::Ok, vcl::Icon::Warning);
}

void TFmMain::SpeedButton3Click()
{
    QWidget *shown = bsSkinPageControl1->currentWidget();
    // Falls back to the tab control itself when no page is current.
    Services().ShowSimulatedCall(shown ? *shown : *bsSkinPageControl1);
}

void TFmMain::N37Click()
{
    // N37, the tray exit, bsSkinButton112 and bsSkinSpeedButton13 all close the window and so pass
    // through closeEvent.
    close();
}

void TFmMain::bsSkinButton112Click()
{
    close();
}

void TFmMain::bsSkinButton23Click()
{
    ShowBackupDialog(*this);
}

void TFmMain::bsSkinSpeedButton13Click()
{
    close();
}

void TFmMain::bsSkinButton138Click()
{
    if (!CheckRight(Right::OperatorAdministration,
                    QStringLiteral("您没有权限进行员工管理，请联系管理员。")))
        return;
    // Opens only when the sales area has bound the service.
    if (Services().OpenEmployeeList)
        Services().OpenEmployeeList(*this);
}

void TFmMain::bsSkinButton58Click()
{
    if (!CheckRight(Right::ReceiptPrinting, QStringLiteral("您没有权限管理小票打印设置，请联系管理。")))
        return;
    if (Services().OpenReceiptPrinterSettings)
        Services().OpenReceiptPrinterSettings(*this);
}

void TFmMain::closeEvent(QCloseEvent *event)
{
    // Every way of closing ends here; the exit prompt may refuse.
    if (Services().FormCloseQuery(*this))
        event->accept();
    else
        event->ignore();
}

void TFmMain::bringToFront()
{
    // A window hidden to the tray comes back in the state it had before minimising.
    if (m_hiddenInTray) {
        if (m_maximizedBeforeTray)
            showMaximized();
        else
            showNormal();
    } else if (isMinimized()) {
        // Clearing only the minimised flag keeps a maximized state.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
}

void TFmMain::clearhyxx()
{
    // Empties the shared DeskMember record; the ClearCurrentMember service calls this.
    DeskMember().clear();
}

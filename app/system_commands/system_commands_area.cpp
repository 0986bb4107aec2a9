/*
 * Builds the system commands into the main window. AttachSystemCommands only registers
 * AttachToWindow as a main-window extension, and that callback fills three places in turn: the
 * system page's management grid and balance labels, the help menu's actions, and the counter
 * page's notice area. Every button and action gets its component name as object name and is
 * connected with the window as context object, so the connections end when the window is
 * destroyed. Commands that need a right ask Services().CheckRight first and return on a refusal,
 * and each dialog runs modally on the stack with the window as parent.
 */
#include "app/system_commands/system_commands_area.h"

#include "app/TFmQxAdmin.h"
#include "app/TFsyslog.h"
#include "app/Tfczyadmin.h"
#include "app/process_end.h"
#include "app/system_commands/TFBUGPOST.h"
#include "app/system_commands/TFmAbout.h"
#include "app/system_commands/fixed_notices.h"
#include "app/system_commands/notice_pictures.h"
#include "app/system_commands/system_addresses.h"
#include "app/system_commands/time_synchronisation.h"
#include "app/system_commands/update_command.h"
#include "core/main_window_services.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "messaging/Tfdxzhset.h"
#include "messaging/account/TFmModifyPass.h"
#include "messaging/account/account_area.h"
#include "platform/vcl/TImgBtn.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the two commands that check Right::OperatorAdministration, so both refuse with the
// same text.
const QString OperatorRefusal = QStringLiteral("您没有权限管理操作员，请联系管理。");
// Joined to Session.AppPath with no separator added in between.
const QString ManualFileName = QStringLiteral("QuenlowOstrel操作手册.doc");

// While no data module exists (dmSMS null) the entry is dropped and the command still runs.
void writeLog(const QString &text)
{
    if (dmSMS)
        dmSMS->WriteOperationLog(text);
}

// "操作员管理"
void bsSkinButton115Click(QWidget &window)
{
    if (!Services().CheckRight(Right::OperatorAdministration, OperatorRefusal))
        return;
    // The dialog is a stack object, destroyed when the function returns after its modal loop has
    // ended.
    Tfczyadmin operators(&window);
    vcl::ShowModal(&operators);
}

// "消费积分设置"
void bsSkinButton111Click(QWidget &window)
{
    if (!Services().CheckRight(Right::ConsumptionPoints,
                               QStringLiteral("您没有权限设置消费积分数，请联系管理。")))
        return;
    // The points-rule editor is reached through an optional service hook; with no hook installed,
    // the click does nothing once the rights check has passed.
    if (Services().OpenPointsRuleSettings)
        Services().OpenPointsRuleSettings(window);
}

// "修改注册密码"
void bsSkinButton31Click(QWidget &window)
{
    if (!Services().CheckRight(Right::ChangeSmsAccountPassword,
                               QStringLiteral("您没有权限修改密码，请联系管理。")))
        return;
    TFmModifyPass modify(&window);
    vcl::ShowModal(&modify);
    writeLog(QStringLiteral("修改短信密码。"));
}

// "设置短信账号密码": a stored account takes effect at the next start, so the program ends.
void bsSkinButton114Click(QWidget &window)
{
    bool stored = false;
    {
        // The inner block copies the dialog's result into `stored` and destroys the dialog before
        // the process may be ended.
        Tfdxzhset account(Session.SmsAccount, &window);
        vcl::ShowModal(&account);
        stored = account.accountStored();
    }
    // Only a stored account ends the program; a dialog closed without storing leaves it running.
    if (stored)
        EndProcessNow();
}

// "系统日志管理"
void bsSkinButton83Click(QWidget &window)
{
    writeLog(QStringLiteral("系统日志管理。"));
    TFsyslog log(&window);
    vcl::ShowModal(&log);
}

// "权限管理": the operator list reaches the same editor under right 37, so this road does too.
void bsSkinButton32Click(QWidget &window)
{
    if (!Services().CheckRight(Right::OperatorAdministration, OperatorRefusal))
        return;
    TFmQxAdmin rights(&window);
    vcl::ShowModal(&rights);
}

// "账号余额": a trigger account without a balance ends the command before the command service.
void bsSkinButton30Click()
{
    // The command service's balances are refreshed only when the SMS balance refresh returns true;
    // false stops the command there.
    if (RefreshSmsBalances())
        RefreshCommandServiceBalances();
}

void showAbout(QWidget &window)
{
    TFmAbout about(&window);
    vcl::ShowModal(&about);
}

// "用户手册"
void N45Click()
{
    const QString manual = Session.AppPath + ManualFileName;
    // A missing manual and one the desktop fails to open give separate error boxes, each naming
    // the full path.
    if (!QFile::exists(manual)) {
        vcl::MessageBox(QStringLiteral("找不到用户手册：") + manual, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    if (!vcl::OpenDocument(manual))
        vcl::MessageBox(QStringLiteral("无法打开用户手册：") + manual, vcl::CaptionError,
                        vcl::Buttons::Ok, vcl::Icon::Error);
}

// "问题/建议反馈"
void SpeedButton5Click(QWidget &window)
{
    TFBUGPOST feedback(&window);
    vcl::ShowModal(&feedback);
}

// The parent owns the new widget, and the component name as object name lets findChild reach it
// later.
template <typename Button>
Button *addButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new Button(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    return button;
}

// A button of the window by its component name; without `run` it does nothing.
struct NamedCommand {
    const char *name;
    const char16_t *caption;
    // Empty for entries that are only shown, such as the first notice; addCommandButton then
    // connects nothing.
    std::function<void()> run;
};

QPushButton *addCommandButton(QWidget *parent, QWidget &window, const NamedCommand &command)
{
    auto *button = addButton<QPushButton>(parent, command.name,
                                          QString::fromUtf16(command.caption));
    // An empty std::function is skipped because calling it from the signal would throw
    // std::bad_function_call.
    if (command.run)
        QObject::connect(button, &QPushButton::clicked, &window, command.run);
    return button;
}

void buildSystemPage(QWidget &window)
{
    QWidget *systemPage = Services().Page(MainWindowPage::System);
    // The whole page is skipped without the page or its layout, since both boxes go into that
    // layout.
    if (!systemPage || !systemPage->layout())
        return;
    auto *box = new QGroupBox(QStringLiteral("系统管理"), systemPage);
    box->setObjectName(QStringLiteral("SystemCommandsBox"));
    auto *grid = new QGridLayout(box);
    // The lambdas hold the window by reference; each connection uses the window as context, so
    // none runs after the window is gone.
    const NamedCommand commands[] = {
        {"bsSkinButton115", u"操作员管理", [&window] { bsSkinButton115Click(window); }},
        {"bsSkinButton111", u"消费积分设置", [&window] { bsSkinButton111Click(window); }},
        {"bsSkinButton31", u"修改注册密码", [&window] { bsSkinButton31Click(window); }},
        {"bsSkinButton114", u"设置短信账号密码", [&window] { bsSkinButton114Click(window); }},
        {"bsSkinButton83", u"系统日志管理", [&window] { bsSkinButton83Click(window); }},
        {"bsSkinButton30", u"账号余额", [] { bsSkinButton30Click(); }},
        {"bsSkinButton21", u"手动校正系统时间", [] { SynchroniseSystemTime(); }},
        {"bsSkinButton32", u"权限管理", [&window] { bsSkinButton32Click(window); }},
    };
    int index = 0;
    for (const NamedCommand &command : commands) {
        // Four columns, filled row by row: index 5 (账号余额) gives row 5 / 4 = 1 and column 5 % 4 =
        // 1.
        grid->addWidget(addCommandButton(box, window, command), index / 4, index % 4);
        ++index;
    }
    // Hidden in the window's design; reachable only by whoever shows it.
    box->findChild<QPushButton *>(QStringLiteral("bsSkinButton32"))->setVisible(false);
    systemPage->layout()->addWidget(box);

    // No pointer to the two labels is kept; their object names Label72 and Label73 are the only
    // way to reach them.
    auto *balances = new QGroupBox(QStringLiteral("网信账号余额"), systemPage);
    balances->setObjectName(QStringLiteral("CommandServiceBox"));
    auto *form = new QFormLayout(balances);
    for (const auto &[name, caption] : {std::pair{"Label72", u"网信短信（条）："},
                                        std::pair{"Label73", u"语音（条）："}}) {
        auto *label = new QLabel(balances);
        label->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf16(caption), label);
    }
    systemPage->layout()->addWidget(balances);
}

void buildHelpMenu(QWidget &window)
{
    // The menu must already exist under the name helpMenu; without it no help action is added.
    auto *helpMenu = window.findChild<QMenu *>(QStringLiteral("helpMenu"));
    if (!helpMenu)
        return;
    // Actions are appended in call order, so the separator falls between 在线升级 and 关于Quenlow.
    const auto add = [&](const char *name, const char16_t *caption, std::function<void()> run) {
        QAction *action = helpMenu->addAction(QString::fromUtf16(caption));
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, &window, std::move(run));
    };
    add("N45", u"用户手册", N45Click);
    add("N40", u"Quenlow动态", OpenHomePage);
    add("actMessenger", u"Quenlow客服", OpenMessengerPage);
    add("N33", u"在线升级", RunOnlineUpdate);
    helpMenu->addSeparator();
    add("N35", u"关于Quenlow", [&window] { showAbout(window); });
}

void buildNoticeArea(QWidget &window)
{
    // The notice area is skipped without the counter page or its layout.
    QWidget *counterPage = Services().Page(MainWindowPage::Counter);
    if (!counterPage || !counterPage->layout())
        return;
    auto *area = new QGroupBox(QStringLiteral("系统公告"), counterPage);
    area->setObjectName(QStringLiteral("NoticeArea"));
    auto *layout = new QVBoxLayout(area);
    // The first entry has no handler, so 1.系统公告 shows as a link but nothing happens when it is
    // clicked.
    const NamedCommand notices[] = {
        {"bsSkinURLEdit1", u"1.系统公告", nullptr},
        {"bsSkinURLEdit2", u"2.QuenlowCRM2.0即将上线",
         [&window] { ShowFixedNotice(&window, FixedNotice::ProductNews); }},
        {"bsSkinURLEdit3", u"3.Quenlow短信注意",
         [&window] { ShowFixedNotice(&window, FixedNotice::SmsCautions); }},
        {"bsSkinURLEdit4", u"4.联系我们",
         [&window] { ShowFixedNotice(&window, FixedNotice::ContactUs); }},
        {"bsSkinURLEdit5", u"5.关于我们", [&window] { showAbout(window); }},
    };
    for (const NamedCommand &notice : notices) {
        QPushButton *link = addCommandButton(area, window, notice);
        // Flat, borderless, left-aligned blue text with a pointing cursor makes the buttons look
        // like links.
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton { color: #1a5fb4; text-align: left; "
                                           "border: none; padding: 2px; }"));
        layout->addWidget(link);
    }

    // The row gets no parent here; addLayout below hands it to the area's layout.
    auto *contacts = new QHBoxLayout;
    auto *SpeedButton1 = addButton<QToolButton>(area, "SpeedButton1", QStringLiteral("电话我们客服"));
    auto *bsSkinButton33 = addButton<QPushButton>(area, "bsSkinButton33", QStringLiteral("在线客服"));
    auto *SpeedButton2 = addButton<QToolButton>(area, "SpeedButton2", QStringLiteral(" QQ联系我们 "));
    auto *SpeedButton5 =
        addButton<QToolButton>(area, "SpeedButton5", QStringLiteral("问题/建议反馈"));
    for (QWidget *button : {static_cast<QWidget *>(SpeedButton1),
                            static_cast<QWidget *>(bsSkinButton33),
                            static_cast<QWidget *>(SpeedButton2),
                            static_cast<QWidget *>(SpeedButton5)})
        contacts->addWidget(button);
    contacts->addStretch();
    layout->addLayout(contacts);
    // 在线客服 and QQ联系我们 both open the messenger page; SpeedButton1 (电话我们客服) gets no connection in
    // this function.
    QObject::connect(bsSkinButton33, &QPushButton::clicked, &window, OpenMessengerPage);
    QObject::connect(SpeedButton2, &QToolButton::clicked, &window, OpenMessengerPage);
    QObject::connect(SpeedButton5, &QToolButton::clicked, &window,
                     [&window] { SpeedButton5Click(window); });

    auto *pictures = new QHBoxLayout;
    for (const auto &[name, caption] : {std::pair{"Image1", u"Quenlow动态"},
                                        std::pair{"Image2", u"短信群发 快人一步"}}) {
        // Each picture gets its normal, up and down states drawn from its caption at 180 by 56
        // pixels, and both pictures open the advertisement page.
        auto *picture = new TImgBtn(area);
        picture->setObjectName(QString::fromLatin1(name));
        const NoticePictures drawn =
            MakeNoticePictures(QString::fromUtf16(caption), QSize(180, 56));
        picture->setPictures(drawn.normal, drawn.up, drawn.down);
        QObject::connect(picture, &TImgBtn::clicked, &window, OpenAdvertisementPage);
        pictures->addWidget(picture);
    }
    pictures->addStretch();
    layout->addLayout(pictures);
    counterPage->layout()->addWidget(area);
}

void AttachToWindow(QWidget &window)
{
    // Each builder checks its own target and returns on its own, so a missing page or menu does
    // not stop the others.
    buildSystemPage(window);
    buildHelpMenu(window);
    buildNoticeArea(window);
}

} // namespace

void AttachSystemCommands()
{
    // Nothing is built by this call itself; AttachToWindow runs only when the main window calls
    // its extensions.
    AddMainWindowExtension(AttachToWindow);
}

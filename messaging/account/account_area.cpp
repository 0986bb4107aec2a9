/*
 * Hooks the SMS account's menu items and balance timer into the main window through
 * AddMainWindowExtension, and fetches the balances shown on the system tab. AttachToWindow adds
 * the balance box and connects N27 to the top-up dialog, N28 to the rights-checked password
 * dialog, and tmrCheckBalance to a single refresh. RefreshSmsBalances reads the main account
 * through getuserinfo and the trigger account through WsReqObject->QueryBalance.
 * RefreshCommandServiceBalances sends a ShowAccount command and reads its XML reply.
 */
#include "messaging/account/account_area.h"

#include "core/main_window_services.h"
#include "core/provider_state.h"
#include "core/session.h"
#include "data/text_routines.h"
#include "messaging/Api.h"
#include "messaging/TWsReqObject.h"
#include "messaging/api_commands.h"
#include "messaging/account/TFmCharge.h"
#include "messaging/account/TFmModifyPass.h"
#include "messaging/qlbkeyserver.h"
#include "messaging/user_info.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QDebug>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <exception>

namespace {

// The dialog lives on the stack for the whole modal run.
void N27Click(QWidget &window)
{
    TFmCharge charge(&window);
    vcl::ShowModal(&charge);
}

// Returns before building the dialog when CheckRight reports that the right is missing.
void N28Click(QWidget &window)
{
    if (!Services().CheckRight(Right::ChangeSmsAccountPassword,
                               QStringLiteral("您没有权限修改密码，请联系管理。")))
        return;
    TFmModifyPass modify(&window);
    vcl::ShowModal(&modify);
}

// The balances of the system tab: Label2 the main account's, Label10 the trigger account's.
void AddBalanceLabels()
{
    // Nothing is added when the system page is missing or has no layout to hold the box.
    QWidget *systemPage = Services().Page(MainWindowPage::System);
    if (!systemPage || !systemPage->layout())
        return;
    auto *box = new QGroupBox(QStringLiteral("账号余额"), systemPage);
    box->setObjectName(QStringLiteral("BalanceBox"));
    auto *form = new QFormLayout(box);
    // Each label is created empty with an object name so it can be found by name, and its caption
    // goes on the form row.
    auto addLabel = [&](const char *name, const QString &caption) {
        auto *label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, label);
    };
    addLabel("Label2", QStringLiteral("短信余额（条）："));
    addLabel("Label10", QStringLiteral("触发短信余额（条）："));
    systemPage->layout()->addWidget(box);
}

void AttachToWindow(QWidget &window)
{
    AddBalanceLabels();
    // Each connection is made only when the window has an object of that name; the window is both
    // the captured reference and the context object, so the lambdas disconnect when it is
    // destroyed.
    if (auto *N27 = window.findChild<QAction *>(QStringLiteral("N27")))
        QObject::connect(N27, &QAction::triggered, &window, [&window] { N27Click(window); });
    if (auto *N28 = window.findChild<QAction *>(QStringLiteral("N28")))
        QObject::connect(N28, &QAction::triggered, &window, [&window] { N28Click(window); });
    if (auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrCheckBalance"))) {
        // The timer is stopped before the refresh, so a timeout gives exactly one refresh until
        // the timer is started again.
        QObject::connect(timer, &QTimer::timeout, &window, [timer] {
            timer->stop();
            RefreshSmsBalances();
        });
    }
}

} // namespace

bool RefreshSmsBalances()
{
    // A failure of the main account's request is only logged, and the trigger account is still
    // queried.
    try {
        const QStringList items = SplitDelimitedText(
            GetService1Soap()->getuserinfo(Session.SmsAccount, Session.SmsPassword));
        Services().ShowLabel(MainWindowLabel::SmsBalance, UserInfoItem(items, UserInfoBalance));
    } catch (const std::exception &error) {
        // A timer shows no message box; the label keeps its text.
        qWarning().noquote() << "balance refresh" << error.what();
    }
    // Without a request object the trigger balance cannot be had, so the result is false even when
    // the main balance was shown.
    if (!WsReqObject)
        return false;
    // The result is truncated toward zero, so 12.9 shows as 12; a negative value counts as no
    // balance and leaves Label10 as it was.
    const double trigger = std::trunc(WsReqObject->QueryBalance(
        GatewayState.TriggerAccount, GatewayState.TriggerPassword, false));
    if (trigger < 0)
        return false;
    Services().ShowLabel(MainWindowLabel::TriggerSmsBalance,
                         QString::number(static_cast<qint64>(trigger)));
    return true;
}

void RefreshCommandServiceBalances()
{
    QString reply;
    try {
        reply = GetApiSoap()->Execute(
            ShowAccountCommand(GatewayState.ApiLoginName, GatewayState.ApiPassword));
    } catch (const std::exception &error) {
        qWarning().noquote() << "command service balances" << error.what();
        return;
    }
    // Only a reply whose Message element reads 操作成功 updates the labels; any other text there keeps
    // them.
    if (ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"), reply)
        != QStringLiteral("操作成功"))
        return;
    Services().ShowLabel(MainWindowLabel::CommandServiceSms,
                         ExtractBetween(QStringLiteral("<SMS>"), QStringLiteral("</SMS>"), reply));
    Services().ShowLabel(
        MainWindowLabel::CommandServiceVoice,
        ExtractBetween(QStringLiteral("<Voice>"), QStringLiteral("</Voice>"), reply));
}

void AttachSmsAccountArea()
{
    AddMainWindowExtension(AttachToWindow);
}

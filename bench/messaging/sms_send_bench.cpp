// An ordinary send of 6,000 numbers from the SMS page to the provider simulator in-process:
// ten requests of 600, 6,000 detail rows, the list emptied.
#include "core/private_files.h"
#include "core/account_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_files.h"
#include "messaging/TWsReqObject.h"
#include "messaging/provider_settings.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "platform/vcl/scripted_dialogs.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QApplication>
#include <QJsonDocument>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int NumberCount = 6000;

void OrdinarySendOf6000Numbers(benchmark::State &state)
{
    QTemporaryDir home;
    // This builds a fresh home with one account copied from the templates. Session and Account are
    // set before the module opens its databases.
    Session.AppPath = home.path() + u'/';
    Session.SmsAccount = QStringLiteral("v100");
    Session.SmsPassword = QStringLiteral("pass");
    Account.SmsSignature = QStringLiteral("测试店");
    database_files::EnsureTemplates(Session.AppPath, QDateTime::currentDateTime());
    const QString account = database_files::AccountFolder(Session.AppPath, Session.SmsAccount);
    MakePrivateFolder(account);
    for (const QString &name : database_files::AccountDatabaseFileNames())
        database_files::CopyTemplateFile(name, Session.AppPath, account);
    TdmSMS module;
    module.OpenDatabases();
    // dmSMS points at this local module and is reset to nullptr before the function returns.
    dmSMS = &module;

    // The simulator's account name and password match Session.SmsAccount and Session.SmsPassword
    // set above.
    providersim::ProviderSimulator simulator(QJsonDocument::fromJson(R"({
        "accounts": {"v100": {"pwd": "pass", "balance": 100000000, "signature": "测试店"}}
    })").object());
    simulator.start();
    // The provider settings are pointed at the simulator, so sends stay in-process.
    ProviderSettings.HostEndpoint = simulator.gatewayHostEndpoint();
    ProviderSettings.AddressEndpoint = simulator.gatewayAddressEndpoint();
    TWsReqObject gateway;
    WsReqObject = &gateway;
    vcl::ScriptedDialogs dialogs;
    // Yes is the default answer for any confirmation the page raises during the send.
    dialogs.setDefaultAnswer(vcl::Answer::Yes);
    vcl::setDialogService(&dialogs);

    TSmsSendPage page;
    page.mmoSmsMessage->setPlainText(QStringLiteral("本店周末全场八折，欢迎光临选购。"));
    QStringList numbers;
    for (int index = 0; index < NumberCount; ++index)
        numbers << QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0'));

    for (auto _ : state) {
        state.PauseTiming();
        // Resetting the simulator and refilling the list are untimed, so each send starts with
        // 6,000 numbers.
        simulator.reset();
        page.lbTelphone->addItems(numbers);
        state.ResumeTiming();
        // The list must end empty after the send.
        page.btnSendSMS->click();
        if (page.lbTelphone->count() != 0)
            state.SkipWithError("numbers left in the list");
    }
    // One processed item is counted per number sent.
    state.SetItemsProcessed(state.iterations() * NumberCount);

    // These globals point at locals of this function, so they are cleared before those locals are
    // destroyed.
    vcl::setDialogService(nullptr);
    WsReqObject = nullptr;
    dmSMS = nullptr;
}
BENCHMARK(OrdinarySendOf6000Numbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

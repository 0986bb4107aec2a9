// A voice SMS of a 1,040,000-byte file to 6,000 numbers, sent from the voice page to the
// provider simulator in-process: ten requests of 600 numbers, each carrying the whole file.
#include "bench/support/peak_memory.h"
#include "core/large_buffers.h"
#include "core/private_files.h"
#include "core/provider_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/database_files.h"
#include "messaging/provider_settings.h"
#include "messaging/voice/TVoicePage.h"
#include "platform/vcl/scripted_dialogs.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int NumberCount = 6000;

void VoiceFileTo6000Numbers(benchmark::State &state)
{
    // The account is set up as in an ordinary send, but only AppPath and SmsAccount are set on
    // Session.
    QTemporaryDir home;
    Session.AppPath = home.path() + u'/';
    Session.SmsAccount = QStringLiteral("v100");
    database_files::EnsureTemplates(Session.AppPath, QDateTime::currentDateTime());
    const QString account = database_files::AccountFolder(Session.AppPath, Session.SmsAccount);
    MakePrivateFolder(account);
    for (const QString &name : database_files::AccountDatabaseFileNames())
        database_files::CopyTemplateFile(name, Session.AppPath, account);
    TdmSMS module;
    module.OpenDatabases();
    dmSMS = &module;

    // The login's voice count of 100000000 is what this send uses. GatewayState below takes the
    // same login and password.
    providersim::ProviderSimulator simulator(QJsonDocument::fromJson(R"({
        "apiLogins": {"demo": {"password": "pass", "sms": 0, "voice": 100000000}}
    })").object());
    simulator.start();
    ProviderSettings.CommandEndpoint = simulator.commandEndpoint();
    GatewayState.ApiLoginName = QStringLiteral("demo");
    GatewayState.ApiPassword = QStringLiteral("pass");
    vcl::ScriptedDialogs dialogs;
    dialogs.setDefaultAnswer(vcl::Answer::Yes);
    vcl::setDialogService(&dialogs);

    const QString path = home.filePath(QStringLiteral("notice.wav"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file is exactly VoiceFileLimit bytes of 0x80. It has RIFF at offset 0 and WAVE at offset
    // 8, and bytes 4 to 7 keep the fill byte.
    QByteArray content(VoiceFileLimit, '\x80');
    content.replace(0, 4, "RIFF");
    content.replace(8, 4, "WAVE");
    file.write(content);
    file.close();

    TVoicePage page;
    page.bsSkinCheckRadioBox34->setChecked(true);
    // The page receives the file by its path in Memo6 after the radio box is checked.
    page.Memo6->setPlainText(path);
    QStringList numbers;
    for (int index = 0; index < NumberCount; ++index)
        numbers << QStringLiteral("139%1").arg(index, 8, 10, QChar(u'0'));

    // The peak is read after setup and before any send, so it can be compared with the peak read
    // after the loop.
    const double peakBeforeSends = PeakResidentMebibytes();
    for (auto _ : state) {
        state.PauseTiming();
        simulator.reset();
        // The simulator is reset and the list refilled outside the timing before every send.
        page.numbers.list->addItems(numbers);
        state.ResumeTiming();
        // The list must end empty after the send.
        page.bsSkinButton154->click();
        if (page.numbers.list->count() != 0)
            state.SkipWithError("numbers left in the list");
    }
    state.SetItemsProcessed(state.iterations() * NumberCount);
    state.counters["peak_MiB"] = PeakResidentMebibytes();
    state.counters["peak_before_sends_MiB"] = peakBeforeSends;

    // The dialog service and dmSMS point at locals, so they are cleared before those locals go
    // away.
    vcl::setDialogService(nullptr);
    dmSMS = nullptr;
}
BENCHMARK(VoiceFileTo6000Numbers)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // This call comes first, before the application object exists.
    ReturnLargeBuffersToTheSystem();
    // Offscreen lets the voice page's widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

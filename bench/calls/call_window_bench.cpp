// From a caller-ID event to the caller's member name in the call window, over 100,000
// members: a caller by mobile number (the last member added), by telephone (dh) and a
// number no member has.
#include "bench/data/large_account.h"
#include "calls/TFmLdAlert.h"
#include "calls/device_events.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "platform/vcl/scripted_dialogs.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const QString LastMobile = QStringLiteral("13000099999");
const QString Telephone = QStringLiteral("02087654321");

TdmSMS &openModule()
{
    static LargeAccount account;
    static TdmSMS module;
    if (!module.connClient.connected()) {
        module.OpenDatabases();
        // Adds the member with telephone dh, named 座机会员, that CallerByTelephone expects; the
        // connection check means it is added once per run.
        InsertRow(module.connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("座机会员")},
                   {QStringLiteral("dh"), Telephone}});
    }
    return module;
}

void CallerIdToMemberName(benchmark::State &state, const QString &number,
                          const QString &expectedName)
{
    // The global data module points at the shared module only during this benchmark, and is
    // cleared at the end.
    dmSMS = &openModule();
    QString shownName;
    vcl::ScriptedDialogs dialogs;
    // Each modal dialog the event opens is shown, read for its khname label, hidden and rejected,
    // so the loop never waits for a user.
    dialogs.setDefaultModal([&shownName](QDialog *form) {
        form->show();
        shownName = static_cast<TFmLdAlert *>(form)->khname->text();
        form->hide();
        return int(QDialog::Rejected);
    });
    QWidget window;
    TVoiceBoxEvent event;
    event.Channel = 0;
    event.EventType = evCallerId;
    const QByteArray digits = number.toUtf8();
    // The number's UTF-8 bytes are copied into Data once, and the same event is sent again on each
    // iteration.
    std::memcpy(event.Data, digits.constData(), static_cast<std::size_t>(digits.size()));
    for (auto _ : state) {
        WMVoiceBoxEvent(window, event);
        // A wrong name ends the benchmark as an error; for UnknownCaller the expected name is
        // empty, so it passes if no dialog opens or the dialog shows an empty name.
        if (shownName != expectedName) {
            state.SkipWithError("the member's name was not shown");
            break;
        }
    }
    dmSMS = nullptr;
}

void CallerByMobile(benchmark::State &state)
{
    CallerIdToMemberName(state, LastMobile, QStringLiteral("会员99999"));
}
BENCHMARK(CallerByMobile)->Unit(benchmark::kMillisecond);

void CallerByTelephone(benchmark::State &state)
{
    CallerIdToMemberName(state, Telephone, QStringLiteral("座机会员"));
}
BENCHMARK(CallerByTelephone)->Unit(benchmark::kMillisecond);

void UnknownCaller(benchmark::State &state)
{
    CallerIdToMemberName(state, QStringLiteral("13912345678"), QString());
}
BENCHMARK(UnknownCaller)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen")
                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

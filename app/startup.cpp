#include "app/startup.h"
#include "app/area_extensions.h"
#include "app/exit_sequence.h"
#include "app/login_seam.h"
#include "app/process_end.h"
#include "app/single_instance.h"
#include "app/telvoro_application.h"
#include "app/termination_signals.h"
#include "app/window_forward.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "core/app_path.h"
#include "core/large_buffers.h"
#include "core/private_files.h"
#include "core/session.h"
#include "core/sms_config.h"
#include "data/database_error.h"
#include "data/database_files.h"
#include "data/process_formats.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"
#include "data/zphone_rows.h"
#include "messaging/provider_settings.h"
#include "messaging/TWsReqObject.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/standard_dialogs.h"
#include "platform/voicebox/control_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// A start that cannot go on: the reason goes to standard error and into the error box.
int refuseStart(const QString &text)
{
    std::fprintf(stderr, "telvoro: %s\n", qPrintable(text));
    vcl::ShowError(text);
    return 1;
}

QString folderText(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// Everything after the application object; returns the exit code.
int runProgram();

} // namespace

void RunTelvoro(int argc, char *argv[])
{
    ReturnLargeBuffersToTheSystem();
    // The web-message editor's browser shares its drawing context; as root its sandbox
    // cannot start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TelvoroApplication application(argc, argv);
    vcl::UseChineseStandardDialogs(application);
    FixProcessFormats();
    // A logout or a service stop ends the program from its event loop, without questions.
    TerminationSignals terminationSignals([](int) { EndWithoutQuestions(); });

    const int result = runProgram();
    // The windows, files and sockets are closed by now. Nothing that lingers (a name lookup
    // in the thread pool, a thread, a window left open) keeps the process from ending.
    std::fflush(nullptr);
    std::_Exit(result);
}

namespace {

int runProgram()
{
    const QStringList arguments = QApplication::arguments();
    Session.AppPath = ResolveAppPath(arguments);
    const QStringList parameters = ProgramParameters(arguments);
    Session.DebugSteps = !parameters.isEmpty() && parameters.first() == QLatin1String("d");

    if (!MakePrivateFolder(Session.AppPath))
        return refuseStart(QStringLiteral("无法建立主目录 %1，程序不能启动。请检查上级文件夹的权限。")
                               .arg(folderText(Session.AppPath)));

    // Another instance is one that answers on its socket. Its lock may be a moment ahead of
    // its socket, so a silent holder is asked again for a few seconds.
    SingleInstance instance(Session.AppPath);
    const QDeadlineTimer patience(5000);
    while (!instance.acquire()) {
        if (!instance.heldByAnother())
            return refuseStart(QStringLiteral("主目录 %1 无法写入，程序不能启动。请检查该文件夹的权限。")
                                   .arg(folderText(Session.AppPath)));
        if (instance.askRunningToRaise())
            return 0;
        if (patience.hasExpired())
            return refuseStart(QStringLiteral("另一个程序占用着主目录 %1，但没有应答。")
                                   .arg(folderText(Session.AppPath)));
    }
    // An end at once leaves no lock and no socket behind for the next start.
    setProcessEndCleanup([&instance] {
        instance.release();
        QFile::remove(voicebox::ControlSocketPath(Session.AppPath));
    });
    const auto forgetCleanup = qScopeGuard([] { setProcessEndCleanup(nullptr); });
    // Only the running instance makes the templates from which accounts are made.
    try {
        SetRegionRowsFile(ZphoneRowsPath());
        database_files::EnsureTemplates(Session.AppPath, vcl::Now());
        // The account settings template: every key at its default.
        const QString configTemplate = Session.AppPath + QStringLiteral("config.ini");
        if (!QFile::exists(configTemplate))
            TSMSConfig().SaveToFile(configTemplate);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return 1;
    }

    instance.setRaiseHandler(BringProgramWindowForward);

    QApplication::setApplicationName(QStringLiteral("telvoro"));
    QApplication::setApplicationVersion(QStringLiteral(TELVORO_VERSION));
    vcl::setApplicationTitle(QString::fromUtf16(ApplicationTitle));

    LoadProviderEndpoints(Session.AppPath + QStringLiteral("system.ini"));
    TWsReqObject requests;
    WsReqObject = &requests;
    setLoginProcedure(RunLoginWindow);

    RegisterAreaExtensions();
    TdmSMS dataModule;
    dmSMS = &dataModule;
    TFmMain mainWindow;
    FmMain = &mainWindow;
    mainWindow.FormCreate();
    TDataModule1 secondDataModule;
    DataModule1 = &secondDataModule;

    if (!mainWindow.loginAccepted()) {
        WsReqObject = nullptr;
        // Closing the login is an ordinary end; a database it could not use is not.
        return loginFailedFatally() ? 1 : 0;
    }
    // Leaving ends the program, not only the window.
    EndLoopsOnLeaving();
    mainWindow.ShowOnScreen();
    const int result = QApplication::exec();
    // The windows are left as they are: with a screen reader connected, Qt takes their grids'
    // cells down one by one, for minutes with a few thousand cells. What must be closed is
    // closed, the lock and the sockets are removed, and the process ends.
    if (result == 0)
        EndAfterLeaving();
    WsReqObject = nullptr;
    return result;
}

} // namespace

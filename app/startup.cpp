#include "app/startup.h"
#include "app/area_extensions.h"
#include "app/login_seam.h"
#include "app/single_instance.h"
#include "app/telvoro_application.h"
#include "app/TFmLogin.h"
#include "app/TFmMain.h"
#include "core/app_path.h"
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

#include <QApplication>
#include <QFile>

#include <cstdio>

#include <unistd.h>

int RunTelvoro(int argc, char *argv[])
{
    // The web-message editor's browser shares its drawing context; as root its sandbox
    // cannot start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TelvoroApplication application(argc, argv);
    vcl::UseChineseStandardDialogs(application);
    FixProcessFormats();

    const QStringList arguments = QApplication::arguments();
    Session.AppPath = ResolveAppPath(arguments);
    const QStringList parameters = ProgramParameters(arguments);
    Session.DebugSteps = !parameters.isEmpty() && parameters.first() == QLatin1String("d");

    if (!MakePrivateFolder(Session.AppPath)) {
        std::fprintf(stderr, "telvoro: cannot create the home folder %s\n",
                     qPrintable(Session.AppPath));
        return 1;
    }

    SingleInstance instance(Session.AppPath);
    if (!instance.acquire()) {
        instance.askRunningToRaise();
        return 0;
    }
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

    instance.setRaiseHandler([] {
        if (FmMain && FmMain->isVisible())
            FmMain->bringToFront();
    });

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
        return 0;
    }
    mainWindow.show();
    const int result = QApplication::exec();
    WsReqObject = nullptr;
    return result;
}

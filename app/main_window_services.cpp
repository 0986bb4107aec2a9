/*
 * Keeps one process-wide service table and a list of main-window extensions, both function-local
 * statics. makeDefaults fills every entry with a missing-service behaviour. Areas overwrite
 * entries through Services, ResetMainWindowServices restores the defaults, and extensions are
 * returned in the order they were added.
 */
#include "app/main_window_services.h"

#include "platform/vcl/dialogs.h"

namespace {

MainWindowServices makeDefaults()
{
    MainWindowServices services;
    // Without a voice-box layer no box can be opened: the program runs without telephony.
    services.SetupVoiceBox = [](TFmMain &) {
        vcl::ShowMessage(QStringLiteral("打开设备失败,请检查设备是否已经插入并安装了驱动,"
                                        "并且没有其它程序已经打开设备！"));
    };
    services.ShowToast = [](const QString &, const QString &, int) {};
    // Without an expiry service, every range code counts zero members.
    services.CountExpiryInRange = [](int) { return 0; };
    services.PromptMemberAreaPassword = [] {
        return vcl::InputBox(QStringLiteral("请输入会员管理密码"), QStringLiteral("密码："),
                             QString(), true);
    };
    services.CloseMemberDataset = [] {};
    services.ShowSimulatedCall = [](TFmMain &) {};
    services.FieldMenuClick = [](const QString &) {};
    // Without a shutdown service, the window may always close.
    services.FormCloseQuery = [](TFmMain &) { return true; };
    return services;
}

std::vector<MainWindowExtension> &extensions()
{
    static std::vector<MainWindowExtension> list;
    return list;
}

} // namespace

MainWindowServices &Services()
{
    // Built with the defaults on first call, so entries set before the window exists are kept.
    static MainWindowServices services = makeDefaults();
    return services;
}

void ResetMainWindowServices()
{
    Services() = makeDefaults();
}

void AddMainWindowExtension(MainWindowExtension extension)
{
    extensions().push_back(std::move(extension));
}

const std::vector<MainWindowExtension> &MainWindowExtensions()
{
    return extensions();
}

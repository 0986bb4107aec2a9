#include "core/main_window_services.h"

namespace {

MainWindowServices makeDefaults()
{
    MainWindowServices services;
    services.ShowToast = [](const QString &, const QString &, int) {};
    services.CountExpiryInRange = [](int) { return 0; };
    services.CloseMemberDataset = [] {};
    services.ShowSimulatedCall = [](QWidget &) {};
    services.FieldMenuClick = [](const QString &) {};
    services.FormCloseQuery = [](QWidget &) {
        Services().CloseVoiceBoxes();
        return true;
    };
    services.CloseVoiceBoxes = [] {};
    services.ShowLabel = [](MainWindowLabel, const QString &) {};
    services.Page = [](MainWindowPage) -> QWidget * { return nullptr; };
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

/*
 * Keeps one process-wide table of main-window services and one list of area extensions, each a
 * function-local static built on first use. Services() hands out the table by reference, so the
 * frame and the areas assign their entries into it directly. makeDefaults gives most entries
 * do-nothing lambdas and leaves the rest empty. The reset functions restore those defaults and
 * empty the list.
 */
#include "core/main_window_services.h"

#include "core/session.h"

namespace {

MainWindowServices makeDefaults()
{
    MainWindowServices services;
    services.ShowToast = [](const QString &, const QString &, int) {};
    services.CountExpiryInRange = [](int) { return 0; };
    services.CloseMemberDataset = [] {};
    services.ShowSimulatedCall = [](QWidget &) {};
    services.FieldMenuClick = [](const QString &) {};
    // The default exit path goes back through Services(), so it runs whatever CloseVoiceBoxes
    // holds when the window closes, not necessarily the no-op below.
    services.FormCloseQuery = [](QWidget &) {
        Services().CloseVoiceBoxes();
        return true;
    };
    services.CloseVoiceBoxes = [] {};
    // Before the session starts every right passes; after that the operator's rights decide, and
    // no refusal is shown.
    services.CheckRight = [](Right right, const QString &) {
        return !Session.SessionStarted || HasRight(right);
    };
    services.ShowLabel = [](MainWindowLabel, const QString &) {};
    services.Page = [](MainWindowPage) -> QWidget * { return nullptr; };
    services.SendTriggeredSms = [](const QString &, const QString &) {};
    services.ShowSmsNotebookPage = [](int) {};
    services.ShowPage = [](MainWindowPage) {};
    services.StartTriggeredSmsTimer = [] {};
    services.ReceiveSms = [] {};
    services.AddCustom = [] {};
    services.ClearCurrentMember = [] {};
    services.RebuildCustomFieldMenu = [] {};
    services.ChooseMember = [](QWidget *, const QString &, const QString &,
                               const std::optional<QPoint> &) -> std::optional<int> {
        return std::nullopt;
    };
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

void ResetMainWindowExtensions()
{
    extensions().clear();
}

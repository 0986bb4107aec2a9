#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TFmMain;

// What the frame calls in other areas. Each area sets its entries when it attaches itself;
// until then the frame gets the behaviour of a missing service.
struct MainWindowServices {
    // Closes and reopens the voice boxes and registers the window for their events.
    std::function<void(TFmMain &)> SetupVoiceBox;
    // Shows a toast at the bottom right; the tag tells what its text is.
    std::function<void(const QString &title, const QString &text, int tag)> ShowToast;
    // Number of members whose card expires within the span of the range code (1 to 4).
    std::function<int(int rangeCode)> CountExpiryInRange;
    // Prompts for the member-area password; nothing when cancelled.
    std::function<std::optional<QString>()> PromptMemberAreaPassword;
    // Closes the member page's dataset when the member area is locked.
    std::function<void()> CloseMemberDataset;
    // Shows the simulated-call group.
    std::function<void(TFmMain &)> ShowSimulatedCall;
    // A custom field chosen from the menu "自定义字段": the send page inserts its placeholder.
    std::function<void(const QString &field)> FieldMenuClick;
    // The exit prompt and shutdown; true lets the window close.
    std::function<bool(TFmMain &)> FormCloseQuery;
};

MainWindowServices &Services();
// Puts every service back to its missing-service behaviour (tests).
void ResetMainWindowServices();

// An area's part of the main window: it adds its controls to the pages it owns and connects
// its handlers and timers. Runs once per window, before the window's creation handler.
using MainWindowExtension = std::function<void(TFmMain &)>;

void AddMainWindowExtension(MainWindowExtension extension);
const std::vector<MainWindowExtension> &MainWindowExtensions();

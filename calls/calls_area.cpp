#include "calls/calls_area.h"

#include "calls/device_events.h"
#include "calls/digit_prompts.h"
#include "calls/lyBox.h"
#include "calls/voice_device_panel.h"
#include "core/main_window_services.h"
#include "core/session.h"
#include "platform/voicebox/control_server.h"

#include <QLayout>
#include <QWidget>

#include <cstdio>

namespace {

void AttachToWindow(QWidget &window)
{
    Services().SetupVoiceBox = [](QWidget &owner) { SetupVoiceBox(&owner); };
    Services().CloseVoiceBoxes = [] { CloseVoiceBoxes(); };
    AttachDeviceEvents(window);
    QWidget *callsPage = Services().Page(MainWindowPage::Calls);
    auto *panel = new TVoiceDevicePanel(callsPage ? callsPage : &window);
    // The call list covers these settings; their start values are in force.
    panel->hide();
    if (callsPage && callsPage->layout())
        callsPage->layout()->addWidget(panel);

    InstallDigitPrompts(Session.AppPath);

    auto *control = new voicebox::ControlServer(&window);
    QString error;
    if (!control->listen(voicebox::ControlSocketPath(Session.AppPath), &error))
        std::fprintf(stderr, "telvoro: no voice-box control socket: %s\n", qPrintable(error));

    // Recordings are closed whole when the window goes, also without the exit.
    QObject::connect(&window, &QObject::destroyed, [] { CloseVoiceBoxes(); });
}

} // namespace

void AttachCallsArea()
{
    AddMainWindowExtension(AttachToWindow);
}

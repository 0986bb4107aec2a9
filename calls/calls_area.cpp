#include "calls/calls_area.h"

#include "app/TFmMain.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "calls/digit_prompts.h"
#include "calls/lyBox.h"
#include "calls/voice_device_panel.h"
#include "platform/voicebox/control_server.h"
#include "platform/voicebox/plx.h"

#include <QLayout>

#include <cstdio>

namespace {

void AttachToWindow(TFmMain &window)
{
    Services().SetupVoiceBox = [](TFmMain &owner) { SetupVoiceBox(&owner); };
    QWidget *callsPage = window.page(QStringLiteral("bsSkinTabSheet2"));
    auto *panel = new TVoiceDevicePanel(callsPage ? callsPage : &window);
    // The call list covers these settings; their start values are in force.
    panel->hide();
    if (callsPage && callsPage->layout())
        callsPage->layout()->addWidget(panel);

    InstallDigitPrompts(Globals.AppPath);

    auto *control = new voicebox::ControlServer(&window);
    QString error;
    if (!control->listen(voicebox::ControlSocketPath(Globals.AppPath), &error))
        std::fprintf(stderr, "telvoro: no voice-box control socket: %s\n", qPrintable(error));

    // Recordings are closed whole when the window goes.
    QObject::connect(&window, &QObject::destroyed,
                     [] { PLX_CloseDevice(plx::CloseAllBoxes, 0); });
}

} // namespace

void AttachCallsArea()
{
    AddMainWindowExtension(AttachToWindow);
}

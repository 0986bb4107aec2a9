#pragma once

#include "calls/voice_device_panel.h"
#include "core/call_state.h"
#include "core/channeldata.h"
#include "platform/voicebox/plx.h"
#include "platform/voicebox/simulated_box.h"
#include "tests/support/home_fixture.h"
#include "tests/support/voice_box_event_sink.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

// A home, the simulated box on the test clock, a device panel and a window that keeps the
// box's events.
class VoiceDeviceFixture : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        box().reset({2, 3});
        m_panel = std::make_unique<TVoiceDevicePanel>();
    }
    void TearDown() override
    {
        PLX_CloseDevice(plx::CloseAllBoxes, 0);
        m_panel.reset();
        box().reset();
        HomeFixture::TearDown();
    }
    static voicebox::SimulatedBox &box() { return voicebox::SimulatedBox::instance(); }

    std::unique_ptr<TVoiceDevicePanel> m_panel;
    VoiceBoxEventSink m_window;
};

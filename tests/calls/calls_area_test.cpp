/*
 * Checks that joining the calls area to the main window opens the simulated voice box, builds its
 * device panel inside the second tab sheet, puts the digit sounds and a private control socket in
 * place, and passes the box's events to the window. It also checks that an unplugged box still
 * leaves a usable window. The fixture resets the shared box before and after each test, so one
 * test's channels or unplug do not leak into the next.
 */
#include "app/TFmMain.h"
#include "calls/calls_area.h"
#include "calls/voice_device_panel.h"
#include "core/channeldata.h"
#include "core/main_window_services.h"
#include "platform/voicebox/control_server.h"
#include "platform/voicebox/plx.h"
#include "platform/voicebox/simulated_box.h"
#include "tests/support/home_fixture.h"
#include "tests/support/voice_box_event_sink.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>

#include <sys/stat.h>

namespace {

class CallsArea : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        AttachCallsArea();
        // The first test expects three entries in the channel list after this reset.
        box().reset({1, 3});
    }
    void TearDown() override
    {
        box().reset();
        HomeFixture::TearDown();
    }
    static voicebox::SimulatedBox &box() { return voicebox::SimulatedBox::instance(); }
};

TEST_F(CallsArea, MainWindowOpensTheBoxAndGetsItsEvents)
{
    auto window = std::make_unique<TFmMain>();
    window->FormCreate();
    auto *panel = window->findChild<TVoiceDevicePanel *>(QStringLiteral("Panel6"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(window->page(QStringLiteral("bsSkinTabSheet2"))->isAncestorOf(panel));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->channellist->count(), 3);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    for (int digit = 0; digit <= 9; ++digit)
        EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("wav/%1.wav").arg(digit))));

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(voicebox::ControlSocketPath(Session.AppPath)).constData(),
                     &status),
              0);
    // The mask 077 covers the group and other permission bits; all of them must be clear, so only
    // the owner can reach the socket.
    EXPECT_EQ(status.st_mode & 077, 0U);

    VoiceBoxEventSink tap;
    window->installEventFilter(&tap);
    ASSERT_TRUE(box().ring(2, QStringLiteral("13800138000")));
    QCoreApplication::processEvents();
    // One ring yields two events at the window; only the last one, the caller id on channel 2, is
    // checked.
    ASSERT_EQ(tap.records.size(), 2U);
    EXPECT_EQ(tap.records.back().EventType, evCallerId);
    EXPECT_EQ(tap.records.back().Channel, 2);

    // The box is closed with the window.
    window.reset();
    EXPECT_FALSE(box().isOpen());
}

TEST_F(CallsArea, UnpluggedBoxLeavesAWindowWithoutTelephony)
{
    box().unplug();
    TFmMain window;
    window.FormCreate();
    // Login still succeeds and the window still shows; the open failure text is the last message
    // shown and the panel has no channels.
    EXPECT_TRUE(window.loginAccepted());
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("打开设备失败,请检查设备是否已经插入并安装了驱动,"
                             "并且没有其它程序已经打开设备！"));
    auto *panel = window.findChild<TVoiceDevicePanel *>(QStringLiteral("Panel6"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->channellist->count(), 0);
    window.show();
    EXPECT_TRUE(window.isVisible());
}

} // namespace

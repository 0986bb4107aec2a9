/*
 * Checks the DeviceLayer lifecycle against the emulated box and the default USB transport. A
 * failed open must start no thread. A good open returns a status frame and sends the open
 * commands, and close sends a last command and joins every thread it started. An unplug must
 * produce exactly one removal status before the box is reopened, with a callback that signals
 * events the test thread waits on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "voxtrel/device/device_layer.h"
#include "voxtrel/device/emulator/emulated_box.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::device;

// Shared between the layer's status callback and the test thread. `mutex` guards `infos`.
struct StatusLog {
    std::mutex mutex;
    std::vector<StatusInfo> infos;
    platform::Event removed{true};
    platform::Event presentAgain{true};
};

// Status callback: it logs every info under the lock, signals `removed` on a not-present status
// with failed reads, and signals `presentAgain` on any present status.
void LogStatus(const uint8_t *, const StatusInfo &info, void *user)
{
    auto *log = static_cast<StatusLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->infos.push_back(info);
    if ((info.flags & kPresentFlag) == 0 && info.failedReads > 0)
        log->removed.Set();
    if ((info.flags & kPresentFlag) != 0)
        log->presentAgain.Set();
}

TEST(DeviceLayer, NoBoxFailsAndStartsNoThread)
{
    EmulatedBox box;
    DeviceLayer layer;
    layer.SetTransport(&box);
    // The thread count is taken before the open and compared after it, so any thread left behind
    // by the failed open would show.
    int before = platform::RunningThreadCount();
    // -3 is the result when no box is plugged.
    EXPECT_EQ(layer.OpenLayer(nullptr, 0, 0, 0), -3);
    EXPECT_EQ(platform::RunningThreadCount(), before);
    EXPECT_FALSE(layer.ThreadsRunning());
}

TEST(DeviceLayer, UsbBackendFindsNoBoxHere)
{
    DeviceLayer layer; // the USB transport: no first-family box is attached
    EXPECT_EQ(layer.OpenLayer(nullptr, 0, 0, 0), -3);
}

TEST(DeviceLayer, OpensReadsStatusAndJoinsItsThreadsOnClose)
{
    EmulatedBox box;
    box.Plug();
    int before = platform::RunningThreadCount();
    {
        DeviceLayer layer;
        layer.SetTransport(&box);
        uint8_t frame[kStatusFrameLength] = {};
        // The open fills `frame` with the first status frame.
        ASSERT_EQ(layer.OpenLayer(frame, 0, 0, 0), 0);
        EXPECT_EQ(layer.DeviceType(), 1);
        EXPECT_EQ(frame[3], 0x56);
        EXPECT_EQ(layer.WriteControl(0x08), 0);
        EXPECT_EQ(box.ControlA(), 0x08);
        auto commands = box.Commands();
        // The open sent at least two commands, and they must come in this order.
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0], std::vector<uint8_t>{0x03});
        EXPECT_EQ(commands[1], std::vector<uint8_t>{0x01});
        EXPECT_GT(platform::RunningThreadCount(), before);
        layer.CloseLayer(false);
        EXPECT_FALSE(layer.ThreadsRunning());
        commands = box.Commands();
        EXPECT_EQ(commands.back(), std::vector<uint8_t>{0x02});
    }
    // Once the layer has left scope, every thread it started has ended.
    EXPECT_EQ(platform::RunningThreadCount(), before);
}

TEST(DeviceLayer, UnplugReportsRemovalOnceAndReopens)
{
    EmulatedBox box;
    box.Plug();
    StatusLog log;
    DeviceLayer layer;
    layer.SetTransport(&box);
    ASSERT_EQ(layer.OpenLayer(nullptr, 0, 0, 0), 0);
    ASSERT_TRUE(layer.RegisterStatusConsumer(&LogStatus, &log));
    box.Unplug();
    // Each Wait is bounded by 5000 ms and returns false on timeout, so a hang becomes a failure.
    ASSERT_TRUE(log.removed.Wait(5000));
    box.Plug();
    ASSERT_TRUE(log.presentAgain.Wait(5000));
    layer.CloseLayer(false);
    int removals = 0;
    for (const StatusInfo &info : log.infos)
        removals += (info.flags & kPresentFlag) == 0 && info.failedReads > 0;
    EXPECT_EQ(removals, 1);
    // Two opens: the first one and the reopen after the box is plugged back in.
    EXPECT_EQ(box.OpenCount(), 2);
}

} // namespace

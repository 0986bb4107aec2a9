/*
 * Checks how the DSP channel takes A-law input and runs its worker thread, without looking at any
 * detector results. With no worker, nothing drains the buffer, so the first test can watch the
 * fill grow: one call takes at most 256 bytes, the buffer stops at kAlawCapacity, null or negative
 * input is ignored, and Reset empties it. The second test starts the real worker, waits for it to
 * consume whole blocks, and then stops it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/hang_guard.h"
#include "voxtrel/device/dsp_channel.h"

namespace {

using voxtrel::DspChannel;

TEST(DspChannel, AddAlawTakesAtMost256BytesAndNoMoreThanFits)
{
    DspChannel channel; // no worker: nothing is consumed
    std::vector<uint8_t> block(400, 0xD5);
    channel.AddAlaw(block.data(), 400);
    // One call of 400 bytes stores only 256 of them.
    EXPECT_EQ(channel.AlawFill(), 256);
    for (int round = 0; round < 4; ++round)
        channel.AddAlaw(block.data(), 250);
    EXPECT_EQ(channel.AlawFill(), DspChannel::kAlawCapacity);
    channel.AddAlaw(nullptr, 10);
    channel.AddAlaw(block.data(), -5);
    EXPECT_EQ(channel.AlawFill(), DspChannel::kAlawCapacity);
    channel.Reset();
    EXPECT_EQ(channel.AlawFill(), 0);
}

TEST(DspChannel, WorkerConsumesWholeBlocksAndStopsOnRequest)
{
    DspChannel channel;
    ASSERT_TRUE(channel.StartWorker());
    std::vector<uint8_t> block(200, 0xD5);
    for (int round = 0; round < 4; ++round)
        channel.AddAlaw(block.data(), 200);
    // 800 bytes make three blocks of 256; 32 bytes wait for more.
    auto deadline = std::chrono::steady_clock::now() + HangGuard;
    // Polls with a HangGuard deadline, so a worker that never finishes fails the expectations
    // below instead of hanging the test run.
    while (channel.BlocksProcessed() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(channel.BlocksProcessed(), 3);
    // 800 bytes minus 3 × 256 leaves 32, which is too few for a fourth block.
    EXPECT_EQ(channel.AlawFill(), 32);
    channel.StopWorker();
    EXPECT_FALSE(channel.WorkerRunning());
}

} // namespace

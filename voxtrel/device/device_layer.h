#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/device/recorded_block.h"
#include "voxtrel/device/second_family.h"
#include "voxtrel/device/transport.h"
#include "voxtrel/platform/clock_mutex.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"

namespace voxtrel::device {

constexpr int kStatusFrameLength = 10;
constexpr uint32_t kPresentFlag = 0x01;
constexpr int32_t kPlayBlock = 64;
constexpr uint32_t kRecordBlock = 96;

struct StatusInfo {
    uint32_t flags = 0;
    int32_t failedReads = 0;
};

using StatusCallback = void (*)(const uint8_t *frame, const StatusInfo &info, void *user);
using RecordCallback = void (*)(const uint8_t *block, int32_t length, void *user);
using RecordBlockCallback = void (*)(const RecordedBlock &block, void *user);
// Fills `buffer` with at most `length` bytes and sets `length` to the count.
using PlayFillCallback = void (*)(uint8_t *buffer, int32_t &length, void *user);
// Code 1: the source had nothing to play; -1: the box did not take a block.
using PlayNotifyCallback = void (*)(void *user, int32_t zero, int32_t code);

// Consumer and thread states.
enum : int32_t { kRun = 1, kPaused = 2, kStop = 3, kPauseAsked = 4, kPauseNow = 255 };

// Moves status frames, control bytes and audio between the library and the
// box: finds and opens it, runs the monitor, player, recorder and device-event
// threads, and reopens the box after it was pulled out.
// Locks are taken in the order player, middle, monitor.
class DeviceLayer : private SecondFamilyHost {
public:
    static constexpr int32_t kMaximumFailures = 201;
    static constexpr int32_t kRecordFailuresAsRemoval = 30;
    static constexpr int kPlayAttempts = 7;

    DeviceLayer();
    ~DeviceLayer() override;
    DeviceLayer(const DeviceLayer &) = delete;
    DeviceLayer &operator=(const DeviceLayer &) = delete;

    // Uses this transport instead of the one SelectTransport gives.
    void SetTransport(Transport *transport);

    // 0 when the box opened (its first status frame is in `frame`), -3 when
    // not; with keep-trying the threads run either way.
    int OpenLayer(uint8_t *frame, int32_t filter, int32_t keepTrying, int32_t serial);
    void CloseLayer(bool reinit);
    // Closes and opens again with the last filter; 0 when the box opened.
    int ReinitLayer();

    bool RegisterStatusConsumer(StatusCallback callback, void *user);
    bool RegisterRecordConsumer(RecordCallback callback, void *user);
    // A consumer that takes the linear samples too; it replaces the plain one.
    bool RegisterRecordConsumer(RecordBlockCallback callback, void *user);
    bool RegisterPlaySource(PlayFillCallback fill, PlayNotifyCallback notify, void *user);
    // The play source has data: run the player.
    void KickPlayer();
    // The play source reports whether it has streams; the layer keeps it.
    void SetPlayIdle(bool idle) { m_playIdle.store(idle); }
    bool PlayIdle() const { return m_playIdle.load(); }
    // Remembers A and sends it: 0 when the box took it (or the layer is
    // shutting down and nothing is sent), -10 when not.
    int WriteControl(uint8_t controlA);
    int SendCommand(const uint8_t *bytes, uint32_t length);
    // Byte B: only the second family's framed boxes take it.
    void WriteControlB(uint8_t controlB);
    // The second family's own commands (ring, caller-ID sending, watchdog);
    // false on the first family, which has none.
    bool SendDeviceCommand(uint8_t code);
    bool SetWatchdog(int32_t on);
    // A second-family box with the framed audio protocol is open.
    bool FramedAudio() const;

    int32_t Family() const { return m_family.load(); }
    // 1 for the first family; the second family's from its model byte.
    int32_t DeviceType() const;
    const SecondFamily &Second() const { return m_second; }
    // The framed boxes' echo canceller.
    FramedEchoPath &FramedEcho() { return m_second.FramedEcho(); }
    void SetRecordGainMeter(RecordGainMeter *meter) { m_second.SetRecordGainMeter(meter); }
    uint8_t LastControl() const { return m_lastControl.load(); }
    bool Stopping() const { return m_stopping.load(); }
    bool ThreadsRunning() const;
    int32_t PlayState() const { return m_playState.load(); }
    int32_t RecordState() const { return m_recordState.load(); }
    int32_t PlayFailures() const { return m_playFailures.load(); }
    int32_t RecordFailures() const { return m_recordFailures.load(); }

private:
    class AllLocks;

    static uint32_t MonitorThread(void *self);
    static uint32_t PlayerThread(void *self);
    static uint32_t RecorderThread(void *self);
    static uint32_t DeviceEventThread(void *self);

    // 0 opened, -1 no USB access, -2 no box.
    int LocateOnce();
    int LocateAndOpen();
    void CloseBox();
    void StartThreads();
    void StopThread(std::atomic<int32_t> &state, platform::Event &wake,
                    platform::ThreadHandle &thread);
    bool ReadStatus(uint8_t *frame);
    // One transfer on a data pipe; kStatusDeviceNotFound without a box.
    uint32_t TransferData(uint8_t pipe, uint8_t *buffer, uint32_t length, uint32_t &transferred);
    // Waits up to `milliseconds`; true when the layer is being stopped.
    bool WaitOrStop(int64_t milliseconds);
    void RunMonitor();
    void AfterGoodStatus();
    // Closes the box, reports the removal and reopens it; false when stopped.
    bool ReopenAfterFailure();
    void RunRecorder();
    void RunPlayer();
    void PlayOneBlock();
    void PausePlayer();
    void RunDeviceEvents();
    // The second family's removal: the zero frame, then the monitor pauses.
    bool SecondFamilyPause();

    void RecordBlock(const RecordedBlock &block) override;
    void DeliverRecorded(const RecordedBlock &block);
    bool FillPlay(uint8_t *buffer, int32_t &length) override;
    void BoxRemoved() override;
    void BoxAttached() override;

    Transport *m_transport = nullptr;
    platform::ClockMutex m_playerLock;
    platform::ClockMutex m_middleLock;
    platform::ClockMutex m_monitorLock;
    std::atomic<uint32_t> m_handle{0};
    // Cleared by a remove notification: transfers fail until the box is reopened.
    std::atomic<bool> m_handleUsable{false};
    std::atomic<int32_t> m_family{0};
    std::atomic<uint8_t> m_lastControl{0};
    int32_t m_filter = 0;
    int32_t m_serial = 0;
    std::atomic<bool> m_stopping{false};
    bool m_eventsRegistered = false;

    std::atomic<uint32_t> m_statusFlags{0};
    std::atomic<int32_t> m_failedReads{0};
    std::atomic<int32_t> m_recordFailures{0};
    std::atomic<int32_t> m_playFailures{0};
    uint8_t m_lastFrame[kStatusFrameLength] = {};

    std::atomic<int32_t> m_statusState{0};
    StatusCallback m_statusCallback = nullptr;
    void *m_statusUser = nullptr;
    std::atomic<int32_t> m_recordState{0};
    RecordCallback m_recordCallback = nullptr;
    RecordBlockCallback m_recordBlockCallback = nullptr;
    void *m_recordUser = nullptr;
    std::atomic<int32_t> m_playState{0};
    std::atomic<uint32_t> m_kicks{0};
    std::atomic<bool> m_playIdle{true};
    std::atomic<PlayFillCallback> m_playFill{nullptr};
    PlayNotifyCallback m_playNotify = nullptr;
    void *m_playUser = nullptr;

    platform::Event m_playerWake{true};
    platform::Event m_recorderWake{true};
    platform::Event m_monitorWake{true};
    platform::Event m_reopenWait{true};
    platform::Event m_stopSignal{true};
    platform::ThreadHandle m_monitor;
    platform::ThreadHandle m_player;
    platform::ThreadHandle m_recorder;
    platform::ThreadHandle m_deviceEvents;
    std::atomic<bool> m_monitorRunning{false};
    std::atomic<bool> m_playerRunning{false};
    std::atomic<bool> m_recorderRunning{false};
    std::atomic<bool> m_deviceEventsRunning{false};

    SecondFamily m_second{*this};
    std::atomic<bool> m_secondRemovalPending{false};
    std::atomic<bool> m_secondPaused{false};
};

} // namespace voxtrel::device

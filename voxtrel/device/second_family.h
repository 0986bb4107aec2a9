#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "voxtrel/device/framed_transport.h"
#include "voxtrel/device/record_gain_meter.h"
#include "voxtrel/device/recorded_block.h"
#include "voxtrel/dsp/framed_echo_path.h"
#include "voxtrel/platform/event.h"
#include "voxtrel/platform/thread.h"

namespace voxtrel::device {

// What the second family asks of the common device layer.
class SecondFamilyHost {
public:
    virtual ~SecondFamilyHost() = default;
    virtual void RecordBlock(const RecordedBlock &block) = 0;
    // Fills at most `length` bytes and sets the count; false when no play
    // source is registered.
    virtual bool FillPlay(uint8_t *buffer, int32_t &length) = 0;
    // The box failed its reopen attempts, and came back after that.
    virtual void BoxRemoved() = 0;
    virtual void BoxAttached() = 0;
};

// Boxes of the second family: opened by index with a model filter and a
// serial, driven by one read thread that moves status, audio and control
// frames both ways and reopens the box when reads fail.
class SecondFamily {
public:
    static constexpr int kIndexes = 16;
    static constexpr uint8_t kModelBeforeInformation = 0x63;
    static constexpr int kDataFrame = 64;
    static constexpr int kSamplesPerFrame = 60;

    explicit SecondFamily(SecondFamilyHost &host);
    ~SecondFamily();
    SecondFamily(const SecondFamily &) = delete;
    SecondFamily &operator=(const SecondFamily &) = delete;

    void SetTransport(FramedTransport *transport) { m_transport = transport; }
    // 1 opened, -1 the box failed to open, -2 no box at that index.
    int OpenIndex(int index, int32_t filter);
    void CloseBox();
    bool IsOpen() const { return m_deviceHandle.load() >= 0; }

    uint8_t ModelByte() const { return m_modelByte.load(); }
    uint8_t Firmware() const { return m_firmware.load(); }
    uint32_t Serial() const { return m_serial.load(); }
    bool Framed() const { return m_framed.load(); }

    // The common monitor's status frame, after waiting up to 32 ms for the
    // next data frame.
    void StatusFrame(uint8_t *frame, int32_t length);
    // Control byte A becomes the flags byte the read thread sends.
    void SetControlA(uint8_t controlA);
    void SetControlB(uint8_t controlB) { m_controlB.store(controlB); }
    void SendDeviceCommand(uint8_t code);
    void SetWatchdog(int32_t on);
    static uint8_t FlagsFromControlA(uint8_t controlA);
    // The echo canceller of framed boxes, switched from the callers' threads.
    FramedEchoPath &FramedEcho() { return m_echoPath; }
    // Set once before the box opens.
    void SetRecordGainMeter(RecordGainMeter *meter) { m_gainMeter = meter; }

private:
    static uint32_t ReadThread(void *self);

    int RunOpeningSequence(int32_t filter);
    bool ReadReply(uint8_t *reply);
    bool WriteFrame(const uint8_t *frame, uint32_t length);
    // A flags or byte-B frame: kind 1 or 7, with its sum byte on firmware 15-16.
    void SendControlFrame(uint8_t kind, uint8_t value);
    bool Firmware1516() const;
    void CloseHandles();
    void Flush();
    void RunReads();
    void HandleData(const uint8_t *frame, uint32_t count);
    void Play(int32_t received);
    void SendControlFrames(bool played);
    // Reopens after failing reads; false when the family is being closed.
    bool Reopen(int attempts, int64_t waitMilliseconds);
    bool WaitOrStop(int64_t milliseconds);
    uint8_t TranslatedStatus() const;
    // The framed boxes' echo path over one data frame's linear samples, in
    // place, with the record gain control measuring before and after it.
    void EchoPath(int16_t *linear, int32_t length, uint8_t sequence);

    SecondFamilyHost &m_host;
    FramedTransport *m_transport = nullptr;
    int m_index = -1;
    int32_t m_filter = 0;
    std::string m_path;
    std::atomic<int32_t> m_deviceHandle{-1};
    std::atomic<int32_t> m_readHandle{-1};
    std::atomic<int32_t> m_writeHandle{-1};
    std::mutex m_writeLock;

    std::atomic<uint8_t> m_modelByte{kModelBeforeInformation};
    std::atomic<uint8_t> m_firmware{0};
    std::atomic<uint32_t> m_serial{0};
    std::atomic<bool> m_framed{false};
    std::atomic<uint8_t> m_status{0};
    std::atomic<uint32_t> m_identity{0};

    std::atomic<uint8_t> m_flags{0xF0};
    uint8_t m_lastFlagsSent = 0;
    std::atomic<uint8_t> m_controlB{1};
    uint8_t m_lastBSent = 1;
    std::atomic<int32_t> m_watchdog{1};

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_threadRunning{false};
    platform::Event m_reply{true};
    platform::Event m_pacing{false};
    platform::Event m_frameArrived{false};
    platform::ThreadHandle m_thread;

    // Read thread state.
    uint8_t m_lastSequenceSent = 0;
    uint8_t m_lastSequenceHeard = 0;
    int32_t m_playBudget = 124;
    int32_t m_idleReads = 0;
    int32_t m_readsSinceControl = 0;
    int32_t m_failedCalls = 0;
    int32_t m_emptyReads = 0;
    // The played frames the box may echo, and its canceller.
    FramedEchoPath m_echoPath;
    RecordGainMeter *m_gainMeter = nullptr;
};

} // namespace voxtrel::device

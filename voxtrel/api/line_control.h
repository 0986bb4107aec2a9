#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/platform/clock_mutex.h"

namespace voxtrel {

namespace device {
class DeviceLayer;
}

// The two control bytes of the box. Byte A steers the line and the audio
// paths and is written to the box on every change; byte B travels only with
// the second family's framed boxes and is stored for the others. A change is
// one read-modify-write and its write to the box, done whole under one lock
// so the box gets the bytes in the order they were made.
class LineControl {
public:
    static constexpr uint8_t kPlayPath = 0x01;
    static constexpr uint8_t kLineToSpeaker = 0x02;
    static constexpr uint8_t kRingOff = 0x04;
    static constexpr uint8_t kRecordLine = 0x08;
    static constexpr uint8_t kRecordMicrophone = 0x10;
    static constexpr uint8_t kPlayToTelephone = 0x20;
    static constexpr uint8_t kSeized = 0x40;
    static constexpr uint8_t kMicrophoneOff = 0x80;
    static constexpr uint8_t kStartA = 0x08;
    static constexpr int kWriteFailed = -10;
    static constexpr int32_t kDefaultRecordSource = 2;

    LineControl() = default;
    LineControl(const LineControl &) = delete;
    LineControl &operator=(const LineControl &) = delete;

    void SetDeviceLayer(device::DeviceLayer *layer) { m_layer = layer; }

    // The new byte, or a negative value when writing A to the box failed.
    int SetBitsA(uint8_t mask, bool on);
    int SetBitsB(uint8_t mask, bool on);
    // Returns `value` when its low 8 bits are A already; else writes them:
    // 0 when the box took them, -10 when not.
    int SetA(int32_t value);
    // A = 0x08, A = 0; the write's result.
    int ResetA();
    int ClearA();
    // Stores A and writes it to the box; the write's result.
    int WriteControlA(uint8_t value);
    bool LineSeized() const { return (m_controlA.load() & kSeized) != 0; }
    uint8_t ControlA() const { return m_controlA.load(); }
    uint8_t ControlB() const { return m_controlB.load(); }

    // The record source table; the result of its last bit write, or the
    // device type where only the stored source changes.
    int SetRecordSource(int32_t source, int32_t deviceType);
    int32_t RecordSource() const { return m_recordSource.load(); }

private:
    int Write(uint8_t value);

    device::DeviceLayer *m_layer = nullptr;
    platform::ClockMutex m_lock;
    std::atomic<uint8_t> m_controlA{0};
    std::atomic<uint8_t> m_controlB{0};
    std::atomic<int32_t> m_recordSource{kDefaultRecordSource};
};

} // namespace voxtrel

#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "voxtrel/device/emulator/driven_clock.h"
#include "voxtrel/device/emulator/emulated_framed_bus.h"
#include "voxtrel/device/emulator/emulated_line.h"
#include "voxtrel/device/transport.h"

namespace voxtrel::device {

// A first-family box of our own behind the transport seam, with the bus of
// second-family boxes beside it on the same line, in lockstep with a driven
// clock: every 10 ms step it makes a status frame and 80 bytes of
// recorded line audio and takes 80 bytes of play data. It keeps the control
// byte it was sent, logs its commands and what it played where, and fails on
// demand. All of its state is kept under the clock's lock.
class EmulatedBox : public Transport {
public:
    static constexpr uint32_t kPlayCapacity = 160;
    // A second of recorded audio waits in the box for a reader that fell behind.
    static constexpr size_t kRecordCapacity = 8000;

    struct Command {
        int64_t time = 0;
        std::vector<uint8_t> bytes;
    };
    // Where played audio goes, from byte A: bit 1 the line, bit 2 the telephone.
    enum Destination : int { kNowhere = 0, kLine = 1, kTelephone = 2, kLineAndTelephone = 3 };
    struct Played {
        int64_t time = 0;
        int destination = kNowhere;
        int count = 0;
    };

    explicit EmulatedBox(DrivenClock &clock);
    ~EmulatedBox() override;
    EmulatedBox(const EmulatedBox &) = delete;
    EmulatedBox &operator=(const EmulatedBox &) = delete;

    DrivenClock &Clock() { return m_clock; }
    EmulatedFramedBus &Framed() { return m_framed; }
    // Changes the line's script; ResetLine starts a new, empty one.
    void Script(const std::function<void(EmulatedLine &)> &change);
    void ResetLine();

    void Plug();
    void Unplug();
    bool Plugged();
    void SetUsbAvailable(bool available);
    // A second box on the bus that another program has taken.
    void SetOtherBoxTaken(bool taken);
    // Failures on demand.
    void StallPipe(uint8_t pipe);
    void ShortReads(int count);
    void EmptyReads(int count);
    void OversizeReads(int count);
    void RefusePlay(int count);

    uint8_t ControlA();
    int OpenCount();
    std::vector<Command> Commands();
    std::vector<int64_t> ScanTimes();
    std::vector<uint8_t> PlayReceived();
    std::vector<Played> PlayLog();
    std::array<int64_t, 4> PlayedBytes();
    void ClearLogs();

    bool Available() override;
    std::vector<uint32_t> Scan(uint16_t vendor, uint16_t product) override;
    uint32_t Open(uint32_t uniqueId) override;
    void Close(uint32_t handle) override;
    uint32_t Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                      uint32_t timeoutMilliseconds, uint32_t &transferred) override;
    bool RegisterDeviceEvents() override;
    DeviceEvent WaitDeviceEvent() override;
    void EndDeviceEvents() override;
    FramedTransport *SecondFamily() override { return &m_framed; }

private:
    // Under the clock's lock.
    void Step(int64_t now);
    void Remember(DeviceEvent event);
    uint32_t Status(uint32_t handle, uint8_t *buffer, uint32_t length, int64_t deadline,
                    uint32_t &transferred);
    uint32_t Record(uint32_t handle, uint8_t *buffer, uint32_t length, int64_t deadline,
                    uint32_t &transferred);
    uint32_t Play(uint32_t handle, const uint8_t *buffer, uint32_t length, int64_t deadline,
                  uint32_t &transferred);

    DrivenClock &m_clock;
    EmulatedLine m_line;
    LineEcho m_echo;
    EmulatedFramedBus m_framed{m_clock, m_line};
    bool m_plugged = false;
    bool m_usbAvailable = true;
    bool m_otherBoxTaken = false;
    uint32_t m_openHandle = 0;
    uint32_t m_nextHandle = 1;
    int m_openCount = 0;
    uint8_t m_controlA = 0;
    uint8_t m_status = 0;
    int64_t m_step = 0;
    int64_t m_statusServed = 0;
    std::deque<uint8_t> m_record;
    std::deque<uint8_t> m_play;

    uint8_t m_stalledPipe = 0;
    int m_shortReads = 0;
    int m_emptyReads = 0;
    int m_oversizeReads = 0;
    int m_playRefusals = 0;

    bool m_eventsRegistered = false;
    bool m_eventsEnded = false;
    std::deque<DeviceEvent> m_events;

    std::vector<Command> m_commands;
    std::vector<int64_t> m_scanTimes;
    std::vector<uint8_t> m_playReceived;
    std::vector<Played> m_playLog;
    std::array<int64_t, 4> m_playedBytes{};
};

} // namespace voxtrel::device

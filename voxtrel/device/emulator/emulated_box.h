#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "voxtrel/device/transport.h"

namespace voxtrel::device {

// A first-family box of our own behind the transport seam: it paces status
// frames and record blocks like the box, keeps the control byte it was sent,
// and can be unplugged and plugged in again.
class EmulatedBox : public Transport {
public:
    static constexpr uint32_t kFramePeriodMilliseconds = 10;

    EmulatedBox() = default;

    void Plug();
    void Unplug();
    bool Plugged();
    void SetStatus(uint8_t status);
    uint8_t ControlA();
    int OpenCount();
    std::vector<std::vector<uint8_t>> Commands();

    bool Available() override { return true; }
    std::vector<uint32_t> Scan(uint16_t vendor, uint16_t product) override;
    uint32_t Open(uint32_t uniqueId) override;
    void Close(uint32_t handle) override;
    uint32_t Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                      uint32_t timeoutMilliseconds, uint32_t &transferred) override;

private:
    // Waits one frame period; false when the box went away meanwhile.
    bool Pace(std::unique_lock<std::mutex> &lock, uint32_t handle);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_plugged = false;
    uint32_t m_openHandle = 0;
    uint32_t m_nextHandle = 1;
    int m_openCount = 0;
    uint8_t m_status = 0;
    uint8_t m_controlA = 0;
    std::vector<std::vector<uint8_t>> m_commands;
};

} // namespace voxtrel::device

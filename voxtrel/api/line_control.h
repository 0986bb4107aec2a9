#pragma once

#include <atomic>
#include <cstdint>

namespace voxtrel {

namespace device {
class DeviceLayer;
}

// The two control bytes of the box. Byte A is written to the box through
// the device layer on every change; byte B travels with the second family.
class LineControl {
public:
    LineControl() = default;
    LineControl(const LineControl &) = delete;
    LineControl &operator=(const LineControl &) = delete;

    void SetDeviceLayer(device::DeviceLayer *layer) { m_layer = layer; }
    // Stores A and writes it to the box; returns the new byte.
    uint8_t WriteControlA(uint8_t value);
    uint8_t ControlA() const { return m_controlA.load(); }
    uint8_t ControlB() const { return m_controlB.load(); }

private:
    device::DeviceLayer *m_layer = nullptr;
    std::atomic<uint8_t> m_controlA{0};
    std::atomic<uint8_t> m_controlB{1};
};

} // namespace voxtrel

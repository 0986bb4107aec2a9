#pragma once

#include <cstdint>
#include <vector>

namespace voxtrel::device {

class FramedTransport;

constexpr uint16_t kFirstFamilyVendor = 0x0471;
constexpr uint16_t kFirstFamilyProduct = 0x1808;
constexpr uint32_t kStatusSuccess = 0;
constexpr uint32_t kStatusDeviceNotFound = 0x2000000F;
constexpr uint32_t kStatusTimedOut = 0x20000015;
constexpr uint32_t kStatusFailed = 1;

// Insert and remove notifications of the transport.
enum DeviceEvent : int { kDeviceEventsEnded = 0, kDeviceInserted = 1, kDeviceRemoved = 2 };

// The seam under the device layer: the pipes of a first-family box. The
// real backend speaks USB; tests plug an emulated box in instead.
class Transport {
public:
    virtual ~Transport() = default;
    // The USB access layer is there at all.
    virtual bool Available() = 0;
    // Unique ids of the boxes with this vendor and product id.
    virtual std::vector<uint32_t> Scan(uint16_t vendor, uint16_t product) = 0;
    // A device handle, 0 when the box cannot be taken.
    virtual uint32_t Open(uint32_t uniqueId) = 0;
    virtual void Close(uint32_t handle) = 0;
    // One transfer on a pipe (0x80 set: from the box); returns its status.
    virtual uint32_t Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                              uint32_t timeoutMilliseconds, uint32_t &transferred) = 0;

    // Starts insert and remove notifications; false when there are none.
    virtual bool RegisterDeviceEvents() = 0;
    // Blocks until a box is inserted or removed, or EndDeviceEvents was called.
    virtual DeviceEvent WaitDeviceEvent() = 0;
    // Ends the notifications and every wait for them.
    virtual void EndDeviceEvents() = 0;

    // The second family's boxes on the same bus; null when there are none.
    virtual FramedTransport *SecondFamily() { return nullptr; }
};

// The transport the library uses: an emulated box when the host program
// offers one (a test host), else USB.
Transport &SelectTransport();

// The name of the C function a test host exports to offer its emulated box;
// it returns a Transport that the host owns and keeps alive.
constexpr const char *kEmulatedTransportSymbol = "voxtrel_emulated_transport";

} // namespace voxtrel::device

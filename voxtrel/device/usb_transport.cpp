/*
 * Picks the transport for first-family boxes and implements it over libusb. SelectTransport
 * prefers an emulated transport found by symbol in the running process; otherwise it hands out one
 * static UsbTransport. That transport opens boxes and moves data through a UsbDevices set, naming
 * each box by bus and address. Device events use a second libusb context of their own:
 * RegisterDeviceEvents sets it up and takes a baseline, then WaitDeviceEvent delivers queued
 * hotplug or poll results until EndDeviceEvents.
 */
#include <dlfcn.h>
#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "voxtrel/device/transport.h"
#include "voxtrel/device/usb_devices.h"
#include "voxtrel/device/usb_framed_transport.h"
#include "voxtrel/platform/clock.h"

namespace voxtrel::device {

namespace {

constexpr int64_t kPollMilliseconds = 500;

// First-family boxes through libusb-1.0.
class UsbTransport : public Transport {
public:
    ~UsbTransport() override
    {
        // Ends the wait and exits the event context here too, whether or not a waiting thread has
        // already done so.
        EndDeviceEvents();
        ReleaseEventContext();
    }

    bool Available() override { return m_devices.Available(); }

    std::vector<uint32_t> Scan(uint16_t vendor, uint16_t product) override
    {
        std::vector<uint32_t> found;
        m_devices.ForEach([&](libusb_device *device) {
            libusb_device_descriptor descriptor{};
            // Ids are bus << 8 | address. The walk never stops early, so every matching box is
            // collected.
            if (libusb_get_device_descriptor(device, &descriptor) == 0 &&
                descriptor.idVendor == vendor && descriptor.idProduct == product)
                found.push_back(DeviceId(device));
            return true;
        });
        return found;
    }

    uint32_t Open(uint32_t uniqueId) override
    {
        int32_t key =
            m_devices.Open([uniqueId](libusb_device *device) { return DeviceId(device) == uniqueId; });
        return static_cast<uint32_t>(key);
    }

    void Close(uint32_t handle) override { m_devices.Close(static_cast<int32_t>(handle)); }

    uint32_t Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                      uint32_t timeoutMilliseconds, uint32_t &transferred) override
    {
        transferred = 0;
        libusb_device_handle *device = m_devices.Find(static_cast<int32_t>(handle));
        if (device == nullptr)
            return kStatusDeviceNotFound;
        int done = 0;
        int result = libusb_bulk_transfer(device, pipe, buffer, static_cast<int>(length), &done,
                                          timeoutMilliseconds);
        transferred = static_cast<uint32_t>(done);
        // A box gone from the bus gets the same not-found status as an unknown handle. Every other
        // failure, a time-out included, returns 1 with transferred still filled in.
        if (result == LIBUSB_ERROR_NO_DEVICE)
            return kStatusDeviceNotFound;
        return result == 0 ? kStatusSuccess : 1;
    }

    bool RegisterDeviceEvents() override
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_eventsEnded.store(false);
        m_pending.clear();
        // This context is separate from the one in m_devices, which UsbDevices exits whenever no
        // box is open.
        if (m_eventContext == nullptr && libusb_init(&m_eventContext) != 0)
            m_eventContext = nullptr;
        if (m_eventContext == nullptr)
            return false;
        // The boxes present now are the baseline that Poll compares against.
        m_known = Scan(kFirstFamilyVendor, kFirstFamilyProduct);
        // The USB library's event wait runs on the system clock; under a driven
        // library clock the boxes are polled on that clock instead.
        bool driven = platform::LibraryClock().Driven();
        // The callback is registered once per context. Without hotplug support, or under a driven
        // clock, m_hotplug stays false and WaitDeviceEvent polls instead.
        if (!m_hotplug && !driven && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
            auto events = static_cast<libusb_hotplug_event>(
                LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT);
            if (libusb_hotplug_register_callback(
                    m_eventContext, events, LIBUSB_HOTPLUG_NO_FLAGS, kFirstFamilyVendor,
                    kFirstFamilyProduct, LIBUSB_HOTPLUG_MATCH_ANY, &UsbTransport::Hotplug, this,
                    &m_hotplugHandle) == 0)
                m_hotplug = true;
        }
        return true;
    }

    DeviceEvent WaitDeviceEvent() override
    {
        while (!m_eventsEnded.load()) {
            {
                std::lock_guard<std::mutex> lock(m_eventMutex);
                // The lock is dropped before waiting in libusb, because Hotplug takes the same
                // lock from inside the event handling.
                if (!m_pending.empty()) {
                    DeviceEvent event = m_pending.front();
                    m_pending.pop_front();
                    return event;
                }
            }
            if (m_hotplug) {
                // Each wait lasts at most 500 ms (0 s and 500000 µs), so the end flag is checked
                // at least that often.
                timeval wait{0, kPollMilliseconds * 1000};
                libusb_handle_events_timeout_completed(m_eventContext, &wait, nullptr);
            } else {
                platform::SleepMilliseconds(kPollMilliseconds);
                Poll();
            }
        }
        // The thread that saw the end flag exits the context; after that, RegisterDeviceEvents can
        // make a new one.
        ReleaseEventContext();
        return kDeviceEventsEnded;
    }

    FramedTransport *SecondFamily() override { return &UsbFramedTransport(); }

    // The waiting thread lets the context go once it has left the wait.
    void EndDeviceEvents() override { m_eventsEnded.store(true); }

private:
    void ReleaseEventContext()
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        if (m_eventContext == nullptr)
            return;
        if (m_hotplug)
            libusb_hotplug_deregister_callback(m_eventContext, m_hotplugHandle);
        m_hotplug = false;
        libusb_exit(m_eventContext);
        m_eventContext = nullptr;
    }

    static int Hotplug(libusb_context *, libusb_device *, libusb_hotplug_event event,
                       void *self)
    {
        auto *transport = static_cast<UsbTransport *>(self);
        std::lock_guard<std::mutex> lock(transport->m_eventMutex);
        transport->m_pending.push_back(
            event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? kDeviceInserted : kDeviceRemoved);
        // Returning 0 keeps the callback registered. It runs on the thread that is inside
        // WaitDeviceEvent's libusb call.
        return 0;
    }

    // Without hotplug support: compares the boxes present with those seen last.
    void Poll()
    {
        std::vector<uint32_t> now = Scan(kFirstFamilyVendor, kFirstFamilyProduct);
        std::lock_guard<std::mutex> lock(m_eventMutex);
        // Events carry no id: one inserted event is queued per new id, then one removed event per
        // vanished id.
        for (uint32_t id : now) {
            if (std::find(m_known.begin(), m_known.end(), id) == m_known.end())
                m_pending.push_back(kDeviceInserted);
        }
        for (uint32_t id : m_known) {
            if (std::find(now.begin(), now.end(), id) == now.end())
                m_pending.push_back(kDeviceRemoved);
        }
        m_known = now;
    }

    static uint32_t DeviceId(libusb_device *device)
    {
        // For example, bus 2 and address 5 give 0x205; Scan and Open both match on this value.
        return (uint32_t{libusb_get_bus_number(device)} << 8) | libusb_get_device_address(device);
    }



    UsbDevices m_devices;

    std::mutex m_eventMutex;
    libusb_context *m_eventContext = nullptr;
    libusb_hotplug_callback_handle m_hotplugHandle = 0;
    bool m_hotplug = false;
    std::atomic<bool> m_eventsEnded{false};
    std::deque<DeviceEvent> m_pending;
    std::vector<uint32_t> m_known;
};

} // namespace

Transport &SelectTransport()
{
    using Factory = Transport *(*)();
    // A process that exports the emulated-transport factory symbol gets that transport; a null
    // result falls back to libusb.
    void *symbol = dlsym(RTLD_DEFAULT, kEmulatedTransportSymbol);
    if (symbol != nullptr) {
        Transport *emulated = reinterpret_cast<Factory>(symbol)();
        if (emulated != nullptr)
            return *emulated;
    }
    static UsbTransport usb;
    return usb;
}

} // namespace voxtrel::device

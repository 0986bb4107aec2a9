#include <dlfcn.h>
#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include "voxtrel/device/transport.h"
#include "voxtrel/platform/clock.h"

namespace voxtrel::device {

namespace {

constexpr int64_t kPollMilliseconds = 500;

// First-family boxes through libusb-1.0.
class UsbTransport : public Transport {
public:
    ~UsbTransport() override
    {
        EndDeviceEvents();
        ReleaseEventContext();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &entry : m_open) {
            libusb_release_interface(entry.second, 0);
            libusb_close(entry.second);
        }
        m_open.clear();
        if (m_context != nullptr)
            libusb_exit(m_context);
    }

    bool Available() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool available = EnsureContext();
        ReleaseIdleContext();
        return available;
    }

    std::vector<uint32_t> Scan(uint16_t vendor, uint16_t product) override
    {
        std::vector<uint32_t> found;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!EnsureContext())
            return found;
        libusb_device **list = nullptr;
        ssize_t count = libusb_get_device_list(m_context, &list);
        for (ssize_t index = 0; index < count; ++index) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(list[index], &descriptor) != 0)
                continue;
            if (descriptor.idVendor == vendor && descriptor.idProduct == product)
                found.push_back(DeviceId(list[index]));
        }
        if (list != nullptr)
            libusb_free_device_list(list, 1);
        ReleaseIdleContext();
        return found;
    }

    uint32_t Open(uint32_t uniqueId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!EnsureContext())
            return 0;
        libusb_device **list = nullptr;
        ssize_t count = libusb_get_device_list(m_context, &list);
        libusb_device_handle *handle = nullptr;
        for (ssize_t index = 0; index < count && handle == nullptr; ++index) {
            if (DeviceId(list[index]) == uniqueId && libusb_open(list[index], &handle) != 0)
                handle = nullptr;
        }
        if (list != nullptr)
            libusb_free_device_list(list, 1);
        if (handle != nullptr) {
            libusb_set_auto_detach_kernel_driver(handle, 1);
            if (libusb_claim_interface(handle, 0) != 0) {
                libusb_close(handle);
                handle = nullptr;
            }
        }
        if (handle == nullptr) {
            ReleaseIdleContext();
            return 0;
        }
        uint32_t key = m_nextHandle++;
        m_open[key] = handle;
        return key;
    }

    void Close(uint32_t handle) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_open.find(handle);
        if (found == m_open.end())
            return;
        libusb_release_interface(found->second, 0);
        libusb_close(found->second);
        m_open.erase(found);
        ReleaseIdleContext();
    }

    uint32_t Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                      uint32_t timeoutMilliseconds, uint32_t &transferred) override
    {
        transferred = 0;
        libusb_device_handle *device = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto found = m_open.find(handle);
            if (found != m_open.end())
                device = found->second;
        }
        if (device == nullptr)
            return kStatusDeviceNotFound;
        int done = 0;
        int result = libusb_bulk_transfer(device, pipe, buffer, static_cast<int>(length), &done,
                                          timeoutMilliseconds);
        transferred = static_cast<uint32_t>(done);
        if (result == LIBUSB_ERROR_NO_DEVICE)
            return kStatusDeviceNotFound;
        return result == 0 ? kStatusSuccess : 1;
    }

    bool RegisterDeviceEvents() override
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_eventsEnded.store(false);
        m_pending.clear();
        if (m_eventContext == nullptr && libusb_init(&m_eventContext) != 0)
            m_eventContext = nullptr;
        if (m_eventContext == nullptr)
            return false;
        m_known = Scan(kFirstFamilyVendor, kFirstFamilyProduct);
        // The USB library's event wait runs on the system clock; under a driven
        // library clock the boxes are polled on that clock instead.
        bool driven = platform::LibraryClock().Driven();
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
                if (!m_pending.empty()) {
                    DeviceEvent event = m_pending.front();
                    m_pending.pop_front();
                    return event;
                }
            }
            if (m_hotplug) {
                timeval wait{0, kPollMilliseconds * 1000};
                libusb_handle_events_timeout_completed(m_eventContext, &wait, nullptr);
            } else {
                platform::SleepMilliseconds(kPollMilliseconds);
                Poll();
            }
        }
        ReleaseEventContext();
        return kDeviceEventsEnded;
    }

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
        return 0;
    }

    // Without hotplug support: compares the boxes present with those seen last.
    void Poll()
    {
        std::vector<uint32_t> now = Scan(kFirstFamilyVendor, kFirstFamilyProduct);
        std::lock_guard<std::mutex> lock(m_eventMutex);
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
        return (uint32_t{libusb_get_bus_number(device)} << 8) | libusb_get_device_address(device);
    }

    // Under m_mutex.
    bool EnsureContext()
    {
        if (m_context == nullptr && libusb_init(&m_context) != 0)
            m_context = nullptr;
        return m_context != nullptr;
    }

    // Under m_mutex. The USB library keeps an event thread while it is
    // initialised, so it is let go whenever no box is open.
    void ReleaseIdleContext()
    {
        if (m_context != nullptr && m_open.empty()) {
            libusb_exit(m_context);
            m_context = nullptr;
        }
    }

    std::mutex m_mutex;
    libusb_context *m_context = nullptr;
    std::map<uint32_t, libusb_device_handle *> m_open;
    uint32_t m_nextHandle = 1;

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

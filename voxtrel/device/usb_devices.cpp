/*
 * Keeps the open USB handles of one backend under integer keys that count up from 1, with a libusb
 * context made only on demand. Each public call locks m_mutex, makes the context through
 * EnsureContext when it needs one, and ends with ReleaseIdleContext, which exits the context
 * whenever no handle is open.
 */
#include "voxtrel/device/usb_devices.h"

namespace voxtrel::device {

UsbDevices::~UsbDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each handle has interface 0 claimed by Open and belongs to the context, so it is released
    // and closed before the context is exited.
    for (auto &entry : m_open) {
        libusb_release_interface(entry.second, 0);
        libusb_close(entry.second);
    }
    m_open.clear();
    if (m_context != nullptr)
        libusb_exit(m_context);
}

bool UsbDevices::EnsureContext()
{
    // Null is restored on failure so that null alone means there is no context.
    if (m_context == nullptr && libusb_init(&m_context) != 0)
        m_context = nullptr;
    return m_context != nullptr;
}

void UsbDevices::ReleaseIdleContext()
{
    if (m_context != nullptr && m_open.empty()) {
        libusb_exit(m_context);
        m_context = nullptr;
    }
}

bool UsbDevices::Available()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // This call only probes: a context made here is let go at once when no handle is open.
    bool available = EnsureContext();
    ReleaseIdleContext();
    return available;
}

void UsbDevices::ForEach(const std::function<bool(libusb_device *)> &visit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureContext())
        return;
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t index = 0; index < count; ++index) {
        if (!visit(list[index]))
            break;
    }
    // Freeing with unref drops the list's device references, so visit may not keep a device
    // pointer past its call.
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    ReleaseIdleContext();
}

int32_t UsbDevices::Open(const std::function<bool(libusb_device *)> &match)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureContext())
        return 0;
    libusb_device **list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    libusb_device_handle *handle = nullptr;
    for (ssize_t index = 0; index < count && handle == nullptr; ++index) {
        // A matching device that fails to open resets handle to null, so the search goes on to the
        // next match.
        if (match(list[index]) && libusb_open(list[index], &handle) != 0)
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
    int32_t key = m_next++;
    m_open[key] = handle;
    return key;
}

void UsbDevices::Close(int32_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_open.find(key);
    if (found == m_open.end())
        return;
    libusb_release_interface(found->second, 0);
    libusb_close(found->second);
    m_open.erase(found);
    ReleaseIdleContext();
}

libusb_device_handle *UsbDevices::Find(int32_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_open.find(key);
    return found != m_open.end() ? found->second : nullptr;
}

} // namespace voxtrel::device

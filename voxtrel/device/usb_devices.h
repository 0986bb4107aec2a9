#pragma once

#include <libusb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace voxtrel::device {

// The open boxes of one USB backend by key, with a libusb context that lives
// only while it is used: the USB library keeps a thread while it is set up.
class UsbDevices {
public:
    UsbDevices() = default;
    ~UsbDevices();
    UsbDevices(const UsbDevices &) = delete;
    UsbDevices &operator=(const UsbDevices &) = delete;

    bool Available();
    // Visits every device on the bus until `visit` returns false.
    void ForEach(const std::function<bool(libusb_device *)> &visit);
    // Opens the first device that `match` accepts and claims its interface 0:
    // its key, 0 when none could be taken.
    int32_t Open(const std::function<bool(libusb_device *)> &match);
    void Close(int32_t key);
    libusb_device_handle *Find(int32_t key);

private:
    // Under m_mutex.
    bool EnsureContext();
    void ReleaseIdleContext();

    std::mutex m_mutex;
    libusb_context *m_context = nullptr;
    std::map<int32_t, libusb_device_handle *> m_open;
    int32_t m_next = 1;
};

} // namespace voxtrel::device

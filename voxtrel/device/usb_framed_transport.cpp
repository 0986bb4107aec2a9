/*
 * Reaches second-family boxes over libusb through one shared UsbDevices, taking their USB ids and
 * endpoints from the environment. DevicePath reads the ids, stores them for later transfers and
 * names the index-th matching box by bus and address. Open turns such a path into a transport
 * handle, and all handles of one path share a single claimed USB handle. Read, Write and Control
 * map a transport handle to its USB handle and pick an endpoint from the stored ids. Where both
 * locks are held, the handle lock is taken before the device set's lock.
 */
#include "voxtrel/device/usb_framed_transport.h"

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "voxtrel/device/usb_devices.h"

namespace voxtrel::device {

namespace {

// Milliseconds allowed for each bulk transfer.
constexpr unsigned int kTimeOut = 2000;

struct UsbIds {
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint8_t replyEndpoint = 0;
    uint8_t dataEndpoint = 0;
    uint8_t writeEndpoint = 0;
};

bool ReadIds(UsbIds &ids)
{
    const char *vendor = std::getenv("VOXTREL_SECOND_FAMILY_VENDOR");
    const char *product = std::getenv("VOXTREL_SECOND_FAMILY_PRODUCT");
    const char *endpoints = std::getenv("VOXTREL_SECOND_FAMILY_ENDPOINTS");
    if (vendor == nullptr || product == nullptr || endpoints == nullptr)
        return false;
    unsigned int reply = 0;
    unsigned int data = 0;
    unsigned int write = 0;
    // Endpoints are hex, with or without 0x, as in "0x85,0x86,0x07"; all three must parse and each
    // must fit in a byte.
    if (std::sscanf(endpoints, "%x,%x,%x", &reply, &data, &write) != 3 || reply > 0xFF ||
        data > 0xFF || write > 0xFF)
        return false;
    unsigned long vendorId = std::strtoul(vendor, nullptr, 16);
    unsigned long productId = std::strtoul(product, nullptr, 16);
    // strtoul gives 0 for text with no hex digits, so the 0 test also rejects an unreadable id.
    if (vendorId == 0 || vendorId > 0xFFFF || productId == 0 || productId > 0xFFFF)
        return false;
    ids = {static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId),
           static_cast<uint8_t>(reply), static_cast<uint8_t>(data),
           static_cast<uint8_t>(write)};
    return true;
}

std::string PathOf(libusb_device *device)
{
    // Bus and address as decimal text: bus 1, address 7 gives "1:7". Open finds the box again by
    // this text.
    return std::to_string(libusb_get_bus_number(device)) + ":" +
           std::to_string(libusb_get_device_address(device));
}

class UsbFramed : public FramedTransport {
public:
    std::string DevicePath(int index) override
    {
        // The ids are read again on every search and stored for Read, Write and Control. Until a
        // search has stored them, every endpoint is 0.
        UsbIds ids;
        if (!ReadIds(ids))
            return {};
        {
            std::lock_guard<std::mutex> lock(m_idsMutex);
            m_ids = ids;
        }
        std::string path;
        int seen = 0;
        m_devices.ForEach([&](libusb_device *device) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(device, &descriptor) != 0 ||
                descriptor.idVendor != ids.vendor || descriptor.idProduct != ids.product)
                return true;
            // index counts matching boxes from 0 in enumeration order. Returning false once path
            // is set ends the walk.
            if (seen++ == index)
                path = PathOf(device);
            return path.empty();
        });
        return path;
    }

    // The three handles of a box share one USB handle: its interface can be
    // claimed once.
    int32_t Open(const std::string &path) override
    {
        std::lock_guard<std::mutex> lock(m_handlesMutex);
        int32_t device = 0;
        for (const auto &entry : m_handles) {
            if (entry.second.path == path)
                device = entry.second.device;
        }
        if (device == 0)
            device = m_devices.Open([&path](libusb_device *found) { return PathOf(found) == path; });
        if (device == 0)
            return -1;
        // Handles count up from 1; -1 reports that no device could be opened.
        int32_t handle = m_nextHandle++;
        m_handles[handle] = {path, device};
        return handle;
    }

    void Close(int32_t handle) override
    {
        std::lock_guard<std::mutex> lock(m_handlesMutex);
        auto found = m_handles.find(handle);
        if (found == m_handles.end())
            return;
        int32_t device = found->second.device;
        m_handles.erase(found);
        // The USB handle stays open while another transport handle still uses it; only the last
        // Close gives it up.
        for (const auto &entry : m_handles) {
            if (entry.second.device == device)
                return;
        }
        m_devices.Close(device);
    }

    bool Read(int32_t handle, uint32_t subCommand, uint8_t *buffer, uint32_t asked,
              uint32_t &count) override
    {
        count = 0;
        libusb_device_handle *device = Device(handle);
        UsbIds ids = Ids();
        // Any sub-command other than kReadReply reads from the data endpoint.
        uint8_t endpoint = subCommand == kReadReply ? ids.replyEndpoint : ids.dataEndpoint;
        if (device == nullptr || buffer == nullptr)
            return false;
        int done = 0;
        int result = libusb_bulk_transfer(device, endpoint, buffer, static_cast<int>(asked),
                                          &done, kTimeOut);
        count = static_cast<uint32_t>(done);
        // A time-out counts as success, so the caller gets whatever arrived, which may be a count
        // of 0.
        return result == 0 || result == LIBUSB_ERROR_TIMEOUT;
    }

    bool Write(int32_t handle, const uint8_t *frame, uint32_t length) override
    {
        libusb_device_handle *device = Device(handle);
        if (device == nullptr)
            return false;
        // libusb_bulk_transfer takes a non-const buffer, so the frame is copied into a local one;
        // frames over 4096 bytes are refused.
        uint8_t buffer[4096];
        if (length > sizeof(buffer))
            return false;
        std::copy(frame, frame + length, buffer);
        int done = 0;
        // Success needs the whole frame sent, not just a transfer without an error.
        return libusb_bulk_transfer(device, Ids().writeEndpoint, buffer,
                                    static_cast<int>(length), &done, kTimeOut) == 0 &&
               done == static_cast<int>(length);
    }

    bool Control(int32_t handle, uint32_t subCommand, uint32_t value) override
    {
        libusb_device_handle *device = Device(handle);
        if (device == nullptr)
            return false;
        if (subCommand == kResetPipe) {
            UsbIds ids = Ids();
            // value names the pipe: kReadReply and kReadData choose those endpoints, and anything
            // else chooses the write endpoint.
            uint8_t endpoint = value == kReadReply  ? ids.replyEndpoint
                               : value == kReadData ? ids.dataEndpoint
                                                    : ids.writeEndpoint;
            libusb_clear_halt(device, endpoint);
        }
        // The data path and the time-outs are the driver's; libusb keeps its own.
        return true;
    }

private:
    struct Handle {
        std::string path;
        int32_t device = 0;
    };

    libusb_device_handle *Device(int32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_handlesMutex);
        auto found = m_handles.find(handle);
        return found != m_handles.end() ? m_devices.Find(found->second.device) : nullptr;
    }

    UsbIds Ids()
    {
        std::lock_guard<std::mutex> lock(m_idsMutex);
        return m_ids;
    }

    UsbDevices m_devices;
    std::mutex m_handlesMutex;
    std::map<int32_t, Handle> m_handles;
    int32_t m_nextHandle = 1;
    std::mutex m_idsMutex;
    UsbIds m_ids;
};

} // namespace

FramedTransport &UsbFramedTransport()
{
    // One instance serves the whole process and is built on the first call.
    static UsbFramed transport;
    return transport;
}

} // namespace voxtrel::device

#include "voxtrel/device/emulator/emulated_box.h"

#include <chrono>
#include <cstring>

namespace voxtrel::device {

namespace {

constexpr uint32_t kUniqueId = 0x0001;
constexpr uint8_t kIdentity[4] = {0x56, 0x58, 0x01, 0x02};

} // namespace

void EmulatedBox::Plug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = true;
}

void EmulatedBox::Unplug()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = false;
        m_openHandle = 0;
    }
    m_changed.notify_all();
}

bool EmulatedBox::Plugged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

void EmulatedBox::SetStatus(uint8_t status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_status = status;
}

uint8_t EmulatedBox::ControlA()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controlA;
}

int EmulatedBox::OpenCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openCount;
}

std::vector<std::vector<uint8_t>> EmulatedBox::Commands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

std::vector<uint32_t> EmulatedBox::Scan(uint16_t vendor, uint16_t product)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_plugged || vendor != kFirstFamilyVendor || product != kFirstFamilyProduct)
        return {};
    return {kUniqueId};
}

uint32_t EmulatedBox::Open(uint32_t uniqueId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_plugged || uniqueId != kUniqueId || m_openHandle != 0)
        return 0;
    m_openHandle = m_nextHandle++;
    ++m_openCount;
    return m_openHandle;
}

void EmulatedBox::Close(uint32_t handle)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (handle == m_openHandle)
            m_openHandle = 0;
    }
    m_changed.notify_all();
}

bool EmulatedBox::Pace(std::unique_lock<std::mutex> &lock, uint32_t handle)
{
    auto gone = [this, handle] { return m_openHandle != handle; };
    m_changed.wait_for(lock, std::chrono::milliseconds(kFramePeriodMilliseconds), gone);
    return !gone();
}

uint32_t EmulatedBox::Transfer(uint32_t handle, uint8_t pipe, uint8_t *buffer, uint32_t length,
                               uint32_t, uint32_t &transferred)
{
    transferred = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (handle == 0 || handle != m_openHandle || buffer == nullptr)
        return kStatusDeviceNotFound;
    switch (pipe) {
    case 0x01:
        m_commands.emplace_back(buffer, buffer + length);
        if (length == 2 && buffer[0] == 0x00)
            m_controlA = buffer[1];
        transferred = length;
        return kStatusSuccess;
    case 0x02:
        transferred = length;
        return kStatusSuccess;
    case 0x81: {
        if (!Pace(lock, handle) || length < 7)
            return kStatusDeviceNotFound;
        std::memset(buffer, 0, length);
        buffer[0] = m_status;
        buffer[1] = m_controlA;
        std::memcpy(buffer + 3, kIdentity, sizeof(kIdentity));
        transferred = length;
        return kStatusSuccess;
    }
    case 0x82: {
        if (!Pace(lock, handle))
            return kStatusDeviceNotFound;
        uint32_t count = length < 80 ? length : 80;
        std::memset(buffer, 0xD5, count);
        transferred = count;
        return kStatusSuccess;
    }
    default:
        return 1;
    }
}

} // namespace voxtrel::device

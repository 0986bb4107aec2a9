/*
 * Implements LineControl's bit updates of control bytes A and B. It also maps record source
 * numbers onto the line, microphone and play-to-telephone bits, depending on the device type. Each
 * public change takes m_lock, and every change to byte A goes through Write, which stores the byte
 * before trying the box.
 */
#include "voxtrel/api/line_control.h"

#include <mutex>

#include "voxtrel/device/device_layer.h"

namespace voxtrel {

namespace {

// These are byte B bits. Source 3 sets all three gain steps (0x07); for type 33, source 1 sets
// only 0x04.
constexpr uint8_t kRecordGainSteps = 0x07;
constexpr uint8_t kRecordGainTopStep = 0x04;
// This source value switches the recording sources off instead of choosing one.
constexpr int32_t kAllSourcesOff = 0xFFFF;

} // namespace

int LineControl::Write(uint8_t value)
{
    // A is stored even when no device layer is set or the box write fails, so ControlA reports the
    // requested byte.
    m_controlA.store(value);
    if (m_layer == nullptr)
        return 0;
    return m_layer->WriteControl(value) == 0 ? 0 : kWriteFailed;
}

int LineControl::WriteControlA(uint8_t value)
{
    std::lock_guard<platform::ClockMutex> lock(m_lock);
    return Write(value);
}

int LineControl::SetBitsA(uint8_t mask, bool on)
{
    std::lock_guard<platform::ClockMutex> lock(m_lock);
    uint8_t old = m_controlA.load();
    // Example: old 0x08 with mask 0x20 on gives 0x28. With the mask off it stays 0x08, and nothing
    // is written.
    uint8_t value = on ? old | mask : old & static_cast<uint8_t>(~mask);
    if (value == old)
        return value;
    int result = Write(value);
    return result < 0 ? result : value;
}

int LineControl::SetBitsB(uint8_t mask, bool on)
{
    std::lock_guard<platform::ClockMutex> lock(m_lock);
    uint8_t old = m_controlB.load();
    uint8_t value = on ? old | mask : old & static_cast<uint8_t>(~mask);
    // Only the second family's framed boxes take byte B; the others keep it here.
    m_controlB.store(value);
    // The result of the box write is ignored, so SetBitsB always returns the new byte.
    if (m_layer != nullptr && value != old)
        m_layer->WriteControlB(value);
    return value;
}

int LineControl::SetA(int32_t value)
{
    std::lock_guard<platform::ClockMutex> lock(m_lock);
    // Only the low byte counts: 0x108 and 0x08 both compare as 0x08. When nothing changes, the
    // caller's full value is returned.
    auto low = static_cast<uint8_t>(value & 0xFF);
    if (low == m_controlA.load())
        return value;
    return Write(low);
}

int LineControl::ResetA()
{
    return WriteControlA(kStartA);
}

int LineControl::ClearA()
{
    return WriteControlA(0);
}

int LineControl::SetRecordSource(int32_t source, int32_t deviceType)
{
    // Type 34 gets no bit changes, and its source is not stored either.
    if (deviceType == 34)
        return deviceType;
    // Types 23, 24 and 33 take the other bit layout for sources 1 and 3.
    bool plainBits = deviceType != 23 && deviceType != 24 && deviceType != 33;
    int result = deviceType;
    switch (source) {
    case 0:
        // Line recording (0x08) stays on: the play-to-telephone path is added.
        SetBitsA(kPlayToTelephone, true);
        result = SetBitsA(kRecordMicrophone, false);
        break;
    case 1:
        if (plainBits) {
            SetBitsA(kRecordMicrophone, true);
            SetBitsA(kRecordLine, false);
            result = SetBitsA(kPlayToTelephone, false);
        } else {
            SetBitsA(kRecordLine, false);
            result = SetBitsA(kPlayToTelephone, false);
            if (deviceType == 33)
                SetBitsB(kRecordGainTopStep, true);
            else
                result = SetBitsA(kRecordMicrophone, true);
        }
        break;
    case 2:
        SetBitsA(kRecordLine, true);
        SetBitsA(kRecordMicrophone, false);
        result = SetBitsA(kPlayToTelephone, false);
        break;
    case 3:
        // On those types source 3 changes no bits, but the source is still stored.
        if (!plainBits)
            break;
        SetBitsA(kRecordMicrophone, true);
        SetBitsA(kRecordLine, false);
        result = SetBitsA(kPlayToTelephone, false);
        SetBitsB(kRecordGainSteps, true);
        break;
    case kAllSourcesOff:
        SetBitsA(kRecordLine, false);
        result = SetBitsA(kPlayToTelephone, false);
        if (plainBits)
            result = SetBitsA(kRecordMicrophone, false);
        break;
    default:
        break;
    }
    // The source is stored for every type except 34, including unknown sources that the switch
    // ignores.
    m_recordSource.store(source);
    return result;
}

} // namespace voxtrel

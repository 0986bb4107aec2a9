// Exports of the caller ID.

#include <algorithm>
#include <cstring>
#include <string>

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/library_state.h"
#include "voxtrel/api/voxtrel.h"

namespace {

constexpr int kCallerIdCopyLimit = 65;

} // namespace

extern "C" {

// The digits of the last caller ID, at most `length` bytes (65 at most) with the rest
// zeroed; the copy always ends with a zero byte inside the buffer.
int TV_ReceiveCallingID(char *buffer, int length)
{
    if (!voxtrel::IsSoftReady())
        return 0;
    voxtrel::DeviceManager &manager = voxtrel::Manager();
    if (!manager.BoxOpen() || buffer == nullptr || length <= 0)
        return 0;
    const size_t size = static_cast<size_t>(std::min(length, kCallerIdCopyLimit));
    const std::string digits = manager.Dsp().LastCallerId();
    const size_t copied = std::min(digits.size(), size - 1);
    std::memcpy(buffer, digits.data(), copied);
    std::memset(buffer + copied, 0, size - copied);
    return 0;
}

} // extern "C"

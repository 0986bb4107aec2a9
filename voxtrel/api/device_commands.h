#pragma once

#include <cstdint>

namespace voxtrel {

// The codes of the commands on the wire.
enum class DeviceCommand : uint8_t { RingOn = 2, RingOff = 3, CallerIdSendOn = 6, CallerIdSendOff = 7 };

// The box's own commands for ringing the attached telephone and sending it a
// caller ID. Only second-family boxes have them; this base sends nothing.
class DeviceCommands {
public:
    virtual ~DeviceCommands() = default;
    // Framed-audio boxes take the caller-ID switch in byte B instead.
    virtual bool FramedAudio() { return false; }
    virtual void Send(DeviceCommand /*command*/) {}
    // The box's audio path hears whether the PC holds the line.
    virtual void LineSeized(bool /*seized*/) {}
};

} // namespace voxtrel

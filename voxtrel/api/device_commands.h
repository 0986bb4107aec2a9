#pragma once

namespace voxtrel {

enum class DeviceCommand { RingOn, RingOff, CallerIdSendOn, CallerIdSendOff };

// The box's own commands for ringing the attached telephone and sending it a
// caller ID. Only second-family boxes have them; this base, for the first
// family, sends nothing.
class DeviceCommands {
public:
    virtual ~DeviceCommands() = default;
    // Framed-audio boxes take the caller-ID switch in byte B instead.
    virtual bool FramedAudio() { return false; }
    virtual void Send(DeviceCommand /*command*/) {}
};

} // namespace voxtrel

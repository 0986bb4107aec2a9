// The operations of the line exports on the call state.

#include <algorithm>
#include <cstring>

#include "voxtrel/device/device_types.h"
#include "voxtrel/api/line_state_machine.h"
#include "voxtrel/platform/clock.h"

namespace voxtrel {

namespace {

// OffHookCtrl waits this many milliseconds when it answers during a ring burst.
constexpr int64_t kAnswerWhileRinging = 1000;
// StoreNumber keeps at most this many characters, although dialledCount is raised by the full
// length.
constexpr size_t kStoredNumberLength = 65;
constexpr int32_t kCallInBlockPeriod = 40000;
constexpr int32_t kCallInBlockFlash = 2000;
// These are the LED timer period and the ring cycle period, in milliseconds.
constexpr uint32_t kLedPeriod = 500;
constexpr uint32_t kRingCyclePeriod = 1000;
// These are byte B bits: the LED bit cleared by StopLedFlash, the caller ID send bit for framed
// boxes, and the gain bits that DisableCallIn clears.
constexpr uint8_t kLedBit = 0x02;
constexpr uint8_t kCallerIdSendBit = 0x20;
constexpr uint8_t kRecordGainBits = 0x07;

// True for types 31 to 34 inclusive.
bool SecondFamilyWithGain(int32_t type)
{
    return type >= 31 && type <= 34;
}

} // namespace

void LineStateMachine::ClearDialledDigits()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_dialledDigits.clear();
}

std::string LineStateMachine::DialledDigits()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_dialledDigits;
}

// digits must not be null; both callers check it through CanDial first. Example: a 70-character
// text adds 70 to dialledCount but stores only 65 characters.
void LineStateMachine::StoreNumber(const char *digits, int32_t dialled)
{
    size_t length = std::strlen(digits);
    m_call.dialledCount.fetch_add(static_cast<int32_t>(length));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_dialledDigits.assign(digits, std::min(length, kStoredNumberLength));
    }
    m_parts.events.SetDialled(dialled);
}

// Returns 0 when the box is closed, and the telephone-function-off value when that is set.
// Otherwise it seizes the line and returns 1. The masks and TVE_HOOK_CTRL are raised only when the
// line goes from free to seized, so repeated calls do not repeat the event.
int LineStateMachine::OffHookCtrl()
{
    if (m_parts.boxOpen.load() == 0)
        return 0;
    if (int32_t off = m_parts.telFunctionOff.load(); off != 0)
        return off;
    if (m_call.ringCount.load() > 0) {
        m_parts.recordGain.SetEnabled(true);
        // Answering within a ring burst: the ring voltage goes first.
        if (m_call.ringOnFrames.load() > 0)
            platform::SleepMilliseconds(kAnswerWhileRinging);
    }
    m_parts.timers.ringEnd.Stop();
    bool wasSeized = Seized();
    Seize(Source::Computer);
    if (!wasSeized) {
        m_call.hookMask.store(40);
        m_call.ringMask.store(20);
        Raise(TVE_HOOK_CTRL, 0);
    }
    // Byte A's seized bit and the command channel are set on every call, even when the line was
    // already seized.
    m_parts.control.SetBitsA(LineControl::kSeized, true);
    m_parts.commands.LineSeized(true);
    m_call.polarityReported.store(0);
    return 1;
}

// Always returns 1. The event with argument 1 comes only when the line was seized, but the bits,
// the release and the record gain reset happen every time.
int LineStateMachine::HangUpCtrl()
{
    if (Seized()) {
        m_call.hookMask.store(40);
        m_call.ringMask.store(20);
        Raise(TVE_HOOK_CTRL, 1);
    }
    m_parts.control.SetBitsA(LineControl::kSeized, false);
    m_parts.commands.LineSeized(false);
    Release(Source::Computer);
    m_call.polarityReported.store(0);
    m_parts.recordGain.SetEnabled(false);
    m_parts.recordGain.Reset(false);
    return 1;
}

// True only when the box is open, the telephone function is on, digits is non-null and the dial
// player is available.
bool LineStateMachine::CanDial(const char *digits)
{
    // Nothing is stored or seized while there is no player to dial.
    return m_parts.boxOpen.load() != 0 && m_parts.telFunctionOff.load() == 0 &&
           digits != nullptr && m_parts.dial.Available();
}

// The number is stored before Play, so a refused Play still leaves the digits recorded and
// dialledCount raised. On success the probe is stopped.
int LineStateMachine::StartDial(const char *digits, int32_t playPath)
{
    if (!CanDial(digits))
        return 0;
    StoreNumber(digits, 1);
    if (!m_parts.dial.Play(digits, playPath, 1))
        return 0;
    m_parts.dial.StopProbe();
    return 1;
}

// Unlike StartDial, empty and overlong texts are refused before anything is stored. The line is
// then seized, the digits wait for dial tone, and 1 is returned whatever PlayAfterDialTone does.
int LineStateMachine::StartDialEx(const char *digits, int32_t playPath)
{
    // A text the player would refuse seizes nothing.
    if (!CanDial(digits) || digits[0] == '\0' ||
        strnlen(digits, kDialTextLimit + 1) > kDialTextLimit)
        return 0;
    StoreNumber(digits, 0);
    OffHookCtrl();
    // A playPath of 1 passes true; any other value passes false.
    m_parts.dial.PlayAfterDialTone(digits, playPath == 1, 1);
    return 1;
}

// This refuses while the player is busy instead of queueing, and plays on path 2 with no end
// event.
int LineStateMachine::DialDtmf(const char *digits)
{
    if (digits == nullptr || m_parts.dial.Playing())
        return 0;
    return m_parts.dial.Play(digits, 2, DialTones::kNoEndEvent) ? 1 : 0;
}

// Turning ring on is refused with the off value while the telephone function is off; turning it
// off always goes ahead. The masks reset only on a real change. Values other than 0 and 1 leave
// the masks alone but still clear kRingOff.
int LineStateMachine::EnableRing(int32_t on)
{
    if (m_parts.telFunctionOff.load() != 0 && on != 0)
        return m_parts.telFunctionOff.load();
    bool enabled = RingEnabled();
    if ((on == 1 && !enabled) || (on == 0 && enabled)) {
        m_call.hookMask.store(device::CallState::kHookMaskAfterSwitch);
        m_call.ringMask.store(device::CallState::kRingMaskAfterSwitch);
        m_call.onHookHold.store(device::CallState::kOnHookHoldAfterSwitch);
    }
    return m_parts.control.SetBitsA(LineControl::kRingOff, on == 0);
}

int LineStateMachine::TelephoneState()
{
    return m_parts.boxOpen.load() != 0 && m_call.phoneOffHook.load() != 0 ? 1 : 0;
}

int LineStateMachine::RingDetect()
{
    return m_parts.boxOpen.load() != 0 ? m_call.ringDetected.load() : 0;
}

int LineStateMachine::RingStatus()
{
    if (m_parts.boxOpen.load() == 0 || m_call.ringDetected.load() == 0)
        return 0;
    // Bit 0 of the previous status gives 1 when set, and 2 otherwise.
    return (m_call.prevStatus.load() & 0x01) != 0 ? 1 : 2;
}

int LineStateMachine::TalkState()
{
    bool talking = m_parts.boxOpen.load() != 0 && m_call.callActive.load() != 0 &&
                   (Seized() || m_call.phoneOffHook.load() != 0);
    return talking ? 1 : 0;
}

// Off-hook with digits gives 1, a seized line adds 2, ringing ORs in 4 and an active call ORs in
// 5. Example: seized and active gives 2 | 5 = 7.
int LineStateMachine::DeviceBusy()
{
    int busy = m_call.phoneOffHook.load() != 0 && !DialledDigits().empty() ? 1 : 0;
    if (Seized())
        busy += 2;
    if (m_parts.boxOpen.load() != 0 && m_call.ringDetected.load() != 0)
        busy |= 4;
    if (m_call.callActive.load() != 0)
        busy |= 5;
    return busy;
}

int LineStateMachine::SetNobodyTime(int32_t seconds)
{
    // Ignored while the box is closed; otherwise clamped to 1 to 60, so 90 is stored as 60. Always
    // returns 0.
    if (m_parts.boxOpen.load() != 0)
        m_settings.nobodyTime.store(std::clamp(seconds, 1, 60));
    return 0;
}

// Speed is clamped to 1 to 50. Off-hook stores speed * 7 and returns speed; hang-up stores and
// returns speed * 5. Example: 10 gives 70 or 50.
int LineStateMachine::SetLocalTelephoneSpeed(int32_t speed, int32_t offHook)
{
    speed = std::clamp(speed, 1, 50);
    if (offHook != 0) {
        m_settings.offHookCount.store(speed * 7);
        return speed;
    }
    m_settings.hangUpCount.store(speed * 5);
    return speed * 5;
}

int32_t LineStateMachine::SetSilenceLength(int32_t milliseconds)
{
    // Example: 3000 becomes 4000, and the ring-end wait becomes 4200.
    milliseconds = std::clamp(milliseconds, 4000, 6000);
    m_settings.ringEndWait.store(milliseconds + 200);
    return milliseconds;
}

int LineStateMachine::SetRingbackCount(int32_t count)
{
    // Counts outside 1 to 40 leave the stored value unchanged and return 0.
    if (count < 1 || count > 40)
        return 0;
    m_settings.ringbackCount.store(count);
    return 1;
}

void LineStateMachine::ResetRingback()
{
    m_parts.events.SetDialled(0);
    m_parts.dsp.ArmRingback();
}

int LineStateMachine::EnableReversedPolarity(int32_t on)
{
    int32_t type = m_parts.deviceType();
    // Only device types 10 and 12 accept the setting.
    if (type != 10 && type != 12)
        return 0;
    m_call.polarityEnabled.store(on);
    return 1;
}

int LineStateMachine::SetTelephoneFunction(int32_t off)
{
    // Turning the function off first selects record source 0, disables ring and hangs up. The off
    // value is stored only afterwards, and it is also passed on as the muted state.
    if (off != 0) {
        m_parts.control.SetRecordSource(0, m_parts.deviceType());
        EnableRing(0);
        HangUpCtrl();
    }
    m_parts.telFunctionOff.store(off);
    m_parts.events.SetMuted(off);
    return 1;
}

int LineStateMachine::DisableCallIn(int32_t on)
{
    // Unblocking stops the flash and block timers but does not hang up.
    if (on == 0) {
        m_parts.timers.flash.Stop();
        m_parts.timers.callInBlock.Stop();
        return 1;
    }
    OffHookCtrl();
    if (SecondFamilyWithGain(m_parts.deviceType())) {
        m_parts.recordGain.SetEnabled(false);
        m_parts.control.SetBitsB(kRecordGainBits, false);
    }
    // A second call while the block timer runs does not restart it.
    if (!m_parts.timers.callInBlock.Running())
        m_parts.timers.callInBlock.Start(kCallInBlockPeriod, 0,
                                         &LineStateMachine::CallInBlockTick,
                                         reinterpret_cast<uintptr_t>(this));
    return 1;
}

int LineStateMachine::StartFlash(int32_t milliseconds, int32_t mode)
{
    bool ringing = m_call.phoneOffHook.load() != 0 && RingEnabled();
    // A nonzero mode needs a seized line that is not ringing. Mode 0 needs ring enabled and the
    // line not seized.
    bool allowed = mode != 0 ? Seized() && !ringing : RingEnabled() && !Seized();
    if (!allowed)
        return 0;
    m_call.flashMode.store(mode);
    m_call.flashPhase.store(1);
    // Example: 5 ms becomes 16, and 9000 ms becomes 5000.
    uint32_t length = static_cast<uint32_t>(std::clamp(milliseconds, 16, 5000));
    // The mode and phase are written before the timer starts, so a failed start leaves them set
    // but hangs nothing up.
    if (!m_parts.timers.flash.Start(length, 1, &LineStateMachine::FlashExpired,
                                    reinterpret_cast<uintptr_t>(this)))
        return 0;
    if (mode != 0)
        HangUpCtrl();
    else
        EnableRing(0);
    return 1;
}

int LineStateMachine::StopFlash()
{
    // Ring is re-enabled only when Stop reports it stopped a running timer. The call always
    // returns 1.
    if (m_parts.timers.flash.Stop())
        EnableRing(1);
    return 1;
}

void LineStateMachine::SetFlashEventDelay(uint32_t milliseconds)
{
    // The floor is 10 ms, so 0 is stored as 10.
    m_call.flashEventDelay.store(std::max<uint32_t>(milliseconds, 10));
}

int LineStateMachine::StartCheckRemoteHook()
{
    int32_t capabilities = m_parts.capabilities();
    int32_t type = m_parts.deviceType();
    bool microphoneToSpeaker = false;
    // Where the microphone routing is read depends on the type: byte B's 0x08 for type 33, nowhere
    // for 23 and 24, and byte A's microphone bit for every other type.
    if (type == 33)
        microphoneToSpeaker = (m_parts.control.ControlB() & 0x08) != 0;
    else if (type != 23 && type != 24)
        microphoneToSpeaker = (m_parts.control.ControlA() & LineControl::kRecordMicrophone) != 0;
    // The probe needs echo in the box and record source 2. A microphone device must not route the
    // microphone, and the off-hook type must be nonzero.
    if ((capabilities & kCapabilityEchoInBox) == 0 || m_parts.control.RecordSource() != 2 ||
        ((capabilities & kCapabilityMicrophone) != 0 && microphoneToSpeaker) ||
        m_settings.offHookType.load() == 0)
        return 0;
    if (!m_parts.dial.StartProbe())
        return 0;
    // callActive is cleared only after the probe has started.
    m_call.callActive.store(0);
    return 1;
}

bool LineStateMachine::RingGenerationAllowed()
{
    return m_parts.deviceType() != kFirstFamilyType &&
           (m_parts.capabilities() & kCapabilityRingPhone) != 0;
}

bool LineStateMachine::RingStopAllowed()
{
    return m_parts.deviceType() != kFirstFamilyType;
}

int LineStateMachine::StartRing()
{
    // Mode 1 is a steady ring, 2 the cycled ring and 3 the caller ID ring. Any running mode
    // refuses a new start.
    if (!RingGenerationAllowed() || m_call.ringGenMode.load() != 0)
        return 0;
    m_call.hookMask.store(25);
    RingOn();
    m_call.ringGenMode.store(1);
    return 1;
}

int LineStateMachine::StartRingInterval()
{
    MmTimer &cycle = m_parts.timers.ringCycle;
    if (!RingGenerationAllowed() || m_call.ringGenMode.load() != 0 || cycle.Running())
        return 0;
    // The timer is started first, so if it fails the ring state is left untouched.
    if (!cycle.Start(kRingCyclePeriod, 0, &LineStateMachine::RingCycleTick,
                     reinterpret_cast<uintptr_t>(this)))
        return 0;
    m_call.ringGenMode.store(2);
    m_call.hookMask.store(25);
    m_call.phoneRinging.store(1);
    RingOn();
    m_call.ringCycleCount.store(0);
    return 1;
}

int LineStateMachine::StartCallerIdRingInterval(const char *number)
{
    if (!RingGenerationAllowed())
        return 0;
    // A null or empty number falls back to the plain ring cycle.
    if (number == nullptr || number[0] == '\0')
        return StartRingInterval();
    if (m_call.ringGenMode.load() != 0 || m_parts.timers.ringCycle.Running() ||
        m_parts.boxOpen.load() == 0 || m_parts.telFunctionOff.load() != 0)
        return 0;
    // Without the player nothing would send the number: nothing starts.
    if (!m_parts.dial.Available())
        return 0;
    m_call.ringGenMode.store(3);
    if (m_parts.commands.FramedAudio())
        m_parts.control.SetBitsB(kCallerIdSendBit, true);
    else
        m_parts.commands.Send(DeviceCommand::CallerIdSendOn);
    // m_lock is held across Play, so StopRing cannot clear the text while it is being handed over.
    std::lock_guard<std::mutex> lock(m_lock);
    // Example: the number 123 gives the text ,B123C.
    m_pendingCallerId = std::string(",B") + number + "C";
    m_parts.dial.Play(m_pendingCallerId, 0, 0);
    m_pendingCallerId.clear();
    return 1;
}

int LineStateMachine::StopRing()
{
    if (!RingStopAllowed())
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pendingCallerId.clear();
    }
    // With no generation mode the ring is still switched off, but 0 is returned.
    if (m_call.ringGenMode.load() == 0) {
        RingOff();
        return 0;
    }
    m_parts.timers.ringCycle.Stop();
    RingOff();
    m_call.phoneRinging.store(0);
    m_call.ringGenMode.store(0);
    return 1;
}

int LineStateMachine::StopRingInterval()
{
    if (!RingStopAllowed())
        return 0;
    int32_t mode = m_call.ringGenMode.load();
    if (mode == 0) {
        RingOff();
        return 0;
    }
    // Only the caller ID mode has a dial playback to stop.
    if (mode == 3)
        m_parts.dial.Stop();
    m_parts.timers.ringCycle.Stop();
    m_call.phoneRinging.store(0);
    RingOff();
    m_call.ringGenMode.store(0);
    return 1;
}

int LineStateMachine::StartLedFlash()
{
    // Only device type 34 flashes the LED, and a running timer refuses a second start.
    if (m_parts.deviceType() != 34 || m_parts.timers.led.Running())
        return 0;
    return m_parts.timers.led.Start(kLedPeriod, 0, &LineStateMachine::LedTick,
                                    reinterpret_cast<uintptr_t>(this))
               ? 1
               : 0;
}

int LineStateMachine::StopLedFlash()
{
    if (!m_parts.timers.led.Stop())
        return 0;
    // The LED bit is cleared only when Stop reports it stopped a running timer.
    m_parts.control.SetBitsB(kLedBit, false);
    return 1;
}

} // namespace voxtrel

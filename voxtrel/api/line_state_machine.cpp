/*
 * Turns the box's per-frame status bytes, the DSP detector results, the dial-player completions
 * and the timer expiries into telephone events, keeping call progress in the shared CallState
 * counters and flags. OnStatusFrame runs once per frame: it counts down the masks, counts ring-on
 * and ring-off frames, debounces the hook into Seize or Release, and decides when a ring is
 * counted or a ring burst ends. OnDspResult maps the detector codes to caller ID, digit, busy,
 * ringback and answer events using the same call flags. Timer callbacks get the object through
 * their uintptr_t user value and first check that the expiry belongs to the current timer. m_lock
 * guards only the dialled digits, the pending caller ID and the diagnostic file; the rest is
 * atomics.
 */
#include "voxtrel/api/line_state_machine.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/device/device_types.h"

namespace voxtrel {

namespace {

// Bits of the status byte; the hook, microphone and polarity bits are compared with the previous
// frame's byte to find edges.
constexpr uint8_t kRingBit = 0x01;
constexpr uint8_t kOffHookBit = 0x02;
constexpr uint8_t kMicrophoneBit = 0x04;
constexpr uint8_t kPolarityBits = 0x18;
constexpr uint8_t kLineSignalBit = 0x20;
// The ring-off counter stops at 500, and frame 450 of silence closes the diagnostic file.
constexpr int32_t kMaximumRingOffFrames = 500;
constexpr int32_t kDiagnosticCloseFrame = 450;
// sinceRingStop stops growing at this value.
constexpr int32_t kMaximumSinceRingStop = 32767;
constexpr int32_t kPolarityFrameLimit = 10;
constexpr int32_t kPolarityReportFrame = 6;
constexpr int32_t kRingMaskAfterHookFlip = 25;
constexpr int32_t kRingMaskHookFlipLimit = 22;
constexpr int32_t kRingEndTimerFrame = 10;
constexpr int32_t kRingEndedFrame = 30;
constexpr int32_t kDiagnosticCopyRing = 3;
// PolarityFrame runs only for this device type.
constexpr int32_t kPolarityType = 34;
// Answer kinds passed with TVE_REMOTE_ANSWER by ToggleCall.
constexpr int32_t kAnswerOnRingReversal = 5;
constexpr int32_t kAnswerOnPolarity = 4;
// DigitKeyed keeps at most this many digits, dropping the oldest.
constexpr size_t kKeyedDigitsKept = 64;
// Base value of the caller ID event for DSP result 1; one more when a caller ID was already
// reported.
constexpr int32_t kFskCallerId = 0x10000;

// Decrements a mask but never below zero; a mask at 0 means its detection is no longer held off.
void CountDown(std::atomic<int32_t> &mask)
{
    int32_t value = mask.load();
    if (value > 0)
        mask.store(value - 1);
}

} // namespace

LineStateMachine::LineStateMachine(const LineParts &parts) : m_parts(parts)
{
    // The handler carries this object's address, so the destructor must unhook it.
    m_parts.dial.SetEndHandler(&LineStateMachine::DialEnded, this);
}

LineStateMachine::~LineStateMachine()
{
    // Timers are stopped and the dial-end handler unhooked before members go away, because both
    // callbacks carry this object's address.
    m_parts.timers.StopAll();
    m_parts.dial.SetEndHandler(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(m_lock);
    m_pendingCallerId.clear();
}

void LineStateMachine::ResetForOpen()
{
    m_settings.Reset();
    m_call.Reset();
    m_parts.timers.SetResolutions();
    std::lock_guard<std::mutex> lock(m_lock);
    m_dialledDigits.clear();
    m_diagnostics.Configure();
}

bool LineStateMachine::RingEnabled() const
{
    // Ring counts as enabled while the kRingOff bit of control register A is clear.
    return (m_parts.control.ControlA() & LineControl::kRingOff) == 0;
}

bool LineStateMachine::Connected() const
{
    // An off-hook telephone with its ring disabled does not count as connected.
    return (m_call.phoneOffHook.load() != 0 && RingEnabled()) || Seized();
}

void LineStateMachine::Raise(int32_t code, int32_t value, int32_t detail)
{
    m_parts.events.Raise(code, value, detail);
}

void LineStateMachine::Raise(int32_t code, int32_t value, const std::string &text,
                             EventText &buffer)
{
    m_parts.events.Raise(code, value, text.c_str(), buffer);
}

void LineStateMachine::WriteDiagnostic(const uint8_t *block, int32_t length)
{
    // Takes m_lock because ring handling opens and closes the same file from other threads.
    std::lock_guard<std::mutex> lock(m_lock);
    m_diagnostics.Write(block, length);
}

void LineStateMachine::Seize(Source source)
{
    // Read before ringCount is cleared below.
    bool noRing = m_call.ringCount.load() == 0;
    if (source == Source::Telephone) {
        m_call.phoneOffHook.store(1);
        ClearDialledDigits();
        Raise(TVE_PHONE_OFFHOOK);
        // Re-arms the one-shot TVE_RINGBACK of DSP result 5 only when no ring was counted, so an
        // answered incoming call leaves the flag as it was.
        if (!Seized() && noRing)
            m_call.ringbackNoDialReported.store(0);
    } else if (m_call.phoneOffHook.load() == 0 && noRing) {
        m_call.ringbackNoDialReported.store(0);
    }
    // Zeroing the ring counters ends any ring burst without a TVE_RING_END; the DSP leaves caller
    // ID listening and turns tone detection on.
    m_parts.timers.ringEnd.Stop();
    m_call.ringCount.store(0);
    m_call.ringDetected.store(0);
    m_call.cidReported.store(0);
    DspChannel &dsp = m_parts.dsp;
    dsp.Reset();
    dsp.SetDtmfCidWindow(0);
    dsp.DisarmFsk();
    dsp.ToneDetectionOn();
    std::lock_guard<std::mutex> lock(m_lock);
    m_diagnostics.Close();
}

void LineStateMachine::Release(Source source)
{
    // Clearing phoneOffHook first lets Connected() see only the remaining path.
    if (source == Source::Telephone)
        m_call.phoneOffHook.store(0);
    m_parts.timers.ringEnd.Stop();
    ClearDialledDigits();
    // The call goes on by the other path.
    if (Connected())
        return;
    // Otherwise the call is over: the burst counts as ended and the DSP goes back to idle
    // listening, with FSK armed, the DTMF caller ID window open and tone detection off.
    m_call.ringBurstEnded.store(1);
    m_call.dialledCount.store(0);
    m_call.callActive.store(0);
    m_parts.events.SetDialled(0);
    DspChannel &dsp = m_parts.dsp;
    dsp.Reset();
    dsp.ArmFsk();
    dsp.ClearCallerId();
    dsp.SetDtmfCidWindow(1);
    dsp.ToneDetectionOff();
    m_parts.dial.StopProbe();
}

void LineStateMachine::OnStatusFrame(const uint8_t *frame, bool present, int32_t failedReads)
{
    device::CallState &call = m_call;
    // 1: a box that came back.
    if (m_parts.boxOpen.load() == 0) {
        if (present) {
            m_parts.boxOpen.store(1);
            Raise(TVE_DEVICE_ATTACHED);
        }
        return;
    }
    // A null frame repeats the previous status, so counters advance as if nothing changed.
    uint8_t status = frame != nullptr ? frame[0] : call.prevStatus.load();
    uint8_t previous = call.prevStatus.load();
    // Sampled once, before this frame's own Seize or Release.
    bool seized = Seized();
    bool polarity = call.polarityEnabled.load() != 0;

    // 2: the masks.
    CountDown(call.onHookHold);
    bool lifted = (status & kOffHookBit) != 0 && (previous & kOffHookBit) == 0;
    bool laid = (status & kOffHookBit) == 0 && (previous & kOffHookBit) != 0;
    // With polarity detection on and the line not held by the PC, lifting the handset masks ring
    // detection for 25 frames; the ring mask is not counted down on a hook-edge frame.
    if (lifted && polarity) {
        if (!seized)
            call.ringMask.store(kRingMaskAfterHookFlip);
    } else if (laid && polarity) {
        // On a hang-up the mask is refreshed to 25 only if it has run down to 22 or less; a mask
        // still above 22, say 24 from a lift two frames earlier, is cleared to 0.
        if (!seized)
            call.ringMask.store(call.ringMask.load() <= kRingMaskHookFlipLimit
                                    ? kRingMaskAfterHookFlip
                                    : 0);
    } else {
        CountDown(call.ringMask);
    }
    CountDown(call.hookMask);

    // 3: the ring bit.
    if ((status & kRingBit) != 0) {
        // Any frame with the ring bit opens the diagnostic file, even while the ring is masked.
        std::lock_guard<std::mutex> lock(m_lock);
        m_diagnostics.Open();
    }
    int32_t threshold = m_settings.ringThreshold.load();
    if ((status & kRingBit) != 0 && call.ringMask.load() == 0) {
        // A ring bit on the first ring frame of a connected call toggles the call as a line
        // reversal.
        if (polarity && Connected() && call.ringOnFrames.load() == 1)
            ToggleCall(kAnswerOnRingReversal);
        call.ringOffFrames.store(0);
        call.offHookFrames.store(0);
        // Saturates at 2 * threshold + 1; with threshold 20 the count stops at 41.
        if (call.ringOnFrames.load() <= 2 * threshold)
            call.ringOnFrames.fetch_add(1);
    } else {
        call.ringOnFrames.store(0);
        int32_t quiet = std::min(call.ringOffFrames.load() + 1, kMaximumRingOffFrames);
        call.ringOffFrames.store(quiet);
        if (quiet == kDiagnosticCloseFrame) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_diagnostics.Close();
        }
        // The first quiet frame starts sinceRingStop and holds off hook counting for 10 frames.
        if (quiet == 1) {
            call.sinceRingStop.store(1);
            call.hookMask.store(10);
        }
    }

    // 4.
    int32_t since = call.sinceRingStop.load();
    // Once started, sinceRingStop grows every frame, ring frames included.
    if (since >= 1 && since < kMaximumSinceRingStop)
        call.sinceRingStop.store(since + 1);

    // 5: hook counting.
    int32_t offHookCount = m_settings.offHookCount.load();
    if ((status & kOffHookBit) != 0) {
        // Off-hook frames are counted only in silence, after the burst ended and with no hook mask
        // or generated ring.
        bool quietRing = (status & kRingBit) == 0 && call.ringBurstEnded.load() != 0 &&
                         call.hookMask.load() == 0 && call.phoneRinging.load() == 0;
        // Both increments can apply in one frame: with the ring disabled, no counted ring and 60
        // quiet frames, offHookFrames goes 3, 6, 9, then 10 when offHookCount is 10.
        if (!RingEnabled() && quietRing && call.offHookFrames.load() < offHookCount)
            call.offHookFrames.store(std::min(call.offHookFrames.load() + 2, offHookCount));
        // Quiet frames past the limit add one, except 115 to 150 quiet frames, which add nothing.
        int32_t limit = call.ringCount.load() > 0 ? 5 : 50;
        int32_t quiet = call.ringOffFrames.load();
        if (quietRing && quiet > limit && (quiet < 115 || quiet > 150))
            call.offHookFrames.store(std::min(call.offHookFrames.load() + 1, offHookCount));
        call.onHookFrames.store(0);
    } else {
        call.offHookFrames.store(0);
        // On-hook frames count only once onHookHold has run out.
        if (call.onHookHold.load() == 0)
            call.onHookFrames.fetch_add(1);
    }

    // 6: the telephone lifted or hung up.
    if (call.offHookFrames.load() < offHookCount) {
        // Equality rather than >= raises the hang-up once per on-hook stretch, not on every later
        // frame.
        if (call.onHookFrames.load() == m_settings.hangUpCount.load() &&
            call.phoneOffHook.load() != 0) {
            Release(Source::Telephone);
            Raise(TVE_PHONE_HANGUP);
        }
    } else if (call.phoneOffHook.load() == 0 && (status & kRingBit) == 0) {
        Seize(Source::Telephone);
    }

    // 7: the microphone.
    bool microphoneEvents = (m_parts.capabilities() & kCapabilityMicrophone) != 0;
    // micIn follows the bit on every device; the events need the microphone capability.
    if ((status & kMicrophoneBit) != 0 && (previous & kMicrophoneBit) == 0) {
        call.micIn.store(1);
        if (microphoneEvents)
            Raise(TVE_MIC_IN);
    } else if ((status & kMicrophoneBit) == 0 && (previous & kMicrophoneBit) != 0) {
        call.micIn.store(0);
        if (microphoneEvents)
            Raise(TVE_MIC_OUT);
    }

    // 8: line signal and polarity.
    if (m_parts.deviceType() == kPolarityType)
        PolarityFrame(status, previous);

    // 9: ring counting.
    bool ringing = call.phoneOffHook.load() != 0 && RingEnabled();
    int32_t on = call.ringOnFrames.load();
    since = call.sinceRingStop.load();
    // With threshold 20, a ring after a long pause (over 35 frames since the last stop) counts at
    // its 36th ring frame, a ring following closely (under 25) at its 20th; a since value of 25 to
    // 35 matches neither path.
    bool ring = ((on == 2 * threshold - 4 && since > 35) || (on == threshold && since < 25)) &&
                !ringing;
    if (ring) {
        if (!Seized())
            CountRing();
    } else {
        // Every frame that does not count a ring drives the quiet-time steps.
        RingsQuiet();
    }

    // 10.
    call.prevStatus.store(status);

    // 11: the box went away.
    if (!present && failedReads > 0 && m_parts.boxOpen.load() != 0) {
        m_parts.boxOpen.store(0);
        Raise(TVE_DEVICE_REMOVED);
        if (m_parts.stopPlayFiles)
            m_parts.stopPlayFiles();
        m_parts.dial.Stop();
    }
}

void LineStateMachine::PolarityFrame(uint8_t &status, uint8_t previous)
{
    device::CallState &call = m_call;
    bool seized = Seized();
    // While the PC holds the line, line-signal frames count up to 10, and TVE_POLARITY is raised
    // at the sixth while polarityReported is 0.
    if (seized && (status & kLineSignalBit) != 0) {
        int32_t frames = std::min(call.polarityFrames.load() + 1, kPolarityFrameLimit);
        call.polarityFrames.store(frames);
        if (frames == kPolarityReportFrame && call.polarityReported.load() == 0) {
            Raise(TVE_POLARITY);
            call.polarityReported.store(1);
        }
    } else {
        call.polarityFrames.store(0);
    }
    // When the previous frame had a polarity bit, a ring frame or a held-line signal frame repeats
    // the previous status, so no reversal is seen.
    if ((previous & kPolarityBits) != 0) {
        if ((status & kRingBit) != 0 || ((status & kLineSignalBit) != 0 && seized))
            status = previous;
    }
    // A reversal means exactly the two polarity bits changed, for example 0x08 to 0x10; neither
    // frame may carry the ring bit.
    bool reversed = (status ^ previous) == kPolarityBits;
    bool noRing = ((status | previous) & kRingBit) == 0;
    if (reversed && noRing && Connected())
        ToggleCall(kAnswerOnPolarity);
}

void LineStateMachine::ToggleCall(int32_t answerKind)
{
    if (m_call.callActive.load() == 0) {
        m_call.callActive.store(1);
        Raise(TVE_REMOTE_ANSWER, answerKind);
    } else {
        Raise(TVE_REMOTE_HANGUP);
        m_call.callActive.store(0);
    }
}

void LineStateMachine::CountRing()
{
    device::CallState &call = m_call;
    // fetch_add returns the old value, so count is the new ring number.
    int32_t count = call.ringCount.fetch_add(1) + 1;
    m_parts.timers.ringEnd.Stop();
    call.callActive.store(1);
    call.ringDetected.store(1);
    std::string digits = m_parts.dsp.CallerIdDigits();
    // Caller ID digits collected by the DSP go out once, with the first counted ring that has
    // them.
    if (!digits.empty() && call.cidReported.load() == 0) {
        Raise(TVE_CALLERID, 0, digits, m_parts.dsp.CallerIdMessageText());
        call.cidReported.store(1);
    }
    // If the previous burst was never closed, it is closed first: count 3 with ringBurstEnded 0
    // raises (TVE_RING, 2, 1) then (TVE_RING, 3, 0).
    if (count > 1 && call.ringBurstEnded.load() == 0)
        Raise(TVE_RING, count - 1, 1);
    Raise(TVE_RING, count, 0);
    call.ringBurstEnded.store(0);
    if (count == kDiagnosticCopyRing) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_diagnostics.CloseAndCopy();
    }
}

void LineStateMachine::RingsQuiet()
{
    device::CallState &call = m_call;
    int32_t quiet = call.ringOffFrames.load();
    bool ringing = call.phoneOffHook.load() != 0 && RingEnabled();
    // After the first ring, with no caller ID yet, FSK is re-armed for caller ID sent between
    // rings.
    if (quiet == 1 && call.ringCount.load() == 1 && m_parts.dsp.CallerIdEmpty())
        m_parts.dsp.ArmFsk();
    // Ten quiet frames start the one-shot ring-end timer; CountRing stops it if another ring is
    // counted.
    if (quiet == kRingEndTimerFrame) {
        if (!Seized() && !ringing && call.ringCount.load() > 0) {
            m_parts.timers.ringEnd.Start(static_cast<uint32_t>(m_settings.ringEndWait.load()), 1,
                                         &LineStateMachine::RingEndExpired,
                                         reinterpret_cast<uintptr_t>(this));
        }
    } else if (quiet == kRingEndedFrame && call.ringBurstEnded.load() == 0 && !ringing) {
        Raise(TVE_RING, call.ringCount.load(), 1);
        call.ringBurstEnded.store(1);
    }
}

void LineStateMachine::RingEndExpired(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    // Expired rejects an expiry from a timer that was stopped or restarted since.
    if (self->m_parts.timers.ringEnd.Expired(timerId))
        self->RingEnd();
}

void LineStateMachine::RingEnd()
{
    device::CallState &call = m_call;
    bool ringing = call.phoneOffHook.load() != 0 && RingEnabled();
    int32_t count = call.ringCount.load();
    // Rechecked because the line may have been seized or answered while the timer ran.
    if (Seized() || ringing || count <= 0)
        return;
    Raise(TVE_RING_END, count);
    call.ringDetected.store(0);
    call.cidReported.store(0);
    call.ringCount.store(0);
    call.callActive.store(0);
    m_parts.dsp.Reset();
    m_parts.dsp.ClearCallerId();
    m_parts.dsp.ArmFsk();
    std::lock_guard<std::mutex> lock(m_lock);
    m_diagnostics.Close();
}

void LineStateMachine::Answer(int32_t kind)
{
    // Stops the ring-end and nobody timers and the dial probe once the far end answers.
    Raise(TVE_REMOTE_ANSWER, kind);
    m_call.callActive.store(1);
    m_parts.timers.ringEnd.Stop();
    m_parts.timers.nobody.Stop();
    m_parts.dial.StopProbe();
}

bool LineStateMachine::MicrophonePathEnabled()
{
    // Type 33 enables the path with bit 0x10 of control register B set; other types with
    // kMicrophoneOff clear in register A.
    if (m_parts.deviceType() == 33)
        return (m_parts.control.ControlB() & 0x10) != 0;
    return (m_parts.control.ControlA() & LineControl::kMicrophoneOff) == 0;
}

void LineStateMachine::DigitKeyed(const char *digit)
{
    device::CallState &call = m_call;
    // Digits keyed on the local telephone before any call are collected; any other digit is a
    // TVE_DTMF, with value 1 when the telephone is off-hook with its ring disabled.
    bool keyedOnTelephone = call.phoneOffHook.load() != 0 && !Seized() &&
                            call.callActive.load() == 0 && RingEnabled();
    if (!keyedOnTelephone) {
        bool silentTelephone = call.phoneOffHook.load() != 0 && !RingEnabled();
        Raise(TVE_DTMF, silentTelephone ? 1 : 0, digit, m_parts.dsp.DtmfMessageText());
        return;
    }
    std::string digits;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Keeps at most 64: with 64 stored, one is erased before the push, leaving 64.
        if (m_dialledDigits.size() >= kKeyedDigitsKept)
            m_dialledDigits.erase(0, m_dialledDigits.size() - kKeyedDigitsKept + 1);
        m_dialledDigits.push_back(digit[0]);
        // The copy is taken under the lock so the event carries a consistent snapshot.
        digits = m_dialledDigits;
    }
    Raise(TVE_PHONE_DIGITS, 0, digits, m_dialledDigitsMessage);
    call.dialledCount.fetch_add(1);
}

int LineStateMachine::OnDspResult(int32_t code, const char *text, int32_t length)
{
    device::CallState &call = m_call;
    DspChannel &dsp = m_parts.dsp;
    // strnlen bounds the text by length and stops at the first NUL.
    std::string value = text != nullptr && length > 0 ? std::string(text, strnlen(text, static_cast<size_t>(length)))
                                                      : std::string();
    // These flags are sampled once before the switch.
    bool dialled = m_parts.events.Dialled() != 0;
    bool noCall = call.callActive.load() == 0;
    bool ringbackOver = m_settings.offHookType.load() == 0 || dsp.RingbackDisarmed();
    bool polarity = call.polarityEnabled.load() != 0;
    switch (code) {
    case 1:
        // Reported only while rings are counted; the FSK detector is re-armed either way.
        if (call.ringCount.load() > 0) {
            Raise(TVE_CALLERID, call.cidReported.load() != 0 ? kFskCallerId + 1 : kFskCallerId,
                  value, dsp.CallerIdMessageText());
            call.cidReported.store(1);
        }
        dsp.DisarmFsk();
        dsp.ResetParts(DspChannel::kFskPart);
        dsp.ArmFsk();
        return 1;
    case 2:
        // Returning 0 keeps a DTMF caller ID collecting.
        if (call.ringCount.load() == 0)
            return 0;
        Raise(TVE_CALLERID, call.cidReported.load() != 0 ? 1 : 0, value, dsp.CallerIdMessageText());
        call.cidReported.store(1);
        return 1;
    case 3:
        if (!value.empty())
            DigitKeyed(value.substr(0, 1).c_str());
        dsp.ArmRingback();
        return 1;
    case 4:
        // With a call active and polarity detection off, a busy tone means the far end hung up;
        // otherwise it is TVE_BUSY.
        if (!polarity && !noCall) {
            Raise(TVE_REMOTE_HANGUP);
            call.callActive.store(0);
            m_parts.events.SetDialled(0);
        } else {
            Raise(TVE_BUSY);
            m_parts.timers.ringEnd.Stop();
        }
        dsp.DisarmBusy();
        return 1;
    case 5:
        if (!Connected())
            return 1;
        if (!dialled) {
            // Without a dial, exchange raises TVE_RINGBACK only once until Seize or Release resets
            // the flag.
            if (call.ringbackNoDialReported.exchange(1) == 0)
                Raise(TVE_RINGBACK);
        } else if (call.dialledCount.load() >= m_settings.ringbackCount.load()) {
            bool ringing = call.phoneOffHook.load() != 0 && RingEnabled();
            std::string digits = DialledDigits();
            if (ringing && !Seized() && noCall) {
                Raise(TVE_RINGBACK_PHONE, 0, digits, m_dialledDigitsMessage);
                ClearDialledDigits();
            } else if (Seized() && noCall) {
                Raise(TVE_RINGBACK_PC, 0, digits, m_dialledDigitsMessage);
                ClearDialledDigits();
            }
            dsp.DisarmRingback();
            dsp.ResetParts(DspChannel::kTonePart);
        }
        return 1;
    case 6:
        if (noCall && dialled && !polarity && ringbackOver && Connected())
            Answer(3);
        return 1;
    case 7:
    case 8: {
        // These results are ignored while the telephone is off-hook or no dial awaits an answer.
        if (!noCall || !dialled || !ringbackOver || call.phoneOffHook.load() != 0)
            return 1;
        bool microphoneTalk = MicrophonePathEnabled() &&
                              (m_parts.capabilities() & kCapabilityMicrophone) != 0 &&
                              call.micIn.load() != 0;
        if (!microphoneTalk && !polarity && Connected())
            Answer(1);
        return 1;
    }
    case 9:
        // Ends the connection only when the PC alone holds the line.
        if (!noCall && call.phoneOffHook.load() == 0 && Seized()) {
            Raise(TVE_CONNECT_END);
            call.callActive.store(0);
        }
        return 1;
    case 10:
        Raise(TVE_DTMF_TEXT, 0, value, dsp.DtmfMessageText());
        return 1;
    case 11:
        if (noCall && dialled && !polarity && Connected())
            Answer(2);
        return 1;
    default:
        return 1;
    }
}

int LineStateMachine::OnDialEnd(int32_t kind)
{
    // Kind 0 ends a caller ID send; in ring mode 3 a successfully started ring cycle rings at once
    // and suppresses the dial-end event by returning 0.
    if (kind == 0) {
        Raise(TVE_CALLERID_SENT);
        if (m_parts.commands.FramedAudio())
            m_parts.control.SetBitsB(0x20, false);
        else
            m_parts.commands.Send(DeviceCommand::CallerIdSendOff);
        MmTimer &cycle = m_parts.timers.ringCycle;
        if (m_call.ringGenMode.load() == 3 && !cycle.Running() &&
            cycle.Start(1000, 0, &LineStateMachine::RingCycleTick,
                        reinterpret_cast<uintptr_t>(this))) {
            m_call.hookMask.store(25);
            m_call.phoneRinging.store(1);
            RingOn();
            m_call.ringCycleCount.store(0);
            return 0;
        }
        return 1;
    }
    if (kind == 1 && Seized()) {
        // Kind 1 on a held line starts the one-shot nobody timer at nobodyTime times 1000.
        m_parts.timers.nobody.Start(static_cast<uint32_t>(m_settings.nobodyTime.load()) * 1000, 1,
                                    &LineStateMachine::NobodyExpired,
                                    reinterpret_cast<uintptr_t>(this));
    }
    return 1;
}

void LineStateMachine::DialEnded(int32_t kind, void *user)
{
    auto *self = static_cast<LineStateMachine *>(user);
    if (self->OnDialEnd(kind) != 0)
        self->Raise(TVE_DIAL_END);
}

void LineStateMachine::NobodyExpired(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    if (!self->m_parts.timers.nobody.Expired(timerId))
        return;
    if (self->Seized() && self->m_call.callActive.load() == 0)
        self->Raise(TVE_NOBODY);
}

void LineStateMachine::RingCycleTick(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    if (!self->m_parts.timers.ringCycle.Current(timerId))
        return;
    device::CallState &call = self->m_call;
    // The cycle rings one tick in five: ring starts at 0, tick 1 (before 0) stops it and plays the
    // pending caller ID, tick 5 (before 4) rings, tick 6 stops.
    int32_t before = call.ringCycleCount.fetch_add(1);
    if ((before + 1) % 5 == 0) {
        call.phoneRinging.store(1);
        call.hookMask.store(25);
        self->RingOn();
    } else if (before % 5 == 0) {
        call.phoneRinging.store(0);
        call.hookMask.store(25);
        self->RingOff();
        if (before == 0)
            self->PlayPendingCallerId();
    }
}

void LineStateMachine::PlayPendingCallerId()
{
    std::string pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapping under the lock plays each pending number only once.
        pending.swap(m_pendingCallerId);
    }
    if (!pending.empty())
        m_parts.dial.Play(pending, 2, 0);
}

void LineStateMachine::FlashExpired(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    if (!self->m_parts.timers.flash.Expired(timerId))
        return;
    // Phase 1 marks the flash itself ending; any other phase is the delayed event.
    if (self->m_call.flashPhase.exchange(0) == 1)
        self->FlashEnded();
    else
        self->Raise(TVE_FLASH);
}

void LineStateMachine::FlashEnded()
{
    if (m_call.flashMode.load() != 0)
        OffHookCtrl();
    else
        EnableRing(1);
    // While the call-in block timer runs no TVE_FLASH follows; otherwise a second one-shot in
    // phase 2 raises it after flashEventDelay.
    if (m_parts.timers.callInBlock.Running())
        return;
    m_call.flashPhase.store(2);
    m_parts.timers.flash.Start(m_call.flashEventDelay.load(), 1, &LineStateMachine::FlashExpired,
                               reinterpret_cast<uintptr_t>(this));
}

void LineStateMachine::CallInBlockTick(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    // Each block tick starts a new 2000 flash in mode 1.
    if (self->m_parts.timers.callInBlock.Current(timerId))
        self->StartFlash(2000, 1);
}

void LineStateMachine::LedTick(uint32_t timerId, uintptr_t user)
{
    auto *self = reinterpret_cast<LineStateMachine *>(user);
    if (!self->m_parts.timers.led.Current(timerId))
        return;
    int32_t on = self->m_call.ledOn.load();
    // Writes the current LED state to bit 0x02 of register B, then flips it for the next tick.
    self->m_parts.control.SetBitsB(0x02, on != 0);
    self->m_call.ledOn.store(on != 0 ? 0 : 1);
}

void LineStateMachine::RingOn()
{
    m_parts.commands.Send(DeviceCommand::RingOn);
}

void LineStateMachine::RingOff()
{
    m_parts.commands.Send(DeviceCommand::RingOff);
}

} // namespace voxtrel

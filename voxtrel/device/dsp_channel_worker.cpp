// The DSP channel's worker steps: the probe window over the linear samples,
// then per A-law block the FSK demodulator, the DTMF detector with the
// caller-ID collection, and the tone detector.

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"
#include "voxtrel/device/dsp_channel.h"

namespace voxtrel {

namespace {

// Maps an int16 sample to about -1..1 for the tone detector; -32768 lands just below -1.
constexpr float kLinearScale = 32767.0f;

bool IsCallerIdEnd(char character)
{
    return character >= 'A' && character <= 'D';
}

} // namespace

bool DspChannel::HasCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resultCallback != nullptr;
}

// Copies the callback and its user pointer under m_mutex but calls it with no lock held, so a
// callback may reach the channel's locking methods without deadlock. Its return value is how the
// caller-ID code learns whether an offer was taken.
int DspChannel::Send(int32_t code, const std::string &text)
{
    ResultCallback callback = nullptr;
    void *user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_resultCallback;
        user = m_resultUser;
    }
    if (callback == nullptr)
        return 0;
    return callback(code, text.c_str(), static_cast<int32_t>(text.size()), user);
}

// A pass runs the probe window even when no A-law block waits. One block is copied out and the
// rest shifted down, e.g. fill 600 leaves 344 bytes; below 256 bytes the wake event is reset while
// m_mutex is still held.
bool DspChannel::RunSteps()
{
    ProbeWindow();
    uint8_t block[kBlockLength];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int32_t fill = m_alawFill.load();
        if (fill < kBlockLength) {
            m_wake.Reset();
            return false;
        }
        // Taken out before the detectors run: a result may clear the buffers meanwhile.
        std::memcpy(block, m_alaw, kBlockLength);
        std::memmove(m_alaw, m_alaw + kBlockLength, static_cast<size_t>(fill - kBlockLength));
        m_alawFill.store(fill - kBlockLength);
    }
    ProcessBlock(block);
    m_blocksProcessed.fetch_add(1);
    return true;
}

// Once 128 linear samples wait, each call drops 128 of them even while tone detection is off, so
// the buffer keeps draining. With tones on the window takes up to 256 samples, so windows overlap
// by half: fill 300 gives a 256-sample window and leaves 172.
void DspChannel::ProbeWindow()
{
    float window[kBlockLength];
    int32_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int32_t fill = m_linearFill.load();
        if (fill < kProbeAdvance)
            return;
        if (m_toneOn.load() != 0) {
            count = std::min(fill, kBlockLength);
            for (int32_t i = 0; i < count; ++i)
                window[i] = static_cast<float>(m_linear[i]) / kLinearScale;
        }
        std::memmove(m_linear, m_linear + kProbeAdvance,
                     static_cast<size_t>(fill - kProbeAdvance) * sizeof(int16_t));
        m_linearFill.store(fill - kProbeAdvance);
    }
    if (count == 0)
        return;
    int32_t step = 0;
    {
        std::lock_guard<std::mutex> lock(m_detectorLock);
        step = m_tones.ProcessProbeWindow(window, count);
    }
    if (step == kProbeStep)
        Send(kProbeStep, std::string());
}

// The block is decoded once and shared by FSK (only when armed), DTMF and the tone detector, in
// that order; m_detectorLock is released before any result goes out.
void DspChannel::ProcessBlock(const uint8_t *alaw)
{
    float samples[kBlockLength];
    for (int32_t i = 0; i < kBlockLength; ++i)
        samples[i] = AlawToFloat(alaw[i]);

    if (m_fskArmed.load() != 0)
        DemodulateFsk(alaw, samples);

    int32_t found = 0;
    std::string digits;
    {
        std::lock_guard<std::mutex> lock(m_detectorLock);
        found = m_dtmf.DetectDtmf(samples, kBlockLength);
        if (found > 0)
            digits = m_dtmf.DtmfDigits();
    }
    HandleDtmf(found, digits);

    ToneBlockResults tones;
    {
        std::lock_guard<std::mutex> lock(m_detectorLock);
        // A key heard while the automatic check runs would read as a tone.
        if (found > 0 && m_tones.automaticCheck())
            m_tones.ResetToneDetector();
        else if (m_toneOn.load() != 0)
            tones = m_tones.ProcessBlock(samples, kBlockLength, found > 0,
                                         m_busyArmed.load() != 0, m_ringbackArmed.load() != 0);
    }
    SendToneResults(tones);
}

void DspChannel::DemodulateFsk(const uint8_t *alaw, const float *samples)
{
    std::string number;
    {
        std::lock_guard<std::mutex> lock(m_detectorLock);
        if (m_fsk.DemodulateFsk(alaw, samples, kBlockLength) > 0)
            number = m_fsk.FskNumber();
    }
    if (!number.empty() && HasCallback()) {
        number.resize(std::min(number.size(), kCallerIdLength));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_callerIdText = number;
            m_callerIdCopy = number;
        }
        Send(kFskCallerId, number);
        m_fskHold.store(kFskHoldSamples);
        std::lock_guard<std::mutex> lock(m_detectorLock);
        m_fsk.ResetFskDemodulator();
        return;
    }
    // A number decoded while no callback is set is dropped here without resetting the demodulator.
    if (!number.empty() || m_fskHold.load() <= 0)
        return;
    // The hold shrinks by 256 per armed block: from 56000 it is still 192 after 218 blocks, so the
    // 219th ends it, resetting the demodulator and clearing the caller ID.
    const int32_t hold = m_fskHold.load() - kBlockLength;
    if (hold > 0) {
        m_fskHold.store(hold);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_detectorLock);
        m_fsk.ResetFskDemodulator();
    }
    ClearCallerId();
    m_fskHold.store(0);
}

void DspChannel::HandleDtmf(int32_t found, const std::string &digits)
{
    if (found > 0) {
        if (m_dtmfCidWindow.load() != 0 && HasCallback()) {
            CollectDtmfCallerId(digits);
            return;
        }
        for (char digit : digits)
            Send(kDtmfDigit, std::string(1, digit));
        return;
    }
    if (m_dtmfCidWindow.load() != 0 && m_dtmfCidCountdown.load() > 0)
        CountDownDtmfCallerId();
}

// The countdown is set to 56000 after each digit, so 56000 minus it is the time since; more than
// 4000 starts a new ID, e.g. countdown 51000 (5000 passed) clears the text while 53000 appends.
// Appending stops at 39 characters.
void DspChannel::CollectDtmfCallerId(const std::string &digits)
{
    const int32_t countdown = m_dtmfCidCountdown.load();
    bool complete = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (countdown != 0 && kDtmfCidSamples - countdown > kNewCallerIdGap)
            m_callerIdText.clear();
        const size_t room = kCallerIdLength - std::min(m_callerIdText.size(), kCallerIdLength);
        m_callerIdText.append(digits, 0, room);
        m_callerIdCopy = m_callerIdText;
        complete = m_callerIdText.size() >= 2 && IsCallerIdEnd(m_callerIdText.back());
    }
    if (!complete) {
        m_dtmfCidCountdown.store(kDtmfCidSamples);
        return;
    }
    // A complete ID is offered at once; when the callback takes it the countdown and the FSK hold
    // end, otherwise the countdown runs on as it was.
    const std::string offer = LastCallerId();
    if (!offer.empty() && Send(kDtmfCallerId, offer) != 0) {
        m_dtmfCidCountdown.store(0);
        m_fskHold.store(0);
    }
}

// passed grows by 256 per digit-free block, so it falls in the re-offer span twice, at 12032 and
// 12288 (blocks 47 and 48). When the countdown reaches zero the collected text is sent as result
// 10 and cleared.
void DspChannel::CountDownDtmfCallerId()
{
    const int32_t countdown = m_dtmfCidCountdown.load() - kBlockLength;
    m_dtmfCidCountdown.store(countdown);
    const int32_t passed = kDtmfCidSamples - countdown;
    if (passed >= kReofferFrom && passed <= kReofferTo) {
        const std::string offer = LastCallerId();
        if (!offer.empty() && Send(kDtmfCallerId, offer) != 0) {
            m_dtmfCidCountdown.store(0);
            m_fskHold.store(0);
            return;
        }
    }
    if (countdown > 0)
        return;
    Send(kDtmfText, CallerIdText());
    ClearCallerId();
    m_dtmfCidCountdown.store(0);
}

// Result 8 is sent alone; codes 4 to 7 and the end-of-call flag are independent, so one block can
// yield two results.
void DspChannel::SendToneResults(const ToneBlockResults &results)
{
    if (!HasCallback())
        return;
    if (results.result == kOtherTone) {
        Send(kOtherTone, std::string());
        return;
    }
    if (results.result >= kBusyTone && results.result <= kLongSilence)
        Send(results.result, std::string());
    if (results.endOfCall)
        Send(kEndOfCallTone, std::string());
}

} // namespace voxtrel

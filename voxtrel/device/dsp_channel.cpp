// The DSP channel's buffers, switches and caller-ID texts; the worker's steps
// are in dsp_channel_worker.cpp.

#include "voxtrel/device/dsp_channel.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/support/start_thread.h"

namespace voxtrel {

namespace {

// Keeps only the ASCII digits, in their order, so "a1-2 b" gives "12".
std::string DigitsOf(const std::string &text)
{
    std::string digits;
    for (char character : text) {
        if (character >= '0' && character <= '9')
            digits.push_back(character);
    }
    return digits;
}

} // namespace

DspChannel::DspChannel()
{
    // The tone detector works in blocks of kBlockLength.
    m_tones.SetBlockSize(kBlockLength);
}

DspChannel::~DspChannel()
{
    StopWorker();
}

void DspChannel::SetResultCallback(ResultCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resultCallback = callback;
    m_resultUser = user;
}

// Appends under m_mutex, capped both by kMaximumAdd per call and by the free space; once the
// buffer is full, the extra bytes are dropped without notice. For example, with 10 bytes free and
// length 50, only 10 bytes are copied, if kMaximumAdd allows that many. The worker is woken only
// after the lock is released.
void DspChannel::AddAlaw(const uint8_t *data, int32_t length)
{
    if (data == nullptr || length <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int32_t fill = m_alawFill.load();
        const int32_t count = std::min({length, kMaximumAdd, kAlawCapacity - fill});
        if (count <= 0)
            return;
        std::memcpy(m_alaw + fill, data, static_cast<size_t>(count));
        m_alawFill.store(fill + count);
    }
    m_wake.Set();
}

// A count outside 1..kLinearCapacity is rejected outright; otherwise as many samples as fit are
// copied. This does not wake the worker, so the samples wait for the next wake.
void DspChannel::AddLinear(const int16_t *samples, int32_t count)
{
    if (samples == nullptr || count < 1 || count > kLinearCapacity)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t fill = m_linearFill.load();
    const int32_t taken = std::min(count, kLinearCapacity - fill);
    if (taken <= 0)
        return;
    std::memcpy(m_linear + fill, samples, static_cast<size_t>(taken) * sizeof(int16_t));
    m_linearFill.store(fill + taken);
}

// The caller must hold m_mutex; only the fill counts are reset, and the buffered data itself stays
// in place.
void DspChannel::ClearFillsLocked()
{
    m_alawFill.store(0);
    m_linearFill.store(0);
}

void DspChannel::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ClearFillsLocked();
    }
    // The buffers are cleared under m_mutex first, and the detectors are then reset under
    // m_detectorLock; this method never holds the two locks together.
    ResetParts(kDtmfPart | kFskPart | kTonePart);
}

// The mask's bits choose which detectors to reset; resetting FSK also zeros the auxiliary count.
void DspChannel::ResetParts(int32_t mask)
{
    std::lock_guard<std::mutex> lock(m_detectorLock);
    if ((mask & kDtmfPart) != 0)
        m_dtmf.ResetDtmfDetector();
    if ((mask & kFskPart) != 0) {
        m_fsk.ResetFskDemodulator();
        m_fskAuxiliaryCount.store(0);
    }
    if ((mask & kTonePart) != 0)
        m_tones.ResetToneDetector();
}

void DspChannel::ArmFsk()
{
    // Once armed, a repeated call leaves the buffered audio and the demodulator state alone.
    if (m_fskArmed.load() != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ClearFillsLocked();
    }
    ResetParts(kFskPart);
    m_fskArmed.store(1);
}

void DspChannel::ToneDetectionOn()
{
    if (m_toneOn.load() != 0)
        return;
    ResetParts(kTonePart);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ClearFillsLocked();
    }
    // Turning detection on also arms the ringback and busy checks.
    m_toneOn.store(1);
    m_ringbackArmed.store(1);
    m_busyArmed.store(1);
}

void DspChannel::StoreCallerId(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callerIdText = text.substr(0, kCallerIdLength);
    // The copy is what LastCallerId reads, so it survives ClearCallerId and CallerIdDigits, which
    // change only m_callerIdText.
    m_callerIdCopy = m_callerIdText;
}

void DspChannel::ForgetOwnTones()
{
    ResetParts(kDtmfPart);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callerIdText.clear();
        m_callerIdCopy.clear();
    }
    m_dtmfCidCountdown.store(0);
    m_fskHold.store(0);
}

bool DspChannel::DialToneHeard()
{
    std::lock_guard<std::mutex> lock(m_detectorLock);
    return m_tones.IsSteadyTone();
}

void DspChannel::ClearCallerId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callerIdText.clear();
}

std::string DspChannel::CallerIdText()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callerIdText;
}

bool DspChannel::CallerIdEmpty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return DigitsOf(m_callerIdText).empty();
}

std::string DspChannel::CallerIdDigits()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The stored text is overwritten with its digits only, so later CallerIdText calls return the
    // stripped form; the DTMF countdown and the FSK hold are reset as well.
    m_callerIdText = DigitsOf(m_callerIdText);
    m_dtmfCidCountdown.store(0);
    m_fskHold.store(0);
    return m_callerIdText;
}

std::string DspChannel::LastCallerId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callerIdCopy = DigitsOf(m_callerIdCopy);
    return m_callerIdCopy;
}

bool DspChannel::StartWorker()
{
    // A thread that already exists counts as success; m_stop is cleared before starting, so the
    // new thread does not stop on its first wake.
    if (m_worker.Valid())
        return true;
    m_stop.store(0);
    return StartThread(&DspChannel::WorkerThread, this, nullptr, &m_worker) == 1;
}

void DspChannel::StopWorker()
{
    // The stop flag is set before the wake so that the worker sees it when Wait returns; Join then
    // waits for the thread to exit.
    m_stop.store(1);
    m_wake.Set();
    m_worker.Join();
}

uint32_t DspChannel::WorkerThread(void *self)
{
    auto *channel = static_cast<DspChannel *>(self);
    channel->m_workerRunning.store(true);
    channel->RunWorker();
    channel->m_workerRunning.store(false);
    return 0;
}

void DspChannel::RunWorker()
{
    // Each wake runs RunSteps once; the stop flag is checked after every wake, before any step
    // runs.
    for (;;) {
        m_wake.Wait();
        if (m_stop.load() != 0)
            return;
        RunSteps();
    }
}

void DspChannel::ProcessPending()
{
    // Runs steps on the caller's thread until RunSteps returns false.
    while (RunSteps()) {
    }
}

} // namespace voxtrel

/*
 * Buffers A-law audio in a fixed array that a worker thread consumes in kBlockLength blocks.
 * m_mutex guards the buffer, its fill count, the caller-ID strings and the result callback, and
 * m_wake wakes the worker after an add or a stop request. StoreCallerId keeps two truncated copies
 * of the caller ID: one is cleared for each call, and the other remains readable through
 * LastCallerId. StartWorker starts the consuming thread, and StopWorker sets the stop flag, wakes
 * the thread and joins it.
 */
#include "voxtrel/api/dsp_channel.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/support/start_thread.h"

namespace voxtrel {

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

void DspChannel::AddAlaw(const uint8_t *data, int32_t length)
{
    if (data == nullptr || length <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The add is capped by the request, by kMaximumAdd and by the free space. For example,
        // with 100 bytes free and kMaximumAdd no smaller, a 300-byte add keeps only its first 100
        // bytes; a full buffer drops the whole add.
        int32_t count = std::min({length, kMaximumAdd, kAlawCapacity - m_alawFill});
        if (count <= 0)
            return;
        std::memcpy(m_alaw + m_alawFill, data, static_cast<size_t>(count));
        m_alawFill += count;
    }
    // The worker is woken after the lock is released, so it can take the mutex at once.
    m_wake.Set();
}

void DspChannel::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alawFill = 0;
    }
    ResetParts(kDtmfPart | kFskPart | kTonePart);
}

void DspChannel::ResetParts(int32_t /*mask*/)
{
    // The detectors are reset here once they are connected.
}

void DspChannel::ArmFsk()
{
    // A repeated ArmFsk returns early and so does not discard audio that is already buffered.
    if (m_fskArmed.load() != 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alawFill = 0;
    }
    ResetParts(kFskPart);
    m_fskArmed.store(1);
}

void DspChannel::ToneDetectionOn()
{
    // Like ArmFsk, this runs once until the flag is cleared, and it also arms ringback and busy
    // detection.
    if (m_toneOn.load() != 0)
        return;
    ResetParts(kTonePart);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alawFill = 0;
    }
    m_toneOn.store(1);
    m_ringbackArmed.store(1);
    m_busyArmed.store(1);
}

namespace {

// Keeps only '0' to '9', so "(555) 01-2" becomes "555012".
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

void DspChannel::StoreCallerId(const std::string &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy survives ClearCallerId, so LastCallerId can still answer after a call is cleared.
    m_callerIdText = text.substr(0, kCallerIdLength);
    m_callerIdCopy = m_callerIdText;
}

void DspChannel::ClearCallerId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callerIdText.clear();
}

bool DspChannel::CallerIdEmpty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Text that contains no digits counts as empty.
    return DigitsOf(m_callerIdText).empty();
}

std::string DspChannel::CallerIdDigits()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reading the digits rewrites the stored text to those digits and zeroes the DTMF caller-ID
    // countdown and the FSK hold.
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

int32_t DspChannel::AlawFill()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alawFill;
}

bool DspChannel::StartWorker()
{
    // A running worker counts as success; StartThread reports a started thread as 1.
    if (m_worker.Valid())
        return true;
    m_stop.store(0);
    return StartThread(&DspChannel::WorkerThread, this, nullptr, &m_worker) == 1;
}

void DspChannel::StopWorker()
{
    // The stop flag is set before the wake, so the worker sees it as soon as Wait returns.
    m_stop.store(1);
    m_wake.Set();
    m_worker.Join();
}

uint32_t DspChannel::WorkerThread(void *self)
{
    auto *channel = static_cast<DspChannel *>(self);
    // The flag is true only while RunWorker executes on the worker thread.
    channel->m_workerRunning.store(true);
    channel->RunWorker();
    channel->m_workerRunning.store(false);
    return 0;
}

void DspChannel::RunWorker()
{
    for (;;) {
        m_wake.Wait();
        if (m_stop.load() != 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // With less than a block buffered, the event is reset and the worker waits again; the lock
        // is released at the end of each pass.
        if (m_alawFill < kBlockLength) {
            m_wake.Reset();
            continue;
        }
        // The detectors take the block here once they are connected.
        m_alawFill -= kBlockLength;
        // The buffered bytes after the first block move to offset 0, and memmove handles the
        // overlapping ranges.
        std::memmove(m_alaw, m_alaw + kBlockLength, static_cast<size_t>(m_alawFill));
        m_blocksProcessed.fetch_add(1);
    }
}

} // namespace voxtrel

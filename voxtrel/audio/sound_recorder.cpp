/*
 * Collects the line side (AddRecorded) and the played mix (AddPlayed) in two sample queues and
 * writes them through the record file writer. Flush sums the two queues sample by sample, or
 * writes one side alone once it has 40000 samples waiting while the other side is empty. One mutex
 * guards every public call, and Flush and Write run only under it. Start must come before samples
 * are kept, and Stop or Pause flushes everything.
 */
#include "voxtrel/audio/sound_recorder.h"

#include <algorithm>
#include <cstring>

#include "voxtrel/codecs/g711.h"

namespace voxtrel::audio {

int SoundRecorder::Start(const char *path, int lineSide, int append)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Only one file at a time: a second Start fails while m_slot is set.
    if (m_slot >= 0 || path == nullptr)
        return -1;
    m_lineSide = lineSide;
    m_line.clear();
    m_played.clear();
    m_file.SetCurrentFormat(m_formatSetting);
    const int slot = m_file.StartRecording(path, append);
    if (slot < 0)
        return -1;
    m_slot = slot;
    m_path = path;
    m_paused = false;
    return 1;
}

int SoundRecorder::Stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_slot < 0)
        return -1;
    // While m_stopping is set, AddRecorded and AddPlayed ignore their samples.
    m_stopping = true;
    Flush(true);
    // The writer pads the half second of silence and writes the header.
    const int seconds = m_file.StopFile(m_slot, 0);
    m_slot = -1;
    m_stopping = false;
    return seconds;
}

int SoundRecorder::Pause()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_slot < 0)
        return 0;
    // What waits is written, not dropped: with the line side off that is all played so far.
    Flush(true);
    m_paused = true;
    return 1;
}

int SoundRecorder::Resume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_slot < 0)
        return 0;
    m_paused = false;
    return 1;
}

bool SoundRecorder::IsOpen()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_slot >= 0;
}

void SoundRecorder::SetFormat(int32_t format)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A change is refused while a file is open, so one file keeps one format.
    if (m_slot < 0 && IsRecordFileFormat(format))
        m_formatSetting = format;
}

int SoundRecorder::CopyPath(char *buffer, int size)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_slot >= 0)
        return -1;
    if (m_path.empty())
        return -2;
    // The size must leave room for the terminating zero; for example, a 10-character path needs a
    // size of at least 11.
    if (buffer == nullptr || size <= static_cast<int>(m_path.size()))
        return -3;
    std::memcpy(buffer, m_path.c_str(), m_path.size() + 1);
    return 1;
}

void SoundRecorder::AddRecorded(const int16_t *samples, int32_t count, float gain)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_stopping || samples == nullptr || count <= 0)
        return;
    // Nothing is queued without an open file, while paused, or when the line side is off.
    if (m_slot >= 0 && !m_paused && m_lineSide != 0) {
        for (int32_t i = 0; i < count; ++i) {
            int16_t sample = samples[i];
            // For example, a gain of 0.5 turns 1000 into 500. A gain above 0.99 leaves the sample
            // as it is.
            if (gain <= 0.0001f)
                sample = 0;
            else if (gain <= 0.99f)
                sample = static_cast<int16_t>(static_cast<float>(sample) * gain);
            m_line.push_back(sample);
        }
    }
    // With the line side on, each recorded block gives Flush a chance to write; with it off,
    // played samples wait for Pause or Stop.
    if (m_lineSide != 0)
        Flush(false);
}

void SoundRecorder::AddPlayed(const int16_t *samples, int32_t count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_stopping || samples == nullptr || count <= 0)
        return;
    // Played samples are queued only; they are written at the next flush.
    if (m_slot >= 0 && !m_paused)
        m_played.insert(m_played.end(), samples, samples + count);
}

void SoundRecorder::Flush(bool final)
{
    const size_t line = m_line.size();
    const size_t played = m_played.size();
    // With the line side off, only the played queue is written, and the line queue is dropped.
    if (m_lineSide == 0) {
        Write(m_played.data(), played);
        m_played.clear();
        m_line.clear();
        return;
    }
    // While one side is empty and both are below 40000 samples, a non-final flush waits for the
    // other side.
    if (!final && (line == 0 || played == 0) && line < kAloneSamples && played < kAloneSamples)
        return;
    // The played side has waited alone for 40000 samples, so it is written by itself.
    if (played >= kAloneSamples && line == 0) {
        Write(m_played.data(), played);
        m_played.clear();
    } else if (line < kAloneSamples || played > 0) {
        // Only the overlap is summed. For example, 160 line and 128 played samples give 128 summed
        // samples and leave 32 line samples queued. 30000 + 10000 clamps to 32767.
        const size_t n = std::min(line, played);
        std::vector<int16_t> sum(n);
        for (size_t i = 0; i < n; ++i)
            sum[i] = static_cast<int16_t>(
                std::clamp(int32_t{m_line[i]} + int32_t{m_played[i]}, -32768, 32767));
        Write(sum.data(), n);
        m_line.erase(m_line.begin(), m_line.begin() + static_cast<ptrdiff_t>(n));
        m_played.erase(m_played.begin(), m_played.begin() + static_cast<ptrdiff_t>(n));
        if (final) {
            // What one side holds beyond the other is kept, not lost with the stop.
            Write(m_line.data(), m_line.size());
            Write(m_played.data(), m_played.size());
            m_line.clear();
            m_played.clear();
        }
    } else {
        // The line side has 40000 or more samples and nothing was played, so it is written alone.
        Write(m_line.data(), line);
        m_line.clear();
    }
}

void SoundRecorder::Write(const int16_t *samples, size_t count)
{
    // Without an open file the samples are dropped, although the caller has already removed them
    // from its queue.
    if (m_slot < 0 || count == 0)
        return;
    std::vector<uint8_t> alaw(count);
    LinearBufferToAlaw(samples, static_cast<int32_t>(count), alaw.data());
    // The writer gets both the A-law bytes and the linear samples for the same block.
    m_file.WriteBlock(alaw.data(), samples, static_cast<int32_t>(count));
}

} // namespace voxtrel::audio

/*
 * Plays a 300 Hz probe tone as a mixer stream. Start seeds a buffer stream with 256 bytes of
 * silence. When the mixer later calls back for more, GenerateThunk finds the probe by the handle
 * stored as the stream's user value, and Generate writes A-law sine samples. The process-wide
 * directory maps handles to live probes, so the callback holds no raw pointer.
 */
#include "voxtrel/audio/probe_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "voxtrel/audio/play_mixer.h"
#include "voxtrel/audio/user_directory.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/device/dsp_channel.h"

namespace voxtrel::audio {

namespace {

UserDirectory<ProbeTone> &Probes()
{
    static UserDirectory<ProbeTone> directory;
    return directory;
}

} // namespace

ProbeTone::ProbeTone(PlayMixer &mixer, DspChannel *dsp)
    : m_mixer(mixer), m_dsp(dsp), m_handle(Probes().Add(this))
{
}

ProbeTone::~ProbeTone()
{
    // Stop comes first: RemoveStream takes the mixer lock that is held while callbacks run, so
    // once it returns no Generate call is under way and the handle can go.
    Stop();
    Probes().Remove(m_handle);
}

bool ProbeTone::Start()
{
    if (Running())
        return false;
    m_counter = 0;
    std::fill(std::begin(m_buffer), std::end(m_buffer), PlayMixer::kSilence);
    const int32_t id =
        m_mixer.StartBufferStream(m_buffer, kFifoBytes, m_handle, &ProbeTone::GenerateThunk, 0, 0);
    if (id < 0)
        return false;
    m_streamId.store(id);
    if (m_dsp != nullptr)
        m_dsp->SetProbeRunning(true);
    return true;
}

bool ProbeTone::Stop()
{
    if (m_dsp != nullptr)
        m_dsp->SetProbeRunning(false);
    const int32_t id = m_streamId.exchange(-1);
    if (id < 0)
        return false;
    m_mixer.RemoveStream(id);
    return true;
}

int32_t ProbeTone::Generate(uint8_t *out, int32_t size)
{
    if (!Running() || size > kFifoBytes || out == nullptr)
        return 0;
    for (int32_t i = 0; i < size; ++i) {
        const double phase = static_cast<double>(i + m_counter) * 2.0 * std::numbers::pi *
                             kFrequency / 8000.0;
        const double sample = std::clamp(std::sin(phase) * kLevel, -1.0, 1.0);
        out[i] = LinearToAlaw(static_cast<int16_t>(sample * 32767.0));
    }
    // The phase repeats every 80 samples: the counter stays small.
    m_counter = (m_counter + std::max(size, 0)) % 80;
    return std::max(size, 0);
}

int ProbeTone::GenerateThunk(PlayStateRequest *request)
{
    if (request == nullptr)
        return 0;
    ProbeTone *probe = Probes().Find(request->user);
    if (probe == nullptr)
        return 0;
    return probe->Generate(reinterpret_cast<uint8_t *>(request->buffer), request->size);
}

} // namespace voxtrel::audio

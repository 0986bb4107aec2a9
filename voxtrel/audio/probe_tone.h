#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/api/voxtrel.h"

namespace voxtrel {
class DspChannel;
}

namespace voxtrel::audio {

class PlayMixer;

// The quiet continuous 300 Hz tone of the remote-hook check, made on the
// mixer's play thread from a 256-byte stream FIFO.
class ProbeTone {
public:
    static constexpr int32_t kFifoBytes = 256;
    static constexpr double kFrequency = 300.0;
    static constexpr double kLevel = 0.1;

    ProbeTone(PlayMixer &mixer, DspChannel *dsp);
    ~ProbeTone();
    ProbeTone(const ProbeTone &) = delete;
    ProbeTone &operator=(const ProbeTone &) = delete;

    // False when it runs already or the mixer refused the stream.
    bool Start();
    // True when it was running.
    bool Stop();
    bool Running() const { return m_streamId.load() >= 0; }
    // Fills size bytes from the counter on; 0 when not running or over 256.
    int32_t Generate(uint8_t *out, int32_t size);

private:
    static int GenerateThunk(PlayStateRequest *request);

    PlayMixer &m_mixer;
    DspChannel *m_dsp;
    std::atomic<int32_t> m_streamId{-1};
    int32_t m_counter = 0;
    uint8_t m_buffer[kFifoBytes] = {};
    int32_t m_handle;
};

} // namespace voxtrel::audio

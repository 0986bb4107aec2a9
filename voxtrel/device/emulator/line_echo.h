#pragma once

#include <cstdint>
#include <vector>

namespace voxtrel::device {

// How the line sends back what a box plays to it: an impulse response in
// samples (its leading zeros are the delay) and a level in dB on top of it.
struct EchoResponse {
    std::vector<double> impulse;
    double levelDb = 0.0;
};

// What one box played to the line, by sample number on the clock (8 per ms),
// and its echo in what the box records.
class LineEcho {
public:
    // `count` A-law samples played to the line from sample `first` on.
    void Played(int64_t first, const uint8_t *alaw, int count);
    // Adds the echo of the played samples to `count` recorded A-law samples
    // from sample `first` on; nothing without an impulse response.
    void AddTo(const EchoResponse &response, int64_t first, int count, uint8_t *alaw) const;

private:
    static constexpr int64_t kKept = 8192;
    int16_t PlayedAt(int64_t sample) const;

    std::vector<int16_t> m_played = std::vector<int16_t>(kKept, 0);
    // One past the last sample written; older ones beyond kKept are gone.
    int64_t m_end = 0;
};

} // namespace voxtrel::device

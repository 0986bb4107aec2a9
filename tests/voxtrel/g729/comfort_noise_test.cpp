// Discontinuous transmission on speech with pauses in low noise, through the entries.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using namespace voxtrel;
using namespace voxtrel::g729_oracle;

constexpr double NoiseDbm0 = -50.0;

// Mean power of the samples in [from, to) in dB; the 1e-9 keeps the logarithm finite on all-zero
// spans.
double LevelDb(const std::vector<int16_t> &signal, size_t from, size_t to)
{
    double energy = 0;
    for (size_t i = from; i < to; ++i)
        energy += static_cast<double>(signal[i]) * signal[i];
    return 10.0 * std::log10(energy / static_cast<double>(to - from) + 1e-9);
}

TEST(G729ComfortNoise, PausesBecomeSilenceFramesDecodedAsNoiseOfTheirLevel)
{
    ASSERT_FALSE(MinuteOfSpeech().empty()) << "espeak-ng or sox missing";
    std::vector<bool> speaking;
    // Six segments of 100 speech frames and 200 pause frames, 1800 frames in all, with noise seed
    // 73.
    const std::vector<int16_t> signal = SpeechWithPauses(6, NoiseDbm0, 73, speaking);

    G729EncoderIo create{};
    const int16_t on = 1;
    // A flag of 1 turns on voice activity detection, so pauses may be sent as descriptions or not
    // sent at all.
    std::memcpy(&create, &on, sizeof on);
    ASSERT_EQ(G729EncoderOp(nullptr, G729Create, &create, nullptr), 0);
    void *encoder = create.output;
    std::vector<Frame> frames;
    int descriptions = 0;
    int untransmitted = 0;
    int wordFrames = 0;
    int wordSpeechFrames = 0;
    int lateFrames = 0;
    int lateSilentFrames = 0;
    for (size_t frame = 0; frame < speaking.size(); ++frame) {
        uint8_t bytes[10];
        G729EncoderIo io{signal.data() + frame * 80, bytes, -1, -1};
        ASSERT_EQ(G729EncoderOp(encoder, G729OneFrame, &io, nullptr), 0);
        // Exactly three combinations are allowed: 10 bytes of speech (type 1), a 2-byte silence
        // description (type 2), or nothing (type 0).
        ASSERT_TRUE((io.byteCount == 10 && io.frameType == 1) || (io.byteCount == 2 && io.frameType == 2)
                    || (io.byteCount == 0 && io.frameType == 0));
        descriptions += io.frameType == 2 ? 1 : 0;
        untransmitted += io.frameType == 0 ? 1 : 0;
        // Within each 300-frame segment, frames 0 to 99 are speech and frames 100 to 299 are
        // pause.
        const size_t inSegment = frame % 300;
        // Frames 10 to 89 leave out word onsets and ends, and pause frames from 130 leave out the
        // hangover after the words.
        if (speaking[frame] && inSegment >= 10 && inSegment < 90) {
            ++wordFrames;
            wordSpeechFrames += io.frameType == 1 ? 1 : 0;
        } else if (!speaking[frame] && inSegment >= 130) {
            ++lateFrames;
            lateSilentFrames += io.frameType != 1 ? 1 : 0;
        }
        // Only byteCount bytes are kept, so untransmitted frames become empty Frame records.
        frames.push_back({std::vector<uint8_t>(bytes, bytes + io.byteCount), false});
    }
    G729EncoderOp(encoder, G729Free, nullptr, nullptr);

    const std::vector<int16_t> ours = OurDecode(frames);
    const std::vector<int16_t> theirs = BcgDecode(frames);
    // Pause levels after the words' tails, compared with the input's noise.
    double inputLevel = 0;
    double ourLevel = 0;
    double theirLevel = 0;
    for (int pause = 0; pause < 6; ++pause) {
        // Frames 140 to 299 of each segment; for pause 0 that is samples 11200 to 24000.
        const size_t from = static_cast<size_t>(pause * 300 + 140) * 80;
        const size_t to = static_cast<size_t>(pause * 300 + 300) * 80;
        inputLevel += LevelDb(signal, from, to) / 6;
        ourLevel += LevelDb(ours, from, to) / 6;
        theirLevel += LevelDb(theirs, from, to) / 6;
    }
    // bcg729 encodes the same signal with its own detector, and our decoder must then render
    // bcg729's pauses at the right level too.
    const std::vector<Frame> bcgFrames = BcgEncode(signal, true);
    const std::vector<int16_t> oursOfTheirs = OurDecode(bcgFrames);
    double ourLevelOfTheirs = 0;
    for (int pause = 0; pause < 6; ++pause) {
        const size_t from = static_cast<size_t>(pause * 300 + 140) * 80;
        const size_t to = static_cast<size_t>(pause * 300 + 300) * 80;
        ourLevelOfTheirs += LevelDb(oursOfTheirs, from, to) / 6;
    }
    int agreeing = 0;
    for (size_t frame = 0; frame < frames.size(); ++frame)
        agreeing += (frames[frame].bytes.size() == 10) == (bcgFrames[frame].bytes.size() == 10);
    std::printf("speech in words %d of %d frames; silent late in pauses %d of %d; %d silence "
                "descriptions, %d untransmitted; pause level input %.1f dB, decoded by ours "
                "%.1f dB, by bcg729 %.1f dB; bcg729's frames decoded by ours %.1f dB; frame types "
                "agreeing with bcg729's %.1f%%\n",
                wordSpeechFrames, wordFrames, lateSilentFrames, lateFrames, descriptions,
                untransmitted, inputLevel, ourLevel, theirLevel, ourLevelOfTheirs,
                100.0 * agreeing / static_cast<double>(frames.size()));
    EXPECT_GE(wordSpeechFrames, wordFrames * 85 / 100);
    EXPECT_GE(lateSilentFrames, lateFrames * 95 / 100);
    // More than six descriptions means at least one on average for each of the six pauses.
    EXPECT_GT(descriptions, 6);
    // After a description, most pause frames should go untransmitted, so these must outnumber the
    // descriptions.
    EXPECT_GT(untransmitted, descriptions);
    // All three pause levels must stay within 3 dB of the input's noise level.
    EXPECT_NEAR(ourLevel, inputLevel, 3.0);
    EXPECT_NEAR(theirLevel, inputLevel, 3.0);
    EXPECT_NEAR(ourLevelOfTheirs, inputLevel, 3.0);
}

} // namespace

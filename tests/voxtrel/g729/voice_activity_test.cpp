// The activity detector on speech with pauses in low noise.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace voxtrel;
using namespace voxtrel::g729_oracle;

TEST(G729VoiceActivity, WordsStayActiveAndPausesGoQuietAfterTheHangover)
{
    ASSERT_FALSE(MinuteOfSpeech().empty()) << "espeak-ng or sox missing";
    std::vector<bool> speaking;
    const std::vector<int16_t> signal = SpeechWithPauses(8, -50.0, 72, speaking);
    std::vector<bool> active;
    OurEncode(signal, &active);
    ASSERT_EQ(active.size(), speaking.size());

    int wordFramesActive = 0;
    int wordFrames = 0;
    int pauseFramesQuiet = 0;
    int pauseFrames = 0;
    for (size_t frame = 0; frame < active.size(); ++frame) {
        const size_t inSegment = frame % 300;
        if (speaking[frame] && inSegment >= 10 && inSegment < 90) {
            // espeak-ng leaves gaps between words; the middle of each second is spoken.
            ++wordFrames;
            wordFramesActive += active[frame] ? 1 : 0;
        } else if (!speaking[frame] && inSegment >= 130) {
            // Three tenths of a second after the words end, past any hangover.
            ++pauseFrames;
            pauseFramesQuiet += active[frame] ? 0 : 1;
        }
    }
    // bcg729's detector, independent of ours: its speech frames are its active ones.
    const std::vector<Frame> theirs = BcgEncode(signal, true);
    int agreeing = 0;
    for (size_t frame = 0; frame < active.size(); ++frame)
        agreeing += active[frame] == (theirs[frame].bytes.size() == 10) ? 1 : 0;
    std::printf("active in words %d of %d frames, inactive in pauses %d of %d frames; "
                "decisions agreeing with bcg729's %.1f%%\n",
                wordFramesActive, wordFrames, pauseFramesQuiet, pauseFrames,
                100.0 * agreeing / static_cast<double>(active.size()));
    // espeak-ng leaves short gaps inside and between words.
    EXPECT_GE(wordFramesActive, wordFrames * 85 / 100);
    EXPECT_GE(pauseFramesQuiet, pauseFrames * 95 / 100);
    EXPECT_GE(agreeing, static_cast<int>(active.size()) * 9 / 10);
}

} // namespace

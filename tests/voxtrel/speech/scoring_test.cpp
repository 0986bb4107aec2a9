/*
 * Checks the scorer's integer pieces against plain reference computations. LogAdd is compared with
 * the exact log-domain sum, NameLattice with a brute-force Viterbi over every reading sequence,
 * RankEntries with a fixed list of scores, and DecideRecognition with hand-built rankings.
 * ChainScore and BestOverEverySequence form the reference. The second walks every combination of
 * readings like an odometer, joins each combination into one chain of models and scores that chain
 * with the first. Because the lattice results must match exactly, a path that cannot fit in the
 * frames has to give kUnreachable on both sides.
 */
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "voxtrel/dsp/speech/entry_ranking.h"
#include "voxtrel/dsp/speech/log_add.h"
#include "voxtrel/dsp/speech/name_lattice.h"
#include "voxtrel/dsp/speech/recognition_decision.h"

namespace {

using voxtrel::speech::CharacterReadings;
using voxtrel::speech::FrameScoreTable;
using voxtrel::speech::kUnreachable;
using voxtrel::speech::LogAdd;
using voxtrel::speech::NameLattice;
using voxtrel::speech::RankEntries;
using voxtrel::speech::SyllableModels;

TEST(SpeechLogAddTest, FollowsTheExactSumWithinOneUnitOverTheWholeRange)
{
    // The bases cover zero, mid-range values and both ends of int32, so that both base - d and the
    // sum are tested near overflow. INT32_MIN + 700 leaves room for base - 640.
    for (const int32_t base : {0, -5000, -8388608, 8388608, INT32_MAX - 64, INT32_MIN + 700}) {
        for (int32_t d = 0; d <= 640; ++d) {
            // Scores are natural logs scaled by 64, so the exact sum is the larger value plus
            // 64*ln(1+e^(-d/64)). For example, d = 0 adds about 44.4.
            const double exact = 64.0 * std::log1p(std::exp(-d / 64.0));
            const int32_t sum = LogAdd(base, base - d);
            // This guards bases whose exact sum, up to about 44 above the base, could pass
            // INT32_MAX.
            if (base > INT32_MAX - 64)
                continue; // saturates rather than wraps
            EXPECT_NEAR(sum - static_cast<double>(base), exact, 1.1) << "d=" << d;
            // The order of the arguments must not change the result.
            EXPECT_EQ(LogAdd(base - d, base), sum);
        }
    }
    // Two maximal inputs stay at INT32_MAX instead of wrapping.
    EXPECT_EQ(LogAdd(INT32_MAX, INT32_MAX), INT32_MAX);
    // At a gap of 641 the correction is 64*ln(1+e^(-10.02)), about 0.003, which rounds away to
    // leave the larger input.
    EXPECT_EQ(LogAdd(1000, 1000 - 641), 1000);
    // The gap here exceeds the int32 range, so computing the difference must not overflow, and the
    // smaller term adds nothing.
    EXPECT_EQ(LogAdd(INT32_MIN, INT32_MAX), INT32_MAX);
}

// Plain Viterbi on one chain of models: stay or move on, best of the last two at the end.
int32_t ChainScore(const std::vector<int16_t> &chain, const FrameScoreTable &table)
{
    const size_t count = chain.size();
    // Entry s holds the best score of a path ending in model s at the previous frame, with
    // INT64_MIN marking no path. The 64-bit width keeps a sum of many int32 frame scores from
    // overflowing.
    std::vector<int64_t> previous(count, INT64_MIN);
    // Every path starts in the first model at frame 0.
    previous[0] = table.At(chain[0], 0);
    for (int frame = 1; frame < table.Frames(); ++frame) {
        std::vector<int64_t> current(count, INT64_MIN);
        for (size_t s = 0; s < count; ++s) {
            // A model is entered only from itself (stay) or from the one before it (move on); no
            // model is skipped.
            const int64_t best = std::max(previous[s], s > 0 ? previous[s - 1] : INT64_MIN);
            if (best != INT64_MIN)
                current[s] = best + table.At(chain[s], frame);
        }
        previous = current;
    }
    // A path may end in the last or the second-to-last model. So a chain of 6 models needs at
    // least 5 frames, enough to reach index 4.
    const int64_t best = std::max(previous[count - 1], count > 1 ? previous[count - 2] : INT64_MIN);
    return best == INT64_MIN ? kUnreachable : static_cast<int32_t>(best);
}

int32_t BestOverEverySequence(const std::vector<CharacterReadings> &characters,
                              const FrameScoreTable &table)
{
    int32_t best = kUnreachable;
    // choice[c] is the reading used for character c. Every character needs at least one reading.
    std::vector<size_t> choice(characters.size(), 0);
    while (true) {
        std::vector<int16_t> chain;
        for (size_t c = 0; c < characters.size(); ++c)
            chain.insert(chain.end(), characters[c][choice[c]].begin(),
                         characters[c][choice[c]].end());
        best = std::max(best, ChainScore(chain, table));
        size_t c = 0;
        // The first digit is bumped, and each wrap to zero carries into the next character. Two
        // characters with 2 and 3 readings therefore give 6 chains.
        while (c < characters.size() && ++choice[c] == characters[c].size())
            choice[c++] = 0;
        // A carry past the last character means every combination has been scored.
        if (c == characters.size())
            return best;
    }
}

TEST(SpeechLatticeTest, EqualsAPlainSearchOverEveryReadingSequence)
{
    std::mt19937 random(54);
    constexpr int kModels = 10;
    for (int round = 0; round < 60; ++round) {
        // Few frames in some rounds, so that long entries cannot be reached.
        const int frames = 8 + static_cast<int>(random() % 40);
        FrameScoreTable table(kModels, frames);
        for (int m = 0; m < kModels; ++m) {
            for (int f = 0; f < frames; ++f)
                table.Set(m, f, -static_cast<int32_t>(random() % 3000));
        }
        // Each round has 1 to 4 characters, each with 1 to 4 readings of randomly chosen models.
        std::vector<CharacterReadings> characters(1 + random() % 4);
        for (CharacterReadings &readings : characters) {
            readings.resize(1 + random() % 4);
            for (SyllableModels &models : readings) {
                for (int16_t &model : models)
                    model = static_cast<int16_t>(random() % kModels);
            }
        }
        EXPECT_EQ(NameLattice(characters).Score(table), BestOverEverySequence(characters, table))
            << "round " << round << ", frames " << frames;
    }
}

TEST(SpeechLatticeTest, RefusesModelsOutsideTheTableAndKeepsEightCharactersOfFourReadings)
{
    FrameScoreTable table(2, 400);
    // Asking for 400 frames gives a table capped at kMaxScoredFrames.
    EXPECT_EQ(table.Frames(), voxtrel::speech::kMaxScoredFrames);
    for (int f = 0; f < table.Frames(); ++f) {
        table.Set(0, f, INT32_MIN);
        table.Set(1, f, INT32_MAX);
    }
    // Model 2 is outside this two-model table, so the entry scores kUnreachable.
    EXPECT_EQ(NameLattice({{SyllableModels{0, 0, 0, 0, 0, 2}}}).Score(table), kUnreachable);
    EXPECT_TRUE(NameLattice({}).Empty());

    // Ten characters of six readings: the ninth and tenth, and readings 5 and 6 (the only
    // good ones), are left out; every frame at the floor keeps the sum inside 32 bits.
    const SyllableModels low{0, 0, 0, 0, 0, 0};
    const SyllableModels high{1, 1, 1, 1, 1, 1};
    const std::vector<CharacterReadings> characters(10, {low, low, low, low, high, high});
    EXPECT_EQ(NameLattice(characters).Score(table),
              -voxtrel::speech::kFrameScoreLimit * table.Frames());
}

TEST(SpeechRankingTest, KeepsTheEightBestWithTiesToTheLowerIndex)
{
    const std::vector<int32_t> scores{-500, -100, -300, -100, -900, -300, -50,
                                      -700, -100, -800, -600, -950};
    const auto ranking = RankEntries(scores, 7);
    // The three entries tied at -100 (indices 1, 3 and 8) keep their index order.
    EXPECT_EQ(ranking.order, (std::vector<int>{6, 1, 3, 8, 2, 5, 0, 10}));
    // (-50 - (-100 * 3) / 3) / 7 = 50 / 7
    EXPECT_EQ(ranking.score, 7);
    EXPECT_EQ(RankEntries(scores, 0).score, 0);
    // With every entry unreachable, the score is 0 and the order still starts at index 0.
    EXPECT_EQ(RankEntries(std::vector<int32_t>(10, kUnreachable), 20).score, 0);
    EXPECT_EQ(RankEntries(std::vector<int32_t>(10, kUnreachable), 20).order.front(), 0);
}

} // namespace

namespace {

using voxtrel::speech::DecideRecognition;
using voxtrel::speech::EntryRanking;

TEST(SpeechDecisionTest, AcceptsOnTheBetterFileThresholdAndFillers)
{
    const EntryRanking none;
    // Each ranking is an order of entry indices followed by a score.
    const EntryRanking nameFirst{{1, 5, 0}, 60};
    const EntryRanking fillerFirst{{4, 1, 0}, 80};
    struct Case {
        const char *what;
        EntryRanking first;
        EntryRanking second;
        int names;
        bool accepted;
        int best;
    };
    const Case cases[] = {
        {"name above the threshold", nameFirst, none, 3, true, 1},
        {"the second file alone", none, nameFirst, 3, true, 1},
        {"a filler among three names", fillerFirst, nameFirst, 3, false, 4},
        {"a filler below ten names counts", nameFirst, fillerFirst, 3, false, 4},
        {"ten names accept on the score", fillerFirst, none, 10, true, 4},
        {"below the threshold", EntryRanking{{1, 2, 3}, 49}, none, 3, false, 1},
        {"no file scored", none, none, 3, false, -1},
    };
    for (const Case &c : cases) {
        // The threshold is 50, and c.names is the length of the name list.
        const auto decision = DecideRecognition(c.first, c.second, c.names, 50);
        EXPECT_EQ(decision.accepted, c.accepted) << c.what;
        EXPECT_EQ(decision.order.empty() ? -1 : decision.order.front(), c.best) << c.what;
    }
}

} // namespace

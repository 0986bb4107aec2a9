/*
 * Ranks entry scores and measures how clearly the best stands out. Indexes are partially sorted so
 * that only the top kRankedEntries are put in order. The best score minus the mean of places two
 * to four is then divided by the frame count.
 */
#include "voxtrel/dsp/speech/entry_ranking.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace voxtrel::speech {

EntryRanking RankEntries(const std::vector<int32_t> &scores, int frames)
{
    EntryRanking ranking;
    std::vector<int> indexes(scores.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    const size_t kept = std::min<size_t>(indexes.size(), kRankedEntries);
    std::partial_sort(indexes.begin(), indexes.begin() + static_cast<std::ptrdiff_t>(kept),
                      indexes.end(), [&scores](int left, int right) {
                          const int32_t a = scores[static_cast<size_t>(left)];
                          const int32_t b = scores[static_cast<size_t>(right)];
                          // Equal scores keep the lower index first, so the order is
                          // deterministic.
                          return a != b ? a > b : left < right;
                      });
    indexes.resize(kept);
    ranking.order = indexes;
    // With no frames, fewer than four ranked entries or an unreachable best, the score stays 0.
    if (frames <= 0 || kept < 4 || scores[static_cast<size_t>(indexes[0])] == INT32_MIN)
        return ranking;
    auto at = [&](size_t place) {
        return static_cast<int64_t>(scores[static_cast<size_t>(indexes[place])]);
    };
    // Example: scores 1000, 700, 600 and 500 over 100 frames give a mean of 600, a margin of 400
    // and a score of 4.
    const int64_t margin = at(0) - (at(1) + at(2) + at(3)) / 3;
    const int64_t perFrame = margin / frames;
    ranking.score = static_cast<int32_t>(std::clamp<int64_t>(perFrame, INT32_MIN, INT32_MAX));
    return ranking;
}

} // namespace voxtrel::speech

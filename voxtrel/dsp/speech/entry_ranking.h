#pragma once

#include <cstdint>
#include <vector>

namespace voxtrel::speech {

inline constexpr int kRankedEntries = 8;

struct EntryRanking {
    // Entry indexes, best first; at most kRankedEntries.
    std::vector<int> order;
    // (best - mean of the next three) / frames, in 1/64 nat a frame; 0 without frames.
    int32_t score = 0;
};

// The best entries in descending score order, ties to the lower index, and the margin of
// the best over the next three.
EntryRanking RankEntries(const std::vector<int32_t> &scores, int frames);

} // namespace voxtrel::speech

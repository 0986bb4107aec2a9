#pragma once

#include <cstdint>
#include <vector>

#include "voxtrel/dsp/speech/entry_ranking.h"

namespace voxtrel::speech {

struct RecognitionDecision {
    bool accepted = false;
    // The ranking of the model file that scored higher (the first on a tie).
    std::vector<int> order;
    int32_t score = 0;
};

// Accepts when the higher of the two files' scores reaches the threshold and, with nine
// names or fewer, the best entry is a name rather than a filler (entries from `nameCount`
// on are fillers). A file that could not score gives an empty ranking of score 0.
RecognitionDecision DecideRecognition(const EntryRanking &first, const EntryRanking &second,
                                      int nameCount, int threshold);

} // namespace voxtrel::speech

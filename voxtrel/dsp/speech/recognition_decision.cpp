/*
 * Picks the higher-scoring of two model files' rankings, then applies the threshold and the
 * name-or-filler test.
 */
#include "voxtrel/dsp/speech/recognition_decision.h"

namespace voxtrel::speech {

namespace {

// More names than this are accepted on the score alone.
constexpr int kNamesAcceptedOnScore = 9;

} // namespace

RecognitionDecision DecideRecognition(const EntryRanking &first, const EntryRanking &second,
                                      int nameCount, int threshold)
{
    // An empty first ranking always yields to the second; on equal scores the first is kept.
    const EntryRanking &better =
        second.score > first.score || first.order.empty() ? second : first;
    RecognitionDecision decision;
    decision.order = better.order;
    decision.score = better.order.empty() ? 0 : better.score;
    if (decision.order.empty() || decision.score < threshold)
        return decision;
    // Example: with 5 names and a best entry of 6, a filler won and nothing is accepted. With 12
    // names, any best entry above the threshold is accepted.
    decision.accepted = nameCount > kNamesAcceptedOnScore || decision.order.front() < nameCount;
    return decision;
}

} // namespace voxtrel::speech

/*
 * Runs one capture on the scoring worker. It copies the entries and threshold under the lock,
 * scores without the lock, and then publishes only if the generation still matches.
 */
#include "voxtrel/dsp/speech/entry_scoring.h"
#include "voxtrel/dsp/speech/recognition_decision.h"
#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_recognizer.h"

namespace voxtrel::speech {

namespace {

EntryRanking RankUtterance(const SpeechModel &model, std::span<const int16_t> samples,
                           const std::vector<std::string> &entries)
{
    // The frames are empty when the capture gives fewer than kMinimumFrames frames.
    return ScoreEntries(model, ComputeFeatures(samples, model).frames, entries);
}

} // namespace

void SpeechRecognizer::Recognize(SpeechCaptureJob &job)
{
    std::vector<std::string> entries;
    int nameCount = 0;
    int threshold = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_started || job.generation != m_generation)
            return;
        entries = SpeechEntries(m_names);
        nameCount = static_cast<int>(m_names.size());
        threshold = m_threshold;
    }
    // The models stay while the worker runs: Start and Stop end it before changing them.
    const EntryRanking first = RankUtterance(*m_firstModel, job.samples, entries);
    const EntryRanking second =
        m_secondModel ? RankUtterance(*m_secondModel, job.samples, entries) : EntryRanking{};
    const RecognitionDecision decision = DecideRecognition(first, second, nameCount, threshold);

    std::string word;
    WordHandler handler;
    {
        std::lock_guard lock(m_lock);
        // Too short to score: dropped, the last order stays.
        if (!m_started || job.generation != m_generation || decision.order.empty())
            return;
        SetResultsLocked(decision.order);
        // The order is kept even when it is rejected. A leading entry at or past nameCount is a
        // filler and posts no word.
        if (!decision.accepted || decision.order.front() >= nameCount)
            return;
        // Copied under the lock because m_names may change once the lock is released.
        word = m_names[static_cast<size_t>(decision.order.front())];
        handler = m_wordHandler;
    }
    // Called after the lock is released, so the handler may call the recogniser's locking methods.
    if (handler)
        handler(word);
}

} // namespace voxtrel::speech

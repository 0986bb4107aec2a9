/*
 * Turns entry text into model chains and scores every entry. EntryReadings maps GB2312 byte pairs
 * through the model's lexicon to six-model chains, one chain per reading. ScoreEntries builds the
 * frame score table once and runs each entry's NameLattice over it. It then hands the scores and
 * the table's frame count to RankEntries.
 */
#include "voxtrel/dsp/speech/entry_scoring.h"

#include "voxtrel/dsp/speech/frame_scores.h"

namespace voxtrel::speech {

std::vector<CharacterReadings> EntryReadings(const SpeechModel &model, const std::string &gbk)
{
    // Only the bytes of double-byte characters count, as when the names were checked.
    std::string wide;
    for (const char byte : gbk) {
        if (static_cast<uint8_t>(byte) >= 0x80)
            wide.push_back(byte);
    }
    std::vector<CharacterReadings> characters;
    // Bytes are paired in order after filtering, so an odd trailing byte is dropped. Characters
    // whose lookup gives no reading are skipped and do not count toward the limit.
    for (size_t at = 0; at + 1 < wide.size() && characters.size() < kMaxCharactersPerEntry;
         at += 2) {
        const auto first = static_cast<uint8_t>(wide[at]);
        const auto second = static_cast<uint8_t>(wide[at + 1]);
        CharacterReadings readings;
        for (const int code : model.CharacterSyllables(first, second)) {
            // Only the first kMaxAlternatives syllables of a character are kept.
            if (readings.size() == kMaxAlternatives)
                break;
            const auto models = model.SyllableModels(code);
            SyllableModels chain{};
            for (size_t i = 0; i < chain.size(); ++i)
                chain[i] = static_cast<int16_t>(models[i]);
            readings.push_back(chain);
        }
        if (!readings.empty())
            characters.push_back(std::move(readings));
    }
    return characters;
}

EntryRanking ScoreEntries(const SpeechModel &model, std::span<const FeatureVector> frames,
                          const std::vector<std::string> &entries)
{
    // Without frames no table is built, and the ranking is empty with score 0.
    if (frames.empty())
        return {};
    const FrameScoreTable table = ComputeFrameScores(model, frames);
    std::vector<int32_t> scores;
    scores.reserve(entries.size());
    for (const std::string &entry : entries)
        scores.push_back(NameLattice(EntryReadings(model, entry)).Score(table));
    return RankEntries(scores, table.Frames());
}

} // namespace voxtrel::speech

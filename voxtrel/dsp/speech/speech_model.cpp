/*
 * Turns the model file's bytes into little-endian 16-bit words and checks them once in Read, then
 * serves each table as a span into those words at offsets fixed by model_layout.h. A character
 * reaches its models in two steps. LexiconIndex maps a GB2312 byte pair to a lexicon slot whose
 * word is a plain syllable code or a list code, and a plain code divided by 4 selects a row of
 * model indexes. Component, SyllableModels, Filter and CosineRow take their indexes unchecked and
 * rely on what Valid has checked.
 */
#include "voxtrel/dsp/speech/speech_model.h"

namespace voxtrel::speech {

namespace {

constexpr int kFirstLow = 0xB0;
constexpr int kFirstHigh = 0xF7;
constexpr int kSecondLow = 0xA1;
constexpr int kSecondHigh = 0xFE;
constexpr int kRowLength = kSecondHigh - kSecondLow + 1;

} // namespace

int LexiconIndex(uint8_t first, uint8_t second)
{
    if (first < kFirstLow || first > kFirstHigh || second < kSecondLow || second > kSecondHigh)
        return 0;
    // Row-major over 94 second bytes and 1-based: B0 A1 gives 1, B0 FE gives 94 and B1 A1 gives
    // 95.
    return (first - kFirstLow) * kRowLength + (second - kSecondLow) + 1;
}

std::optional<SpeechModel> SpeechModel::Read(std::span<const uint8_t> bytes)
{
    if (bytes.size() > static_cast<size_t>(kModelFileMaxBytes)
        || bytes.size() < static_cast<size_t>(kFileWords) * 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    std::vector<int16_t> words(bytes.size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    SpeechModel model(std::move(words));
    if (!model.Valid())
        return std::nullopt;
    return model;
}

bool SpeechModel::ValidPlainCode(int code) const
{
    if (code < 0 || code >= kPlainCodeLimit)
        return false;
    // Four consecutive codes share one row, so code 9 reads row 2.
    const int start = kLexiconStart + kSyllableModelsStart + (code / 4) * kModelsPerSyllable;
    for (int i = 0; i < kModelsPerSyllable; ++i) {
        const int index = m_words[start + i];
        if (index < 0 || index >= kModelCount)
            return false;
    }
    return true;
}

bool SpeechModel::ValidCode(int code) const
{
    if (code < kFirstListCode)
        return ValidPlainCode(code);
    if (code - kFirstListCode >= kListCount)
        return false;
    const int start = kLexiconStart + kAlternativesStart + kAlternativeWords * (code - kFirstListCode);
    for (int i = 0; i < kAlternativeWords; ++i) {
        const int alternative = m_words[start + i];
        // A list ends at -1 and must hold at least one code before it. A full list with no -1 is
        // refused after the loop.
        if (alternative == -1)
            return i > 0;
        if (!ValidPlainCode(alternative))
            return false;
    }
    return false;
}

bool SpeechModel::Valid() const
{
    if (m_words[0] != kModelFileMark || m_words[kTablesStart] != kTablesMark)
        return false;
    // Slot 0 is what LexiconIndex returns outside the lexicon, and CharacterSyllables never reads
    // it, so only 1..kLexiconCharacters are checked.
    for (int index = 1; index <= kLexiconCharacters; ++index) {
        if (!ValidCode(m_words[kLexiconStart + index]))
            return false;
    }
    for (int i = 0; i < kMelFilterCount; ++i) {
        // Each filter's offset sits in an even slot at the tables' start. Its two header words
        // (first bin, weight count) and its weights must end before kMelFiltersEnd, and its bins
        // must lie inside the spectrum.
        const int offset = m_words[kTablesStart + 2 * i];
        if (offset < kTablesMark || offset + 2 > kMelFiltersEnd)
            return false;
        const int firstBin = m_words[kTablesStart + offset];
        const int count = m_words[kTablesStart + offset + 1];
        if (firstBin < 0 || count < 1 || firstBin + count > kSpectrumBins
            || offset + 2 + count > kMelFiltersEnd)
            return false;
    }
    // Covers 2 * kSwapCount words from the first swap table's start. FixedFft256 indexes its frame
    // arrays by these words without checks.
    for (int i = 0; i < 2 * kSwapCount; ++i) {
        const int position = m_words[kTablesStart + kSwapFirstStart + i];
        if (position < 0 || position >= kFrameLength)
            return false;
    }
    return true;
}

GaussianComponent SpeechModel::Component(int model, int component) const
{
    const int16_t *start = m_words.data() + kModelsStart + model * kModelWords
        + component * kComponentWords;
    // A component is a constant word, then kFeatureCount means, then kFeatureCount weights. The
    // model and component indexes are not checked here.
    return {start[0], {start + 1, kFeatureCount}, {start + 1 + kFeatureCount, kFeatureCount}};
}

std::vector<int> SpeechModel::CharacterSyllables(uint8_t first, uint8_t second) const
{
    const int index = LexiconIndex(first, second);
    if (index == 0)
        return {};
    const int code = m_words[kLexiconStart + index];
    if (code < kFirstListCode)
        return {code};
    std::vector<int> codes;
    const int start = kLexiconStart + kAlternativesStart + kAlternativeWords * (code - kFirstListCode);
    for (int i = 0; i < kAlternativeWords && m_words[start + i] != -1; ++i)
        codes.push_back(m_words[start + i]);
    return codes;
}

std::array<int, kModelsPerSyllable> SpeechModel::SyllableModels(int code) const
{
    std::array<int, kModelsPerSyllable> models{};
    const int start = kLexiconStart + kSyllableModelsStart + (code / 4) * kModelsPerSyllable;
    for (int i = 0; i < kModelsPerSyllable; ++i)
        models[i] = m_words[start + i];
    return models;
}

MelFilter SpeechModel::Filter(int index) const
{
    const int offset = m_words[kTablesStart + 2 * index];
    const int16_t *start = m_words.data() + kTablesStart + offset;
    return {start[0], {start + 2, static_cast<size_t>(start[1])}};
}

std::span<const int16_t> SpeechModel::CosineRow(int row) const
{
    return Tables(kCosineStart + row * kMelFilterCount, kMelFilterCount);
}

std::span<const int16_t> SpeechModel::Tables(int offset, int count) const
{
    return {m_words.data() + kTablesStart + offset, static_cast<size_t>(count)};
}

} // namespace voxtrel::speech

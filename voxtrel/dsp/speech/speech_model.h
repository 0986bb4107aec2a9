#pragma once

// A checked speech model file (layout in model_layout.h). Read refuses a file whose
// mark, size (whole words), codes, lists, model indexes, filters or swaps are out of place,
// so every accessor below can be used without further checks.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "voxtrel/dsp/speech/model_layout.h"

namespace voxtrel::speech {

struct MelFilter {
    int firstBin = 0;
    std::span<const int16_t> weights;
};

struct GaussianComponent {
    int16_t constant = 0;
    std::span<const int16_t> means;
    std::span<const int16_t> weights;
};

class SpeechModel {
public:
    // The whole file's bytes; nothing when it breaks the layout.
    static std::optional<SpeechModel> Read(std::span<const uint8_t> bytes);

    // Component k (0..2) of model m (0..357).
    GaussianComponent Component(int model, int component) const;

    // Up to 3 plain syllable codes of a GB2312 character; empty for bytes outside the
    // lexicon.
    std::vector<int> CharacterSyllables(uint8_t first, uint8_t second) const;
    // The 6 model indexes of a plain code returned above.
    std::array<int, kModelsPerSyllable> SyllableModels(int code) const;

    MelFilter Filter(int index) const;
    std::span<const int16_t> Window() const { return Tables(kWindowStart, kFrameLength); }
    // Row j (cepstrum j + 1) of the cosine transform, 24 weights.
    std::span<const int16_t> CosineRow(int row) const;
    std::span<const int16_t> Lifter() const { return Tables(kLifterStart, kCepstrumCount); }
    std::span<const int16_t> Twiddles() const { return Tables(kTwiddleStart, kTwiddleCount); }
    std::span<const int16_t> SwapFirst() const { return Tables(kSwapFirstStart, kSwapCount); }
    std::span<const int16_t> SwapSecond() const { return Tables(kSwapSecondStart, kSwapCount); }

    // The words as read (the file may be longer than the layout).
    const std::vector<int16_t> &Words() const { return m_words; }

private:
    explicit SpeechModel(std::vector<int16_t> words) : m_words(std::move(words)) {}
    std::span<const int16_t> Tables(int offset, int count) const;
    bool Valid() const;
    bool ValidCode(int code) const;
    bool ValidPlainCode(int code) const;

    std::vector<int16_t> m_words;
};

// GB2312 character index in the lexicon (1..6768), or 0 outside.
int LexiconIndex(uint8_t first, uint8_t second);

} // namespace voxtrel::speech

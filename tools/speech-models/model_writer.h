#pragma once

// Writes speech model files: a new file holds the mark, the feature tables and a
// lexicon whose every character and model index is valid, ready for trained models.

#include <cstdint>
#include <vector>

#include "voxtrel/dsp/speech/model_layout.h"

namespace speechmodels {

using ModelWords = std::vector<int16_t>;

// A valid file: every character is syllable code 0 and every syllable uses model 0.
ModelWords NewModelFile();

// The little-endian bytes of the words.
std::vector<uint8_t> ModelBytes(const ModelWords &words);

// Index in the file of lexicon word i and of table word F[i].
inline int LexiconWord(int index) { return voxtrel::speech::kLexiconStart + index; }
inline int TableWord(int index) { return voxtrel::speech::kTablesStart + index; }
inline int ModelWord(int model, int component, int offset)
{
    using namespace voxtrel::speech;
    return kModelsStart + model * kModelWords + component * kComponentWords + offset;
}
inline int SyllableModelWord(int code, int state)
{
    using namespace voxtrel::speech;
    return kLexiconStart + kSyllableModelsStart + (code / 4) * kModelsPerSyllable + state;
}
inline int AlternativeWord(int list, int position)
{
    using namespace voxtrel::speech;
    return kLexiconStart + kAlternativesStart + kAlternativeWords * list + position;
}

} // namespace speechmodels

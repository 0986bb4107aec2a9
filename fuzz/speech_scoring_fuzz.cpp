// Model files that pass the reader but hold extreme Gaussians (constants, means and
// weights at the 16-bit limits and anything between), with syllables on arbitrary models,
// scored against arbitrary audio and arbitrary features: no overflow, no read outside.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/speech-models/model_writer.h"
#include "voxtrel/dsp/speech/entry_scoring.h"
#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_names.h"

namespace {

using namespace voxtrel::speech;

constexpr size_t kAudioLimit = 8000;
constexpr size_t kFeatureFrameLimit = 16;

int16_t ExtremeValue(voxtrel::fuzz::FuzzInput &input)
{
    const uint32_t pick = input.Number(1);
    switch (pick % 5) {
    case 0: return INT16_MIN;
    case 1: return INT16_MAX;
    case 2: return static_cast<int16_t>(pick >= 128 ? 1 : -1);
    default: return static_cast<int16_t>(input.Number(2));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const speechmodels::ModelWords base = speechmodels::NewModelFile();
    voxtrel::fuzz::FuzzInput input(data, size);
    speechmodels::ModelWords words = base;
    // A pattern of 64 values repeated over every component word.
    int16_t pattern[64];
    for (int16_t &value : pattern)
        value = ExtremeValue(input);
    for (int model = 0; model < kModelCount; ++model) {
        for (int component = 0; component < kComponentCount; ++component) {
            for (int offset = 0; offset < kComponentWords; ++offset)
                words[static_cast<size_t>(speechmodels::ModelWord(model, component, offset))] =
                    pattern[(model * 7 + component * 3 + offset) % 64];
        }
    }
    // Syllable code 0 on six arbitrary models.
    for (int state = 0; state < kModelsPerSyllable; ++state)
        words[static_cast<size_t>(speechmodels::SyllableModelWord(0, state))] =
            static_cast<int16_t>(input.Number(2) % kModelCount);
    const std::vector<uint8_t> bytes = speechmodels::ModelBytes(words);
    const std::optional<SpeechModel> model = SpeechModel::Read(bytes);
    if (!model)
        return 0;

    const std::vector<std::string> entries = SpeechEntries({"\xD5\xC5\xCE\xB0", "\xC0\xEE"});
    // A second of audio at most keeps each run short under the sanitizers.
    const size_t left = std::min<size_t>(input.Left() / 2, kAudioLimit);
    std::vector<int16_t> samples(left);
    const uint8_t *rest = input.Take(left * 2);
    for (size_t i = 0; i < left; ++i)
        samples[i] = static_cast<int16_t>(rest[2 * i] | (rest[2 * i + 1] << 8));
    // The same values once as audio and once as features.
    ScoreEntries(*model, ComputeFeatures(samples, *model).frames, entries);
    std::vector<FeatureVector> frames(std::min<size_t>(samples.size() / kFeatureCount, kFeatureFrameLimit));
    for (size_t frame = 0; frame < frames.size(); ++frame) {
        for (int k = 0; k < kFeatureCount; ++k)
            frames[frame][static_cast<size_t>(k)] = samples[frame * kFeatureCount + static_cast<size_t>(k)];
    }
    ScoreEntries(*model, frames, entries);
    return 0;
}

// The speech model reader on arbitrary bytes; a file it accepts must serve every lookup and
// the feature steps on its tables without reading outside them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_model.h"

using namespace voxtrel::speech;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto model = SpeechModel::Read({data, size});
    if (!model)
        return 0;
    for (int first = 0xB0; first <= 0xF7; ++first) {
        for (int second = 0xA1; second <= 0xFE; ++second) {
            for (int code : model->CharacterSyllables(static_cast<uint8_t>(first), static_cast<uint8_t>(second))) {
                for (int index : model->SyllableModels(code))
                    (void)model->Component(index, kComponentCount - 1);
            }
        }
    }
    std::vector<int16_t> samples(kFrameLength + 7 * kFrameStep);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<int16_t>((n * 7919) % 20000 - 10000);
    (void)ComputeFeatures(samples, *model);
    return 0;
}

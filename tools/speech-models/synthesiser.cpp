/*
 * Speaks pinyin through espeak-ng in synchronous mode and resamples the result to 8000 samples per
 * second. The constructor initialises the library and registers CollectSamples. Speak then passes
 * its own vector as user data, so every chunk lands there before espeak_Synth returns. A positive
 * m_rate records successful initialisation; it gates Speak and the final espeak_Terminate.
 */
#include "tools/speech-models/synthesiser.h"

#include <espeak-ng/speak_lib.h>

#include "voxtrel/codecs/resampler.h"

namespace speechmodels {

namespace {

constexpr int kOutputRate = 8000;

// Appends each chunk to the vector given as user data and skips calls without samples. Returning 0
// lets synthesis continue.
int CollectSamples(short *samples, int count, espeak_EVENT *events)
{
    auto *collected = static_cast<std::vector<int16_t> *>(events->user_data);
    if (samples != nullptr && collected != nullptr)
        collected->insert(collected->end(), samples, samples + count);
    return 0;
}

} // namespace

Synthesiser::Synthesiser()
{
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_DONT_EXIT);
    // On failure m_rate stays 0, so Ready is false and Speak returns empty.
    if (rate <= 0)
        return;
    espeak_SetSynthCallback(CollectSamples);
    m_rate = rate;
}

Synthesiser::~Synthesiser()
{
    if (m_rate > 0)
        espeak_Terminate();
}

std::vector<int16_t> Synthesiser::Speak(const std::string &pinyin, const VoiceVariant &variant)
{
    if (m_rate <= 0 || espeak_SetVoiceByName(variant.voice.c_str()) != EE_OK)
        return {};
    espeak_SetParameter(espeakRATE, variant.rate, 0);
    espeak_SetParameter(espeakPITCH, variant.pitch, 0);
    std::vector<int16_t> spoken;
    // The length counts the terminating zero; &spoken reaches CollectSamples as the events' user
    // data.
    if (espeak_Synth(pinyin.c_str(), pinyin.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                     nullptr, &spoken) != EE_OK)
        return {};
    voxtrel::Resampler resampler(static_cast<uint32_t>(m_rate), kOutputRate, 1);
    std::vector<int16_t> output;
    resampler.Process(spoken.data(), spoken.size(), output);
    // The filter's tail: push silence through.
    const std::vector<int16_t> tail(static_cast<size_t>(m_rate / 20), 0);
    resampler.Process(tail.data(), tail.size(), output);
    return output;
}

} // namespace speechmodels

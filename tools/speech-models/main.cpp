// Makes the speech recogniser's model files M_Rom.bin (male voices) and F_Rom.bin (female
// voices) in the given folder: every GB2312 first-level character gets its pinyin from
// ICU, and every syllable's six models (initial and final, three states each) are fitted
// to espeak-ng speech of that syllable, analysed by the recogniser's own features.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/speech-models/model_trainer.h"
#include "tools/speech-models/model_writer.h"
#include "tools/speech-models/pinyin_readings.h"
#include "tools/speech-models/state_alignment.h"
#include "tools/speech-models/synthesiser.h"
#include "voxtrel/dsp/speech/speech_features.h"
#include "voxtrel/dsp/speech/speech_model.h"

namespace {

using namespace speechmodels;
using namespace voxtrel::speech;

// Models per initial and per final. A syllable's words hold kStates models for its initial, then
// kStates for its final.
constexpr int kStates = 3;
// The number of noise samples Padded puts before and after each syllable.
constexpr int kPaddingSamples = 2400;
constexpr int kAlignmentRounds = 3;
// Training also hears each syllable in white noise this far below the speech.
constexpr double kNoiseSnrDb[] = {30.0, 20.0, 10.0};
// Samples above this magnitude count as speech when WithNoise measures the level.
constexpr int kLoudSample = 300;

struct Inventory {
    std::map<std::string, int> syllableSlots;
    std::map<std::string, int> units; // initials and finals, three models each
};

int Code(const Inventory &inventory, const CharacterReading &reading)
{
    // Tones 1 to 4 become 0 to 3, and any other tone shares 0. For example, slot 5 with tone 3
    // gives 5 * 4 + 2 = 22.
    const int tone = reading.tone >= 1 && reading.tone <= 4 ? reading.tone - 1 : 0;
    return inventory.syllableSlots.at(reading.syllable) * 4 + tone;
}

// The lexicon and each syllable's model indexes; false when the inventory does not fit.
bool WriteLexicon(const std::vector<CharacterReading> &readings, Inventory &inventory,
                  ModelWords &words)
{
    for (const CharacterReading &reading : readings) {
        // emplace ignores repeats, so each syllable and each unit enters once. The i- and f-
        // prefixes keep an initial apart from a final spelled the same way.
        inventory.syllableSlots.emplace(reading.syllable, 0);
        inventory.units.emplace("i-" + SyllableInitial(reading.syllable), 0);
        inventory.units.emplace("f-" + SyllableFinal(reading.syllable), 0);
    }
    int next = 0;
    // Numbers follow the maps' sorted key order, so the same readings always give the same slots
    // and units.
    for (auto &[name, slot] : inventory.syllableSlots)
        slot = next++;
    next = 0;
    for (auto &[name, unit] : inventory.units)
        unit = next++;
    // Checked after numbering, so main can still report both counts when they do not fit.
    if (static_cast<int>(inventory.syllableSlots.size()) > kSyllableSlots
        || static_cast<int>(inventory.units.size()) * kStates > kModelCount)
        return false;
    for (const auto &[syllable, slot] : inventory.syllableSlots) {
        const int initial = inventory.units.at("i-" + SyllableInitial(syllable));
        const int final = inventory.units.at("f-" + SyllableFinal(syllable));
        // State s of unit u is model u * 3 + s. The syllable's positions 0 to 2 take its initial's
        // models, and positions 3 to 5 take its final's.
        for (int state = 0; state < kStates; ++state) {
            words[SyllableModelWord(slot * 4, state)] = static_cast<int16_t>(initial * kStates + state);
            words[SyllableModelWord(slot * 4, kStates + state)] = static_cast<int16_t>(final * kStates + state);
        }
    }
    // Each character's lexicon entry is the code of its reading.
    for (const CharacterReading &reading : readings)
        words[LexiconWord(LexiconIndex(reading.first, reading.second))] = static_cast<int16_t>(Code(inventory, reading));
    return true;
}

// Quiet noise around the syllable, for the endpoints' noise floor.
std::vector<int16_t> Padded(const std::vector<int16_t> &spoken, uint32_t &seed)
{
    std::vector<int16_t> padded;
    auto noise = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // A linear congruential step. seed >> 28 is 0 to 15, so the padding stays within -8 to
            // 7, and the seed carries on into the next call.
            seed = seed * 1664525u + 1013904223u;
            padded.push_back(static_cast<int16_t>(static_cast<int>(seed >> 28) - 8));
        }
    };
    noise(kPaddingSamples);
    padded.insert(padded.end(), spoken.begin(), spoken.end());
    noise(kPaddingSamples);
    return padded;
}

// White noise the given number of dB below the speech's level (its louder samples).
std::vector<int16_t> WithNoise(const std::vector<int16_t> &samples, double snrDb, uint32_t &seed)
{
    double power = 0.0;
    size_t loud = 0;
    for (const int16_t sample : samples) {
        if (std::abs(sample) > kLoudSample) {
            power += double(sample) * sample;
            ++loud;
        }
    }
    // seed++ gives each call its own noise sequence.
    std::mt19937 random(seed++);
    const double level = loud > 0 ? std::sqrt(power / double(loud)) : 0.0;
    // The standard deviation is the loud samples' RMS scaled by 10^(-snr/20). A level of 3000 at
    // 20 dB gives 300.
    std::normal_distribution<double> noise(0.0, level * std::pow(10.0, -snrDb / 20.0));
    std::vector<int16_t> noisy(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        noisy[i] = static_cast<int16_t>(
            std::clamp(std::lround(samples[i] + noise(random)), -32768L, 32767L));
    return noisy;
}

bool MakeFile(const std::filesystem::path &path, const std::vector<VoiceVariant> &variants,
              const std::set<std::pair<std::string, int>> &spokenSyllables,
              const Inventory &inventory, const ModelWords &lexicon, Synthesiser &synthesiser)
{
    // This lexicon-only file supplies the syllable model lists and the feature analysis before any
    // model is fitted.
    const std::optional<SpeechModel> tables = SpeechModel::Read(ModelBytes(lexicon));
    if (!tables)
        return false;
    struct Utterance {
        SyllableChain models;
        std::vector<FeatureVector> frames;
    };
    std::vector<Utterance> utterances;
    // Starts at 1 for each file, so both files get the same noise sequence.
    uint32_t seed = 1;
    for (const auto &[syllable, tone] : spokenSyllables) {
        const int slot = inventory.syllableSlots.at(syllable);
        const auto models = tables->SyllableModels(slot * 4);
        for (const VoiceVariant &variant : variants) {
            // The syllable is spoken with its tone number appended, so ma with tone 3 gives ma3.
            const std::vector<int16_t> spoken = synthesiser.Speak(syllable + std::to_string(tone), variant);
            // Any empty synthesis fails the whole file.
            if (spoken.empty())
                return false;
            // Clean, and again with white noise at each training signal-to-noise ratio.
            const std::vector<int16_t> padded = Padded(spoken, seed);
            std::vector<std::vector<int16_t>> conditions{padded};
            for (const double snr : kNoiseSnrDb)
                conditions.push_back(WithNoise(padded, snr, seed));
            for (const std::vector<int16_t> &samples : conditions) {
                SpeechFeatures features = ComputeFeatures(samples, *tables);
                // Utterances with fewer frames than the syllable has models are left out.
                if (features.frames.size() >= static_cast<size_t>(kModelsPerSyllable))
                    utterances.push_back({models, std::move(features.frames)});
            }
        }
    }
    // First each utterance split evenly over the syllable's six states; then a few rounds
    // of Viterbi alignment by the recogniser's own scoring of the models so far.
    ModelWords words = lexicon;
    ModelTrainer trainer;
    // Round 0 uses even splits. Rounds 1 to 3 align against the models written from the round
    // before, so there are four passes in all.
    for (int round = 0; round <= kAlignmentRounds; ++round) {
        std::optional<SpeechModel> current;
        if (round > 0) {
            trainer.Write(words);
            current = SpeechModel::Read(ModelBytes(words));
            if (!current)
                return false;
            // A fresh trainer, so each round fits only its own alignment.
            trainer = ModelTrainer();
        }
        for (const Utterance &utterance : utterances) {
            const std::vector<int> states = current
                ? AlignToStates(*current, utterance.models, utterance.frames)
                : EvenStates(static_cast<int>(utterance.frames.size()));
            // Each frame's state picks one of the utterance's models, and the frame is added to
            // that model's statistics.
            for (size_t t = 0; t < utterance.frames.size(); ++t)
                trainer.Add(utterance.models[static_cast<size_t>(states[t])], utterance.frames[t]);
        }
    }
    // After the loop, the trainer holds the last round's statistics, and these become the file.
    trainer.Write(words);
    const std::vector<uint8_t> bytes = ModelBytes(words);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu utterances, %zu frames\n", path.filename().c_str(), utterances.size(),
                trainer.FrameCount());
    // Returns false when any write to the file failed.
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    const std::vector<CharacterReading> readings = FirstLevelReadings();
    // An empty list means ICU gave no pinyin readings.
    if (readings.empty()) {
        std::fprintf(stderr, "no pinyin from ICU\n");
        return 1;
    }
    Inventory inventory;
    ModelWords lexicon = NewModelFile();
    if (!WriteLexicon(readings, inventory, lexicon)) {
        std::fprintf(stderr, "%zu syllables and %zu units do not fit the layout\n",
                     inventory.syllableSlots.size(), inventory.units.size());
        return 1;
    }
    // Distinct syllable and tone pairs, with the tone as read, so characters that share a reading
    // are spoken only once.
    std::set<std::pair<std::string, int>> spokenSyllables;
    for (const CharacterReading &reading : readings)
        spokenSyllables.emplace(reading.syllable, reading.tone);

    Synthesiser synthesiser;
    if (!synthesiser.Ready()) {
        std::fprintf(stderr, "espeak-ng does not start\n");
        return 1;
    }
    const std::string voice = "cmn-latn-pinyin";
    const std::vector<VoiceVariant> male = {
        {voice, 150, 40}, {voice + "+m3", 190, 55}, {voice + "+m1", 170, 30}};
    const std::vector<VoiceVariant> female = {
        {voice + "+f2", 150, 60}, {voice + "+f4", 190, 70}, {voice + "+f3", 170, 50}};
    std::printf("%zu characters, %zu syllables, %zu spoken forms, %zu units\n", readings.size(),
                inventory.syllableSlots.size(), spokenSyllables.size(), inventory.units.size());
    // The female file is not attempted when the male one fails.
    if (!MakeFile(folder / "M_Rom.bin", male, spokenSyllables, inventory, lexicon, synthesiser)
        || !MakeFile(folder / "F_Rom.bin", female, spokenSyllables, inventory, lexicon, synthesiser)) {
        std::fprintf(stderr, "the model files could not be made\n");
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("made in %.1f s\n", seconds);
    return 0;
}

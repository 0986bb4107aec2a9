#pragma once

// Test material for the converters: wave files made and read by sox and libsndfile, speech
// from espeak-ng at any rate, and signal comparisons.

#include "tests/voxtrel/private_folder.h"
#include "voxtrel/codecs/wave_format.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voxtrel::wave_samples {

// A folder of this process alone for working files, removed when the process ends.
inline std::filesystem::path WorkFolder()
{
    static const line_signals::PrivateFolder folder;
    return folder.Path();
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path &file)
{
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path &file, const std::vector<uint8_t> &bytes)
{
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

inline std::vector<int16_t> ToSamples(const std::vector<uint8_t> &bytes)
{
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

inline std::vector<uint8_t> ToBytes(const std::vector<int16_t> &samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

inline bool Run(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

// A few seconds of espeak-ng speech as raw 16-bit PCM at the rate and channels asked (the
// second channel at half level, a little late); empty when the tools are missing.
inline std::vector<int16_t> Speech(int rate, int channels)
{
    const auto folder = WorkFolder();
    const auto wave = folder / "speech.wav";
    const auto raw = folder / ("speech-" + std::to_string(rate) + "-" + std::to_string(channels)
                               + ".raw");
    if (!std::filesystem::exists(raw)) {
        if (!std::filesystem::exists(wave)
            && !Run("espeak-ng -v en -w '" + wave.string()
                    + "' 'Your order arrived yesterday evening, seven nine four, thank you very "
                      "much for waiting. Members receive points with each purchase.'"))
            return {};
        const std::string remix = channels == 2 ? " remix 1 1v0.5 delay 0 0.003" : "";
        if (!Run("sox -D '" + wave.string() + "' -r " + std::to_string(rate)
                 + " -b 16 -e signed-integer -t raw '" + raw.string() + "'" + remix))
            return {};
    }
    return ToSamples(ReadBytes(raw));
}

// sox's rate change and channel mix of raw 16-bit PCM; empty when sox fails.
inline std::vector<int16_t> SoxConvert(const std::vector<int16_t> &input, int rate, int channels,
                                       int toRate, int toChannels)
{
    const auto folder = WorkFolder();
    const auto in = folder / "sox-in.raw";
    const auto out = folder / "sox-out.raw";
    WriteBytes(in, ToBytes(input));
    if (!Run("sox -D -t raw -r " + std::to_string(rate) + " -c " + std::to_string(channels)
             + " -b 16 -e signed-integer '" + in.string() + "' -t raw -b 16 -e signed-integer -c "
             + std::to_string(toChannels) + " '" + out.string() + "' rate " + std::to_string(toRate)))
        return {};
    return ToSamples(ReadBytes(out));
}

// A wave file of IMA ADPCM blocks: fmt with the samples per block, fact and data.
inline std::vector<uint8_t> ImaWaveFile(const std::vector<uint8_t> &blocks, int rate,
                                        int blockAlign, int samplesPerBlock)
{
    std::vector<uint8_t> file;
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto tag = [&file](const char *text) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(text[i]));
    };
    const uint32_t blockCount = static_cast<uint32_t>(blocks.size() / blockAlign);
    tag("RIFF");
    put(static_cast<uint32_t>(4 + 28 + 12 + 8 + blocks.size()), 4);
    tag("WAVE");
    tag("fmt ");
    put(20, 4);
    put(WaveTagImaAdpcm, 2);
    put(1, 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * blockAlign / samplesPerBlock), 4);
    put(static_cast<uint32_t>(blockAlign), 2);
    put(4, 2);
    put(2, 2);
    put(static_cast<uint32_t>(samplesPerBlock), 2);
    tag("fact");
    put(4, 4);
    put(blockCount * static_cast<uint32_t>(samplesPerBlock), 4);
    tag("data");
    put(static_cast<uint32_t>(blocks.size()), 4);
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

struct WaveData
{
    WaveFormat format;
    std::vector<uint8_t> data;
};

// The fmt record and the data chunk of a wave file.
inline WaveData ReadWaveFile(const std::vector<uint8_t> &file)
{
    WaveData wave;
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &file[at + 4], 4);
        const size_t body = at + 8;
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && body + 16 <= file.size()) {
            std::vector<uint8_t> record(18, 0);
            std::copy_n(file.begin() + static_cast<long>(body), std::min<size_t>(size, 18),
                        record.begin());
            wave.format = ReadWaveFormat(record.data());
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            const size_t end = std::min<size_t>(file.size(), body + size);
            wave.data.assign(file.begin() + static_cast<long>(body),
                             file.begin() + static_cast<long>(end));
        }
        at = body + size + (size & 1);
    }
    return wave;
}

// Reads any wave file that libsndfile knows as 16-bit samples.
inline std::vector<int16_t> SndfileRead(const std::filesystem::path &file)
{
    SF_INFO info{};
    SNDFILE *handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr)
        return {};
    std::vector<int16_t> samples(static_cast<size_t>(info.frames * info.channels));
    samples.resize(static_cast<size_t>(
        sf_read_short(handle, samples.data(), static_cast<sf_count_t>(samples.size()))));
    sf_close(handle);
    return samples;
}

// Writes mono samples as an IMA ADPCM wave file through libsndfile.
inline bool SndfileWriteIma(const std::filesystem::path &file, const std::vector<int16_t> &samples,
                            int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    SNDFILE *handle = sf_open(file.c_str(), SFM_WRITE, &info);
    if (handle == nullptr)
        return false;
    sf_write_short(handle, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(handle);
    return true;
}

// Signal-to-noise ratio in dB of test against reference over their common length, at the
// best lag within ±maxLag samples.
inline double SnrDb(const std::vector<int16_t> &reference, const std::vector<int16_t> &test,
                    int maxLag = 0)
{
    double best = -1000.0;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double signal = 0.0;
        double noise = 0.0;
        for (size_t i = static_cast<size_t>(std::max(0, -lag)); i < reference.size(); ++i) {
            const size_t j = i + static_cast<size_t>(lag);
            if (j >= test.size())
                break;
            signal += double(reference[i]) * reference[i];
            noise += (double(reference[i]) - test[j]) * (double(reference[i]) - test[j]);
        }
        if (signal > 0.0)
            best = std::max(best, 10.0 * std::log10(signal / std::max(noise, 1e-9)));
    }
    return best;
}

} // namespace voxtrel::wave_samples

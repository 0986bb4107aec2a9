#pragma once

// Line signals made by independent generators (spandsp, espeak-ng), for the detector tests
// and benchmarks. Everything goes over the line as A-law, like the box delivers it.

#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/fsk_callerid.h"

#include <spandsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace voxtrel::line_signals {

inline constexpr int SampleRate = 8000;
inline constexpr int LineBlock = 256;
inline constexpr int Keys = 16;
inline const char KeyCharacters[] = "0123456789*#ABCD";

inline std::vector<int16_t> Silence(int samples)
{
    return std::vector<int16_t>(static_cast<size_t>(samples), 0);
}

inline void Append(std::vector<int16_t>& signal, const std::vector<int16_t>& more)
{
    signal.insert(signal.end(), more.begin(), more.end());
}

// Digits from spandsp's generator: level of the low tone in dBm0, twist in dB (high tone
// that much below the low one when positive).
inline std::vector<int16_t> SpandspDtmf(const std::string& digits, int levelDbm0, int twistDb,
                                        int onMs, int offMs)
{
    dtmf_tx_state_t* generator = dtmf_tx_init(nullptr);
    dtmf_tx_set_level(generator, levelDbm0, twistDb);
    dtmf_tx_set_timing(generator, onMs, offMs);
    dtmf_tx_put(generator, digits.c_str(), static_cast<int>(digits.size()));
    std::vector<int16_t> signal;
    int16_t chunk[160];
    for (int made = dtmf_tx(generator, chunk, 160); made > 0;
         made = dtmf_tx(generator, chunk, 160))
        signal.insert(signal.end(), chunk, chunk + made);
    dtmf_tx_free(generator);
    return signal;
}

// Two sines at peak amplitudes given in 16-bit units.
inline std::vector<int16_t> DualTone(double lowHz, double highHz, double lowAmplitude,
                                     double highAmplitude, int samples)
{
    std::vector<int16_t> signal(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double value = lowAmplitude * std::sin(2 * std::numbers::pi * lowHz * t)
            + highAmplitude * std::sin(2 * std::numbers::pi * highHz * t);
        signal[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(value));
    }
    return signal;
}

// Peak amplitude of a sine at the given level (A-law: 0 dBm0 is 3.14 dB below overload).
inline double AmplitudeForDbm0(double levelDbm0)
{
    return 32768.0 * std::pow(10.0, (levelDbm0 - 3.14) / 20.0);
}

// Adds white Gaussian noise at the given level, from spandsp's seeded generator.
inline void AddNoise(std::vector<int16_t>& signal, double noiseDbm0, int seed)
{
    awgn_state_t* noise = awgn_init_dbm0(nullptr, seed, static_cast<float>(noiseDbm0));
    for (int16_t& sample : signal) {
        const int value = sample + awgn(noise);
        sample = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    }
    awgn_free(noise);
}

// The line carries A-law; the detectors get the bytes and value / 32767.
inline std::vector<uint8_t> ToAlaw(const std::vector<int16_t>& signal)
{
    std::vector<uint8_t> bytes(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        bytes[i] = linear_to_alaw(signal[i]);
    return bytes;
}

inline std::vector<float> ToFloats(const std::vector<uint8_t>& alaw)
{
    std::vector<float> floats(alaw.size());
    for (size_t i = 0; i < alaw.size(); ++i)
        floats[i] = AlawToFloat(alaw[i]);
    return floats;
}

inline std::vector<float> LineFloats(const std::vector<int16_t>& signal)
{
    return ToFloats(ToAlaw(signal));
}

// Feeds the detector in line blocks like the DSP channel does; returns every key heard.
inline std::string DetectAll(DtmfDetector &detector, const std::vector<float>& floats)
{
    std::string keys;
    for (size_t start = 0; start < floats.size(); start += LineBlock) {
        const int count = static_cast<int>(std::min<size_t>(LineBlock, floats.size() - start));
        const int found = detector.DetectDtmf(floats.data() + start, count);
        keys.append(detector.DtmfDigits(), static_cast<size_t>(std::min(found, 10)));
    }
    return keys;
}

// Caller-ID FSK (Bell 202) from spandsp: 300 bits of seizure, 180 mark bits, the message
// with its checksum. A message begins with its type byte; spandsp fixes length and checksum.
inline std::vector<int16_t> SpandspCallerId(const std::vector<uint8_t>& message)
{
    adsi_tx_state_t* transmitter = adsi_tx_init(nullptr, ADSI_STANDARD_CLASS);
    adsi_tx_set_preamble(transmitter, 300, 180, 5, 1);
    std::vector<uint8_t> copy = message;
    adsi_tx_put_message(transmitter, copy.data(), static_cast<int>(copy.size()));
    std::vector<int16_t> signal;
    int16_t chunk[160];
    for (int made = adsi_tx(transmitter, chunk, 160); made > 0;
         made = adsi_tx(transmitter, chunk, 160))
        signal.insert(signal.end(), chunk, chunk + made);
    adsi_tx_free(transmitter);
    return signal;
}

inline std::vector<uint8_t> SingleMessage(const std::string& dateTime, const std::string& number)
{
    std::vector<uint8_t> message{0x04, 0x00};
    message.insert(message.end(), dateTime.begin(), dateTime.end());
    message.insert(message.end(), number.begin(), number.end());
    return message;
}

inline std::vector<uint8_t> MultipleMessage(const std::string& dateTime,
                                            const std::string& number)
{
    std::vector<uint8_t> message{0x80, 0x00, 0x01, static_cast<uint8_t>(dateTime.size())};
    message.insert(message.end(), dateTime.begin(), dateTime.end());
    message.push_back(0x02);
    message.push_back(static_cast<uint8_t>(number.size()));
    message.insert(message.end(), number.begin(), number.end());
    return message;
}

// Feeds the demodulator in line blocks; the number of the first message that completes, or
// nothing. The demodulator is reset after a number like the DSP channel does.
inline std::vector<std::string> DemodulateAll(FskDemodulator &demodulator,
                                              const std::vector<uint8_t>& alaw)
{
    const std::vector<float> floats = ToFloats(alaw);
    std::vector<std::string> numbers;
    for (size_t start = 0; start < alaw.size(); start += LineBlock) {
        const int count = static_cast<int>(std::min<size_t>(LineBlock, alaw.size() - start));
        if (demodulator.DemodulateFsk(alaw.data() + start, floats.data() + start, count) > 0) {
            numbers.emplace_back(demodulator.FskNumber());
            demodulator.ResetFskDemodulator();
        }
    }
    return numbers;
}

// Speech from espeak-ng at 8000 samples per second, cached under the given file name.
// Empty when the tools are missing.
inline std::vector<int16_t> Speech(const std::filesystem::path& rawFile, const std::string& voice,
                                   const std::string& text)
{
    if (!std::filesystem::exists(rawFile)) {
        const std::filesystem::path wave = rawFile.string() + ".wav";
        const std::filesystem::path textFile = rawFile.string() + ".txt";
        std::ofstream(textFile) << text;
        const std::string command = "espeak-ng -v " + voice + " -f '" + textFile.string()
            + "' -w '" + wave.string() + "' && sox '" + wave.string()
            + "' -r 8000 -c 1 -b 16 -e signed-integer -t raw '" + rawFile.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    std::ifstream input(rawFile, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(input),
                                  std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

} // namespace voxtrel::line_signals

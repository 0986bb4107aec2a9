#pragma once

// Line signals made by independent generators (spandsp, espeak-ng), for the detector tests
// and benchmarks. Everything goes over the line as A-law, like the box delivers it.

#include "tests/voxtrel/private_folder.h"
#include "voxtrel/codecs/g711.h"
#include "voxtrel/dsp/dtmf.h"
#include "voxtrel/dsp/fsk_callerid.h"

#include <spandsp.h>
#include <unistd.h>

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
#include <random>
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

// A tone from spandsp's generator, on and off in a repeating cadence (offMs 0: steady),
// for the given number of samples. Level of each frequency in dBm0; secondHz 0 for one.
inline std::vector<int16_t> SpandspTone(int firstHz, int secondHz, int levelDbm0, int onMs,
                                        int offMs, int samples)
{
    tone_gen_descriptor_t* descriptor = tone_gen_descriptor_init(
        nullptr, firstHz, levelDbm0, secondHz, levelDbm0, onMs, offMs, 0, 0, offMs > 0);
    tone_gen_state_t* generator = tone_gen_init(nullptr, descriptor);
    std::vector<int16_t> signal(static_cast<size_t>(samples));
    int made = 0;
    while (made < samples) {
        const int step = tone_gen(generator, signal.data() + made, samples - made);
        if (step <= 0)
            break;
        made += step;
    }
    tone_gen_free(generator);
    tone_gen_descriptor_free(descriptor);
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

// The keys spandsp's DTMF receiver reads from A-law bytes (at most 63).
inline std::string SpandspReadDtmf(const std::vector<uint8_t>& alaw)
{
    std::vector<int16_t> linear(alaw.size());
    for (size_t i = 0; i < alaw.size(); ++i)
        linear[i] = alaw_to_linear(alaw[i]);
    dtmf_rx_state_t *receiver = dtmf_rx_init(nullptr, nullptr, nullptr);
    dtmf_rx(receiver, linear.data(), static_cast<int>(linear.size()));
    char digits[64] = {};
    dtmf_rx_get(receiver, digits, 63);
    dtmf_rx_free(receiver);
    return digits;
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

// Speech from espeak-ng at 8000 samples per second, made in a folder of its own that goes
// afterwards. Without dither, the same text always gives the same samples. Empty when the
// tools are missing.
inline std::vector<int16_t> Speech(const std::string& voice, const std::string& text)
{
    const PrivateFolder folder;
    if (folder.Path().empty())
        return {};
    const std::filesystem::path wave = folder.Path() / "speech.wav";
    const std::filesystem::path textFile = folder.Path() / "speech.txt";
    const std::filesystem::path raw = folder.Path() / "speech.raw";
    std::ofstream(textFile) << text;
    const std::string command = "espeak-ng -v " + voice + " -f '" + textFile.string()
        + "' -w '" + wave.string() + "' && sox -D '" + wave.string()
        + "' -r 8000 -c 1 -b 16 -e signed-integer -t raw '" + raw.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream input(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(input),
                                  std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Speech as above, kept in the given file for later runs (benchmarks); made under a name of
// this process and renamed, so that processes making the same file at once leave no half file.
inline std::vector<int16_t> CachedSpeech(const std::filesystem::path& rawFile,
                                         const std::string& voice, const std::string& text)
{
    if (!std::filesystem::exists(rawFile)) {
        const std::vector<int16_t> samples = Speech(voice, text);
        if (samples.empty())
            return {};
        const std::filesystem::path part = rawFile.string() + "." + std::to_string(getpid());
        std::ofstream(part, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * 2));
        std::filesystem::rename(part, rawFile);
        return samples;
    }
    std::ifstream input(rawFile, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(input),
                                  std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Words for random sentences of synthetic speech.
inline const char* const EnglishWords[] = {
    "the", "number", "please", "call", "me", "back", "tomorrow", "morning", "seven",
    "nine", "four", "hello", "this", "is", "about", "your", "order", "which", "arrived",
    "yesterday", "evening", "we", "would", "like", "to", "confirm", "delivery", "address",
    "and", "payment", "thank", "you", "very", "much", "for", "waiting", "our", "shop",
    "opens", "at", "eight", "o'clock", "every", "day", "except", "Sunday", "members",
    "receive", "points", "with", "each", "purchase", "questions", "answered", "quickly",
    "music", "sings", "sweetly", "whistle", "high", "pitch", "eeee", "ooooh", "mmmm",
};
inline const char* const MandarinWords[] = {
    "您好", "这里", "是", "商店", "您的", "订单", "已经", "发货", "请", "明天", "上午",
    "给", "我们", "回", "电话", "谢谢", "耐心", "等待", "会员", "每次", "购物", "都",
    "可以", "得到", "积分", "号码", "地址", "确认", "付款", "下午", "八点", "开门",
    "星期天", "休息", "问题", "很快", "回答", "音乐", "唱歌", "喂", "嗯", "啊", "哦",
};

// An espeak-ng voice with the words it speaks and how its sentences are written.
struct SpeechVoice
{
    const char* name;
    const char* const* words;
    size_t count;
    const char* pause;
    const char* stop;
};

inline SpeechVoice EnglishVoice(const char* name)
{
    return {name, EnglishWords, std::size(EnglishWords), " ", ". "};
}

inline SpeechVoice MandarinVoice(const char* name)
{
    return {name, MandarinWords, std::size(MandarinWords), "", "。"};
}

// At least the given length of espeak-ng speech: pieces of 250 random words, the voices in
// turn. With a folder name, the pieces are kept in that folder under the temp folder for later
// runs (benchmarks). Shorter when the tools are missing.
inline std::vector<int16_t> SpeechOfLength(const std::vector<SpeechVoice>& voices, int seconds,
                                           const std::string& cacheFolderName = {})
{
    std::filesystem::path folder;
    if (!cacheFolderName.empty()) {
        folder = std::filesystem::temp_directory_path() / cacheFolderName;
        std::filesystem::create_directories(folder);
    }
    std::vector<int16_t> all;
    std::mt19937 random(42);
    for (size_t piece = 0; all.size() < static_cast<size_t>(seconds) * SampleRate; ++piece) {
        const SpeechVoice& voice = voices[piece % voices.size()];
        std::string text;
        for (int word = 0; word < 250; ++word) {
            text += voice.words[random() % voice.count];
            text += word % 12 == 11 ? voice.stop : voice.pause;
        }
        const auto samples = folder.empty()
            ? Speech(voice.name, text)
            : CachedSpeech(folder / ("piece" + std::to_string(piece) + ".raw"), voice.name, text);
        if (samples.empty())
            break;
        Append(all, samples);
    }
    return all;
}

} // namespace voxtrel::line_signals

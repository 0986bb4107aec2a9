/*
 * Test material shared by the G.729 suites. MinuteOfSpeech synthesises a speech signal once per
 * process, and SpeechWithPauses builds noisy speech-and-pause material from it. Encoder wrappers
 * for our coder and for bcg729 turn samples into lists of Frame records. EraseAtRandom can mark
 * some of those frames lost, and the decoder wrappers turn the frames back into samples. The SNR
 * and share helpers then compare the signals frame by frame. Each wrapper creates and discards its
 * own coder state, so runs do not influence one another.
 */
#pragma once

// Test material for the G.729 suites: a minute of espeak-ng speech and bcg729, the
// independent coder the results are checked against.

#include "tests/voxtrel/line_signals.h"
#include "voxtrel/codecs/g729/bit_packing.h"
#include "voxtrel/codecs/g729/codec_entries.h"
#include "voxtrel/codecs/g729/decoder.h"
#include "voxtrel/codecs/g729/encoder.h"

extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace voxtrel::g729_oracle {

// 80 samples are 10 ms at 8 kHz; every wrapper and measure below steps in these units.
inline constexpr int FrameSamples = 80;
// The coder's look-ahead: decoded speech comes out this many samples after the input.
inline constexpr int CodecDelay = 40;

// The bytes hold 10 for a speech frame, 2 for a silence description or none for an untransmitted
// frame; erased marks a lost frame whatever its bytes hold.
struct Frame
{
    std::vector<uint8_t> bytes;
    bool erased = false;
};

// Half a minute of Mandarin (spoken from pinyin) and half a minute of English, 8 kHz,
// cut to whole frames. Empty when espeak-ng or sox is missing.
inline const std::vector<int16_t> &MinuteOfSpeech()
{
    // A function-local static initialised by a lambda, so the synthesis runs only on the first
    // call and later calls return the same vector.
    static const std::vector<int16_t> speech = [] {
        const std::string mandarin =
            "ni3 hao3, huan1 ying2 guang1 lin2 ben3 dian4. jin1 tian1 you3 xin1 dao4 de5 "
            "shui3 guo3 he2 shu1 cai4, jia4 ge2 hen3 pian2 yi5. qing3 wen4 nin2 xu1 yao4 "
            "shen2 me5? wo3 men5 de5 dian4 hua4 hao4 ma3 shi4 yi1 san1 ba1, ling2 qi1 jiu3 "
            "wu3, si4 er4 liu4 yi1. hui4 yuan2 ka3 ke3 yi3 ji1 fen1, mei3 xiao1 fei4 yi1 "
            "bai3 yuan2 song4 shi2 fen1. xie4 xie4 nin2 de5 zhi1 chi2, huan1 ying2 zai4 lai2. "
            "ming2 tian1 shang4 wu3 ba1 dian3 kai1 men2, wan3 shang4 jiu3 dian3 guan1 men2. "
            "zhou1 mo4 you3 da3 zhe2 huo2 dong4, qing3 zhu4 yi4 duan3 xin4 tong1 zhi1.";
        const std::string english =
            "Hello, thank you for calling our shop. Your order arrived yesterday evening and "
            "is ready for collection. We open at eight o'clock every morning except Sunday. "
            "Members receive points with each purchase, ten points for every hundred spent. "
            "Please call us back on one three eight, zero seven nine five, four two six one. "
            "The new season's fruit and vegetables are in, at very good prices this week. "
            "If you have any questions about delivery or payment, we will answer quickly.";
        std::vector<int16_t> all;
        // Up to three passes of the text are appended until 30 seconds are reached, and the result
        // is then cut to exactly that length; empty synthesis leaves it empty.
        const int half = 30 * line_signals::SampleRate;
        for (int round = 0; round < 3 && all.size() < static_cast<size_t>(half); ++round)
            line_signals::Append(all, line_signals::Speech("cmn-latn-pinyin", mandarin));
        all.resize(std::min(all.size(), static_cast<size_t>(half)));
        std::vector<int16_t> second;
        for (int round = 0; round < 3 && second.size() < static_cast<size_t>(half); ++round)
            line_signals::Append(second,
                                 line_signals::Speech("en", english));
        second.resize(std::min(second.size(), static_cast<size_t>(half)));
        line_signals::Append(all, second);
        // Cut down to whole frames; for example 239,990 + 240,000 = 479,990 samples become
        // 479,920, and the trailing 70 samples are dropped.
        all.resize(all.size() / FrameSamples * FrameSamples);
        return all;
    }();
    return speech;
}

// Seconds of the minute of speech, each followed by two seconds of pause, all in white noise
// at noiseDbm0; speaking marks each frame that holds speech.
inline std::vector<int16_t> SpeechWithPauses(int seconds, double noiseDbm0, int seed,
                                             std::vector<bool> &speaking)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    std::vector<int16_t> signal;
    for (int second = 0; second < seconds; ++second) {
        // Each segment takes one second from the speech, starting at second 2, 5, 8 and so on; six
        // segments therefore need 18 seconds of speech.
        const auto from = speech.begin() + (2 + second * 3) * 8000;
        signal.insert(signal.end(), from, from + 8000);
        // 8000 samples are 100 frames and 16000 are 200, so each segment spans 300 frames and
        // speaking stays aligned with the signal frame by frame.
        speaking.insert(speaking.end(), 100, true);
        signal.insert(signal.end(), 16000, 0);
        speaking.insert(speaking.end(), 200, false);
    }
    // The noise is added over the speech as well as the pauses, so the pauses are never digital
    // silence.
    line_signals::AddNoise(signal, noiseDbm0, seed);
    return signal;
}

inline std::vector<Frame> BcgEncode(const std::vector<int16_t> &speech, bool voiceActivity)
{
    // With voiceActivity set, bcg729 may emit 2-byte or empty frames in place of 10-byte ones, and
    // the Frame lengths vary.
    bcg729EncoderChannelContextStruct *encoder = initBcg729EncoderChannel(voiceActivity);
    std::vector<Frame> frames;
    for (size_t start = 0; start + FrameSamples <= speech.size(); start += FrameSamples) {
        uint8_t bytes[10] = {};
        // bcg729 writes the frame length here; a partial last frame of speech is never encoded,
        // because the loop needs a full 80 samples.
        uint8_t length = 0;
        bcg729Encoder(encoder, speech.data() + start, bytes, &length);
        frames.push_back({std::vector<uint8_t>(bytes, bytes + length), false});
    }
    closeBcg729EncoderChannel(encoder);
    return frames;
}

// Our encoder's speech frames, packed; the activity detector's decisions go to activity
// when given.
inline std::vector<Frame> OurEncode(const std::vector<int16_t> &speech,
                                    std::vector<bool> *activity = nullptr)
{
    g729::EncoderState encoder;
    g729::ResetEncoder(encoder);
    std::vector<Frame> frames;
    // Counter passed to EncodeFrame, advanced with NextFrameCount, so the first frame gets 1 and
    // the count goes from 32767 to 256.
    int16_t count = 0;
    for (size_t start = 0; start + FrameSamples <= speech.size(); start += FrameSamples) {
        g729::Word16 parameters[g729::SpeechParameterCount];
        count = g729::NextFrameCount(count);
        const g729::EncodedFrame frame = g729::EncodeFrame(encoder, speech.data() + start, count,
                                                           false, parameters);
        if (activity != nullptr)
            activity->push_back(frame.active);
        uint8_t bytes[g729::MaximumFrameBytes];
        // This count is local to the loop body and hides the frame counter above; it holds the
        // packed byte length returned by PackFrame.
        const int count = g729::PackFrame(g729::SpeechFrame, parameters, bytes);
        frames.push_back({std::vector<uint8_t>(bytes, bytes + count), false});
    }
    return frames;
}

inline double IdenticalBitstreamShare(const std::vector<Frame> &a, const std::vector<Frame> &b)
{
    size_t same = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        same += a[i].bytes == b[i].bytes ? 1 : 0;
    // The share is taken over a's length, so frames beyond b's end count as differing; an empty a
    // gives 0.
    return a.empty() ? 0.0 : static_cast<double>(same) / static_cast<double>(a.size());
}

// Marks about share of the frames erased, the same ones for every run.
inline void EraseAtRandom(std::vector<Frame> &frames, double share, unsigned seed)
{
    // A fixed seed gives the same erasure pattern for every run and for both decoders fed the same
    // frames.
    std::mt19937 random(seed);
    std::bernoulli_distribution lose(share);
    for (Frame &frame : frames)
        frame.erased = lose(random);
}

inline std::vector<int16_t> BcgDecode(const std::vector<Frame> &frames)
{
    bcg729DecoderChannelContextStruct *decoder = initBcg729DecoderChannel();
    std::vector<int16_t> samples(frames.size() * FrameSamples);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &frame = frames[i];
        const auto length = static_cast<uint8_t>(frame.bytes.size());
        // bcg729 takes an untransmitted frame as an erased one and makes comfort noise.
        const bool erased = frame.erased || length == 0;
        bcg729Decoder(decoder, frame.bytes.data(), length, erased, length == 2, 0,
                      samples.data() + i * FrameSamples);
    }
    closeBcg729DecoderChannel(decoder);
    return samples;
}

inline std::vector<int16_t> OurDecode(const std::vector<Frame> &frames)
{
    g729::DecoderState decoder;
    g729::ResetDecoder(decoder);
    std::vector<int16_t> samples(frames.size() * FrameSamples);
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame &frame = frames[i];
        // Our decoder gets the raw byte count and the erased flag, and decides itself how to treat
        // 0, 2 or 10 bytes.
        g729::DecodeFrame(decoder, frame.bytes.data(), static_cast<int32_t>(frame.bytes.size()),
                          frame.erased, samples.data() + i * FrameSamples);
    }
    return samples;
}

// Signal-to-noise ratio of test against reference over the whole signal, in dB.
inline double SnrDb(const std::vector<int16_t> &reference, const std::vector<int16_t> &test)
{
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        signal += static_cast<double>(reference[i]) * reference[i];
        const double difference = static_cast<double>(reference[i]) - test[i];
        noise += difference * difference;
    }
    // Identical signals would divide by zero; 200 dB stands in as a finite ceiling.
    if (noise == 0)
        return 200.0;
    return 10.0 * std::log10(signal / noise);
}

// Mean of the per-frame SNRs, each limited to [-10, 35] dB, over frames with signal.
inline double SegmentalSnrDb(const std::vector<int16_t> &reference,
                             const std::vector<int16_t> &test)
{
    double total = 0;
    int frames = 0;
    for (size_t start = 0; start + FrameSamples <= reference.size(); start += FrameSamples) {
        double signal = 0;
        double noise = 0;
        for (size_t i = start; i < start + FrameSamples; ++i) {
            signal += static_cast<double>(reference[i]) * reference[i];
            const double difference = static_cast<double>(reference[i]) - test[i];
            noise += difference * difference;
        }
        // Frames with mean power under 100, an RMS below 10, are left out, so pauses do not pull
        // the mean down.
        if (signal < FrameSamples * 100.0)
            continue;
        // A frame decoded exactly scores the 35 dB ceiling instead of infinity.
        const double snr = noise == 0 ? 35.0 : 10.0 * std::log10(signal / noise);
        total += std::clamp(snr, -10.0, 35.0);
        ++frames;
    }
    return frames == 0 ? 0.0 : total / frames;
}

// Segmental SNR of decoded speech against the coder's input, the codec delay taken out.
inline double CodingSegmentalSnrDb(const std::vector<int16_t> &input,
                                   const std::vector<int16_t> &decoded)
{
    // The last 40 input samples and the first 40 decoded ones are dropped, so input sample n is
    // compared with decoded sample n + 40.
    const std::vector<int16_t> reference(input.begin(), input.end() - CodecDelay);
    const std::vector<int16_t> delayed(decoded.begin() + CodecDelay, decoded.end());
    return SegmentalSnrDb(reference, delayed);
}

inline double IdenticalFrameShare(const std::vector<int16_t> &a, const std::vector<int16_t> &b)
{
    int same = 0;
    // Only whole frames of a are compared, and b must be at least as long.
    const size_t frames = a.size() / FrameSamples;
    for (size_t f = 0; f < frames; ++f) {
        same += std::equal(a.begin() + f * FrameSamples, a.begin() + (f + 1) * FrameSamples,
                           b.begin() + f * FrameSamples)
            ? 1 : 0;
    }
    return frames == 0 ? 0.0 : static_cast<double>(same) / frames;
}

} // namespace voxtrel::g729_oracle

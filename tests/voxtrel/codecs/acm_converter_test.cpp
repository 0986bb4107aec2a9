// The format converter: its steps through 16-bit PCM at 8000 Hz, its refusals, and its
// output against sox and libsndfile.

#include "tests/voxtrel/codecs/wave_samples.h"
#include "voxtrel/codecs/acm_converter.h"
#include "voxtrel/codecs/g711.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace voxtrel;
namespace ws = voxtrel::wave_samples;

// blockAlign is worked out as bits × channels / 8 unless given. IMA formats pass it, because their
// block size (256 here) does not follow from 4 bits per sample.
WaveFormat Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                  uint16_t blockAlign = 0)
{
    WaveFormat format;
    format.formatTag = tag;
    format.channels = channels;
    format.samplesPerSecond = rate;
    format.bitsPerSample = bits;
    format.blockAlign = blockAlign != 0 ? blockAlign : static_cast<uint16_t>(bits * channels / 8);
    format.averageBytesPerSecond = rate * format.blockAlign;
    return format;
}

const WaveFormat kAlaw = Format(WaveTagAlaw, 1, 8000, 8);
const WaveFormat kPcm8k = PcmFormat(8000, 1);
const WaveFormat kIma = Format(WaveTagImaAdpcm, 1, 8000, 4, 256);

// Converts in one call, or in the given pieces, and returns all output.
std::vector<uint8_t> ConvertAll(const WaveFormat &from, const WaveFormat &to,
                                const std::vector<uint8_t> &input,
                                const std::vector<size_t> &pieces = {})
{
    // Open must return 1, which means a conversion is needed. Pieces are taken in order, each
    // clamped to the input that is left, and once they run out the rest goes in one call. Whatever
    // Convert reports as ready is drained with Fetch, which must return 1. There is no call after
    // the last Convert, so any output the converter still holds is not collected.
    AcmConverter converter;
    EXPECT_EQ(converter.Open(from, to), 1);
    std::vector<uint8_t> output;
    size_t at = 0;
    for (size_t i = 0; at < input.size(); ++i) {
        const size_t piece = i < pieces.size() ? std::min(pieces[i], input.size() - at)
                                               : input.size() - at;
        const int32_t made = converter.Convert(input.data() + at, static_cast<int32_t>(piece));
        at += piece;
        if (made > 0) {
            std::vector<uint8_t> part(static_cast<size_t>(made));
            EXPECT_EQ(converter.Fetch(part.data(), made), 1);
            output.insert(output.end(), part.begin(), part.end());
        }
    }
    return output;
}

std::vector<int16_t> DecodeAlaw(const std::vector<uint8_t> &alaw)
{
    std::vector<int16_t> samples(alaw.size());
    AlawBufferToLinear(alaw.data(), static_cast<int32_t>(alaw.size()), samples.data());
    return samples;
}

TEST(AcmConverter, SameFormatsNeedNoConversion)
{
    AcmConverter converter;
    WaveFormat other = kAlaw;
    // The formats differ only in averageBytesPerSecond, so Open reports 0 and no conversion.
    // Convert then returns -1 for data and 0 for an empty call, and Fetch has nothing to give.
    other.averageBytesPerSecond = 1234; // not compared
    EXPECT_EQ(converter.Open(kAlaw, other), 0);
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(converter.Convert(data, 4), -1);
    EXPECT_EQ(converter.Convert(data, 0), 0);
    uint8_t out[4];
    EXPECT_EQ(converter.Fetch(out, 4), 0);
}

TEST(AcmConverter, StereoToMonoCarriesAnOddByte)
{
    const WaveFormat stereo = PcmFormat(8000, 2);
    AcmConverter converter;
    // Each output byte is the mean of a frame: (1000 + 3000) / 2 = 2000 and (-2000 - 4000) / 2 =
    // -3000. The first 5 bytes hold one whole 4-byte frame plus one byte, which is kept until the
    // next 3 bytes complete the second frame. Each Convert reports 1 byte ready.
    ASSERT_EQ(converter.Open(stereo, kAlaw), 1);
    // Two frames: (1000, 3000) and (-2000, -4000); the first call ends one byte into the second.
    const std::vector<int16_t> frames = {1000, 3000, -2000, -4000};
    const std::vector<uint8_t> bytes = ws::ToBytes(frames);
    ASSERT_EQ(converter.Convert(bytes.data(), 5), 1);
    uint8_t out[4] = {};
    ASSERT_EQ(converter.Fetch(out, 4), 1);
    EXPECT_EQ(out[0], LinearToAlaw(2000));
    ASSERT_EQ(converter.Convert(bytes.data() + 5, 3), 1);
    ASSERT_EQ(converter.Fetch(out, 4), 1);
    EXPECT_EQ(out[0], LinearToAlaw(-3000));
    // A null buffer or a zero length fetches nothing and returns 0.
    EXPECT_EQ(converter.Fetch(nullptr, 4), 0);
    EXPECT_EQ(converter.Fetch(out, 0), 0);
}

TEST(AcmConverter, RefusesFormatsItCannotConvert)
{
    const std::vector<uint8_t> data(1024, 0x40);
    struct Case
    {
        const char *name;
        WaveFormat format;
    };
    const Case cases[] = {
        {"GSM tag", Format(0x31, 1, 8000, 0, 65)},
        {"three channels", Format(WaveTagPcm, 3, 8000, 16)},
        {"rate 0", Format(WaveTagPcm, 1, 0, 16)},
        {"rate above 192 kHz", Format(WaveTagPcm, 1, 192001, 16)},
        {"12-bit PCM", Format(WaveTagPcm, 1, 8000, 12)},
        {"16-bit A-law", Format(WaveTagAlaw, 1, 8000, 16)},
        {"ADPCM block too small", Format(WaveTagImaAdpcm, 1, 8000, 4, 4)},
        {"ADPCM block of odd size", Format(WaveTagImaAdpcm, 2, 8000, 4, 258)},
    };
    // Open still returns 1 for these formats. The refusal shows only in CanConvert being false and
    // Convert giving 0. Each format is tried as the source, converted to A-law, and as the target,
    // converted from 8 kHz PCM.
    for (const Case &c : cases) {
        for (const bool asSource : {true, false}) {
            AcmConverter converter;
            EXPECT_EQ(asSource ? converter.Open(c.format, kAlaw) : converter.Open(kPcm8k, c.format),
                      1)
                << c.name;
            EXPECT_FALSE(converter.CanConvert()) << c.name;
            EXPECT_EQ(converter.Convert(data.data(), static_cast<int32_t>(data.size())), 0)
                << c.name;
        }
    }
    AcmConverter converter;
    converter.Open(kPcm8k, kAlaw);
    // An open, working converter still gives 0 for null input or a negative length.
    EXPECT_EQ(converter.Convert(nullptr, 10), 0);
    EXPECT_EQ(converter.Convert(data.data(), -1), 0);
}

TEST(AcmConverter, EstimatedOutputSize)
{
    // Traced through the same order: 800 / 8 = 100, × 8000 / 8000 = 100, × 16 × 1 = 1600, × 3 / 2
    // = 2400.
    EXPECT_EQ(EstimatedOutputSize(kAlaw, kPcm8k, 800), 2400);
    // Left to right in whole numbers: 176400 / 32 × 8000 / 44100 × 16 × 2 × 3 / 2.
    EXPECT_EQ(EstimatedOutputSize(PcmFormat(44100, 2), PcmFormat(8000, 2), 44100 * 4), 47952);
    // A source with no channels gives 0.
    EXPECT_EQ(EstimatedOutputSize(Format(WaveTagPcm, 0, 8000, 16), kPcm8k, 100), 0);
    WaveFormat wide = PcmFormat(192000, 2);
    wide.bitsPerSample = 65535;
    // When the product overflows, the result is -1.
    EXPECT_EQ(EstimatedOutputSize(kAlaw, wide, std::numeric_limits<int64_t>::max()), -1);
}

// Input cut anywhere converts as it does whole, for every kind of step.
TEST(AcmConverter, RandomCutsGiveTheSameOutput)
{
    // The fixed seed makes the signal and the cut points the same on every run. One byte buffer
    // serves every case and is read as each case's source format.
    std::mt19937 random(7);
    std::vector<int16_t> signal(44100 * 2);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<int16_t>(8000 * std::sin(0.013 * double(i)) + random() % 2000);
    const std::vector<uint8_t> pcm = ws::ToBytes(signal);
    // IMA blocks are made first, so that the IMA-source case decodes real blocks.
    const std::vector<uint8_t> ima = ConvertAll(kPcm8k, kIma, pcm);
    ASSERT_FALSE(ima.empty());
    struct Case
    {
        const char *name;
        WaveFormat from;
        WaveFormat to;
        const std::vector<uint8_t> &input;
    };
    const Case cases[] = {
        {"44.1 kHz stereo to A-law", PcmFormat(44100, 2), kAlaw, pcm},
        {"16 kHz mono to IMA", PcmFormat(16000, 1), kIma, pcm},
        {"IMA to 44.1 kHz stereo", kIma, PcmFormat(44100, 2), ima},
        {"µ-law to 8-bit 22.05 kHz", Format(WaveTagMulaw, 1, 8000, 8),
         Format(WaveTagPcm, 1, 22050, 8), pcm},
        {"8-bit stereo to IMA stereo", Format(WaveTagPcm, 2, 11025, 8),
         Format(WaveTagImaAdpcm, 2, 8000, 4, 512), pcm},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> whole = ConvertAll(c.from, c.to, c.input);
        ASSERT_FALSE(whole.empty()) << c.name;
        std::vector<size_t> pieces;
        // Pieces of 1 to 700 bytes are drawn until they cover the input, and ConvertAll clamps the
        // last one. Cuts therefore fall inside samples, frames and ADPCM blocks.
        for (size_t total = 0; total < c.input.size(); total += pieces.back())
            pieces.push_back(random() % 700 + 1);
        // Matching the single-call output requires partial frames, partial blocks and rate-filter
        // state to carry across calls.
        EXPECT_EQ(ConvertAll(c.from, c.to, c.input, pieces), whole) << c.name;
    }
}

TEST(AcmConverter, RateChangeMatchesSox)
{
    // The speech is stereo at each rate. The check goes through A-law, so the 30 dB floor includes
    // A-law quantisation as well as the rate change.
    for (const int rate : {44100, 16000}) {
        const std::vector<int16_t> speech = ws::Speech(rate, 2);
        if (speech.empty())
            GTEST_SKIP() << "espeak-ng or sox missing";
        const std::vector<int16_t> reference = ws::SoxConvert(speech, rate, 2, 8000, 1);
        ASSERT_FALSE(reference.empty());
        const std::vector<int16_t> ours =
            DecodeAlaw(ConvertAll(PcmFormat(static_cast<uint32_t>(rate), 2), kAlaw,
                                  ws::ToBytes(speech)));
        // Our filter holds back its last 32 zero crossings; the rest lines up with sox's.
        EXPECT_GT(ours.size(), reference.size() - 100);
        const double snr = ws::SnrDb(reference, ours, 3);
        EXPECT_GT(snr, 30.0) << rate;
        std::printf("SNR against sox at %d Hz: %.1f dB\n", rate, snr);
        // The test takes the same SNR with the third argument 0 as with 3 to mean that the output
        // is not offset against sox's.
        EXPECT_EQ(ws::SnrDb(reference, ours, 0), snr) << "no lag against sox at " << rate;
    }
}

TEST(AcmConverter, ToneKeepsItsPitch)
{
    const int rate = 44100;
    // Two seconds of stereo frames at 44.1 kHz, with both channels carrying the same 1 kHz sine.
    std::vector<int16_t> tone(static_cast<size_t>(rate) * 2 * 2);
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1000 * double(i) / rate));
    const std::vector<int16_t> out =
        DecodeAlaw(ConvertAll(PcmFormat(rate, 2), kAlaw, ws::ToBytes(tone)));
    ASSERT_GT(out.size(), 8000u + 200);
    // Rising zero crossings over one second, with the fraction at each end.
    double first = -1;
    double last = -1;
    int crossings = 0;
    // Output samples 200 to 8199 are used, which is one second at 8000 Hz, and the start-up before
    // them is skipped. Each rising crossing is placed by linear interpolation. For example, -300
    // followed by 100 places it at i + 0.75.
    for (size_t i = 200; i + 1 < 8200; ++i) {
        if (out[i] < 0 && out[i + 1] >= 0) {
            const double at = double(i) + double(-out[i]) / double(out[i + 1] - out[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // Between the first and last crossing there are crossings - 1 whole periods. At 1000 Hz and
    // 8000 Hz, for example, 999 periods span 7992 samples, which gives 1000 Hz.
    const double hertz = (crossings - 1) * 8000.0 / (last - first);
    EXPECT_NEAR(hertz, 1000.0, 0.5);
}

// On this synthetic speech no 4-bit IMA coder reaches 20 dB (sox's and libsndfile's own
// round trips give about 19): ours must come within a decibel of the better of them,
// and reach 20 dB on a voiced mixture of tones.
TEST(AcmConverter, ImaAdpcmAgainstSoxAndLibsndfile)
{
    const std::vector<int16_t> speech = ws::Speech(8000, 1);
    if (speech.empty())
        GTEST_SKIP() << "espeak-ng or sox missing";
    // Two seconds at 8 kHz mixing three tones at 210, 630 and 1470 Hz with falling amplitudes.
    std::vector<int16_t> voiced(16000);
    for (size_t i = 0; i < voiced.size(); ++i) {
        const double t = double(i) / 8000;
        voiced[i] = static_cast<int16_t>(6000 * std::sin(2 * M_PI * 210 * t)
                                         + 3000 * std::sin(2 * M_PI * 630 * t + 1)
                                         + 1500 * std::sin(2 * M_PI * 1470 * t + 2));
    }
    // Both signals use the same file names, and each pass writes over the files of the pass
    // before.
    const auto folder = ws::WorkFolder();
    const auto raw = folder / "ima-input.raw";
    const auto bySox = folder / "sox-ima.wav";
    const auto bySndfile = folder / "sndfile-ima.wav";
    const auto ours = folder / "ours-ima.wav";
    const auto soxDecoded = folder / "ours-ima-by-sox.raw";

    for (const std::vector<int16_t> *signal : std::array{&speech, static_cast<const std::vector<int16_t> *>(&voiced)}) {
        const std::vector<int16_t> &input = *signal;
        // Theirs, decoded by ours.
        ws::WriteBytes(raw, ws::ToBytes(input));
        ASSERT_TRUE(ws::Run("sox -D -D -t raw -r 8000 -c 1 -b 16 -e signed-integer '" + raw.string()
                            + "' -e ima-adpcm '" + bySox.string() + "'"));
        ASSERT_TRUE(ws::SndfileWriteIma(bySndfile, input, 8000));
        double theirs = 0.0;
        // theirs is the better of ours decoding the sox file and ours decoding the libsndfile
        // file. Each decode must also give at least 90% of the input length.
        for (const auto &file : {bySox, bySndfile}) {
            const ws::WaveData wave = ws::ReadWaveFile(ws::ReadBytes(file));
            ASSERT_EQ(wave.format.formatTag, WaveTagImaAdpcm) << file;
            const std::vector<int16_t> decoded =
                ws::ToSamples(ConvertAll(wave.format, kPcm8k, wave.data));
            ASSERT_GT(decoded.size(), input.size() * 9 / 10) << file;
            const double snr = ws::SnrDb(input, decoded);
            theirs = std::max(theirs, snr);
            std::printf("%s decoded by ours: %.1f dB\n", file.filename().c_str(), snr);
        }
        // Ours, decoded by sox and by libsndfile.
        const std::vector<uint8_t> blocks = ConvertAll(kPcm8k, kIma, ws::ToBytes(input));
        // Only whole blocks come out, because ConvertAll never flushes. A 256-byte mono IMA block
        // holds 505 samples. For example, 16000 input samples give 31 blocks, which is 7936 bytes.
        ASSERT_EQ(blocks.size(), input.size() / 505 * 256);
        ws::WriteBytes(ours, ws::ImaWaveFile(blocks, 8000, 256, 505));
        ASSERT_TRUE(ws::Run("sox -D -D '" + ours.string() + "' -t raw -b 16 -e signed-integer '"
                            + soxDecoded.string() + "'"));
        const double bySoxSnr = ws::SnrDb(input, ws::ToSamples(ws::ReadBytes(soxDecoded)));
        const double bySndfileSnr = ws::SnrDb(input, ws::SndfileRead(ours));
        std::printf("ours decoded by sox: %.1f dB, by libsndfile: %.1f dB\n", bySoxSnr,
                    bySndfileSnr);
        // The voiced mixture must beat a fixed 20 dB. The speech must come within 1 dB of the
        // better of the two outside round trips.
        const double floor = signal == &voiced ? 20.0 : theirs - 1.0;
        EXPECT_GT(bySoxSnr, floor);
        EXPECT_GT(bySndfileSnr, floor);
        EXPECT_GT(theirs, floor);
    }
}

} // namespace

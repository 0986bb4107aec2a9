// Where bcg729 parts from the Recommendation's fixed-point arithmetic, on its own frames of
// the minute of speech (and, for the encoder, on that speech). Each row names the first
// frame a departure shows in, the stage and the clause; our coder's value there is the
// Recommendation's, bcg729's value was read from an instrumented build of bcg729 1.1.1 with
// the earlier departures corrected, so that each row shows one departure alone. With the
// decoder rows and the postfilter ones listed in decoder_interop_test.cpp corrected, that
// build decodes the minute identically to ours, sample for sample, with and without lost
// frames; with silence compression, on every frame but the two of the comfort noise rows
// below, which that build leaves as they are.

#include "tests/voxtrel/g729/g729_oracle.h"
#include "voxtrel/codecs/g729/fixed_codebook.h"
#include "voxtrel/codecs/g729/lp_analysis.h"
#include "voxtrel/codecs/g729/lpc_filters.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/pre_processing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

using namespace voxtrel::g729_oracle;
using namespace voxtrel::g729;

using Values = std::vector<Word16>;

const std::vector<int16_t> &Speech()
{
    return MinuteOfSpeech();
}

const std::vector<Frame> &Bcg729Frames()
{
    static const std::vector<Frame> frames = BcgEncode(Speech(), false);
    return frames;
}

// Our decoder after the frames before the given one, and that frame's parameters.
struct DecoderAt
{
    DecoderState state;
    Word16 parameters[SpeechParameterCount];

    explicit DecoderAt(int frame)
    {
        ResetDecoder(state);
        const std::vector<Frame> &frames = Bcg729Frames();
        Word16 samples[FrameLength];
        for (int f = 0; f < frame; ++f)
            DecodeFrame(state, frames[f].bytes.data(), 10, false, samples);
        UnpackFrame(frames[frame].bytes.data(), 10, parameters);
    }

    Values Lsp()
    {
        Word16 lsp[LpcOrder];
        D_lsp(state.lsp, parameters, false, lsp);
        return {lsp, lsp + LpcOrder};
    }
};

Values DecodedLsp(int frame)
{
    return DecoderAt(frame).Lsp();
}

// The first sub-frame's LP coefficients a[1..10], from the LSPs halfway to the last frame's.
Values FirstSubframeLpc(int frame)
{
    DecoderAt decoder(frame);
    const Values lsp = decoder.Lsp();
    Word16 lpc[2 * (LpcOrder + 1)];
    Int_qlpc(decoder.state.previousLsp, lsp.data(), lpc);
    return {lpc + 1, lpc + LpcOrder + 1};
}

// The first sub-frame's code vector at its four pulses, before pitch sharpening.
Values PulseAmplitudes(int frame)
{
    DecoderAt decoder(frame);
    Word16 code[SubframeLength];
    Decod_ACELP(decoder.parameters[5], decoder.parameters[4], code);
    Values pulses;
    for (const Word16 value : code) {
        if (value != 0)
            pulses.push_back(value);
    }
    return pulses;
}

Values FirstSubframePitchGain(int frame)
{
    DecoderAt decoder(frame);
    Word16 code[SubframeLength];
    Decod_ACELP(decoder.parameters[5], decoder.parameters[4], code);
    Dec_gain(decoder.state.energies, decoder.parameters[6], code, SubframeLength, false,
             decoder.state.gains);
    return {decoder.state.gains.pitch};
}

// The pitch gain of the frame's last sub-frame and the sharpening it leaves for the next.
Values SharpeningAfter(int frame)
{
    DecoderAt decoder(frame + 1);
    return {decoder.state.gains.pitch, decoder.state.sharpening};
}

// The code word an erased frame leaves in the LSF predictor's memory, with the frames lost
// as in the decoder interop test's lossy channel.
Values ConcealedLsfCodeWord(int frame)
{
    std::vector<Frame> frames = Bcg729Frames();
    EraseAtRandom(frames, 0.10, 39);
    if (!frames[frame].erased)
        return {};
    DecoderState state;
    ResetDecoder(state);
    Word16 samples[FrameLength];
    for (int f = 0; f <= frame; ++f)
        DecodeFrame(state, frames[f].bytes.data(), 10, frames[f].erased, samples);
    return {state.lsp.predictorMemory[0], state.lsp.predictorMemory[0] + LpcOrder};
}

// Our decoder after the given frame of bcg729's frames with silence compression.
struct SilenceCompressedAfter
{
    DecoderState state;
    Word16 byteCount = 0;

    explicit SilenceCompressedAfter(int frame)
    {
        static const std::vector<Frame> frames = BcgEncode(Speech(), true);
        ResetDecoder(state);
        Word16 samples[FrameLength];
        for (int f = 0; f <= frame; ++f) {
            DecodeFrame(state, frames[f].bytes.data(),
                        static_cast<int32_t>(frames[f].bytes.size()), false, samples);
        }
        byteCount = static_cast<Word16>(frames[frame].bytes.size());
    }
};

// The frame's length (2: a silence description) and the comfort noise gain after it.
Values NoiseGainAfter(int frame)
{
    const SilenceCompressedAfter decoder(frame);
    return {decoder.byteCount, decoder.state.noiseGain};
}

// The frame's length and its comfort noise excitation at the given samples.
Values NoiseExcitation(int frame, std::initializer_list<int> samples)
{
    const SilenceCompressedAfter decoder(frame);
    const Word16 *excitation = decoder.state.excitationBuffer + ExcitationHistory - FrameLength;
    Values values{decoder.byteCount};
    for (const int sample : samples)
        values.push_back(excitation[sample]);
    return values;
}

Values NoiseGaussianSamples(int frame)
{
    return NoiseExcitation(frame, {13, 18, 57});
}

// The second sub-frame's four pulses.
Values NoisePulseSamples(int frame)
{
    return NoiseExcitation(frame, {41, 42, 43, 45});
}

// γ^i of the postfilter's A(z/0.7), i = 2..10, as Weight_Az forms them: through a filter
// whose coefficients are all 1 - 2^-15 in Q15 units, which the rounding passes unchanged.
Values WeightedPowers(Word16 gamma, int from)
{
    Word16 a[LpcOrder + 1];
    std::fill(a, a + LpcOrder + 1, static_cast<Word16>(32767));
    Word16 weighted[LpcOrder + 1];
    Weight_Az(a, gamma, weighted);
    return {weighted + from, weighted + LpcOrder + 1};
}

Values PostfilterDenominatorPowers(int)
{
    return WeightedPowers(22938, 2);
}

// γ^i of the encoder's perceptual weighting filter A(z/0.75), i = 3..10, likewise.
Values PerceptualWeightingPowers(int)
{
    return WeightedPowers(24576, 3);
}

// The encoder's LP coefficients a[1..10] of the first frame, the look-back still silent.
Values EncoderFirstLpc(int)
{
    Word16 window[AnalysisWindowLength] = {};
    Word16 *frame = window + AnalysisWindowLength - FrameLength;
    std::copy(Speech().begin(), Speech().begin() + FrameLength, frame);
    HighPassState preProcessing;
    ResetHighPass(preProcessing);
    Pre_Process(preProcessing, frame, FrameLength);
    Autocorrelations autocorrelations;
    Autocorr(window, autocorrelations);
    Lag_window(autocorrelations);
    LevinsonState levinson;
    ResetLevinson(levinson);
    Word16 lpc[LpcOrder + 1];
    Levinson(levinson, autocorrelations, lpc);
    return {lpc + 1, lpc + LpcOrder + 1};
}

struct Departure
{
    const char *name;
    int frame;
    const char *stage;
    const char *clause;
    std::function<Values(int)> ours;
    Values recommendation;
    Values bcg729;
};

class G729Bcg729Departure : public ::testing::TestWithParam<Departure>
{
};

TEST_P(G729Bcg729Departure, OursFollowsTheRecommendation)
{
    ASSERT_GE(Speech().size(), 55u * 8000) << "espeak-ng or sox missing";
    const Departure &departure = GetParam();
    EXPECT_EQ(departure.ours(departure.frame), departure.recommendation)
        << "frame " << departure.frame << ", " << departure.stage << " (" << departure.clause
        << ")";
    EXPECT_NE(departure.recommendation, departure.bcg729);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, G729Bcg729Departure,
    ::testing::Values(
        // bcg729 rounds the MA-predicted LSFs (eq. 20, Lsp_prev_compose truncates) and takes
        // their cosines from a polynomial instead of the table with its slopes (Lsf_lsp2).
        Departure{"LspDecoding", 0, "LSP decoding", "3.2.4 and 4.1.1", DecodedLsp,
                  {32181, 30994, 29593, 24153, 10812, 4259, -8211, -17393, -25984, -30871},
                  {32185, 31001, 29591, 24155, 10810, 4256, -8212, -17401, -25991, -30874}},
        // bcg729 halves the sum of the two LSPs with rounding; the Recommendation halves each
        // before adding (Int_qlpc).
        Departure{"LspInterpolation", 0, "LSP interpolation, first sub-frame", "3.2.5",
                  FirstSubframeLpc,
                  {-4970, 3997, -3200, 3246, -2322, 2290, -1487, 957, -788, 518},
                  {-4971, 3997, -3202, 3247, -2323, 2292, -1488, 958, -788, 518}},
        // A positive pulse is 8191 in Q13 (Decod_ACELP); bcg729 makes it 8192, and rounds the
        // pitch sharpening that adds 0.2 of it where the Recommendation truncates (mult).
        Departure{"FixedCodebook", 0, "fixed codebook vector, first sub-frame", "4.1.3",
                  PulseAmplitudes, {8191, 8191, 8191, 8191}, {8192, 8192, 8192, 8192}},
        // The first gain codebook's first pitch gain is 1 in Q14; bcg729 has 0. It also keeps
        // the code gain corrections halved and rounded, and predicts the code gain with its
        // own logarithm and power of two instead of Log2 and Pow2.
        Departure{"GainDecoding", 0, "pitch gain, first sub-frame", "4.1.4, table 7",
                  FirstSubframePitchGain, {1995}, {1994}},
        // The sharpening is bounded by SHARPMAX, 13017 in Q14; bcg729 bounds it at 13107.
        Departure{"SharpeningBound", 2, "pitch sharpening for the next frame", "3.8, eq. 48",
                  SharpeningAfter, {16025, 13017}, {16025, 13107}},
        // For a lost frame the predictor memory takes the code word that would have given
        // the repeated LSFs, with the Recommendation's truncations (Lsp_prev_extract);
        // bcg729 works it out in 32-bit products with rounding. It also bounds the concealed
        // pitch gain at 0.9 and damps the code gain by 32113 where the Recommendation
        // (Dec_gain) bounds at 29491 in Q14 and damps by 32111.
        Departure{"LspConcealment", 0, "LSF predictor memory, erased frame", "4.4.1",
                  ConcealedLsfCodeWord,
                  {2336, 4677, 7016, 9355, 11697, 14035, 16380, 18719, 21057, 23399},
                  {2340, 4680, 7019, 9359, 11700, 14039, 16381, 18720, 21058, 23400}},
        // Between silence descriptions the comfort noise gain moves 1/8 of the way to the
        // received one, by two rounded products (mult_r by 28672 and 4096); bcg729 takes
        // 1/8 by shifts, so 7/8 of 2 stays 2 and 1/8 of 5 is 0 where they give 2 and 1. The
        // value before the gain is the frame's length: a silence description.
        Departure{"NoiseGainSmoothing", 2908, "comfort noise gain, silence description",
                  "Annex B, eq. B.19", NoiseGainAfter, {2, 3}, {2, 2}},
        // The Gaussian part of the comfort noise is scaled by Inv_sqrt of its energy and
        // applied with mult_r and shr_r; bcg729 uses its own inverse square root and 32-bit
        // products, and three small negative samples of this frame round to 0 there.
        Departure{"NoiseExcitation", 4981, "comfort noise excitation, Gaussian part",
                  "Annex B, comfort noise excitation", NoiseGaussianSamples, {2, -1, -1, -1},
                  {2, 0, 0, 0}},
        // The pulses' gain solves the second-degree equation for the target energy (eq. B.21)
        // on 16-bit scaled sums with a rounded square root; bcg729 solves it in 64 bits with
        // its own square root, and here gives the four pulses -1 where the Recommendation
        // gives them 0.
        Departure{"NoisePulses", 5972, "comfort noise excitation, pulses",
                  "Annex B, eq. B.21", NoisePulseSamples, {2, 0, 0, 0, 0}, {2, -1, -1, -1, -1}},
        // The postfilter's weighted coefficients take γ^i by repeated rounded products
        // (Weight_Az); bcg729 uses rounded powers, four of which are one off. First seen in
        // frame 9's residual.
        Departure{"PostfilterWeighting", 9, "postfilter A(z/0.7) coefficients", "4.2.2, A.4.2",
                  PostfilterDenominatorPowers,
                  {16057, 11240, 7868, 5508, 3856, 2699, 1889, 1322, 925},
                  {16056, 11239, 7868, 5507, 3855, 2699, 1889, 1322, 926}},
        // The encoder's weighting filter A(z/0.75) takes γ^i by repeated rounded products;
        // bcg729 uses rounded powers, three of which are one off, and 24756 for γ itself
        // where 0.75 is 24576.
        Departure{"PerceptualWeighting", 0, "encoder weighting filter coefficients", "A.3.3",
                  PerceptualWeightingPowers, {13824, 10368, 7776, 5832, 4374, 3281, 2461, 1846},
                  {13824, 10368, 7776, 5832, 4374, 3280, 2460, 1845}},
        // bcg729's encoder takes the autocorrelations in 64 bits, the lag window in single
        // precision and the Levinson-Durbin recursion in 32-bit products, where the
        // Recommendation uses the double-precision (high and low part) forms.
        Departure{"EncoderLpAnalysis", 0, "encoder LP analysis", "3.2.1 and 3.2.2",
                  EncoderFirstLpc,
                  {-6106, 1461, -145, -175, 1268, 212, 653, 1092, -4745, 2618},
                  {-6102, 1456, -140, -182, 1271, 209, 657, 1088, -4736, 2612}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

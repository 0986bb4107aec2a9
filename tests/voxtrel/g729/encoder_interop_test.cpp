// Our encoder against bcg729's on a minute of speech, each bitstream decoded by both
// decoders.
//
// The bitstreams differ frame by frame because bcg729's encoder departs from the
// Recommendation's fixed-point arithmetic from its first stage after pre-processing (which
// agrees with ours on every sample): its LP analysis (3.2.1, 3.2.2) differs in four frames of
// five; given our LP coefficients its LSPs (3.2.3) still differ in every frame; given our
// LSPs its LSP indices (3.2.4) differ in three frames of four; and given our indices, LSPs,
// interpolated LP and weighting coefficients (3.2.5, 3.2.6, A.3.3) about one frame in ten
// comes out the same, the first difference in frame 0's second gain index (3.9), whose
// codebook and prediction bcg729 takes with the departures its decoder shows.
// bcg729_departures_test.cpp names those it shares with its decoder, and the LP analysis and
// weighting ones. What must hold is that either decoder makes of our frames speech as good as
// bcg729 makes of its own.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace voxtrel::g729_oracle;

TEST(G729EncoderInterop, BothDecodersReadOurFramesAsWellAsBcg729s)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    ASSERT_GE(speech.size(), 55u * 8000) << "espeak-ng or sox missing";
    const std::vector<Frame> ours = OurEncode(speech);
    const std::vector<Frame> theirs = BcgEncode(speech, false);
    ASSERT_EQ(ours.size(), theirs.size());

    const double theirOwn = CodingSegmentalSnrDb(speech, BcgDecode(theirs));
    const double oursByBcg729 = CodingSegmentalSnrDb(speech, BcgDecode(ours));
    const double oursByOurs = CodingSegmentalSnrDb(speech, OurDecode(ours));
    const double theirsByOurs = CodingSegmentalSnrDb(speech, OurDecode(theirs));
    std::printf("segmental SNR: bcg729 alone %.2f dB; our frames by bcg729 %.2f dB, by ours "
                "%.2f dB; bcg729's frames by ours %.2f dB; identical frames %.2f%%\n",
                theirOwn, oursByBcg729, oursByOurs, theirsByOurs,
                100.0 * IdenticalBitstreamShare(ours, theirs));
    EXPECT_NEAR(oursByOurs, theirOwn, 0.5);
    EXPECT_NEAR(oursByBcg729, theirOwn, 0.5);
    EXPECT_NEAR(theirsByOurs, theirOwn, 0.5);
}

TEST(G729Encoder, SilenceAndFullScaleStayStable)
{
    voxtrel::g729::EncoderState encoder;
    voxtrel::g729::ResetEncoder(encoder);
    voxtrel::g729::DecoderState decoder;
    voxtrel::g729::ResetDecoder(decoder);
    std::vector<int16_t> input(FrameSamples);
    std::vector<int16_t> output(FrameSamples);
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < FrameSamples; ++i) {
            // Silence, then a full-scale square wave, then silence again.
            const bool loud = frame >= 50 && frame < 150;
            input[static_cast<size_t>(i)] = loud ? ((frame * FrameSamples + i) / 20 % 2 ? 32767 : -32768) : 0;
        }
        voxtrel::g729::Word16 parameters[voxtrel::g729::SpeechParameterCount];
        voxtrel::g729::EncodeFrame(encoder, input.data(),
                                   static_cast<voxtrel::g729::Word16>(frame + 1), false, parameters);
        uint8_t bytes[10];
        voxtrel::g729::PackFrame(voxtrel::g729::SpeechFrame, parameters, bytes);
        EXPECT_EQ(voxtrel::g729::Check_Parity_Pitch(parameters[2], parameters[3]), 0);
        voxtrel::g729::DecodeFrame(decoder, bytes, 10, false, output.data());
        if (frame >= 190) {
            for (const int16_t value : output)
                EXPECT_LE(std::abs(value), 200) << "silence after the loud part decodes quietly";
        }
    }
}

} // namespace

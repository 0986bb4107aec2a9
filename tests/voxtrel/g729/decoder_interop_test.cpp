// Our decoder against bcg729's on frames bcg729 encoded from a minute of speech.
//
// The outputs agree closely rather than exactly because bcg729 departs from the
// Recommendation's fixed-point arithmetic, from the first frame on and at every frame's LSP
// decoding; bcg729_departures_test.cpp names each departure of its front end with its frame
// and clause. Its postfilter departs as well: the adaptive gain control (A.4.2.4, a square
// root and rounded gain products where agc uses Inv_sqrt) from frame 0, the tilt
// compensation (A.4.2.3, a 32-bit Q12 quotient where the Recommendation divides the 16-bit
// correlations into a Q15 gain) from frame 1 and the long-term postfilter (A.4.2.1, energies
// summed from 0 instead of 1, rounded rather than truncated products and gains) from frame 2;
// it also applies the long-term postfilter to comfort noise, which Annex B leaves out.
// With those corrected in a throwaway build of bcg729 the two decoders agree on every sample
// of this minute, on both channels below, so the floors below are the measured agreement less a margin, and the
// quality against the input must match within 0.5 dB.

#include "tests/voxtrel/g729/g729_oracle.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace voxtrel::g729_oracle;

struct Channel
{
    const char *name;
    double erasedShare;
    double agreementFloorDb;
};

class G729DecoderInterop : public ::testing::TestWithParam<Channel>
{
};

TEST_P(G729DecoderInterop, MatchesBcg729)
{
    const std::vector<int16_t> &speech = MinuteOfSpeech();
    ASSERT_GE(speech.size(), 55u * 8000) << "espeak-ng or sox missing";
    std::vector<Frame> frames = BcgEncode(speech, false);
    EraseAtRandom(frames, GetParam().erasedShare, 39);

    const std::vector<int16_t> theirs = BcgDecode(frames);
    const std::vector<int16_t> ours = OurDecode(frames);

    const double agreement = SnrDb(theirs, ours);
    const double ourQuality = CodingSegmentalSnrDb(speech, ours);
    const double theirQuality = CodingSegmentalSnrDb(speech, theirs);
    std::printf("[%s] ours against bcg729: %.1f dB, identical frames %.2f%%; "
                "segmental SNR ours %.2f dB, bcg729 %.2f dB\n",
                GetParam().name, agreement, 100.0 * IdenticalFrameShare(theirs, ours),
                ourQuality, theirQuality);
    EXPECT_GE(agreement, GetParam().agreementFloorDb);
    EXPECT_NEAR(ourQuality, theirQuality, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Channels, G729DecoderInterop,
                         ::testing::Values(Channel{"clean", 0.0, 30.0},
                                           Channel{"10% lost", 0.10, 20.0}),
                         [](const auto &info) {
                             return info.param.erasedShare == 0.0 ? std::string("Clean")
                                                                  : std::string("TenPercentLost");
                         });

} // namespace

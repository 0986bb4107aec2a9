/*
 * Checks the LSP stage: how Lsp_stability clamps, orders and spaces the LSFs, the warnings it
 * sends through the debug hook, the LSF to LSP to A(z) conversion against a double-precision
 * product of the two polynomials, and LSP decoding of an erased frame. The fixture sets Collect as
 * the hook before each test and clears it after. Each test starts with debugMessages empty and
 * reads the messages it caused.
 */
#include "voxtrel/codecs/g729/debug_hook.h"
#include "voxtrel/codecs/g729/lsp_conversion.h"
#include "voxtrel/codecs/g729/lsp_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace voxtrel::g729;

// Global because SetDebugHook takes a plain function, and Collect can only reach state that lives
// outside it.
std::vector<std::string> debugMessages;

void Collect(const char *message)
{
    debugMessages.emplace_back(message);
}

class G729Lsp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        debugMessages.clear();
        SetDebugHook(Collect);
    }
    void TearDown() override { SetDebugHook(nullptr); }
};

TEST_F(G729Lsp, StabilityLimitsGoToTheDebugHook)
{
    // The first LSF of 10 is raised to 40, and the last, 26000, is lowered to 25681. Each limit
    // hit posts one message, Low before High, in call order.
    Word16 low[LpcOrder] = {10, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000};
    Lsp_stability(low);
    EXPECT_EQ(low[0], 40);
    Word16 high[LpcOrder] = {1000, 3000, 5000, 7000, 9000, 11000, 13000, 15000, 17000, 26000};
    Lsp_stability(high);
    EXPECT_EQ(high[9], 25681);
    ASSERT_EQ(debugMessages.size(), 2u);
    EXPECT_EQ(debugMessages[0], "lsp_stability warning Low \n");
    EXPECT_EQ(debugMessages[1], "lsp_stability warning High \n");

    // With the hook cleared, the same low input posts nothing, so the count stays at two.
    SetDebugHook(nullptr);
    Word16 again[LpcOrder] = {10, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000};
    Lsp_stability(again);
    EXPECT_EQ(debugMessages.size(), 2u) << "without a hook the warning is dropped";
}

TEST_F(G729Lsp, StabilityOrdersAndSeparatesNeighbours)
{
    // 1000 and 900 are out of order and 3000 and 3100 sit too close. After the call, 900 comes
    // first and every pair is at least 321 apart. No limit is hit, so no warning is sent.
    Word16 lsf[LpcOrder] = {1000, 900, 3000, 3100, 5000, 7000, 9000, 11000, 13000, 15000};
    Lsp_stability(lsf);
    for (int i = 1; i < LpcOrder; ++i)
        EXPECT_GE(lsf[i] - lsf[i - 1], 321) << i;
    EXPECT_EQ(lsf[0], 900);
    EXPECT_TRUE(debugMessages.empty());
}

// LSF to LSP and on to A(z), against the same conversion in double precision.
TEST_F(G729Lsp, ConversionsFollowTheirDefinitions)
{
    const Word16 lsf[LpcOrder] = {1200, 2600, 4300, 6500, 8200, 10600, 13000, 15700, 18600, 21500};
    Word16 lsp[LpcOrder];
    Lsf_lsp2(lsf, lsp);
    double cosines[LpcOrder];
    for (int i = 0; i < LpcOrder; ++i) {
        // LSFs are radians scaled by 8192 and LSPs are cosines scaled by 32768: 1200 is about
        // 0.146 rad, whose cosine 0.989 becomes about 32419.
        EXPECT_NEAR(lsp[i] / 32768.0, std::cos(lsf[i] / 8192.0), 5e-4) << i;
        cosines[i] = lsp[i] / 32768.0;
    }
    Word16 a[LpcOrder + 1];
    Lsp_Az(lsp, a);
    // F1 from the even LSPs times (1 + z^-1), F2 from the odd ones times (1 - z^-1).
    auto polynomial = [&](int first) {
        std::vector<double> f = {1.0};
        for (int k = first; k < LpcOrder; k += 2) {
            std::vector<double> next(f.size() + 2, 0.0);
            for (size_t j = 0; j < f.size(); ++j) {
                next[j] += f[j];
                next[j + 1] -= 2.0 * cosines[k] * f[j];
                next[j + 2] += f[j];
            }
            f = next;
        }
        return f;
    };
    const auto f1 = polynomial(0);
    const auto f2 = polynomial(1);
    EXPECT_EQ(a[0], 4096);
    for (int i = 1; i <= LpcOrder; ++i) {
        // Adding f1[i-1] applies (1 + z^-1) and subtracting f2[i-1] applies (1 - z^-1). A(z) is
        // half their sum, and a[] is in Q12, so 4096 is 1.0.
        const double even = f1[static_cast<size_t>(i)] + f1[static_cast<size_t>(i - 1)];
        const double odd = f2[static_cast<size_t>(i)] - f2[static_cast<size_t>(i - 1)];
        EXPECT_NEAR(a[i] / 4096.0, 0.5 * (even + odd), 3e-3) << i;
    }
}

// An erased frame repeats the last LSFs; the predictor memory follows so that the next good
// frame decodes as it would have after the repeated vector.
TEST_F(G729Lsp, ErasedFrameRepeatsTheLastLsps)
{
    LspDecoderState state;
    ResetLspDecoder(state);
    const Word16 first[2] = {0x25, 0x1a3};
    Word16 good[LpcOrder];
    D_lsp(state, first, false, good);
    // The state is copied before the erasure, so the check below can rebuild what the decoder
    // should have shifted in.
    const LspDecoderState before = state;
    Word16 concealed[LpcOrder];
    // These indices carry the erased flag, so their values must not affect the output.
    const Word16 ignored[2] = {0x7f, 0x3ff};
    D_lsp(state, ignored, true, concealed);
    EXPECT_TRUE(std::equal(good, good + LpcOrder, concealed));
    // The vector shifted into the memory composes back to the repeated LSFs.
    Word16 recomposed[LpcOrder];
    // The newest memory entry, run through the previous mode's predictor with the older memory,
    // gives back the repeated LSFs within 4 units.
    Lsp_prev_compose(state.predictorMemory[0], recomposed, SpeechPredictor(before.previousMode),
                     before.predictorMemory);
    for (int i = 0; i < LpcOrder; ++i)
        EXPECT_NEAR(recomposed[i], before.previousLsf[i], 4) << i;
}

} // namespace

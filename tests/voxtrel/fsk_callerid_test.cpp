/*
 * Tests FskDemodulator, which recovers a caller-ID number from Bell 202 FSK on the line. Signals
 * come either from the spandsp-based helpers in line_signals or from FskBits, which turns a raw
 * bit string into tones. FskBits allows messages those helpers will not send: wrong lengths,
 * flipped bits, short seizures or broken preludes. Each signal becomes A-law bytes plus their
 * floats, and FirstNumber feeds them in LineBlock pieces until DemodulateFsk returns a positive
 * length and FskNumber is read. A completed demodulator ignores input until ResetFskDemodulator.
 */
#include "tests/voxtrel/line_signals.h"
#include "voxtrel/dsp/fsk_callerid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace voxtrel;
using namespace voxtrel::line_signals;

namespace {

// Bell 202 FSK of raw bits (1 mark, 0 space), for messages spandsp will not send.
std::vector<int16_t> FskBits(const std::string &bits)
{
    std::vector<int16_t> signal;
    double phase = 0.0;
    // Tone level is -12 dBm0; the phase carries across bits so the tone switches without a jump.
    const double amplitude = AmplitudeForDbm0(-12.0);
    for (size_t bit = 0; bit < bits.size(); ++bit) {
        const double frequency = bits[bit] == '1' ? 1200.0 : 2200.0;
        // Bit boundaries use integer division of the absolute bit index, so rounding never
        // accumulates over a long message.
        const size_t end = (bit + 1) * SampleRate / 1200;
        for (size_t i = bit * SampleRate / 1200; i < end; ++i) {
            phase += 2 * std::numbers::pi * frequency / SampleRate;
            signal.push_back(static_cast<int16_t>(amplitude * std::sin(phase)));
        }
    }
    return signal;
}

// Each byte is sent as a start bit 0, then eight data bits with the lowest first, then a stop bit
// 1.
std::string Framed(const std::vector<uint8_t> &bytes)
{
    std::string bits;
    for (uint8_t byte : bytes) {
        bits += '0';
        for (int bit = 0; bit < 8; ++bit)
            bits += (byte >> bit) & 1 ? '1' : '0';
        bits += '1';
    }
    return bits;
}

// The seizure is 150 alternating pairs followed by 180 marks.
std::string Seizure()
{
    std::string bits;
    for (int i = 0; i < 150; ++i)
        bits += "01";
    return bits + std::string(180, '1');
}

// The message followed by its checksum: the byte that makes the sum 0 modulo 256.
std::vector<uint8_t> WithChecksum(const std::vector<uint8_t> &message)
{
    std::vector<uint8_t> bytes = message;
    uint8_t sum = 0;
    for (uint8_t byte : bytes)
        sum = static_cast<uint8_t>(sum + byte);
    // E.g. bytes summing to 0x37 get 0xC9, making the total 0x100, which is 0 modulo 256.
    bytes.push_back(static_cast<uint8_t>(-sum));
    return bytes;
}

// The message with its checksum and some marks after it.
std::vector<int16_t> RawMessage(const std::vector<uint8_t> &message)
{
    return FskBits(Seizure() + Framed(WithChecksum(message)) + std::string(10, '1'));
}

// A type 0x04 message whose length byte is given separately, so it may disagree with the body.
std::vector<uint8_t> SingleWithLength(uint8_t length, const std::string &body)
{
    std::vector<uint8_t> message{0x04, length};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

// The first number the demodulator completes on the line, fed in line blocks.
struct Result
{
    int length = 0;
    std::string number;
};

Result FirstNumber(FskDemodulator &demodulator, const std::vector<uint8_t> &alaw,
                   const std::vector<float> &floats)
{
    // The last piece may be shorter than LineBlock; if no piece completes a number, the empty
    // Result (length 0, no number) is returned.
    for (size_t start = 0; start < alaw.size(); start += LineBlock) {
        const int count = static_cast<int>(std::min<size_t>(LineBlock, alaw.size() - start));
        const int length = demodulator.DemodulateFsk(alaw.data() + start, floats.data() + start,
                                                     count);
        if (length > 0)
            return {length, demodulator.FskNumber()};
    }
    return {};
}

Result FirstNumber(const std::vector<int16_t> &signal)
{
    FskDemodulator demodulator;
    const auto alaw = ToAlaw(signal);
    return FirstNumber(demodulator, alaw, ToFloats(alaw));
}

std::vector<int16_t> Padded(const std::vector<int16_t> &signal)
{
    // 1600 silent samples on each side give the demodulator quiet before and after the message.
    std::vector<int16_t> padded = Silence(1600);
    Append(padded, signal);
    Append(padded, Silence(1600));
    return padded;
}

} // namespace

TEST(FskDemodulatorTest, CallerIdMessagesGiveTheNumber)
{
    struct Case
    {
        const char *name;
        std::vector<int16_t> signal;
        const char *number;
    };
    // Date, then a name of five letters, then the number.
    const std::string fields = std::string("\x01\x08" "03141592" "\x07\x05" "JONES")
        + "\x02\x07" "5550123";
    std::vector<uint8_t> withName{0x80, 0};
    withName.insert(withName.end(), fields.begin(), fields.end());

    const Case cases[] = {
        {"single", Padded(SpandspCallerId(SingleMessage("10011750", "6095551212"))),
         "6095551212"},
        {"multiple", Padded(SpandspCallerId(MultipleMessage("10011750", "6095551212"))),
         "6095551212"},
        {"multiple, name before number", Padded(SpandspCallerId(withName)), "5550123"},
        {"multiple, number only", Padded(SpandspCallerId({0x80, 0, 0x02, 4, '5', '5', '0', '1'})),
         "5501"},
        {"multiple, top bit set on both lengths",
         Padded(RawMessage({0x80, 0x80 | 12, 0x02, 0x80 | 10, '6', '0', '9', '5', '5', '5', '1',
                            '2', '1', '2'})),
         "6095551212"},
        {"single, length 72 taken as 18",
         Padded(RawMessage(SingleWithLength(72, "100117506095551212"))), "6095551212"},
    };
    for (const Case &testCase : cases) {
        const Result result = FirstNumber(testCase.signal);
        EXPECT_EQ(result.number, testCase.number) << testCase.name;
        // The returned length must equal the number's character count.
        EXPECT_EQ(result.length, static_cast<int>(std::string(testCase.number).size()))
            << testCase.name;
    }
}

TEST(FskDemodulatorTest, MessageWithAFailingChecksumGivesNoNumber)
{
    std::vector<uint8_t> multiple = MultipleMessage("10011750", "6095551212");
    // The length byte is set to cover every byte after the type and the length.
    multiple[1] = static_cast<uint8_t>(multiple.size() - 2);
    const std::vector<uint8_t> single = SingleWithLength(18, "100117506095551212");
    struct Case
    {
        const char *name;
        const std::vector<uint8_t> &message;
        size_t byte;
        uint8_t flippedBits;
    };
    // Indices count into the message with its checksum. E.g. single byte 14 is the fifth number
    // character '5' (0x35); flipping 0x02 turns it into '7'. Byte 20 is the checksum itself.
    const Case cases[] = {
        {"single, a 5 of the number received as 7", single, 14, 0x02},
        {"single, checksum", single, 20, 0x01},
        {"multiple, the 9 of the number received as 1", multiple, 16, 0x08},
        {"multiple, date", multiple, 5, 0x01},
        {"multiple, length of the number", multiple, 13, 0x01},
    };
    const auto next = Padded(SpandspCallerId(SingleMessage("10011750", "13800138000")));
    for (const Case &testCase : cases) {
        std::vector<uint8_t> spoilt = WithChecksum(testCase.message);
        spoilt[testCase.byte] ^= testCase.flippedBits;
        // The spoilt message gives nothing; the next message is taken.
        auto line = Padded(FskBits(Seizure() + Framed(spoilt) + std::string(10, '1')));
        Append(line, next);
        const Result result = FirstNumber(line);
        EXPECT_EQ(result.number, "13800138000") << testCase.name;
        EXPECT_EQ(result.length, 11) << testCase.name;
    }

    // Bit errors in noise 8 dB below the message: a number is right or missing, never wrong
    // (without the checksum about one in thirteen came out wrong here).
    int heard = 0;
    const auto message = Padded(SpandspCallerId(MultipleMessage("10011750", "13800138000")));
    // Over 100 noise seeds, each result must be empty or right, and more than 60 must be heard.
    for (int seed = 1; seed <= 100; ++seed) {
        auto signal = message;
        AddNoise(signal, -21.0, seed);
        const std::string number = FirstNumber(signal).number;
        EXPECT_TRUE(number.empty() || number == "13800138000") << number << " seed " << seed;
        heard += number.empty() ? 0 : 1;
    }
    EXPECT_GT(heard, 60);
}

TEST(FskDemodulatorTest, LongMarkEndsAShortSeizureAfterSeventySixRuns)
{
    const std::vector<uint8_t> bytes = WithChecksum({0x04, 18, '1', '0', '0', '1', '1', '7', '5',
                                                     '0', '6', '0', '9', '5', '5', '5', '1', '2',
                                                     '1', '2'});
    // 70 seizure pairs give no number and 80 do, per the 75-pair split in the expectation.
    for (int pairs : {70, 80}) {
        std::string bits;
        for (int i = 0; i < pairs; ++i)
            bits += "01";
        bits += std::string(180, '1') + Framed(bytes) + std::string(10, '1');
        EXPECT_EQ(FirstNumber(Padded(FskBits(bits))).number, pairs > 75 ? "6095551212" : "")
            << pairs << " seizure pairs";
    }
}

TEST(FskDemodulatorTest, DigitsWithBitErrorsAreCorrected)
{
    // Each pair is a received character and the character CorrectDigit stores, e.g. ':' becomes
    // '2' and 'A' becomes '?'.
    const std::pair<int, char> cases[] = {
        {':', '2'}, {0x12, '2'}, {'A', '?'}, {'O', 'O'}, {'P', 'P'},
        {'?', '7'}, {'7', '7'},  {'/', '?'}, {0x00, '?'}, {0x7F, '7'},
    };
    for (const auto &[received, stored] : cases)
        EXPECT_EQ(FskDemodulator::CorrectDigit(received), stored) << received;

    // End to end, with the top bit of a number character set on the line (masked off).
    const std::string body = std::string("01020304") + "6:A" + '\x12' + "OP" + '\xB5';
    const Result result = FirstNumber(Padded(RawMessage(SingleWithLength(15, body))));
    EXPECT_EQ(result.number, "62?2OP5");
}

TEST(FskDemodulatorTest, LineEndPairsDropTheSecondSample)
{
    // After every seventh sample a 0x0D 0x0A pair is forced into the bytes, the 0x0A with a
    // sample of full scale that would wreck the signal if it were demodulated.
    const auto alaw = ToAlaw(Padded(SpandspCallerId(SingleMessage("10011750", "6095551212"))));
    const auto floats = ToFloats(alaw);
    std::vector<uint8_t> spoiltAlaw;
    std::vector<float> spoiltFloats;
    for (size_t i = 0; i < alaw.size(); ++i) {
        // Every seventh byte becomes 0x0D and is followed by an inserted 0x0A whose float is full
        // scale; the decode only works if that sample is skipped.
        spoiltAlaw.push_back(i % 7 == 6 ? 0x0D : alaw[i]);
        spoiltFloats.push_back(floats[i]);
        if (i % 7 == 6) {
            spoiltAlaw.push_back(0x0A);
            spoiltFloats.push_back(1.0f);
        }
    }
    FskDemodulator demodulator;
    const Result result = FirstNumber(demodulator, spoiltAlaw, spoiltFloats);
    EXPECT_EQ(result.number, "6095551212");

    // Without the 0x0D before it, a 0x0A is an ordinary sample.
    for (size_t i = 0; i < spoiltAlaw.size(); ++i) {
        // Turning each 0x0D into 0x0C makes the following 0x0A an ordinary sample, and the
        // full-scale floats then spoil the decode.
        if (spoiltAlaw[i] == 0x0D)
            spoiltAlaw[i] = 0x0C;
    }
    FskDemodulator plain;
    EXPECT_EQ(FirstNumber(plain, spoiltAlaw, spoiltFloats).length, 0);
}

TEST(FskDemodulatorTest, SeizureAfterABrokenMessageStillDecodes)
{
    const auto good = SpandspCallerId(SingleMessage("10011750", "6095551212"));

    // A message-waiting message (type 0x06) is not caller ID.
    auto wrongType = RawMessage({0x06, 3, 0x42, 0x42, 0x42});
    // A 2200 Hz tone of 12 bit times after the date and time.
    std::string cut = Seizure() + Framed({0x04, 18});
    cut += Framed({'1', '0', '0', '1', '1', '7', '5', '0'});
    auto longSpace = FskBits(cut + std::string(12, '0') + std::string(20, '1'));
    // Noise only.
    auto noise = Silence(8000);
    AddNoise(noise, -20.0, 77);

    // Each broken prelude is followed by the good message, whose number must still come out.
    for (auto *broken : {&wrongType, &longSpace, &noise}) {
        std::vector<int16_t> signal = Padded(*broken);
        Append(signal, good);
        Append(signal, Silence(800));
        EXPECT_EQ(FirstNumber(signal).number, "6095551212");
    }
}

TEST(FskDemodulatorTest, MessageWithoutNumberFreezesUntilReset)
{
    // A multiple message with no parameters completes with an empty number. The demodulator then
    // stays complete, so the good message after it is ignored until the reset.
    const auto empty = ToAlaw(Padded(SpandspCallerId({0x80, 0})));
    const auto good = ToAlaw(Padded(SpandspCallerId(SingleMessage("10011750", "6095551212"))));
    std::vector<uint8_t> both = empty;
    both.insert(both.end(), good.begin(), good.end());

    FskDemodulator demodulator;
    EXPECT_EQ(FirstNumber(demodulator, both, ToFloats(both)).length, 0);
    EXPECT_TRUE(demodulator.complete());
    EXPECT_STREQ(demodulator.FskNumber(), "");

    demodulator.ResetFskDemodulator();
    EXPECT_FALSE(demodulator.complete());
    EXPECT_EQ(FirstNumber(demodulator, good, ToFloats(good)).number, "6095551212");
}

TEST(FskDemodulatorTest, NumberKeepsFortyCharacters)
{
    // 44 digits are sent; only the first 40 are kept.
    const std::string number = "12345678901234567890123456789012345678901234";
    std::vector<uint8_t> message{0x80, 0, 0x02, static_cast<uint8_t>(number.size())};
    message.insert(message.end(), number.begin(), number.end());
    const Result result = FirstNumber(Padded(SpandspCallerId(message)));
    EXPECT_EQ(result.length, 40);
    EXPECT_EQ(result.number, number.substr(0, 40));
}

TEST(FskDemodulatorTest, DecodesThroughNoise)
{
    // Message at about -13 dBm0, noise 20 dB below it.
    auto signal = Padded(SpandspCallerId(MultipleMessage("10011750", "13800138000")));
    // Noise 20 dB below a message at about -13 dBm0.
    AddNoise(signal, -33.0, 4321);
    EXPECT_EQ(FirstNumber(signal).number, "13800138000");
}

TEST(FskDemodulatorTest, RefusesBadInputAndIgnoresInputWhenComplete)
{
    FskDemodulator demodulator;
    const uint8_t bytes[4] = {0xD5, 0xD5, 0xD5, 0xD5};
    const float samples[4] = {};
    // Null pointers and zero or negative counts all return 0.
    EXPECT_EQ(demodulator.DemodulateFsk(nullptr, samples, 4), 0);
    EXPECT_EQ(demodulator.DemodulateFsk(bytes, nullptr, 4), 0);
    EXPECT_EQ(demodulator.DemodulateFsk(bytes, samples, 0), 0);
    EXPECT_EQ(demodulator.DemodulateFsk(bytes, samples, -4), 0);

    const auto alaw = ToAlaw(Padded(SpandspCallerId(SingleMessage("10011750", "6095551212"))));
    const auto floats = ToFloats(alaw);
    EXPECT_EQ(FirstNumber(demodulator, alaw, floats).length, 10);
    // A second run over the same signal returns 0, because the demodulator is complete; the first
    // number stays.
    EXPECT_EQ(FirstNumber(demodulator, alaw, floats).length, 0);
    EXPECT_STREQ(demodulator.FskNumber(), "6095551212");
}

/*
 * Checks that ConvertToALaw turns 8-, 16- and 32-bit PCM, mono or stereo, and A-law input into
 * A-law bytes at 8 kHz, with whole samples only. It also checks that StreamFormat::Assign copies a
 * WAVEFORMATEX plus at most kMaximumExtra extra bytes. Every input sits in GuardedBytes, so
 * reading past the given length would fault rather than pass unnoticed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/voxtrel/audio/guarded_bytes.h"
#include "voxtrel/audio/stream_format.h"
#include "voxtrel/codecs/g711.h"

namespace {

using voxtrel::LinearToAlaw;
using voxtrel::Unsigned8ToAlaw;
using voxtrel::audio::ConvertToALaw;
using voxtrel::audio::StreamFormat;
using Bytes = std::vector<uint8_t>;

// blockAlign is channels × bits / 8 and the average rate is rate × blockAlign, with cbSize 0. For
// example, mono 16-bit at 8000 Hz gives an align of 2 and 16000 bytes per second, the value
// checked after Assign.
WAVEFORMATEX Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return {tag, channels, rate, rate * align, align, bits, 0};
}

Bytes Samples16(const std::vector<int16_t> &samples)
{
    Bytes bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

Bytes Convert(const Bytes &data, const WAVEFORMATEX &format)
{
    // The data ends at an unreadable page: no conversion reads past it.
    GuardedBytes source(data.data(), data.size());
    // Twice the input plus one leaves more room than any case here needs. The returned count then
    // trims the vector to what was written.
    Bytes out(2 * data.size() + 1, 0);
    int32_t count = ConvertToALaw(source.As<uint8_t>(), static_cast<int32_t>(data.size()),
                                  out.data(), static_cast<int32_t>(out.size()), format);
    out.resize(static_cast<size_t>(count));
    return out;
}

TEST(StreamFormatConversion, EachFormatBecomesALawAtEightKilohertz)
{
    Bytes pcm8k = Samples16({0, 1000, -1000, 32767, 5});
    pcm8k.push_back(0x7F); // an odd byte is not half a sample
    EXPECT_EQ(Convert(pcm8k, Format(1, 1, 8000, 16)),
              (Bytes{LinearToAlaw(0), LinearToAlaw(1000), LinearToAlaw(-1000), 0xAA,
                     LinearToAlaw(5)}));

    EXPECT_EQ(Convert({0x80, 0x00, 0xFF, 0x7F}, Format(1, 1, 8000, 8)),
              (Bytes{0xD5, 0xAA, Unsigned8ToAlaw(0xFF), Unsigned8ToAlaw(0x7F)}))
        << "input 0 clips to the top rather than wrapping to the bottom";
    EXPECT_EQ(Unsigned8ToAlaw(0x00), LinearToAlaw(32767));

    // 16 kHz stereo: every eighth byte starts the sample taken; a last
    // sample that is cut short is not read.
    Bytes stereo = Samples16({100, -5, 200, -5, 300, -5, 400, -5, 500, -5});
    // Ten 2-byte samples make 20 bytes, and 5 bytes follow them. The samples taken start at bytes
    // 0, 8 and 16, giving 100, 300 and 500. The next one would start at byte 24, which is the last
    // byte, so it has no second byte and gives no output.
    stereo.insert(stereo.end(), 5, 0x11);
    EXPECT_EQ(Convert(stereo, Format(1, 2, 16000, 16)),
              (Bytes{LinearToAlaw(100), LinearToAlaw(300), LinearToAlaw(500)}));

    // 32-bit samples give their low 16 bits.
    Bytes wide = {0x10, 0x27, 0x01, 0x00};
    // The two low bytes, read little-endian, are 0x2710, which is 10000. The upper two bytes are
    // dropped.
    EXPECT_EQ(Convert(wide, Format(1, 1, 8000, 32)), (Bytes{LinearToAlaw(10000)}));

    Bytes alaw = {0x12, 0x34, 0x56, 0x78, 0x9A};
    // A-law input comes back byte for byte at both 16000 and 8000 Hz, so no samples are dropped
    // for the rate.
    EXPECT_EQ(Convert(alaw, Format(6, 1, 16000, 8)), alaw) << "A-law at another rate is kept";
    EXPECT_EQ(Convert(alaw, Format(6, 1, 8000, 8)), alaw);
}

TEST(StreamFormatCopy, TakesTheRecordAndItsExtraBytesOnly)
{
    StreamFormat format;
    EXPECT_FALSE(format.Assign(nullptr));

    // A PCM record with a wild cbSize: 18 bytes are taken, no more.
    WAVEFORMATEX pcm = Format(1, 1, 8000, 16);
    // The tag is PCM, so Assign copies only the 18-byte header. The guard page right after the
    // header means that honouring this cbSize would fault.
    pcm.cbSize = 0xFFFF;
    GuardedBytes guardedPcm(&pcm, sizeof(pcm));
    ASSERT_TRUE(format.Assign(guardedPcm.As<WAVEFORMATEX>()));
    EXPECT_EQ(format.Header().nAvgBytesPerSec, 16000u);

    struct Extended {
        WAVEFORMATEX header;
        uint8_t extra[StreamFormat::kMaximumExtra + 1];
    } __attribute__((packed)) extended{};
    extended.header = Format(0x11, 1, 8000, 4);
    extended.header.cbSize = StreamFormat::kMaximumExtra;
    // The guard covers the header plus exactly kMaximumExtra bytes, so accepting this record means
    // it read no further.
    GuardedBytes guardedExtended(&extended, sizeof(WAVEFORMATEX) + StreamFormat::kMaximumExtra);
    EXPECT_TRUE(format.Assign(guardedExtended.As<WAVEFORMATEX>()));

    extended.header.cbSize = StreamFormat::kMaximumExtra + 1;
    StreamFormat refused;
    // One byte over the maximum is refused. A fresh StreamFormat is used so that Has() shows the
    // refusal stored nothing.
    EXPECT_FALSE(refused.Assign(&extended.header));
    EXPECT_FALSE(refused.Has());
}

} // namespace

/*
 * Checks the base64 helpers. Streamed encoding must equal QByteArray::toBase64 of the whole buffer
 * around the piece boundaries, and must append to existing output. A start and count select a
 * range, and the text helpers encode, decode and reject input whose length is not a multiple of 4.
 */
#include "data/base64.h"
#include "data/base64_file.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(int size)
{
    QByteArray buffer(size, Qt::Uninitialized);
    for (int index = 0; index < size; ++index)
        buffer[index] = static_cast<char>((index * 7 + index / 251) & 0xFF);
    return buffer;
}

TEST(Base64File, StreamPiecesEncodeLikeTheWholeBuffer)
{
    // Around one and two pieces of 6144 bytes: only the last piece may be padded.
    for (int size : {0, 1, 6143, 6144, 6145, 12288, 12289}) {
        QByteArray content = bytes(size);
        QBuffer stream(&content);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        // The leading x shows that the encoder appends to the output rather than replacing it.
        QByteArray encoded = "x";
        EXPECT_TRUE(Base64EncodeStreamText(stream, encoded));
        EXPECT_EQ(encoded, "x" + content.toBase64()) << size;
        // The predicted length must match the real output; for example, 6145 bytes round up to
        // 2049 groups, or 8196 characters.
        EXPECT_EQ(encoded.size() - 1, Base64EncodedLength(size)) << size;
        EXPECT_EQ(Base64DecodeText(QString::fromLatin1(encoded.mid(1))), content) << size;
    }
}

TEST(Base64File, StartAndCountPickTheRange)
{
    QByteArray content = bytes(7000);
    QBuffer stream(&content);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    const struct {
        qint64 start;
        qint64 count;
        QByteArray expected;
    } cases[] = {
        {100, 6500, content.mid(100, 6500)},
        // A count beyond the end reads to the end.
        {6990, 50, content.mid(6990)},
        {7000, -1, QByteArray()},
        {-1, -1, QByteArray()},
    };
    // All cases share one stream, so each must read from its own start whatever position the
    // previous case left behind; a start of -1 yields nothing.
    for (const auto &each : cases) {
        QByteArray encoded;
        EXPECT_TRUE(Base64EncodeStreamText(stream, encoded, each.start, each.count));
        EXPECT_EQ(encoded, each.expected.toBase64()) << each.start;
    }
}

TEST(Base64File, TextsAndDecoding)
{
    EXPECT_EQ(Base64EncodeChunk("abcd"), QByteArray("YWJjZA=="));
    EXPECT_EQ(Base64EncodeText(QStringLiteral("你好")), QStringLiteral("xOO6ww=="));
    EXPECT_EQ(Base64DecodeText(QStringLiteral("YWJjZA==")), QByteArray("abcd"));
    // Not a multiple of 4: nothing.
    EXPECT_TRUE(Base64DecodeText(QStringLiteral("YWJjZA=")).isEmpty());
}

} // namespace

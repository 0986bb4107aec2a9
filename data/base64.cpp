/*
 * Text goes to and from Base64 through GB18030 bytes, and the buffer helpers wrap QByteArray's
 * standard encoder.
 */
#include "data/base64.h"

#include "core/gbk_text.h"

QString Base64Encode(const QString &text)
{
    return Base64EncodeToString(EncodeGb18030(text));
}

QString Base64Decode(const QString &encoded)
{
    // Whitespace around the text is trimmed first, and AbortOnBase64DecodingErrors makes any stray
    // character fail the whole decode.
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        encoded.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return QString();
    return DecodeGb18030(*result).value_or(QString());
}

qsizetype Base64EncodedLength(qsizetype size)
{
    // Rounds up to whole groups of 3 bytes, each 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    return (size + 2) / 3 * 4;
}

QByteArray Base64EncodeBuffer(const QByteArray &buffer)
{
    return buffer.toBase64();
}

QString Base64EncodeToString(const QByteArray &buffer)
{
    return QString::fromLatin1(buffer.toBase64());
}

/*
 * Stream encoding reads fixed-size pieces and encodes each one on its own. The joined result
 * equals the encoding of the whole range only because every piece but the last is a whole number
 * of 3-byte groups.
 */
#include "data/base64_file.h"

#include "data/base64.h"

#include <QIODevice>

#include <algorithm>

QByteArray Base64EncodeChunk(const QByteArray &buffer)
{
    return Base64EncodeBuffer(buffer);
}

bool Base64EncodeStreamText(QIODevice &stream, QByteArray &output, qint64 start, qint64 count)
{
    const qint64 size = stream.size();
    if (start < 0 || start >= size)
        return true;
    qint64 end = size;
    // A negative count, or one that runs past the end, reads to the end: start 10, count 50 and
    // size 40 encode bytes 10 to 39.
    if (count >= 0 && start + count <= size)
        end = start + count;
    if (!stream.seek(start))
        return false;
    output.reserve(output.size() + Base64EncodedLength(end - start));
    for (qint64 position = start; position < end;) {
        // A short read is topped up, so that no piece but the last ends in fill characters.
        const qint64 wanted = std::min(Base64StreamPiece, end - position);
        QByteArray piece = stream.read(wanted);
        // An empty first read is not retried and fails the size check below.
        while (!piece.isEmpty() && piece.size() < wanted) {
            const QByteArray more = stream.read(wanted - piece.size());
            if (more.isEmpty())
                break;
            piece += more;
        }
        // A piece still short after topping up means the stream ended early or failed.
        if (piece.size() != wanted)
            return false;
        output += Base64EncodeChunk(piece);
        position += piece.size();
    }
    return true;
}

QString Base64EncodeText(const QString &text)
{
    return Base64Encode(text);
}

QByteArray Base64DecodeText(const QString &text)
{
    // Rejects unpadded input first, because fromBase64 in its default mode skips invalid
    // characters rather than failing.
    if (text.size() % 4 != 0)
        return QByteArray();
    return QByteArray::fromBase64(text.toLatin1());
}

#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Base64 of files and streams, on the one encoder of data/base64.h.

// Pieces read from a stream at a time: a multiple of 3, so only the last piece is padded.
inline constexpr qint64 Base64StreamPiece = 6144;

// Standard Base64 of a buffer: ((n + 2) / 3) * 4 characters, "=" fill, no line breaks.
QByteArray Base64EncodeChunk(const QByteArray &buffer);
// Appends the Base64 of the stream from `start` to its end, or of `count` bytes from there
// when the stream holds that many, read piece by piece. A start outside the stream appends
// nothing. False when the stream could not be read (what was appended stays).
bool Base64EncodeStreamText(QIODevice &stream, QByteArray &output, qint64 start = 0,
                            qint64 count = -1);
// The Base64 of a text's GB18030 bytes.
QString Base64EncodeText(const QString &text);
// The bytes of a Base64 text; empty when its length is not a multiple of 4.
QByteArray Base64DecodeText(const QString &text);

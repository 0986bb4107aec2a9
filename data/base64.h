#pragma once

#include <QByteArray>
#include <QString>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

// Encodes the UTF-8 bytes of the text.
QString Base64Encode(const QString &text);
// Decodes to UTF-8 text; empty for a text that is no valid Base64.
QString Base64Decode(const QString &encoded);
// Length of the encoding of a buffer of the given size.
qsizetype Base64EncodedLength(qsizetype size);
QByteArray Base64EncodeBuffer(const QByteArray &buffer);
QString Base64EncodeToString(const QByteArray &buffer);

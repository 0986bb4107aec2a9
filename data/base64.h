#pragma once

#include <QByteArray>
#include <QString>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).

// Encodes the GB18030 bytes of the text (GBK's bytes for every GBK character).
QString Base64Encode(const QString &text);
// Decodes GB18030 bytes; empty for a text that is no valid Base64 or no valid GB18030.
QString Base64Decode(const QString &encoded);
// Length of the encoding of a buffer of the given size.
qsizetype Base64EncodedLength(qsizetype size);
QByteArray Base64EncodeBuffer(const QByteArray &buffer);
QString Base64EncodeToString(const QByteArray &buffer);

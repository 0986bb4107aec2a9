#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// GBK (code page 936) at the few boundaries that need its bytes.

// The GBK bytes of the text; nothing when a character has no GBK form.
std::optional<QByteArray> EncodeGbk(const QString &text);
// Decodes GBK bytes; nothing when they are not valid GBK.
std::optional<QString> DecodeGbk(const QByteArray &bytes);
// A text file's content: UTF-8 (without its byte-order mark) when it is valid UTF-8,
// else GBK as older files were written.
QString DecodeTextFile(const QByteArray &bytes);
// The GB18030 bytes of the text: the GBK bytes for every GBK character, and a four-byte form
// for every other one, so nothing is lost.
QByteArray EncodeGb18030(const QString &text);
// Nothing when the bytes are not valid GB18030.
std::optional<QString> DecodeGb18030(const QByteArray &bytes);

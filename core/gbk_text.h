#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// GBK (code page 936) at the few boundaries that need its bytes.

// The GBK bytes of the text; nothing when a character has no GBK form.
std::optional<QByteArray> EncodeGbk(const QString &text);
// Decodes GBK bytes; nothing when they are not valid GBK.
std::optional<QString> DecodeGbk(const QByteArray &bytes);

// GB18030: the same bytes as GBK for every GBK character, and a form for every other one.
QByteArray EncodeGb18030(const QString &text);
// Nothing when the bytes are not valid GB18030.
std::optional<QString> DecodeGb18030(const QByteArray &bytes);

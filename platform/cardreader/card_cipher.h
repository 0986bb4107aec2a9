#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The cipher of the card's memory: `length` bytes of data into the output buffer (as many
// bytes), under a key of exactly 8 ASCII digits (zero-terminated). 0 on success; a key of
// another shape, a negative length or a missing buffer fails.
namespace cardreader {

std::int16_t ic_encrypt(const char *key, const unsigned char *data, std::int16_t length,
                        unsigned char *output);
std::int16_t ic_decrypt(const char *key, const unsigned char *data, std::int16_t length,
                        unsigned char *output);

// ic_encrypt over a byte array; nothing when it fails.
std::optional<QByteArray> EncipherBytes(const QByteArray &key, const QByteArray &data);

} // namespace cardreader

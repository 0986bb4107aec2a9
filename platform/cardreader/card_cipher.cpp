/*
 * Implements the card memory cipher. A byte stream is derived from the 8-digit key by SHA-256.
 * Each data byte is added to its stream byte and to the previous enciphered byte, all modulo 256.
 * ic_encrypt and ic_decrypt share the argument check and the stream. Decryption subtracts the same
 * terms in the same order, so it undoes encryption for the same key and length. EncipherBytes
 * wraps ic_encrypt for byte arrays.
 */
#include "platform/cardreader/card_cipher.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace cardreader {

namespace {

constexpr int KeyLength = 8;
constexpr std::int16_t Failed = 1;

bool validKey(const char *key)
{
    if (!key)
        return false;
    for (int i = 0; i < KeyLength; ++i) {
        if (key[i] < '0' || key[i] > '9')
            return false;
    }
    return key[KeyLength] == '\0';
}

// The key's stream: SHA-256 blocks of the key and a block counter, as long as the data.
QByteArray keyStream(const char *key, int length)
{
    QByteArray stream;
    // One stream byte more than the data is made, because the byte at index length seeds the
    // chain. Each block adds 32 bytes, so 40 data bytes need 41 and take two blocks (64 bytes),
    // and length 0 still takes one block.
    for (quint32 block = 0; stream.size() < length + 1; ++block) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView(key, KeyLength));
        hash.addData(QByteArray::number(block));
        stream += hash.result();
    }
    return stream;
}

bool validArguments(const char *key, const unsigned char *data, std::int16_t length,
                    const unsigned char *output)
{
    // With a zero length no buffer is touched, so null data or output passes then.
    return validKey(key) && length >= 0 && (length == 0 || (data && output));
}

} // namespace

// Each byte is added to its stream byte and to the byte enciphered before it, so a change
// spreads along the rest of the text.
std::int16_t ic_encrypt(const char *key, const unsigned char *data, std::int16_t length,
                        unsigned char *output)
{
    if (!validArguments(key, data, length, output))
        return Failed;
    const QByteArray stream = keyStream(key, length);
    auto previous = static_cast<unsigned char>(stream[length]);
    for (int i = 0; i < length; ++i) {
        output[i] = static_cast<unsigned char>(data[i] + static_cast<unsigned char>(stream[i])
                                               + previous);
        previous = output[i];
    }
    return 0;
}

std::int16_t ic_decrypt(const char *key, const unsigned char *data, std::int16_t length,
                        unsigned char *output)
{
    if (!validArguments(key, data, length, output))
        return Failed;
    const QByteArray stream = keyStream(key, length);
    auto previous = static_cast<unsigned char>(stream[length]);
    for (int i = 0; i < length; ++i) {
        const unsigned char enciphered = data[i];
        output[i] = static_cast<unsigned char>(enciphered - static_cast<unsigned char>(stream[i])
                                               - previous);
        // The chain continues from the enciphered input byte, just as encryption continues from
        // its output, so both sides see the same previous values.
        previous = enciphered;
    }
    return 0;
}

} // namespace cardreader

namespace cardreader {

std::optional<QByteArray> EncipherBytes(const QByteArray &key, const QByteArray &data)
{
    QByteArray enciphered(data.size(), '\0');
    // Sizes above INT16_MAX are refused before the cast to std::int16_t could wrap. Because
    // key.constData() ends in a zero byte, a key array of exactly 8 digits passes the key check.
    if (data.size() > INT16_MAX
        || ic_encrypt(key.constData(), reinterpret_cast<const unsigned char *>(data.constData()),
                      static_cast<std::int16_t>(data.size()),
                      reinterpret_cast<unsigned char *>(enciphered.data()))
               != 0)
        return std::nullopt;
    return enciphered;
}

} // namespace cardreader

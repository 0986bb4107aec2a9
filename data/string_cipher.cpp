/*
 * Enciphers and deciphers texts with a chained byte cipher over their GB18030 bytes, and finds the
 * key in system.ini. EncryptText starts the chain with a random byte that it writes first, so the
 * same text gives different output each time. DecryptText reads that byte back and walks the chain
 * the other way with the same key.
 */
#include "data/string_cipher.h"

#include "core/gbk_text.h"
#include "core/ini_file.h"
#include "core/session.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <cctype>

QString EncryptText(const QString &text, const QString &key)
{
    if (key.isEmpty())
        return QString();
    const QByteArray keyBytes = EncodeGb18030(key);
    const QByteArray plain = EncodeGb18030(text);
    // The random first byte seeds the chain and is stored as the first cipher byte.
    int state = static_cast<int>(QRandomGenerator::system()->bounded(256));
    QByteArray cipher;
    cipher.reserve(plain.size() + 1);
    cipher.append(static_cast<char>(state));
    for (qsizetype index = 0; index < plain.size(); ++index) {
        const int byte = static_cast<unsigned char>(plain.at(index));
        // The key repeats when it is shorter than the text.
        const int keyCode = static_cast<unsigned char>(keyBytes.at(index % keyBytes.size()));
        // Each byte is the previous cipher byte plus the plain byte, modulo 255, XORed with the
        // key byte: state 10, byte 65, key 3 gives 75 ^ 3 = 72.
        state = ((state + byte) % 255) ^ keyCode;
        cipher.append(static_cast<char>(state));
    }
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptText(const QString &hex, const QString &key)
{
    // Fewer than four digits hold no more than the seed byte and at most one text byte, and give
    // an empty result.
    if (hex.isEmpty() || key.isEmpty() || hex.size() < 4)
        return QString();
    // Pairs are read while a pair starts inside the text: a last odd digit is left out.
    const QByteArray digits = hex.toLatin1().left(hex.size() - hex.size() % 2);
    for (char digit : digits) {
        // Any non-hex digit makes the whole text unreadable, so the result is empty.
        if (!std::isxdigit(static_cast<unsigned char>(digit)))
            return QString();
    }
    const QByteArray cipher = QByteArray::fromHex(digits);
    const QByteArray keyBytes = EncodeGb18030(key);
    int state = static_cast<unsigned char>(cipher.at(0));
    QByteArray plain;
    plain.reserve(cipher.size() - 1);
    for (qsizetype index = 1; index < cipher.size(); ++index) {
        const int value = static_cast<unsigned char>(cipher.at(index));
        const int keyCode = static_cast<unsigned char>(keyBytes.at((index - 1) % keyBytes.size()));
        const int mixed = value ^ keyCode;
        // Reverses the modulo-255 sum: 72 ^ 3 = 75, minus state 10 gives 65; with state 200, 45
        // gives 45 - 200 + 255 = 100.
        const int byte = state < mixed ? mixed - state : mixed - state + 255;
        plain.append(static_cast<char>(byte));
        // The chain goes on from the cipher byte, as it does in EncryptText.
        state = value;
    }
    // Bytes that are not valid GB18030 give an empty text.
    return DecodeGb18030(plain).value_or(QString());
}

QString CipherKey()
{
    const QString fallback = QString::fromLatin1(DefaultCipherKey);
    // Without an application path no system.ini is read and the default key is used.
    if (Session.AppPath.isEmpty())
        return fallback;
    const IniFile ini(Session.AppPath + QStringLiteral("system.ini"));
    const QString key = ini.readString(QStringLiteral("system"), QStringLiteral("CipherKey"),
                                       fallback);
    // An empty setting also falls back to the default key, so EncryptText never gets an empty key
    // from here.
    return key.isEmpty() ? fallback : key;
}

#pragma once

#include <QString>

// The program's own string cipher for passwords that must be sent to a peer and so cannot
// be hashed. Output is upper-case hexadecimal, two digits a byte; the same text enciphers
// differently each time. Texts are taken as GB18030 bytes (GBK's for every GBK character).

// Empty when the key is empty.
QString EncryptText(const QString &text, const QString &key);
// Empty for an empty text or key, and for anything that is not a enciphered text.
QString DecryptText(const QString &hex, const QString &key);

// The key that every caller passes: the system.ini setting "CipherKey", else the default.
QString CipherKey();
// The setting's default.
inline constexpr const char *DefaultCipherKey = "9DA3B15E07F4";

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The member card number as the card holds it: 16 enciphered bytes at address 48, the
// number's GBK bytes ending at the first zero byte.
inline constexpr int CardNumberAddress = 48;
inline constexpr int CardNumberLength = 16;

// The key of the card cipher: the system.ini setting "IcCardKey", else the default.
QString IcCardKey();
inline constexpr const char *DefaultIcCardKey = "90571364";

// The number in a deciphered block: its bytes up to the first zero byte, decoded from GBK.
// Nothing when that is empty, is no GBK or holds control characters.
std::optional<QString> CardNumberFromBlock(const QByteArray &block);

// The block a number is written as (its GBK bytes padded with zero bytes), or why the number
// cannot be written.
struct CardNumberBlock {
    QByteArray block;
    QString refusal;
};
CardNumberBlock BlockForCardNumber(const QString &number);

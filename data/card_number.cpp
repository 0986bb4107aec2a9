/*
 * Converts member card numbers between text and the fixed 16-byte card block through GBK, and
 * reads the cipher key from system.ini. BlockForCardNumber refuses what CardNumberFromBlock would
 * not read back: empty numbers, control characters, non-GBK text and numbers over 16 bytes.
 */
#include "data/card_number.h"

#include "core/gbk_text.h"
#include "core/ini_file.h"
#include "core/session.h"

#include <algorithm>

namespace {

bool hasControlCharacters(const QString &text)
{
    // Other_Control includes U+0000, which would otherwise end the number early inside the block.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString IcCardKey()
{
    const QString fallback = QString::fromLatin1(DefaultIcCardKey);
    // Without an application path there is no system.ini to read.
    if (Session.AppPath.isEmpty())
        return fallback;
    const IniFile ini(Session.AppPath + QStringLiteral("system.ini"));
    const QString key =
        ini.readString(QStringLiteral("system"), QStringLiteral("IcCardKey"), fallback);
    // An empty IcCardKey value in the file also falls back to the default.
    return key.isEmpty() ? fallback : key;
}

std::optional<QString> CardNumberFromBlock(const QByteArray &block)
{
    // Only the first 16 bytes count, and a shorter block is taken as it is.
    const QByteArray bytes = block.left(CardNumberLength);
    const qsizetype end = bytes.indexOf('\0');
    const std::optional<QString> number = DecodeGbk(end < 0 ? bytes : bytes.left(end));
    if (!number || number->isEmpty() || hasControlCharacters(*number))
        return std::nullopt;
    return number;
}

CardNumberBlock BlockForCardNumber(const QString &number)
{
    if (number.isEmpty())
        return {{}, QStringLiteral("卡号不能为空。")};
    if (hasControlCharacters(number))
        return {{}, QStringLiteral("卡号不能含有控制字符。")};
    const std::optional<QByteArray> bytes = EncodeGbk(number);
    if (!bytes)
        return {{}, QStringLiteral("卡号含有GBK编码以外的字符。")};
    if (bytes->size() > CardNumberLength)
        return {{},
                QStringLiteral("卡号的GBK编码为%1个字节，最多%2个字节。")
                    .arg(bytes->size())
                    .arg(CardNumberLength)};
    QByteArray block = *bytes;
    // Pads to exactly 16 bytes. A 10-byte number gets 6 zero bytes, and a 16-byte one gets none,
    // so it has no terminator and the reader takes all 16.
    block.append(CardNumberLength - block.size(), '\0');
    return {block, {}};
}

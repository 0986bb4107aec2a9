/*
 * Splits the account service's comma-separated reply and reads items by position.
 * SplitDelimitedText walks the text once with a single index: blanks end an unquoted item, and a
 * quoted item runs to its closing quote. A delimiter at the very end adds an empty last item.
 * UserInfoItem allows short replies, while UserInfoNumber throws.
 */
#include "messaging/user_info.h"

#include <stdexcept>

namespace {

bool isSeparatorBlank(QChar character)
{
    // Codes 1 to 32, meaning space and the control characters below it, count as blanks.
    return character.unicode() >= 1 && character.unicode() <= u' ';
}

} // namespace

QStringList SplitDelimitedText(const QString &text, QChar delimiter)
{
    QStringList items;
    const qsizetype length = text.size();
    qsizetype position = 0;
    const auto skipBlanks = [&] {
        while (position < length && isSeparatorBlank(text[position]))
            ++position;
    };
    skipBlanks();
    // Example: `a, "b""c",` gives "a", `b"c` and "". Likewise `a b` gives "a" and "b" with no
    // delimiter between them.
    while (position < length) {
        QString item;
        if (text[position] == u'"') {
            ++position;
            while (position < length) {
                if (text[position] == u'"') {
                    if (position + 1 < length && text[position + 1] == u'"') {
                        item += u'"';
                        position += 2;
                        continue;
                    }
                    ++position;
                    break;
                }
                item += text[position++];
            }
        } else {
            const qsizetype start = position;
            while (position < length && !isSeparatorBlank(text[position])
                   && text[position] != delimiter && text[position].unicode() != 0)
                ++position;
            item = text.mid(start, position - start);
        }
        items.append(item);
        skipBlanks();
        if (position < length && text[position] == delimiter) {
            // Adds the empty last item that a trailing delimiter implies, since the loop ends
            // before it could make one.
            if (position + 1 == length)
                items.append(QString());
            ++position;
            skipBlanks();
        }
    }
    return items;
}

QString UserInfoItem(const QStringList &items, int index)
{
    return index < items.size() ? items[index] : QString();
}

int UserInfoNumber(const QStringList &items, int index)
{
    if (index >= items.size())
        throw std::runtime_error("the account information is too short");
    bool ok = false;
    const int value = items[index].toInt(&ok);
    if (!ok)
        throw std::runtime_error("the account information holds no number where one belongs");
    return value;
}

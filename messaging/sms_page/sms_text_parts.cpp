/*
 * Measures SMS texts that contain "<%...%>" placeholders, counting each placeholder at an assumed
 * value width rather than at its own length. ComputeSmsLengthInfo appends the bracketed signature,
 * corrects the lengths by each placeholder's width, picks the part size and cuts the text with
 * SplitIntoParts. SmsCostPerNumber turns a sum of part lengths into the parts charged per number.
 */
#include "messaging/sms_page/sms_text_parts.h"

#include "data/text_routines.h"

namespace {

const QString PlaceholderStart = QStringLiteral("<%");
const QString PlaceholderEnd = QStringLiteral("%>");
// Width of a placeholder left open: it is taken as empty.
constexpr int OpenPlaceholderWidth = 6;

int divideRoundingUp(int dividend, int divisor)
{
    // For positive values, for example 150 and 72 give 2 + 1 = 3.
    return dividend / divisor + (dividend % divisor != 0 ? 1 : 0);
}

} // namespace

int PlaceholderWidth(const QString &placeholder)
{
    // Later tests win.
    int width = 6;
    // Example: "<%自定义1%>" gets 15, "<%联系人.姓%>" gets 5, and any other placeholder gets 6.
    if (placeholder.contains(QStringLiteral("<%自定义")))
        width = 15;
    if (placeholder == u"<%联系人.姓名%>")
        width = 6;
    if (placeholder == u"<%联系人.姓%>" || placeholder == u"<%联系人.名%>")
        width = 5;
    if (placeholder == u"<%联系人.职位%>")
        width = 6;
    return width;
}

QStringList ExtractPlaceholders(const QString &text)
{
    QString lines = text;
    // Each placeholder is put on a line of its own: "Hi <%A%> x" splits into "Hi ", "<%A%>" and "
    // x", and only the middle one is kept.
    lines.replace(PlaceholderStart, u'\n' + PlaceholderStart);
    lines.replace(PlaceholderEnd, PlaceholderEnd + u'\n');
    QStringList placeholders;
    for (const QString &line : lines.split(u'\n')) {
        if (line.startsWith(PlaceholderStart, Qt::CaseInsensitive))
            placeholders << line;
    }
    return placeholders;
}

int SmsParts::lengthSum() const
{
    int sum = 0;
    for (int length : lengths)
        sum += length;
    return sum;
}

SmsParts SplitIntoParts(const QString &fullText, int partSize)
{
    SmsParts parts;
    QString current;
    int length = 0;
    auto store = [&] {
        parts.texts << current;
        parts.lengths << length;
        current.clear();
        length = 0;
    };
    qsizetype position = 0;
    while (position < fullText.size()) {
        // A full part is stored before the next character is taken, so no part exceeds partSize
        // and a text ending exactly on a boundary makes no empty part.
        if (length >= partSize)
            store();
        if (!QStringView(fullText).mid(position).startsWith(PlaceholderStart)) {
            current += fullText.at(position++);
            ++length;
            continue;
        }
        const qsizetype end = fullText.indexOf(PlaceholderEnd, position + 2);
        QString placeholder;
        int width = OpenPlaceholderWidth;
        if (end < 0) {
            // Taken as empty: only its "<" is dropped, the rest reads as plain text.
            ++position;
        } else {
            placeholder = fullText.mid(position, end + 2 - position);
            width = PlaceholderWidth(placeholder);
            position = end + 2;
        }
        // Example: partSize 10, length 7 and "<%联系人.姓名%>" (ten characters, width 6) leave room 3,
        // so "<%联" closes this part at 10 and "名%>" opens the next at length 3.
        const int room = partSize - length;
        if (width <= room) {
            current += placeholder;
            length += width;
            continue;
        }
        const QString head = placeholder.left(room);
        current += head;
        length += static_cast<int>(head.size());
        store();
        current = placeholder.right(width - room);
        length = static_cast<int>(current.size());
    }
    if (!current.isEmpty() || length > 0)
        store();
    return parts;
}

SmsLengthInfo ComputeSmsLengthInfo(const QString &text, const QString &signature,
                                   int smsPartLength)
{
    SmsLengthInfo info;
    const QString signatureText =
        signature.isEmpty() ? QString() : QStringLiteral("【") + signature + QStringLiteral("】");
    const QString full = text + signatureText;
    info.totalLength = static_cast<int>(full.size());
    info.contentLength = static_cast<int>(text.size());
    info.signatureLength = static_cast<int>(signatureText.size());
    const QStringList placeholders = ExtractPlaceholders(full);
    for (const QString &placeholder : placeholders) {
        // Growth can be negative: "Hi <%联系人.姓%>" is 12 characters but counts 3 + 5 = 8.
        const int growth = PlaceholderWidth(placeholder) - static_cast<int>(placeholder.size());
        info.totalLength += growth;
        info.contentLength += growth;
    }
    // Only text without placeholders or double-byte characters gets twice the part size: with
    // smsPartLength 70, 150 such characters make 2 parts, and otherwise 3.
    const bool narrow = placeholders.isEmpty() && !HasDoubleByteChar(full);
    info.partSize = narrow ? 2 * smsPartLength : smsPartLength;
    if (info.totalLength <= 0 || info.partSize <= 0)
        info.partCount = 0;
    else if (info.totalLength <= info.partSize)
        info.partCount = 1;
    else
        info.partCount = divideRoundingUp(info.totalLength, info.partSize);
    if (info.partSize > 0)
        info.parts = SplitIntoParts(full, info.partSize);
    return info;
}

int SmsCostPerNumber(int partLengthSum, const QString &signature, int partLength,
                     int longPartLength)
{
    // The signature's two brackets add 2, so "ABC" counts 5.
    const int signatureLength = signature.isEmpty() ? 0 : static_cast<int>(signature.size()) + 2;
    const int shortPart = partLength + signatureLength;
    // Example: sum 150, signature length 5, partLength 70 and longPartLength 67: 150 exceeds 75,
    // so parts are 72 wide; the 3 first parts add 2 × 5 for the repeated signatures, and 160 over
    // 72 gives 3.
    const int partSize = partLengthSum > shortPart ? longPartLength + signatureLength : shortPart;
    if (partSize <= 0 || partLengthSum <= 0)
        return 0;
    const int firstParts = divideRoundingUp(partLengthSum, partSize);
    const int withSignatures = partLengthSum + signatureLength * (firstParts - 1);
    return divideRoundingUp(withSignatures, partSize);
}

/*
 * Splits an imported byte file or a pasted string into lines. The encoding comes from a byte-order
 * mark or, without one, from counting on how many lines UTF-8 and GBK each fail. Lines that are
 * too long or hold a NUL are refused by number, and the rest are decoded with U+FFFD for bytes
 * that cannot be read. splitLines takes any unit accessor, so UTF-16 units, bytes and QChars share
 * one line-end rule, and notes() turns the refusals and damage count into messages for the user.
 */
#include "core/import_text.h"

#include "core/gbk_text.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstring>

namespace {

enum class Encoding { Utf8, Gbk, Utf16LittleEndian, Utf16BigEndian };

// One line: its units from `begin` up to `end` (line end excluded) and its number in the text.
struct Piece {
    qsizetype begin = 0;
    qsizetype end = 0;
    int number = 0;
};

// CR, LF and CR LF each end a line; nothing after a final line end is a line.
template <typename UnitAt>
QList<Piece> splitLines(qsizetype count, UnitAt unitAt)
{
    QList<Piece> pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const char16_t unit = unitAt(index);
        if (unit != u'\r' && unit != u'\n')
            continue;
        // Numbers come from the count of lines already found, so they are 1-based and consecutive.
        pieces.append({start, index, int(pieces.size()) + 1});
        // A CR followed by LF is one line end: "a\r\nb" gives two lines, "a\r\rb" gives three.
        if (unit == u'\r' && index + 1 < count && unitAt(index + 1) == u'\n')
            ++index;
        start = index + 1;
    }
    // A last line without a line end is still kept: "a\nb" gives two lines, "a\n" one, and an
    // empty text none.
    if (start < count)
        pieces.append({start, count, int(pieces.size()) + 1});
    return pieces;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// Without a byte-order mark: UTF-8 when the text is valid UTF-8, or when at least as many
// lines read as UTF-8 text as fail to (GBK text seldom reads as UTF-8, so a UTF-8 file with a
// stray byte stays UTF-8); else the one of the two that fails on fewer lines, GBK on a tie.
Encoding guessEncoding(const QByteArray &bytes, const QList<Piece> &pieces)
{
    QList<QByteArrayView> invalid;
    int validNonAscii = 0;
    for (const Piece &piece : pieces) {
        const QByteArrayView line(bytes.constData() + piece.begin, piece.end - piece.begin);
        if (!line.isValidUtf8())
            invalid.append(line);
        else if (!isAscii(line))
            ++validNonAscii;
    }
    // Pure-ASCII lines count for neither side. Example: 3 lines fail UTF-8 and 5 valid lines hold
    // non-ASCII bytes; 5 >= 3, so UTF-8.
    if (invalid.isEmpty() || validNonAscii >= invalid.size())
        return Encoding::Utf8;
    qsizetype invalidGbk = 0;
    for (const Piece &piece : pieces) {
        const QByteArrayView line(bytes.constData() + piece.begin, piece.end - piece.begin);
        // ASCII lines read the same either way, and over-long lines are refused later, so neither
        // is decoded here.
        if (!isAscii(line) && line.size() <= MaxImportLineBytes
            && !DecodeGbk(line.toByteArray()))
            ++invalidGbk;
    }
    // Example: 2 lines fail GBK and 2 fail UTF-8, so the tie gives GBK.
    return invalidGbk <= invalid.size() ? Encoding::Gbk : Encoding::Utf8;
}

bool isGbkLead(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool isGbkTrail(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// GBK bytes with every unreadable byte or pair read as U+FFFD; `damaged` says whether any was.
QString decodeGbkLine(QByteArrayView line, bool &damaged)
{
    damaged = false;
    // ASCII bytes mean the same in GBK, so the Latin-1 conversion is exact.
    if (isAscii(line))
        return QString::fromLatin1(line);
    if (const std::optional<QString> whole = DecodeGbk(line.toByteArray()))
        return *whole;
    // The whole line failed, so it is redone a byte or pair at a time to keep every readable
    // character.
    damaged = true;
    QString text;
    for (qsizetype index = 0; index < line.size(); ++index) {
        const auto byte = static_cast<unsigned char>(line[index]);
        if (byte < 0x80) {
            text.append(QChar(byte));
            continue;
        }
        // A lead byte followed by a byte in the trail range is tried as one character; an unmapped
        // pair still uses up both bytes and gives a single U+FFFD.
        if (isGbkLead(byte) && index + 1 < line.size()
            && isGbkTrail(static_cast<unsigned char>(line[index + 1]))) {
            const std::optional<QString> pair = DecodeGbk(line.sliced(index, 2).toByteArray());
            text.append(pair ? *pair : QString(QChar::ReplacementCharacter));
            ++index;
            continue;
        }
        // A byte of 0x80 or 0xFF, or a lead byte without a usable trail, becomes one U+FFFD.
        text.append(QChar::ReplacementCharacter);
    }
    return text;
}

// UTF-16 units with every lone surrogate read as U+FFFD.
QString decodeUtf16Line(const char *units, qsizetype count, bool bigEndian, bool &damaged)
{
    damaged = false;
    QString text(count, Qt::Uninitialized);
    for (qsizetype index = 0; index < count; ++index) {
        const auto first = static_cast<unsigned char>(units[2 * index]);
        const auto second = static_cast<unsigned char>(units[2 * index + 1]);
        // Big-endian puts the first byte high: bytes 0x4E 0x2D give U+4E2D, and little-endian
        // reads the same bytes as U+2D4E.
        text[index] = QChar(bigEndian ? char16_t(first << 8 | second)
                                      : char16_t(second << 8 | first));
    }
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text.at(index);
        // A high surrogate followed by a low one is kept as a pair and skipped whole; a high
        // without a following low, or a lone low, is replaced.
        if (unit.isHighSurrogate() && index + 1 < text.size()
            && text.at(index + 1).isLowSurrogate()) {
            ++index;
        } else if (unit.isSurrogate()) {
            text[index] = QChar::ReplacementCharacter;
            damaged = true;
        }
    }
    return text;
}

QString numberList(const QList<int> &numbers)
{
    // At most ten numbers are listed: for 12 refused lines, the first ten are shown followed by
    // the total of 12.
    constexpr int Shown = 10;
    QStringList texts;
    for (int index = 0; index < numbers.size() && index < Shown; ++index)
        texts.append(QString::number(numbers[index]));
    QString list = QStringLiteral("第 ") + texts.join(u'、');
    if (numbers.size() > Shown)
        return list + QStringLiteral(" 等 %1 行").arg(numbers.size());
    return list + QStringLiteral(" 行");
}

} // namespace

QStringList ImportTextLines::notes() const
{
    QStringList notes;
    if (!longLines.isEmpty()) {
        notes.append(numberList(longLines)
                     + QStringLiteral("太长（超过 %1 字节），未导入。").arg(MaxImportLineBytes));
    }
    if (!nulLines.isEmpty())
        notes.append(numberList(nulLines) + QStringLiteral("含有空字符（NUL），未导入。"));
    if (undecodableLines > 0) {
        notes.append(QStringLiteral("有 %1 行含有无法识别的字节（已替换为“%2”），请检查文件的编码。")
                         .arg(undecodableLines)
                         .arg(QChar(QChar::ReplacementCharacter)));
    }
    return notes;
}

ImportTextLines ReadImportText(const QByteArray &bytes)
{
    ImportTextLines result;
    // Either UTF-16 mark decides the encoding outright; the rest of the bytes are read as two-byte
    // units.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes.startsWith("\xFE\xFF");
        const char *units = bytes.constData() + 2;
        // Integer division leaves out an odd last byte, which is counted as damage after the loop.
        const qsizetype count = (bytes.size() - 2) / 2;
        const auto unitAt = [&](qsizetype index) {
            const auto first = static_cast<unsigned char>(units[2 * index]);
            const auto second = static_cast<unsigned char>(units[2 * index + 1]);
            return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        };
        for (const Piece &piece : splitLines(count, unitAt)) {
            const qsizetype length = piece.end - piece.begin;
            // The limit is in file bytes, so each UTF-16 unit counts as two.
            if (length * 2 > MaxImportLineBytes) {
                result.longLines.append(piece.number);
                continue;
            }
            bool hasNul = false;
            for (qsizetype index = piece.begin; index < piece.end && !hasNul; ++index)
                hasNul = unitAt(index) == 0;
            if (hasNul) {
                result.nulLines.append(piece.number);
                continue;
            }
            bool damaged = false;
            result.lines.append(
                decodeUtf16Line(units + 2 * piece.begin, length, bigEndian, damaged));
            result.undecodableLines += damaged ? 1 : 0;
        }
        // A last byte that makes no whole unit.
        if ((bytes.size() - 2) % 2 != 0)
            ++result.undecodableLines;
        return result;
    }

    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    // A UTF-8 mark is removed and settles the encoding, so guessing runs only on unmarked files.
    const QByteArray content = marked ? bytes.mid(3) : bytes;
    const QList<Piece> pieces =
        splitLines(content.size(), [&](qsizetype index) { return char16_t(content[index]); });
    const Encoding encoding = marked ? Encoding::Utf8 : guessEncoding(content, pieces);
    for (const Piece &piece : pieces) {
        const QByteArrayView line(content.constData() + piece.begin, piece.end - piece.begin);
        if (line.size() > MaxImportLineBytes) {
            result.longLines.append(piece.number);
            continue;
        }
        // Any zero byte anywhere in the line refuses it.
        if (std::memchr(line.data(), 0, static_cast<size_t>(line.size())) != nullptr) {
            result.nulLines.append(piece.number);
            continue;
        }
        bool damaged = false;
        if (encoding == Encoding::Utf8) {
            // fromUtf8 turns invalid sequences into replacement characters; the validity check
            // only records that this happened.
            damaged = !line.isValidUtf8();
            result.lines.append(QString::fromUtf8(line));
        } else {
            result.lines.append(decodeGbkLine(line, damaged));
        }
        result.undecodableLines += damaged ? 1 : 0;
    }
    return result;
}

ImportTextLines SplitImportText(const QString &text)
{
    ImportTextLines result;
    for (const Piece &piece :
         splitLines(text.size(), [&](qsizetype index) { return text.at(index).unicode(); })) {
        const QStringView line = QStringView(text).mid(piece.begin, piece.end - piece.begin);
        // A UTF-16 unit takes at most three UTF-8 bytes, so a line of up to MaxImportLineBytes / 3
        // units cannot be too long and is not encoded for the check.
        if (line.size() > MaxImportLineBytes / 3 && line.toUtf8().size() > MaxImportLineBytes) {
            result.longLines.append(piece.number);
            continue;
        }
        if (line.contains(QChar(0))) {
            result.nulLines.append(piece.number);
            continue;
        }
        // Pasted text is already decoded, so it never counts undecodable lines.
        result.lines.append(line.toString());
    }
    return result;
}

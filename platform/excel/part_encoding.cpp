// A part's bytes as UTF-8, whether it is written in UTF-8 or UTF-16, so that everything that
// reads the part reads one text.
#include "platform/excel/workbook_reader_parts.h"

#include <QStringConverter>

#include <algorithm>
#include <optional>
#include <utility>

namespace excel {
namespace {

// How a part's first bytes tell what it is written in: by its byte order mark, or by how the
// '<' that starts it is written.
enum class Mark : quint8 { None, Utf8, Utf16LE, Utf16BE, Utf32 };

Mark MarkOf(QByteArrayView start)
{
    const auto starts = [&](QByteArrayView bytes) { return start.startsWith(bytes); };
    if (starts({"\0\0\xFE\xFF", 4}) || starts({"\0\0\0<", 4}) || starts({"\xFF\xFE\0\0", 4})
        || starts({"<\0\0\0", 4}))
        return Mark::Utf32;
    if (starts("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (starts("\xFE\xFF") || starts({"\0<", 2}))
        return Mark::Utf16BE;
    if (starts("\xFF\xFE") || starts({"<\0", 2}))
        return Mark::Utf16LE;
    return Mark::None;
}

bool IsLetter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool IsDigit(char character)
{
    return character >= '0' && character <= '9';
}

// 1. and digits.
bool IsVersion(QByteArrayView value)
{
    return value.size() > 2 && value.startsWith("1.")
        && std::all_of(value.begin() + 2, value.end(), IsDigit);
}

// A letter, then letters, digits, '.', '_' or '-'.
bool IsEncodingName(QByteArrayView value)
{
    return !value.isEmpty() && IsLetter(value[0])
        && std::all_of(value.begin() + 1, value.end(), [](char character) {
               return IsLetter(character) || IsDigit(character) || character == '.'
                   || character == '_' || character == '-';
           });
}

// What the XML declaration at the start of a part (in UTF-8, without its byte order mark)
// names as its encoding. A declaration is one XML 1.0 allows: its version, then an encoding and
// a standalone, each optional, each once and in that order, each a name, '=' between optional
// white space and a value in either quote; any other makes the part damaged.
struct Declared {
    enum class Reading : quint8 { More, Whole, Damaged } reading;
    QByteArray encoding;
};

Declared DeclaredEncoding(QByteArrayView start, bool ended)
{
    using Reading = Declared::Reading;
    static constexpr QByteArrayView Opening = "<?xml";
    if (start.size() <= Opening.size())
        return {Opening.startsWith(start) && !ended ? Reading::More : Reading::Whole, {}};
    // A processing instruction of another name ("<?xml-stylesheet") is no declaration.
    const char next = start[Opening.size()];
    if (!start.startsWith(Opening) || (!IsXmlSpace(next) && next != '?'))
        return {Reading::Whole, {}};
    // Told by the declaration's first bytes alone, however the part's bytes come.
    const qsizetype close = start.first(std::min(start.size(), DeclarationLimit)).indexOf("?>");
    if (close < 0)
        return {ended || start.size() >= DeclarationLimit ? Reading::Damaged : Reading::More, {}};
    const QByteArrayView body = start.sliced(Opening.size(), close - Opening.size());
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < body.size() && IsXmlSpace(body[at]))
            ++at;
    };
    // The pseudo-attribute of the name next, after white space; `at` moves past it only when
    // it is there.
    const auto pseudo = [&](QByteArrayView name) -> std::optional<QByteArrayView> {
        const qsizetype from = at;
        skipSpace();
        if (at > from && body.sliced(at).startsWith(name)) {
            at += name.size();
            skipSpace();
            if (at < body.size() && body[at] == '=') {
                ++at;
                skipSpace();
                const qsizetype end = at < body.size() && (body[at] == '"' || body[at] == '\'')
                    ? body.indexOf(body[at], at + 1)
                    : -1;
                if (end >= 0) {
                    const QByteArrayView value = body.sliced(at + 1, end - at - 1);
                    at = end + 1;
                    return value;
                }
            }
        }
        at = from;
        return std::nullopt;
    };
    const std::optional<QByteArrayView> version = pseudo("version");
    const std::optional<QByteArrayView> encoding = pseudo("encoding");
    const std::optional<QByteArrayView> standalone = pseudo("standalone");
    skipSpace();
    if (!version || !IsVersion(*version) || (encoding && !IsEncodingName(*encoding))
        || (standalone && *standalone != "yes" && *standalone != "no") || at != body.size())
        return {Reading::Damaged, {}};
    return {Reading::Whole, encoding ? encoding->toByteArray() : QByteArray()};
}

// A declaration names the encoding the part is in, or none: UTF-16 (in the mark's byte order
// or in none) in a part that is UTF-16, UTF-8 in any other. No other encoding is a part's.
bool Agrees(const QByteArray &named, Mark mark)
{
    using Encoding = QStringConverter::Encoding;
    if (named.isEmpty())
        return true;
    const std::optional<Encoding> encoding = QStringConverter::encodingForName(named.constData());
    if (!encoding)
        return false;
    switch (mark) {
    case Mark::Utf16LE:
        return *encoding == Encoding::Utf16 || *encoding == Encoding::Utf16LE;
    case Mark::Utf16BE:
        return *encoding == Encoding::Utf16 || *encoding == Encoding::Utf16BE;
    case Mark::None:
    case Mark::Utf8:
        return *encoding == Encoding::Utf8;
    case Mark::Utf32:
        break;
    }
    return false;
}

} // namespace

bool IsUtf8Part(QByteArrayView start)
{
    const Mark mark = MarkOf(start);
    if (mark != Mark::None && mark != Mark::Utf8)
        return false;
    const Declared declared = DeclaredEncoding(start.sliced(mark == Mark::Utf8 ? 3 : 0), true);
    return declared.reading == Declared::Reading::Whole && Agrees(declared.encoding, mark);
}

std::optional<QByteArray> StageText(QByteArrayView bytes)
{
    PartEncoding encoding;
    QByteArrayView start;
    if (encoding.add(bytes, &start) != PartReading::Going)
        return std::nullopt;
    QByteArray text = start.toByteArray();
    QByteArrayView rest;
    if (encoding.finish(&rest) != PartReading::Going)
        return std::nullopt;
    return text.append(rest);
}

void ReadAsStageText(QXmlStreamReader &reader)
{
    // Text given as a string fixes the reader's encoding to UTF-8 for all that follows.
    reader.addData(QString());
}

PartReading PartEncoding::add(QByteArrayView chunk, QByteArrayView *text)
{
    switch (m_form) {
    case Form::Utf8:
        *text = chunk;
        return m_utf8.pass(chunk) ? PartReading::Going : PartReading::Damaged;
    case Form::Utf16:
        return widen(chunk, text);
    case Form::Undecided:
        break;
    }
    m_held.append(chunk);
    return decide(false, text);
}

PartReading PartEncoding::finish(QByteArrayView *text)
{
    *text = {};
    if (m_form == Form::Undecided)
        return decide(true, text);
    // Cut inside a character.
    const bool whole = m_form == Form::Utf8 ? m_utf8.whole() : m_utf16.whole();
    return whole ? PartReading::Going : PartReading::Damaged;
}

PartReading PartEncoding::decide(bool ended, QByteArrayView *text)
{
    *text = {};
    if (m_held.size() < 4 && !ended)
        return PartReading::Going;
    // Past its opening, a declaration not yet closed stays so until a '>' comes (in either
    // form) or its bytes are past its limit in either form: the held bytes are looked at again
    // only then, not for every chunk.
    const qsizetype looked = std::exchange(m_looked, m_held.size());
    if (!ended && looked >= 16 && m_held.size() <= 2 * DeclarationLimit + 3
        && !QByteArrayView(m_held).sliced(looked).contains('>'))
        return PartReading::Going;
    const Mark mark = MarkOf(m_held);
    if (mark == Mark::Utf32)
        return PartReading::Damaged;
    const bool wide = mark == Mark::Utf16LE || mark == Mark::Utf16BE;
    const bool bigEndian = mark == Mark::Utf16BE;
    // A mark of UTF-16 is two bytes, of UTF-8 three; a '<' that tells UTF-16 is the part's own.
    const qsizetype marked = mark == Mark::Utf8 ? 3
        : wide && (m_held.startsWith("\xFE\xFF") || m_held.startsWith("\xFF\xFE"))
        ? 2
        : 0;
    const QByteArrayView unmarked = QByteArrayView(m_held).sliced(marked);
    // The declaration is looked for in the text as the part's mark tells it.
    QByteArray start;
    if (wide && !Utf16Reading(bigEndian).add(unmarked, &start))
        return PartReading::Damaged;
    const Declared declared = DeclaredEncoding(wide ? QByteArrayView(start) : unmarked, ended);
    if (declared.reading == Declared::Reading::Damaged)
        return PartReading::Damaged;
    if (declared.reading == Declared::Reading::More)
        return PartReading::Going;
    if (!Agrees(declared.encoding, mark))
        return PartReading::Damaged;
    if (!wide) {
        m_form = Form::Utf8;
        return add(m_held, text);
    }
    m_form = Form::Utf16;
    m_utf16 = Utf16Reading(bigEndian);
    const QByteArray held = std::move(m_held);
    m_held = QByteArray();
    return widen(QByteArrayView(held).sliced(marked), text);
}

PartReading PartEncoding::widen(QByteArrayView bytes, QByteArrayView *text)
{
    m_text.resize(0);
    if (!m_utf16.add(bytes, &m_text))
        return PartReading::Damaged;
    *text = m_text;
    return PartReading::Going;
}

} // namespace excel

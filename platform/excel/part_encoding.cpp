// A part's bytes as UTF-8 whatever encoding it is written in, so that everything that reads
// the part reads one text.
#include "platform/excel/workbook_reader_parts.h"

namespace excel {
namespace {

// An XML declaration longer than this is none a writer makes.
constexpr qsizetype DeclarationLimit = 64 * 1024;

// The encoding by the part's byte order mark, or by how the '<' that starts it is written:
// UTF-8 for one, UTF-16 or UTF-32 in either order; nothing for a part that tells neither.
std::optional<QStringConverter::Encoding> MarkedEncoding(QByteArrayView start)
{
    using Encoding = QStringConverter::Encoding;
    const auto starts = [&](QByteArrayView bytes) { return start.startsWith(bytes); };
    if (starts({"\0\0\xFE\xFF", 4}) || starts({"\0\0\0<", 4}))
        return Encoding::Utf32BE;
    if (starts({"\xFF\xFE\0\0", 4}) || starts({"<\0\0\0", 4}))
        return Encoding::Utf32LE;
    if (starts("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (starts("\xFE\xFF") || starts({"\0<", 2}))
        return Encoding::Utf16BE;
    if (starts("\xFF\xFE") || starts({"<\0", 2}))
        return Encoding::Utf16LE;
    return std::nullopt;
}

bool IsUtf16(QStringConverter::Encoding encoding)
{
    using Encoding = QStringConverter::Encoding;
    return encoding == Encoding::Utf16 || encoding == Encoding::Utf16LE
        || encoding == Encoding::Utf16BE;
}

bool IsUtf32(QStringConverter::Encoding encoding)
{
    using Encoding = QStringConverter::Encoding;
    return encoding == Encoding::Utf32 || encoding == Encoding::Utf32LE
        || encoding == Encoding::Utf32BE;
}

// What the XML declaration at the start of a part (in UTF-8, without its byte order mark)
// names as its encoding.
struct Declared {
    enum class Reading : quint8 { More, Whole, Damaged } reading;
    QByteArray encoding;
};

Declared DeclaredEncoding(QByteArrayView start, bool ended)
{
    static constexpr QByteArrayView Opening = "<?xml";
    if (start.size() <= Opening.size())
        return {Opening.startsWith(start) && !ended ? Declared::Reading::More
                                                    : Declared::Reading::Whole,
                {}};
    if (!start.startsWith(Opening) || !IsXmlSpace(start[Opening.size()]))
        return {Declared::Reading::Whole, {}};
    const qsizetype close = start.indexOf("?>");
    if (close < 0) {
        if (start.size() > DeclarationLimit)
            return {Declared::Reading::Damaged, {}};
        return {ended ? Declared::Reading::Whole : Declared::Reading::More, {}};
    }
    // Its pseudo-attributes as the XML reader reads them: name, '=', a quoted value.
    const QByteArrayView body = start.sliced(Opening.size(), close - Opening.size());
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < body.size() && IsXmlSpace(body[at]))
            ++at;
    };
    for (;;) {
        skipSpace();
        const qsizetype nameStart = at;
        while (at < body.size() && !IsXmlSpace(body[at]) && body[at] != '=')
            ++at;
        const QByteArrayView name = body.sliced(nameStart, at - nameStart);
        skipSpace();
        if (name.isEmpty() || at >= body.size() || body[at] != '=')
            return {Declared::Reading::Whole, {}};
        ++at;
        skipSpace();
        if (at >= body.size() || (body[at] != '"' && body[at] != '\''))
            return {Declared::Reading::Whole, {}};
        const qsizetype end = body.indexOf(body[at], at + 1);
        if (end < 0)
            return {Declared::Reading::Whole, {}};
        if (name == "encoding")
            return {Declared::Reading::Whole, body.sliced(at + 1, end - at - 1).toByteArray()};
        at = end + 1;
    }
}

} // namespace

PartReading PartEncoding::add(QByteArrayView chunk, QByteArrayView *text)
{
    switch (m_form) {
    case Form::Utf8:
        *text = chunk;
        return PartReading::Going;
    case Form::Decoded:
        return decode(chunk, text);
    case Form::Undecided:
        break;
    }
    m_held.append(chunk);
    return decide(false, text);
}

PartReading PartEncoding::finish(QByteArrayView *text)
{
    *text = {};
    return m_form == Form::Undecided ? decide(true, text) : PartReading::Going;
}

PartReading PartEncoding::decide(bool ended, QByteArrayView *text)
{
    *text = {};
    using Encoding = QStringConverter::Encoding;
    if (m_held.size() < 4 && !ended)
        return PartReading::Going;
    const std::optional<Encoding> marked = MarkedEncoding(m_held);
    const bool wide = marked && *marked != Encoding::Utf8;
    // The declaration is looked for in the text as the part's mark tells it.
    QByteArray start;
    if (wide) {
        QStringDecoder decoder(*marked);
        start = QString(decoder(m_held)).toUtf8();
    }
    const QByteArrayView begun = wide ? QByteArrayView(start)
        : marked                      ? QByteArrayView(m_held).sliced(3)
                                      : QByteArrayView(m_held);
    const Declared declared = DeclaredEncoding(begun, ended);
    if (declared.reading == Declared::Reading::Damaged)
        return PartReading::Damaged;
    if (declared.reading == Declared::Reading::More)
        return PartReading::Going;
    const std::optional<Encoding> named = declared.encoding.isEmpty()
        ? std::nullopt
        : QStringConverter::encodingForName(declared.encoding.constData());
    // A declaration names the encoding the mark tells, or, in a part without a mark, any
    // encoding of one byte for ASCII; another is damage.
    if (marked) {
        const bool agrees = declared.encoding.isEmpty() || named == marked
            || (named && IsUtf16(*named) && IsUtf16(*marked) && *named == Encoding::Utf16)
            || (named && IsUtf32(*named) && IsUtf32(*marked) && *named == Encoding::Utf32);
        if (!agrees)
            return PartReading::Damaged;
        if (!wide) {
            m_form = Form::Utf8;
            *text = m_held;
            return PartReading::Going;
        }
        m_decoder = QStringDecoder(*marked);
    } else if (declared.encoding.isEmpty() || named == Encoding::Utf8) {
        m_form = Form::Utf8;
        *text = m_held;
        return PartReading::Going;
    } else if (named && (IsUtf16(*named) || IsUtf32(*named))) {
        return PartReading::Damaged;
    } else {
        m_decoder = QStringDecoder(declared.encoding.constData());
        if (!m_decoder.isValid())
            return PartReading::Damaged;
    }
    m_form = Form::Decoded;
    const QByteArray held = std::move(m_held);
    m_held = QByteArray();
    return decode(held, text);
}

PartReading PartEncoding::decode(QByteArrayView bytes, QByteArrayView *text)
{
    m_text = QString(m_decoder(bytes)).toUtf8();
    // Bytes that are no character of the encoding: the part was damaged on its way.
    if (m_decoder.hasError())
        return PartReading::Damaged;
    *text = m_text;
    return PartReading::Going;
}

} // namespace excel

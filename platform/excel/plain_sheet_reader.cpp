// Worksheet parts as spreadsheet programs write them, read as plain text: several times faster
// than the XML reader on a large sheet. Anything out of the usual leaves the part to the XML
// reader, so that the cells are always the ones it would read.
#include "platform/excel/workbook_reader_parts.h"

#include <QSet>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <string.h>

namespace excel {
namespace {

// A start or end tag read as plain text.
struct PlainTag {
    QByteArrayView name;
    QVarLengthArray<std::pair<QByteArrayView, QByteArrayView>, 8> attributes;
    bool end = false;
    bool selfClosing = false;
};

bool IsNameCharacter(char character, bool first)
{
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || character == '_'
        || (!first && ((character >= '0' && character <= '9') || character == '-'
                       || character == '.'));
}

// An ASCII name, or prefix:name when `prefixed` allows one.
bool IsPlainName(QByteArrayView name, bool prefixed)
{
    const qsizetype colon = prefixed ? name.indexOf(':') : -1;
    const auto part = [](QByteArrayView text) {
        if (text.isEmpty() || !IsNameCharacter(text[0], true))
            return false;
        for (const char character : text.sliced(1)) {
            if (!IsNameCharacter(character, false))
                return false;
        }
        return true;
    };
    return colon < 0 ? part(name) : part(name.first(colon)) && part(name.sliced(colon + 1));
}

// What an attribute's name is compared by: the name, or of a prefixed one its colon and local
// name, as prefixes that stand for one namespace make one name (which only the XML reader
// tells).
QByteArrayView AttributeKey(QByteArrayView name)
{
    const char *const colon = std::find(name.begin(), name.end(), ':');
    return colon == name.end() ? name : QByteArrayView(colon, name.end());
}

// The attributes a tag read as plain text carries at most: far more than spreadsheet programs
// write on a row or cell.
constexpr qsizetype PlainAttributeLimit = 64;

// The tag that starts at `at` (a '<'), `at` moved past it; nothing for a comment, a processing
// instruction, CDATA, a name or attribute out of the usual, a tag of more attributes than
// usual or of two that may be one, or a tag that is not well formed, and for one that `xml`
// ends inside (then *cut is set).
std::optional<PlainTag> ReadPlainTag(QByteArrayView xml, qsizetype &at, bool *cut = nullptr)
{
    const auto ended = [&]() -> std::optional<PlainTag> {
        if (cut)
            *cut = true;
        return std::nullopt;
    };
    PlainTag tag;
    qsizetype position = at + 1;
    if (position < xml.size() && xml[position] == '/') {
        tag.end = true;
        ++position;
    }
    const qsizetype nameStart = position;
    while (position < xml.size() && !IsXmlSpace(xml[position]) && xml[position] != '>'
           && xml[position] != '/')
        ++position;
    if (position >= xml.size())
        return ended();
    tag.name = xml.sliced(nameStart, position - nameStart);
    if (!IsPlainName(tag.name, false))
        return std::nullopt;
    for (;;) {
        const qsizetype spaceStart = position;
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size())
            return ended();
        if (xml[position] == '>') {
            at = position + 1;
            return tag;
        }
        if (xml[position] == '/') {
            if (position + 1 >= xml.size())
                return ended();
            if (tag.end || xml[position + 1] != '>')
                return std::nullopt;
            tag.selfClosing = true;
            at = position + 2;
            return tag;
        }
        // Attributes stand apart from the name and from each other.
        if (tag.end || position == spaceStart)
            return std::nullopt;
        const qsizetype attributeStart = position;
        while (position < xml.size() && xml[position] != '=' && !IsXmlSpace(xml[position])
               && xml[position] != '>' && xml[position] != '/')
            ++position;
        const QByteArrayView attribute = xml.sliced(attributeStart, position - attributeStart);
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size())
            return ended();
        if (!IsPlainName(attribute, true) || xml[position] != '=')
            return std::nullopt;
        ++position;
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size())
            return ended();
        if (xml[position] != '"' && xml[position] != '\'')
            return std::nullopt;
        const char quote = xml[position++];
        const qsizetype valueStart = position;
        while (position < xml.size() && xml[position] != quote && xml[position] != '<')
            ++position;
        if (position >= xml.size())
            return ended();
        if (xml[position] != quote)
            return std::nullopt;
        if (tag.attributes.size() == PlainAttributeLimit)
            return std::nullopt;
        const QByteArrayView key = AttributeKey(attribute);
        for (const auto &[name, value] : std::as_const(tag.attributes)) {
            if (AttributeKey(name) == key)
                return std::nullopt;
        }
        tag.attributes.append({attribute, xml.sliced(valueStart, position - valueStart)});
        ++position;
    }
}

// U+FEFF, U+FFFE or U+FFFF in UTF-8: EF BB BF, EF BF BE, EF BF BF.
bool HasSpecialCharacter(QByteArrayView text)
{
    const char *at = text.data();
    const char *end = at + text.size();
    while ((at = static_cast<const char *>(memchr(at, '\xEF', static_cast<size_t>(end - at))))) {
        if (end - at >= 3
            && ((at[1] == '\xBB' && at[2] == '\xBF')
                || (at[1] == '\xBF' && (at[2] == '\xBE' || at[2] == '\xBF'))))
            return true;
        ++at;
    }
    return false;
}

// Text the XML reader takes as it stands: valid UTF-8 of XML characters, without entities,
// CDATA ends or the characters U+FFFE and U+FFFF; nor U+FEFF, which a UTF-8 decoding would
// drop at the start of a value.
bool IsPlainContent(QByteArrayView text)
{
    bool ascii = true;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '&' || (byte < 0x20 && !IsXmlSpace(character)))
            return false;
        ascii = ascii && byte < 0x80;
    }
    if (Find(text, "]]>") >= 0)
        return false;
    return ascii
        || (!HasSpecialCharacter(text) && text.isValidUtf8());
}

// The characters of valid UTF-8 as a QString counts them.
qsizetype Utf16Length(QByteArrayView text)
{
    qsizetype length = 0;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        length += (byte & 0xC0) != 0x80 ? 1 : 0;
        length += byte >= 0xF0 ? 1 : 0;
    }
    return length;
}

// A value the XML reader gives unchanged: no line break or tab to turn into a space.
bool IsPlainValue(QByteArrayView text)
{
    for (const char character : text) {
        if (IsXmlSpace(character) && character != ' ')
            return false;
    }
    return true;
}

// The namespace prefixes in force inside the sheet data, read from the part up to the sheet
// data's start tag; nothing when that is not well formed, holds a document type (whose
// declarations could change what the cells say), a cell or a row, or markup the XML reading
// refuses unread, does not end in that tag, or the tag is not that of the worksheet's own
// sheet data.
std::optional<QSet<QString>> PlainEnvelope(const QByteArray &head)
{
    // The head as the encoding stage gives it; the XML reader sees no markup that would cost it
    // more than its allowance.
    const std::optional<QByteArray> text = StageText(head);
    if (!text)
        return std::nullopt;
    MarkupCount markup(false);
    if (markup.add(*text) != PartReading::Going
        || markup.tokens() + markup.references() > TokenAllowance(0))
        return std::nullopt;
    QXmlStreamReader reader;
    ReadAsStageText(reader);
    reader.addData(*text);
    QList<QStringList> declared;
    bool worksheet = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD())
            return std::nullopt;
        if (reader.isStartElement()) {
            if (reader.name() == u"c" || reader.name() == u"row" || reader.name() == u"sheetData")
                break;
            if (declared.isEmpty())
                worksheet = reader.name() == u"worksheet" && IsSpreadsheet(reader.namespaceUri());
            QStringList prefixes;
            for (const QXmlStreamNamespaceDeclaration &declaration :
                 reader.namespaceDeclarations())
                prefixes.append(declaration.prefix().toString());
            declared.append(prefixes);
        } else if (reader.isEndElement() && !declared.isEmpty()) {
            declared.removeLast();
        }
    }
    // The sheet data of the worksheet, in its namespace: the cells' names unprefixed are in it.
    if (!reader.isStartElement() || reader.name() != u"sheetData" || !reader.prefix().isEmpty()
        || !worksheet || declared.size() != 1 || !IsSpreadsheet(reader.namespaceUri()))
        return std::nullopt;
    QSet<QString> inSheetData;
    for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations())
        inSheetData.insert(declaration.prefix().toString());
    // The head ends with the sheet data's start tag.
    if (reader.readNext() != QXmlStreamReader::Invalid
        || reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    for (const QStringList &level : std::as_const(declared))
        for (const QString &prefix : level)
            inSheetData.insert(prefix);
    return inSheetData;
}

// A part in UTF-8, as the XML reading reads it, that starts as spreadsheet programs start it.
bool PlainStart(QByteArrayView xml)
{
    const QByteArrayView document = xml.startsWith("\xEF\xBB\xBF") ? xml.sliced(3) : xml;
    if (document.startsWith("<?xml") && document.indexOf("?>") < 0)
        return false;
    return document.startsWith("<") && IsUtf8Part(xml);
}

// Where the last whole cell or row tag in `xml` ends (a cell's end or an empty cell, a row's
// start, end or empty row), looked for among its last tags that end from `from` on (those
// before were looked at when the bytes ended there); -1 when there is none. A tag longer
// than a row's or cell's can be is none of them.
qsizetype LastWholeCellOrRow(QByteArrayView xml, qsizetype from)
{
    constexpr int TagsLooked = 64;
    constexpr qsizetype TagLimit = 64 * 1024;
    qsizetype before = xml.size();
    for (int tags = 0; tags < TagsLooked && before > from; ++tags) {
        const qsizetype foundClose = xml.sliced(from, before - from).lastIndexOf('>');
        if (foundClose < 0)
            return -1;
        const qsizetype close = from + foundClose;
        const qsizetype start = std::max<qsizetype>(0, close - TagLimit);
        const qsizetype foundOpen = xml.sliced(start, close - start).lastIndexOf('<');
        if (foundOpen < 0)
            return -1;
        const qsizetype open = start + foundOpen;
        const QByteArrayView tag = xml.sliced(open, close + 1 - open);
        const bool cell = tag.startsWith("<c ") || tag.startsWith("<c/");
        if (tag == "</c>" || tag == "</row>" || (cell && tag.endsWith("/>"))
            || tag.startsWith("<row ") || tag.startsWith("<row>") || tag.startsWith("<row/"))
            return close + 1;
        before = open;
    }
    return -1;
}

// What the plain reading holds at most before it finds the sheet data, and of the sheet data
// before a cell or a row ends: far more than spreadsheet programs write there.
constexpr qsizetype HeadLimit = 8 * 1024 * 1024;
constexpr qsizetype BlockLimit = 8 * 1024 * 1024;
// The sheet data's start tag at most: it carries no attributes as spreadsheet programs write it.
constexpr qsizetype SheetDataTagLimit = 64 * 1024;

class PlainReading final : public SheetPartReading {
public:
    PlainReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                 qint64 kept, bool date1904)
        : m_sink(numberStyles, strings, kept, date1904)
    {
    }

    PartReading add(QByteArrayView chunk) override
    {
        if (m_state != PartReading::Going)
            return m_state;
        m_buffer.append(m_spaces.pass(chunk, &m_scratch));
        m_state = m_inSheetData ? readBlocks() : readHead();
        return m_state;
    }

    PartReading finish() override
    {
        // The part ended inside its sheet data, or had none.
        if (m_state == PartReading::Going)
            m_state = PartReading::NotPlain;
        return m_state;
    }

    SheetCells take() override { return m_sink.take(); }

private:
    PartReading readHead()
    {
        static constexpr QByteArrayView Start = "<sheetData";
        const qsizetype open = m_buffer.indexOf(Start, m_headSearched);
        if (open < 0) {
            m_headSearched = std::max<qsizetype>(0, m_buffer.size() - Start.size() + 1);
            return m_buffer.size() > HeadLimit ? PartReading::NotPlain : PartReading::Going;
        }
        qsizetype at = open;
        bool cut = false;
        const std::optional<PlainTag> sheetData = ReadPlainTag(m_buffer, at, &cut);
        if (!sheetData)
            return cut && m_buffer.size() - open <= SheetDataTagLimit
                    && m_buffer.size() <= HeadLimit
                ? PartReading::Going
                : PartReading::NotPlain;
        if (sheetData->name != "sheetData" || sheetData->end || sheetData->selfClosing
            || !PlainStart(m_buffer))
            return PartReading::NotPlain;
        m_prefixes = PlainEnvelope(m_buffer.first(at));
        if (!m_prefixes)
            return PartReading::NotPlain;
        m_buffer.remove(0, at);
        m_inSheetData = true;
        return readBlocks();
    }

    // Reads what the buffer holds up to the end of the sheet data, or up to its last whole
    // cell or row. What was looked through for them is not looked through again.
    PartReading readBlocks()
    {
        static constexpr QByteArrayView End = "</sheetData>";
        qsizetype end = Find(QByteArrayView(m_buffer).sliced(m_endSearched), End);
        end = end < 0 ? -1 : m_endSearched + end;
        m_endSearched = std::max<qsizetype>(0, m_buffer.size() - End.size() + 1);
        qsizetype cut = end;
        if (end < 0) {
            cut = LastWholeCellOrRow(m_buffer, m_tagsSearched);
            m_tagsSearched = m_buffer.size();
            if (cut < 0)
                return m_buffer.size() > BlockLimit ? PartReading::NotPlain
                                                    : PartReading::Going;
        }
        const PartReading block = readBlock(QByteArrayView(m_buffer).first(cut));
        if (block != PartReading::Going)
            return block;
        m_buffer.remove(0, cut);
        m_endSearched = std::max<qsizetype>(0, m_endSearched - cut);
        m_tagsSearched -= cut;
        if (end < 0)
            return PartReading::Going;
        return m_inRow ? PartReading::NotPlain : PartReading::Done;
    }

    bool plainAttributes(const PlainTag &tag) const
    {
        for (const auto &[name, value] : tag.attributes) {
            // Most attributes are short plain names: r, s, t, spans.
            if (name.size() < 5 && !name.contains(':'))
                continue;
            // The prefix xml is bound without a declaration (xml:space="preserve").
            const qsizetype colon = name.indexOf(':');
            if (name == "xmlns" || name.startsWith("xmlns:")
                || (colon >= 0 && name.first(colon) != "xml"
                    && !m_prefixes->contains(QString::fromLatin1(name.first(colon)))))
                return false;
        }
        return true;
    }

    PartReading readBlock(QByteArrayView body)
    {
        if (!IsPlainContent(body))
            return PartReading::NotPlain;
        qsizetype at = 0;
        for (;;) {
            at = body.indexOf('<', at);
            if (at < 0)
                return PartReading::Going;
            const std::optional<PlainTag> tag = ReadPlainTag(body, at);
            if (!tag || !plainAttributes(*tag))
                return PartReading::NotPlain;
            // Rows in the sheet data and cells in rows only, as the XML reader takes them.
            if (tag->name == "row") {
                if (m_inRow != tag->end)
                    return PartReading::NotPlain;
                if (!tag->end)
                    m_sink.startRow(attribute(*tag, "r"));
                if (!tag->selfClosing)
                    m_inRow = !tag->end;
                continue;
            }
            if (tag->name != "c" || tag->end || !m_inRow)
                return PartReading::NotPlain;
            const PartReading cell = readCell(body, at, *tag);
            if (cell != PartReading::Going)
                return cell;
        }
    }

    static QByteArrayView attribute(const PlainTag &tag, QByteArrayView wanted)
    {
        for (const auto &[name, value] : tag.attributes) {
            if (name == wanted)
                return value;
        }
        return {};
    }

    PartReading readCell(QByteArrayView body, qsizetype &at, const PlainTag &tag)
    {
        const QByteArrayView reference = attribute(tag, "r");
        const QByteArrayView type = attribute(tag, "t");
        const QByteArrayView style = attribute(tag, "s");
        if (!IsPlainValue(reference) || !IsPlainValue(type) || !IsPlainValue(style))
            return PartReading::NotPlain;
        std::optional<QByteArrayView> value;
        // The value as the type says: the inline string of an inline string's type, else the
        // value.
        const bool inlineType = type == "inlineStr";
        bool closed = tag.selfClosing;
        // The usual form first: one value of plain text, then the cell's end.
        if (!closed && body.sliced(at).startsWith("<v>")) {
            const qsizetype textEnd = body.indexOf('<', at + 3);
            if (textEnd >= 0 && body.sliced(textEnd).startsWith("</v></c>")) {
                const QByteArrayView text = body.sliced(at + 3, textEnd - at - 3);
                if (!text.contains('\r')) {
                    if (!inlineType)
                        value = text;
                    at = textEnd + 8;
                    closed = true;
                }
            }
        }
        while (!closed) {
            at = body.indexOf('<', at);
            if (at < 0)
                return PartReading::NotPlain;
            const std::optional<PlainTag> child = ReadPlainTag(body, at);
            if (!child || !plainAttributes(*child))
                return PartReading::NotPlain;
            if (child->end && child->name == "c") {
                closed = true;
            } else if (child->name == "is" && !child->end && !child->selfClosing) {
                const std::optional<QByteArrayView> text = inlineText(body, at);
                if (!text)
                    return PartReading::NotPlain;
                if (inlineType)
                    value = text;
            } else if (child->end || (child->name != "v" && child->name != "f")) {
                return PartReading::NotPlain;
            } else if (child->selfClosing) {
                if (child->name == "v" && !inlineType)
                    value = QByteArrayView();
            } else {
                const qsizetype textEnd = body.indexOf('<', at);
                if (textEnd < 0)
                    return PartReading::NotPlain;
                const QByteArrayView text = body.sliced(at, textEnd - at);
                at = textEnd;
                const std::optional<PlainTag> childEnd = ReadPlainTag(body, at);
                if (!childEnd || !childEnd->end || childEnd->name != child->name)
                    return PartReading::NotPlain;
                if (child->name == "v" && !inlineType) {
                    // The XML reader gives a line break inside a value as it reads it.
                    if (text.contains('\r'))
                        return PartReading::NotPlain;
                    value = text;
                }
            }
        }
        const std::pair<int, int> place = m_sink.place(reference);
        if (!value || value->isEmpty() || place.second < 0)
            return PartReading::Going;
        if (value->size() > WrittenTextLimit && Utf16Length(*value) > WrittenTextLimit)
            return PartReading::TooLarge;
        // A long text past the kept columns goes to the sink, which tells whether it fits.
        if (place.second >= SheetCells::ColumnLimit && type != "s"
            && value->size() <= CellTextLimit) {
            // Past the kept columns only whether the cell shows a text counts.
            return type == "e" || m_sink.reach(place) ? PartReading::Going
                                                      : PartReading::TooLarge;
        }
        return m_sink.add(place, QString::fromUtf8(type), QString::fromUtf8(*value),
                          QString::fromUtf8(style).toInt());
    }

    // The text of an inline string as streaming writers write it, one run without its
    // formatting (<t>, its text, </t>, </is>), `at` past it; nothing for any other.
    std::optional<QByteArrayView> inlineText(QByteArrayView body, qsizetype &at) const
    {
        const auto tag = [&](QByteArrayView name, bool end) {
            if (!body.sliced(at).startsWith('<'))
                return false;
            const std::optional<PlainTag> read = ReadPlainTag(body, at);
            return read && read->name == name && read->end == end && !read->selfClosing
                && plainAttributes(*read);
        };
        if (!tag("t", false))
            return std::nullopt;
        const qsizetype textEnd = body.indexOf('<', at);
        if (textEnd < 0)
            return std::nullopt;
        const QByteArrayView text = body.sliced(at, textEnd - at);
        at = textEnd;
        // The XML reader gives a line break inside a text as it reads it.
        if (text.contains('\r') || !tag("t", true) || !tag("is", true))
            return std::nullopt;
        return text;
    }

    SheetCellSink m_sink;
    SpaceRuns m_spaces;
    QByteArray m_scratch;
    QByteArray m_buffer;
    std::optional<QSet<QString>> m_prefixes;
    // Where the search for the sheet data goes on in the head; in the sheet data, where the
    // searches for its end and for the end of a cell or row go on.
    qsizetype m_headSearched = 0;
    qsizetype m_endSearched = 0;
    qsizetype m_tagsSearched = 0;
    bool m_inSheetData = false;
    bool m_inRow = false;
    PartReading m_state = PartReading::Going;
};

} // namespace

std::unique_ptr<SheetPartReading>
PlainSheetReading(const QList<SheetCells::Shown> &numberStyles, const QStringList &strings,
                  qint64 kept, bool date1904)
{
    return std::make_unique<PlainReading>(numberStyles, strings, kept, date1904);
}

std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml,
                                         const QList<SheetCells::Shown> &numberStyles,
                                         const QStringList &strings, bool date1904)
{
    return ReadSheetPart(*PlainSheetReading(numberStyles, strings, 0, date1904), xml);
}

} // namespace excel

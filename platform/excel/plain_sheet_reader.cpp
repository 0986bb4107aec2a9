// Worksheet parts as spreadsheet programs write them, read as plain text: several times faster
// than the XML reader on a large sheet. Anything out of the usual leaves the part to the XML
// reader, so that the cells are always the ones it would read.
#include "platform/excel/workbook_reader_parts.h"

#include <QSet>
#include <QXmlStreamReader>

namespace excel {
namespace {

// A start or end tag read as plain text.
struct PlainTag {
    QByteArrayView name;
    QList<std::pair<QByteArrayView, QByteArrayView>> attributes;
    bool end = false;
    bool selfClosing = false;
};

bool IsXmlSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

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

// The tag that starts at `at` (a '<'), `at` moved past it; nothing for a comment, a processing
// instruction, CDATA, a name or attribute out of the usual, or a tag that is not well formed.
std::optional<PlainTag> ReadPlainTag(QByteArrayView xml, qsizetype &at)
{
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
    tag.name = xml.sliced(nameStart, position - nameStart);
    if (!IsPlainName(tag.name, false))
        return std::nullopt;
    for (;;) {
        const qsizetype spaceStart = position;
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size())
            return std::nullopt;
        if (xml[position] == '>') {
            at = position + 1;
            return tag;
        }
        if (xml[position] == '/') {
            if (tag.end || position + 1 >= xml.size() || xml[position + 1] != '>')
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
        if (!IsPlainName(attribute, true) || position >= xml.size() || xml[position] != '=')
            return std::nullopt;
        ++position;
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size() || (xml[position] != '"' && xml[position] != '\''))
            return std::nullopt;
        const char quote = xml[position++];
        const qsizetype valueStart = position;
        while (position < xml.size() && xml[position] != quote && xml[position] != '<')
            ++position;
        if (position >= xml.size() || xml[position] != quote)
            return std::nullopt;
        for (const auto &[name, value] : std::as_const(tag.attributes)) {
            if (name == attribute)
                return std::nullopt;
        }
        tag.attributes.append({attribute, xml.sliced(valueStart, position - valueStart)});
        ++position;
    }
}

// Text the XML reader takes as it stands: valid UTF-8 of XML characters, without entities,
// CDATA ends or the characters U+FFFE and U+FFFF; nor U+FEFF, which a UTF-8 decoding would
// drop at the start of a value.
bool IsPlainContent(QByteArrayView text)
{
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '&' || (byte < 0x20 && !IsXmlSpace(character)))
            return false;
    }
    return !text.contains("]]>") && !text.contains("\xEF\xBB\xBF") && !text.contains("\xEF\xBF\xBE")
        && !text.contains("\xEF\xBF\xBF") && text.isValidUtf8();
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

// The namespace prefixes in force inside the sheet data, read from the part with the sheet
// data left empty; nothing when that part is not well formed, holds a document type (whose
// declarations could change what the cells say) or a cell outside the sheet data.
std::optional<QSet<QString>> PlainEnvelope(const QByteArray &envelope)
{
    QXmlStreamReader reader(envelope);
    QList<QStringList> declared;
    std::optional<QSet<QString>> inSheetData;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD())
            return std::nullopt;
        if (reader.isStartElement()) {
            if (reader.name() == u"c")
                return std::nullopt;
            QStringList prefixes;
            for (const QXmlStreamNamespaceDeclaration &declaration :
                 reader.namespaceDeclarations())
                prefixes.append(declaration.prefix().toString());
            declared.append(prefixes);
            if (reader.name() == u"sheetData" && reader.prefix().isEmpty()) {
                if (inSheetData)
                    return std::nullopt;
                inSheetData.emplace();
                for (const QStringList &level : std::as_const(declared))
                    for (const QString &prefix : level)
                        inSheetData->insert(prefix);
            }
        } else if (reader.isEndElement() && !declared.isEmpty()) {
            declared.removeLast();
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return inSheetData;
}

} // namespace

std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml, const QList<bool> &dateStyles,
                                         const QStringList &strings)
{
    const QByteArrayView document = xml.startsWith("\xEF\xBB\xBF") ? xml.sliced(3) : xml;
    if (document.startsWith("<?xml")) {
        const qsizetype end = document.indexOf("?>");
        if (end < 0)
            return std::nullopt;
        const QByteArray declaration = document.first(end).toByteArray().toLower();
        if (declaration.contains("encoding") && !declaration.contains("utf-8"))
            return std::nullopt;
    } else if (!document.startsWith("<")) {
        return std::nullopt;
    }
    const qsizetype open = xml.indexOf("<sheetData");
    const qsizetype close = xml.lastIndexOf("</sheetData>");
    if (open < 0 || close < open)
        return std::nullopt;
    qsizetype at = open;
    const std::optional<PlainTag> sheetData = ReadPlainTag(xml, at);
    if (!sheetData || sheetData->name != "sheetData" || sheetData->end || sheetData->selfClosing
        || at > close)
        return std::nullopt;
    const std::optional<QSet<QString>> prefixes =
        PlainEnvelope(xml.first(at).toByteArray() + xml.sliced(close).toByteArray());
    if (!prefixes)
        return std::nullopt;
    const QByteArrayView body = xml.first(close);
    if (!IsPlainContent(body.sliced(at)))
        return std::nullopt;
    const auto plainAttributes = [&prefixes](const PlainTag &tag) {
        for (const auto &[name, value] : tag.attributes) {
            const qsizetype colon = name.indexOf(':');
            if (name == "xmlns" || name.startsWith("xmlns:")
                || (colon >= 0
                    && !prefixes->contains(QString::fromLatin1(name.first(colon)))))
                return false;
        }
        return true;
    };

    SheetCells cells;
    bool inRow = false;
    for (;;) {
        at = body.indexOf('<', at);
        if (at < 0)
            break;
        const std::optional<PlainTag> tag = ReadPlainTag(body, at);
        if (!tag || !plainAttributes(*tag))
            return std::nullopt;
        if (tag->name == "row") {
            if (tag->selfClosing)
                continue;
            if (inRow != tag->end)
                return std::nullopt;
            inRow = !tag->end;
            continue;
        }
        if (tag->name != "c" || tag->end)
            return std::nullopt;
        QByteArrayView reference;
        QByteArrayView type;
        QByteArrayView style;
        for (const auto &[name, value] : tag->attributes) {
            if (name == "r")
                reference = value;
            else if (name == "t")
                type = value;
            else if (name == "s")
                style = value;
        }
        if (reference.isEmpty() || !IsPlainValue(reference) || !IsPlainValue(type)
            || !IsPlainValue(style))
            return std::nullopt;
        std::optional<QByteArrayView> value;
        bool closed = tag->selfClosing;
        while (!closed) {
            at = body.indexOf('<', at);
            if (at < 0)
                return std::nullopt;
            const std::optional<PlainTag> child = ReadPlainTag(body, at);
            if (!child || !plainAttributes(*child))
                return std::nullopt;
            if (child->end && child->name == "c") {
                closed = true;
            } else if (child->end || (child->name != "v" && child->name != "f")) {
                return std::nullopt;
            } else if (child->selfClosing) {
                if (child->name == "v")
                    value = QByteArrayView();
            } else {
                const qsizetype textEnd = body.indexOf('<', at);
                if (textEnd < 0)
                    return std::nullopt;
                const QByteArrayView text = body.sliced(at, textEnd - at);
                at = textEnd;
                const std::optional<PlainTag> childEnd = ReadPlainTag(body, at);
                if (!childEnd || !childEnd->end || childEnd->name != child->name)
                    return std::nullopt;
                if (child->name == "v") {
                    // The XML reader gives a line break inside a value as it reads it.
                    if (text.contains('\r'))
                        return std::nullopt;
                    value = text;
                }
            }
        }
        if (!value)
            continue;
        const QString referenceText = QString::fromUtf8(reference);
        const QString text = CellText(QString::fromUtf8(type), QString::fromUtf8(*value),
                                      dateStyles.value(QString::fromUtf8(style).toInt()),
                                      strings);
        if (!text.isEmpty())
            cells.setText(RowOf(referenceText), ColumnOf(referenceText), text);
    }
    if (inRow)
        return std::nullopt;
    return cells;
}

} // namespace excel

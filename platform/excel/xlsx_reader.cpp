#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QHash>
#include <QDate>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>

#include <unzip.h>

namespace excel {
namespace {

// The XML parts of the archive by their names; nothing when the archive cannot be read.
std::optional<QHash<QString, QByteArray>> ReadParts(const QString &fileName)
{
    unzFile archive = unzOpen64(QFile::encodeName(fileName).constData());
    if (!archive)
        return std::nullopt;
    QHash<QString, QByteArray> parts;
    bool sound = true;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK && sound;
         status = unzGoToNextFile(archive)) {
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr,
                                    0)
            != UNZ_OK) {
            sound = false;
            break;
        }
        const QString partName = QString::fromUtf8(name);
        if (!partName.endsWith(u".xml") && !partName.endsWith(u".rels"))
            continue;
        if (unzOpenCurrentFile(archive) != UNZ_OK) {
            sound = false;
            break;
        }
        QByteArray content;
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
            content.append(buffer, read);
        // A damaged entry fails its read or its checksum at the close.
        if (read < 0 || unzCloseCurrentFile(archive) != UNZ_OK)
            sound = false;
        parts.insert(partName, content);
    }
    unzClose(archive);
    if (!sound)
        return std::nullopt;
    return parts;
}

// Zero-based column of a reference such as "AB12".
int ColumnOf(QStringView reference)
{
    int column = 0;
    for (QChar character : reference) {
        if (character < u'A' || character > u'Z')
            break;
        column = column * 26 + (character.unicode() - u'A' + 1);
    }
    return column - 1;
}

int RowOf(QStringView reference)
{
    qsizetype start = 0;
    while (start < reference.size() && reference[start] >= u'A' && reference[start] <= u'Z')
        ++start;
    return reference.mid(start).toInt() - 1;
}

// The texts of the <t> elements of a string item (its element named `item`), phonetic runs
// left out.
QString ItemText(QXmlStreamReader &reader, QStringView item)
{
    QString text;
    int phonetic = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"rPh")
            ++phonetic;
        else if (reader.isEndElement() && reader.name() == u"rPh")
            --phonetic;
        else if (reader.isStartElement() && reader.name() == u"t" && phonetic == 0)
            text += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == item)
            break;
    }
    return text;
}

// True when a number format shows a date or a time: a built-in date format, or a format code
// with a date or time letter outside quoted texts, escapes and [..] parts.
bool IsDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
        || (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype index = 0; index < code.size(); ++index) {
        const QChar character = code[index];
        if (character == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (character == u'\\' || character == u'_' || character == u'*')
            ++index;
        else if (character == u'[')
            ++bracket;
        else if (character == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0
                 && QStringLiteral("ymdhsYMDHS").contains(character))
            return true;
    }
    return false;
}

// A date serial of the 1900 system (which counts a 29 February 1900 that never was) as
// "yyyy-mm-dd", with " hh:mm:ss" when it has a time of day; a time alone as "hh:mm:ss".
QString DateSerialText(double serial)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return NumberText(serial);
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
    if (days == 0)
        return time.toString(QStringLiteral("hh:mm:ss"));
    const QDate date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    return seconds % 86400 == 0 ? text : text + time.toString(QStringLiteral(" hh:mm:ss"));
}

// The text a cell shows: its value by its type ("s" an index into the shared strings), a
// number as a date when its style shows dates.
QString CellText(QStringView type, const QString &value, bool dateStyle,
                 const QStringList &strings)
{
    if (type == u"s")
        return strings.value(value.toInt());
    if (type == u"inlineStr" || type == u"str" || type == u"e")
        return value;
    if (type == u"b")
        return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    bool number = false;
    const double parsed = value.toDouble(&number);
    return !number ? value : dateStyle ? DateSerialText(parsed) : NumberText(parsed);
}

// A start or end tag of a worksheet read as plain text.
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

// The tag that starts at `at` (a '<'), `at` moved past it; nothing for a comment, a processing
// instruction, CDATA or anything not read here.
std::optional<PlainTag> ReadPlainTag(QByteArrayView xml, qsizetype &at)
{
    PlainTag tag;
    qsizetype position = at + 1;
    if (position >= xml.size() || xml[position] == '!' || xml[position] == '?')
        return std::nullopt;
    if (xml[position] == '/') {
        tag.end = true;
        ++position;
    }
    const qsizetype nameStart = position;
    while (position < xml.size() && !IsXmlSpace(xml[position]) && xml[position] != '>'
           && xml[position] != '/')
        ++position;
    tag.name = xml.sliced(nameStart, position - nameStart);
    if (tag.name.isEmpty() || tag.name.contains(':'))
        return std::nullopt;
    for (;;) {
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
        if (tag.end)
            return std::nullopt;
        const qsizetype attributeStart = position;
        while (position < xml.size() && xml[position] != '=' && !IsXmlSpace(xml[position])
               && xml[position] != '>')
            ++position;
        const QByteArrayView attribute = xml.sliced(attributeStart, position - attributeStart);
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (attribute.isEmpty() || position >= xml.size() || xml[position] != '=')
            return std::nullopt;
        ++position;
        while (position < xml.size() && IsXmlSpace(xml[position]))
            ++position;
        if (position >= xml.size() || (xml[position] != '"' && xml[position] != '\''))
            return std::nullopt;
        const char quote = xml[position++];
        const qsizetype valueStart = position;
        while (position < xml.size() && xml[position] != quote)
            ++position;
        if (position >= xml.size())
            return std::nullopt;
        tag.attributes.append({attribute, xml.sliced(valueStart, position - valueStart)});
        ++position;
    }
}

// A value as the XML reader gives it when it holds no entity, markup or line break to convert.
bool IsPlainText(QByteArrayView text)
{
    for (const char character : text) {
        if (character == '&' || character == '<' || character == '\r' || character == '\t'
            || character == '\n')
            return false;
    }
    return true;
}

// Whether the text holds a tag of an element named c (with or without a prefix).
bool HoldsCellTag(QByteArrayView xml)
{
    for (qsizetype at = xml.indexOf("c"); at >= 0; at = xml.indexOf("c", at + 1)) {
        if (at == 0 || (xml[at - 1] != '<' && xml[at - 1] != ':'))
            continue;
        if (at + 1 < xml.size()
            && (IsXmlSpace(xml[at + 1]) || xml[at + 1] == '>' || xml[at + 1] == '/'))
            return true;
    }
    return false;
}

} // namespace

// Written the usual way: UTF-8, unprefixed names, each cell with its reference and at most a
// formula and a <v> value, texts without entities or line breaks.
std::optional<SheetCells> ReadPlainSheet(QByteArrayView xml, const QList<bool> &dateStyles,
                                         const QStringList &strings)
{
    if (xml.startsWith("\xEF\xBB\xBF"))
        xml = xml.sliced(3);
    if (xml.startsWith("<?xml")) {
        const qsizetype end = xml.indexOf("?>");
        if (end < 0)
            return std::nullopt;
        const QByteArray declaration = xml.first(end).toByteArray().toLower();
        if (declaration.contains("encoding") && !declaration.contains("utf-8"))
            return std::nullopt;
    } else if (!xml.startsWith("<")) {
        return std::nullopt;
    }
    const qsizetype open = xml.indexOf("<sheetData");
    const qsizetype close = xml.lastIndexOf("</sheetData>");
    if (open < 0 || close < open)
        return std::nullopt;
    // The XML reader takes cells wherever they are.
    if (HoldsCellTag(xml.first(open)) || HoldsCellTag(xml.sliced(close)))
        return std::nullopt;
    qsizetype at = open;
    const std::optional<PlainTag> sheetData = ReadPlainTag(xml, at);
    if (!sheetData || sheetData->name != "sheetData" || sheetData->selfClosing)
        return std::nullopt;
    SheetCells cells;
    const QByteArrayView body = xml.first(close);
    for (;;) {
        at = body.indexOf('<', at);
        if (at < 0)
            break;
        const std::optional<PlainTag> tag = ReadPlainTag(body, at);
        if (!tag)
            return std::nullopt;
        if (tag->name == "row")
            continue;
        if (tag->name != "c" || tag->end)
            return std::nullopt;
        QByteArrayView reference;
        QByteArrayView type;
        QByteArrayView style;
        for (const auto &[name, value] : tag->attributes) {
            if (!IsPlainText(value))
                return std::nullopt;
            if (name == "r")
                reference = value;
            else if (name == "t")
                type = value;
            else if (name == "s")
                style = value;
        }
        if (reference.isEmpty())
            return std::nullopt;
        std::optional<QByteArrayView> value;
        bool closed = tag->selfClosing;
        while (!closed) {
            at = body.indexOf('<', at);
            if (at < 0)
                return std::nullopt;
            const std::optional<PlainTag> child = ReadPlainTag(body, at);
            if (!child)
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
                    if (!IsPlainText(text))
                        return std::nullopt;
                    value = text;
                }
            }
        }
        if (!value)
            continue;
        const QString referenceText = QString::fromLatin1(reference);
        const QString text = CellText(QString::fromUtf8(type), QString::fromUtf8(*value),
                                      dateStyles.value(QString::fromLatin1(style).toInt()),
                                      strings);
        if (!text.isEmpty())
            cells.setText(RowOf(referenceText), ColumnOf(referenceText), text);
    }
    return cells;
}

namespace {

void ReadXmlCell(QXmlStreamReader &reader, SheetCells &cells, const QList<bool> &dateStyles,
                 const QStringList &strings)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QStringView reference = attributes.value(QLatin1String("r"));
    const QStringView type = attributes.value(QLatin1String("t"));
    const bool dateStyle = dateStyles.value(attributes.value(QLatin1String("s")).toInt());
    QString value;
    bool hasValue = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"c")
            break;
        if (reader.isStartElement() && reader.name() == u"v") {
            value = reader.readElementText();
            hasValue = true;
        } else if (reader.isStartElement() && reader.name() == u"is") {
            value = ItemText(reader, u"is");
            hasValue = true;
        }
    }
    if (!hasValue)
        return;
    const QString text = CellText(type, value, dateStyle, strings);
    if (!text.isEmpty())
        cells.setText(RowOf(reference), ColumnOf(reference), text);
}

} // namespace

std::optional<SheetCells> ReadXmlSheet(const QByteArray &xml, const QList<bool> &dateStyles,
                                       const QStringList &strings)
{
    SheetCells cells;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c")
            ReadXmlCell(reader, cells, dateStyles, strings);
    }
    if (reader.hasError())
        return std::nullopt;
    return cells;
}

namespace {

class XlsxReader final : public WorkbookReader {
public:
    XlsxReader(QString fileName, QHash<QString, QByteArray> parts)
        : m_fileName(std::move(fileName)), m_parts(std::move(parts))
    {
    }

    bool load()
    {
        if (!m_parts.contains(QStringLiteral("xl/workbook.xml")))
            return false;
        QHash<QString, QString> targets;
        QXmlStreamReader relations(m_parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!relations.atEnd()) {
            relations.readNext();
            if (relations.isStartElement() && relations.name() == u"Relationship") {
                const QXmlStreamAttributes attributes = relations.attributes();
                QString target = attributes.value(QLatin1String("Target")).toString();
                target = target.startsWith(u'/') ? target.mid(1)
                                                 : QStringLiteral("xl/") + target;
                targets.insert(attributes.value(QLatin1String("Id")).toString(), target);
            }
        }
        QXmlStreamReader workbook(m_parts.value(QStringLiteral("xl/workbook.xml")));
        while (!workbook.atEnd()) {
            workbook.readNext();
            if (workbook.isStartElement() && workbook.name() == u"sheet") {
                const QXmlStreamAttributes attributes = workbook.attributes();
                m_names.append(attributes.value(QLatin1String("name")).toString());
                QString relation;
                for (const QXmlStreamAttribute &attribute : workbook.attributes()) {
                    if (attribute.name() == u"id")
                        relation = attribute.value().toString();
                }
                m_sheetParts.append(targets.value(relation));
            }
        }
        if (workbook.hasError())
            return false;
        readSharedStrings();
        readDateStyles();
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        const QString part = m_sheetParts.value(index);
        if (!m_parts.contains(part)) {
            if (error)
                *error = DamagedWorkbookText(m_fileName);
            return std::nullopt;
        }
        const QByteArray xml = m_parts.value(part);
        std::optional<SheetCells> cells = ReadPlainSheet(xml, m_dateStyles, m_strings);
        if (!cells)
            cells = ReadXmlSheet(xml, m_dateStyles, m_strings);
        if (!cells && error)
            *error = DamagedWorkbookText(m_fileName);
        return cells;
    }

private:
    // Which cell styles (cellXfs, by position) show their numbers as dates.
    void readDateStyles()
    {
        QHash<int, QString> codes;
        QXmlStreamReader reader(m_parts.value(QStringLiteral("xl/styles.xml")));
        bool inCellStyles = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"numFmt") {
                const QXmlStreamAttributes attributes = reader.attributes();
                codes.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                             attributes.value(QLatin1String("formatCode")).toString());
            } else if (reader.name() == u"cellXfs") {
                inCellStyles = reader.isStartElement();
            } else if (inCellStyles && reader.isStartElement() && reader.name() == u"xf") {
                const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
                m_dateStyles.append(IsDateFormat(id, codes.value(id)));
            }
        }
    }

    void readSharedStrings()
    {
        QXmlStreamReader reader(m_parts.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"si")
                m_strings.append(ItemText(reader, u"si"));
        }
    }

    QString m_fileName;
    QHash<QString, QByteArray> m_parts;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_strings;
    QList<bool> m_dateStyles;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error)
{
    std::optional<QHash<QString, QByteArray>> parts = ReadParts(fileName);
    auto reader = parts ? std::make_unique<XlsxReader>(fileName, std::move(*parts)) : nullptr;
    if (!reader || !reader->load()) {
        if (error)
            *error = DamagedWorkbookText(fileName);
        return nullptr;
    }
    return reader;
}

} // namespace excel

#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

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

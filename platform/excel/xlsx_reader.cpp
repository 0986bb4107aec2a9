#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cstdio>

namespace excel {
namespace {

// What one reading may unpack: each part up to 512 MiB (a sheet of 1,048,576 rows of a few
// columns is about half that), and the parts read together (the workbook's own parts and one
// sheet) up to 1 GiB. Sizes are taken from the archive's directory before anything is
// unpacked, and an entry never unpacks past the size the directory gives it.
constexpr qint64 PartLimit = 512LL * 1024 * 1024;
constexpr qint64 WholeLimit = 1024LL * 1024 * 1024;
// Shared strings beyond four for every row of the largest sheet are refused unread.
constexpr qsizetype StringLimit = 4 * 1048576;

// The archive is opened close-on-exec: a program started meanwhile (the .xls reader) must not
// inherit it.
voidpf ZCALLBACK OpenClosingOnExec(voidpf, const void *fileName, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return std::fopen(static_cast<const char *>(fileName), "rbe");
}

// The archive's entries by name; parts are unpacked one at a time when the reading needs them.
class Archive {
public:
    enum class Status { Read, Missing, TooLarge, Damaged };

    ~Archive()
    {
        if (m_file)
            unzClose(m_file);
    }

    // False when the file is no readable zip archive (cut short, damaged directory).
    bool open(const QString &fileName)
    {
        zlib_filefunc64_def functions;
        fill_fopen64_filefunc(&functions);
        functions.zopen64_file = OpenClosingOnExec;
        m_file = unzOpen2_64(QFile::encodeName(fileName).constData(), &functions);
        if (!m_file)
            return false;
        int status = unzGoToFirstFile(m_file);
        for (; status == UNZ_OK; status = unzGoToNextFile(m_file)) {
            char name[512] = {};
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(m_file, &info, name, sizeof name - 1, nullptr, 0,
                                        nullptr, 0)
                != UNZ_OK)
                return false;
            unz64_file_pos position{};
            if (unzGetFilePos64(m_file, &position) != UNZ_OK)
                return false;
            m_entries.insert(QString::fromUtf8(name),
                             Entry{position, static_cast<qint64>(info.uncompressed_size)});
        }
        return status == UNZ_END_OF_LIST_OF_FILE;
    }

    // The size the directory gives a part; 0 when there is none.
    qint64 size(const QString &name) const { return m_entries.value(name).size; }

    // The part's bytes into *content; `budget` is what may still be unpacked.
    Status read(const QString &name, qint64 budget, QByteArray *content)
    {
        content->clear();
        const auto entry = m_entries.constFind(name);
        if (entry == m_entries.constEnd())
            return Status::Missing;
        if (entry->size > PartLimit || entry->size > budget)
            return Status::TooLarge;
        unz64_file_pos position = entry->position;
        if (unzGoToFilePos64(m_file, &position) != UNZ_OK
            || unzOpenCurrentFile(m_file) != UNZ_OK)
            return Status::Damaged;
        content->reserve(static_cast<qsizetype>(entry->size));
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(m_file, buffer, sizeof buffer)) > 0
               && content->size() + read <= entry->size)
            content->append(buffer, read);
        // A damaged entry fails its read, its size or its checksum at the close.
        const bool sound = read == 0 && content->size() == entry->size;
        if (unzCloseCurrentFile(m_file) != UNZ_OK || !sound) {
            *content = QByteArray();
            return Status::Damaged;
        }
        return Status::Read;
    }

private:
    struct Entry {
        unz64_file_pos position{};
        qint64 size = 0;
    };
    unzFile m_file = nullptr;
    QHash<QString, Entry> m_entries;
};

// How many string items a shared-strings part holds at most, counted in its bytes: every
// element named "si" (with or without a prefix) starts with "<si" or ":si".
qsizetype StringItemsAtMost(QByteArrayView xml)
{
    qsizetype count = 0;
    for (qsizetype at = xml.indexOf("si"); at >= 0; at = xml.indexOf("si", at + 2)) {
        if (at == 0 || at + 2 >= xml.size() || (xml[at - 1] != '<' && xml[at - 1] != ':'))
            continue;
        const char next = xml[at + 2];
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n'
            || next == '\r')
            ++count;
    }
    return count;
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
    explicit XlsxReader(QString fileName) : m_fileName(std::move(fileName)) {}

    // Nothing when the workbook reads; else why not, for the user.
    std::optional<QString> load()
    {
        if (!m_archive.open(m_fileName))
            return DamagedWorkbookText(m_fileName);
        QByteArray relationsXml;
        QByteArray workbookXml;
        if (const std::optional<QString> refusal =
                need(QStringLiteral("xl/_rels/workbook.xml.rels"), &relationsXml, true))
            return refusal;
        if (const std::optional<QString> refusal =
                need(QStringLiteral("xl/workbook.xml"), &workbookXml, false))
            return refusal;
        QHash<QString, QString> targets;
        QXmlStreamReader relations(relationsXml);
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
        QXmlStreamReader workbook(workbookXml);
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
            return DamagedWorkbookText(m_fileName);
        QByteArray xml;
        if (const std::optional<QString> refusal =
                need(QStringLiteral("xl/sharedStrings.xml"), &xml, true))
            return refusal;
        if (const std::optional<QString> refusal = readSharedStrings(xml))
            return refusal;
        if (const std::optional<QString> refusal =
                need(QStringLiteral("xl/styles.xml"), &xml, true))
            return refusal;
        readDateStyles(xml);
        return std::nullopt;
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        const QString part = m_sheetParts.value(index);
        QByteArray xml;
        std::optional<QString> refusal =
            part.isEmpty() ? DamagedWorkbookText(m_fileName) : need(part, &xml, false);
        std::optional<SheetCells> cells;
        if (!refusal) {
            cells = ReadPlainSheet(xml, m_dateStyles, m_strings);
            if (!cells)
                cells = ReadXmlSheet(xml, m_dateStyles, m_strings);
            if (!cells)
                refusal = DamagedWorkbookText(m_fileName);
        }
        if (refusal && error)
            *error = *refusal;
        return cells;
    }

private:
    // The part's bytes, within what one reading may unpack; a refusal when it is too large,
    // damaged, or missing and not `optional`.
    std::optional<QString> need(const QString &part, QByteArray *content, bool optional)
    {
        switch (m_archive.read(part, WholeLimit - m_unpacked, content)) {
        case Archive::Status::Read:
            return std::nullopt;
        case Archive::Status::Missing:
            return optional ? std::nullopt : std::optional(DamagedWorkbookText(m_fileName));
        case Archive::Status::TooLarge:
            return TooLargeWorkbookText(m_fileName);
        case Archive::Status::Damaged:
            break;
        }
        return DamagedWorkbookText(m_fileName);
    }

    // Which cell styles (cellXfs, by position) show their numbers as dates.
    void readDateStyles(const QByteArray &xml)
    {
        QHash<int, QString> codes;
        QXmlStreamReader reader(xml);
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

    // The strings stay for the sheets, so their part counts against what a sheet read with
    // them may unpack.
    std::optional<QString> readSharedStrings(const QByteArray &xml)
    {
        const qsizetype items = StringItemsAtMost(xml);
        if (items > StringLimit)
            return TooLargeWorkbookText(m_fileName);
        m_strings.reserve(items);
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"si") {
                // Items that an entity brings in are counted here.
                if (m_strings.size() >= StringLimit) {
                    m_strings = QStringList();
                    return TooLargeWorkbookText(m_fileName);
                }
                m_strings.append(ItemText(reader, u"si"));
            }
        }
        m_unpacked += xml.size();
        return std::nullopt;
    }

    QString m_fileName;
    Archive m_archive;
    qint64 m_unpacked = 0;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_strings;
    QList<bool> m_dateStyles;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsx(const QString &fileName, QString *error)
{
    auto reader = std::make_unique<XlsxReader>(fileName);
    if (const std::optional<QString> refusal = reader->load()) {
        if (error)
            *error = *refusal;
        return nullptr;
    }
    return reader;
}

} // namespace excel

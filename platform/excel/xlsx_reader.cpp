#include "platform/excel/workbook_reader_parts.h"

#include "platform/excel/xls_older_records.h"
#include "platform/excel/zip_archive.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace excel {
namespace {

// What one reading may unpack: each part up to 512 MiB (a sheet of 1,048,576 rows of a few
// columns is about half that), the parts read when the workbook opens together no more, and
// those and one sheet together up to 1 GiB, by the sizes the archive's directory gives them.
constexpr qint64 PartLimit = 512LL * 1024 * 1024;
constexpr qint64 WholeLimit = 1024LL * 1024 * 1024;
// The parts that hold no cells, each far larger than the largest real one: a relationship of
// a sheet takes about 150 bytes (65,536 sheets' some 10 MB); a workbook part of as many sheets
// with names of 31 Chinese characters is as large, and real ones with a few hundred thousand
// defined names some tens of MB; a spreadsheet program's 64,000 cell formats and as many
// named styles make styles of some tens of MB.
constexpr qint64 RelationshipsLimit = 16LL * 1024 * 1024;
constexpr qint64 WorkbookLimit = 64LL * 1024 * 1024;
constexpr qint64 StylesLimit = 64LL * 1024 * 1024;
// Shared strings beyond four for every row of the largest sheet are refused.
constexpr qsizetype StringLimit = 4 * 1048576;

// How a cell style of the number format shows its numbers: the code the file gives for the id
// decides (an empty one shows a number), the id's built-in meaning only where it gives none,
// as the .xls reading has it.
SheetCells::Shown ShownBy(int id, const QHash<int, QString> &codes)
{
    const auto given = codes.constFind(id);
    if (given != codes.cend() && given->isEmpty())
        return SheetCells::Shown::Number;
    const std::string code = given != codes.cend() ? given->toStdString() : std::string();
    switch (xls::NumberFormatKind(id, code)) {
    case 'd':
        return SheetCells::Shown::DateSerial;
    case 't':
        return SheetCells::Shown::TimeOfDay;
    case 'h':
        return SheetCells::Shown::ElapsedHours;
    case 'm':
        return SheetCells::Shown::ElapsedMinutes;
    case 's':
        return SheetCells::Shown::ElapsedSeconds;
    default:
        return SheetCells::Shown::Number;
    }
}

// The texts of the string items, token by token; what they keep counts in `kept` with what the
// reading keeps besides.
class StringItems {
public:
    explicit StringItems(qint64 &kept) : m_kept(kept) {}

    // Going, or why the part cannot be read.
    PartReading token(QXmlStreamReader &reader)
    {
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"si") {
                if (m_items.size() >= StringLimit)
                    return PartReading::TooLarge;
                m_text.truncate(0);
            } else if (name == u"t") {
                m_capturing = true;
            }
        } else if (reader.isCharacters() && m_capturing) {
            m_text += reader.text();
            if (m_text.size() > WrittenTextLimit)
                return PartReading::TooLarge;
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            if (name == u"t") {
                m_capturing = false;
            } else if (name == u"si") {
                const QString text = ExactText(UnescapedText(m_text));
                m_kept += SharedStringBytes + 2 * text.size();
                if (text.size() > CellTextLimit || m_kept > KeptLimit)
                    return PartReading::TooLarge;
                m_items.append(text);
            }
        }
        return PartReading::Going;
    }

    QStringList take() { return std::move(m_items); }
    qint64 count() const { return m_items.size(); }

private:
    QStringList m_items;
    QString m_text;
    bool m_capturing = false;
    qint64 &m_kept;
};

// What the reading takes of a part's relationships: the targets by their ids (empty for one
// outside the package), and the first target of each type it looks for. Of a type in
// `unique` a relationship to another part than the first is damage, as a second relationship
// of one id is; one repeated to the same part names nothing more.
struct Relations {
    QStringList wanted;
    QStringList unique;
    QHash<QString, QString> byId;
    QHash<QString, QString> typed;
    // The first target of each type looked for, empty where it names no part.
    QHash<QString, QString> seen;
    qsizetype count = 0;
};

// A value of an XML Schema type that collapses its white space (a boolean, a number), without
// the blanks, tabs and line ends at its ends that a reading of that type passes over.
QStringView WithoutOuterSpace(QStringView value)
{
    const auto isSpace = [](QChar character) {
        return character == u' ' || character == u'\t' || character == u'\n'
            || character == u'\r';
    };
    while (!value.isEmpty() && isSpace(value.front()))
        value = value.sliced(1);
    while (!value.isEmpty() && isSpace(value.back()))
        value.chop(1);
    return value;
}

// The name of a relationship type of office documents ("officeDocument"), the whole type
// being that name in either form's namespace; empty for any other type.
QStringView TypeName(QStringView type)
{
    static constexpr QStringView Transitional =
        u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    static constexpr QStringView Strict =
        u"http://purl.oclc.org/ooxml/officeDocument/relationships/";
    for (const QStringView form : {Transitional, Strict}) {
        if (type.startsWith(form))
            return type.sliced(form.size());
    }
    return {};
}

// The folder of a part ("xl/" of "xl/workbook.xml"; empty for a part at the root).
QString FolderOf(const QString &part)
{
    return part.first(part.lastIndexOf(u'/') + 1);
}

// The part a relationship's target names: from the root when it starts with "/", else from
// the folder of the part the relationship belongs to; empty when it leads out of the package.
// A "\" in it separates as "/" does.
QString PartOf(const QString &folder, QString target)
{
    target.replace(u'\\', u'/');
    const QString path =
        QDir::cleanPath(target.startsWith(u'/') ? target.sliced(1) : folder + target);
    if (path.isEmpty() || path == u"." || path == u".." || path.startsWith(u"../")
        || path.startsWith(u'/'))
        return QString();
    return path;
}

class XlsxReader final : public WorkbookReader {
public:
    explicit XlsxReader(QString fileName) : m_fileName(std::move(fileName)) {}

    // Nothing when the workbook reads; else why not, for the user.
    std::optional<QString> load()
    {
        switch (m_archive.open(m_fileName)) {
        case ZipArchive::Status::Read:
            break;
        case ZipArchive::Status::TooLarge:
            return TooLargeWorkbookText(m_fileName);
        case ZipArchive::Status::Missing:
        case ZipArchive::Status::Damaged:
            return DamagedWorkbookText(m_fileName);
        }
        // The workbook is the part the package's relationships name; where they name none, the
        // part where spreadsheet programs put it.
        Relations package;
        package.wanted = package.unique = QStringList{QStringLiteral("officeDocument")};
        if (const std::optional<QString> refusal = readRelations(QString(), &package))
            return refusal;
        const QString workbookPart = package.typed.value(QStringLiteral("officeDocument"),
                                                         QStringLiteral("xl/workbook.xml"));
        const QString folder = FolderOf(workbookPart);
        Relations workbook;
        workbook.wanted = {QStringLiteral("sharedStrings"), QStringLiteral("styles")};
        workbook.unique = {QStringLiteral("sharedStrings")};
        if (const std::optional<QString> refusal = readRelations(workbookPart, &workbook))
            return refusal;
        // A workbook part whose root is no workbook of SpreadsheetML (one of the formats before
        // it, say) holds no sheet the reading knows: no element of it reaches the reading.
        bool isWorkbook = false;
        if (const std::optional<QString> refusal = readPart(
                workbookPart, false, WorkbookLimit, WorkbookLayout(),
                [&](QXmlStreamReader &reader) {
                    isWorkbook = true;
                    return workbookElement(reader, workbook);
                },
                [&] { return m_names.size(); }))
            return refusal;
        if (!isWorkbook)
            return NotWorkbookText(m_fileName);
        // The shared strings and styles are the parts the workbook's relationships name, else
        // those of the usual names beside it.
        StringItems strings(m_kept);
        const QString stringsPart = workbook.typed.value(
            QStringLiteral("sharedStrings"), folder + QStringLiteral("sharedStrings.xml"));
        if (const std::optional<QString> refusal =
                readPart(stringsPart, true, PartLimit, SharedStringsLayout(),
                         [&](QXmlStreamReader &reader) { return strings.token(reader); },
                         [&] { return strings.count(); }))
            return refusal;
        m_strings = strings.take();
        QHash<int, QString> codes;
        return readPart(
            workbook.typed.value(QStringLiteral("styles"), folder + QStringLiteral("styles.xml")),
            true, StylesLimit, StylesLayout(),
            [&](QXmlStreamReader &reader) { return numberStyle(reader, &codes); },
            [&] { return codes.size() + m_numberStyles.size(); });
    }

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        const QString part = m_sheetParts.value(index);
        std::unique_ptr<SheetPartReading> reading =
            PlainSheetReading(m_numberStyles, m_strings, m_kept, m_date1904);
        PartReading state = part.isEmpty() ? PartReading::Damaged : readSheetPart(part, *reading);
        if (state == PartReading::NotPlain) {
            reading = XmlSheetReading(m_numberStyles, m_strings, m_kept, m_date1904);
            state = readSheetPart(part, *reading);
        }
        if (state == PartReading::Done)
            return reading->take();
        if (error)
            *error = state == PartReading::TooLarge ? TooLargeWorkbookText(m_fileName)
                                                    : DamagedWorkbookText(m_fileName);
        return std::nullopt;
    }

private:
    // What a part read when the workbook opens may unpack to, by its own bound; what a sheet
    // may.
    qint64 openingBudget(qint64 limit) const { return std::min(limit, PartLimit - m_unpacked); }
    qint64 budget() const { return std::min(PartLimit, WholeLimit - m_unpacked); }

    // Keeps `strings` more strings of `characters` in all, as a reading counts them; whether
    // what the reading keeps stays within its bound.
    bool keep(qsizetype strings, qsizetype characters)
    {
        m_kept += strings * SharedStringBytes + 2 * characters;
        return m_kept <= KeptLimit;
    }

    // How the reading of the sheet part ends.
    PartReading readSheetPart(const QString &part, SheetPartReading &reading)
    {
        PartReading state = PartReading::Going;
        const ZipArchive::Status status =
            m_archive.stream(part, budget(), [&](QByteArrayView chunk) {
                state = reading.add(chunk);
                return state == PartReading::Going;
            });
        switch (status) {
        case ZipArchive::Status::Read:
            return state == PartReading::Going ? reading.finish() : state;
        case ZipArchive::Status::TooLarge:
            return PartReading::TooLarge;
        case ZipArchive::Status::Missing:
        case ZipArchive::Status::Damaged:
            break;
        }
        return PartReading::Damaged;
    }

    // Reads the part's XML as it unpacks, up to its bound, its elements where the layout places
    // them going to `token`, `kept` telling what the reading has kept; a refusal when it is too
    // large, damaged, or missing and not `optional`. What it unpacks counts against what the
    // reading may unpack.
    std::optional<QString> readPart(const QString &part, bool optional, qint64 limit,
                                    const XmlLayout &layout, const XmlChunks::Token &token,
                                    const XmlChunks::Kept &kept)
    {
        XmlChunks chunks(layout, token, kept);
        PartReading state = PartReading::Going;
        const ZipArchive::Status status =
            m_archive.stream(part, openingBudget(limit), [&](QByteArrayView chunk) {
                state = chunks.add(chunk);
                return state == PartReading::Going;
            });
        switch (status) {
        case ZipArchive::Status::Read:
            m_unpacked += m_archive.size(part);
            if (state == PartReading::Going)
                state = chunks.finish();
            if (state == PartReading::Done)
                return std::nullopt;
            if (state == PartReading::TooLarge)
                return TooLargeWorkbookText(m_fileName);
            break;
        case ZipArchive::Status::Missing:
            if (optional)
                return std::nullopt;
            break;
        case ZipArchive::Status::TooLarge:
            return TooLargeWorkbookText(m_fileName);
        case ZipArchive::Status::Damaged:
            break;
        }
        return DamagedWorkbookText(m_fileName);
    }

    // The relationships of a part (of the package when `source` is empty), read from the part
    // that holds them when there is one.
    std::optional<QString> readRelations(const QString &source, Relations *relations)
    {
        const QString folder = FolderOf(source);
        const QString part = folder + QStringLiteral("_rels/") + source.sliced(folder.size())
            + QStringLiteral(".rels");
        return readPart(
            part, true, RelationshipsLimit, RelationshipsLayout(),
            [&](QXmlStreamReader &reader) { return relation(reader, folder, relations); },
            [&] { return relations->count; });
    }

    // A relationship's target as a part name, found from the folder of the part it belongs to.
    PartReading relation(QXmlStreamReader &reader, const QString &folder, Relations *relations)
    {
        // The root's own attributes are no relationship.
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            return PartReading::Going;
        if (++relations->count > ListLimit)
            return PartReading::TooLarge;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QLatin1String("Id")).toString();
        if (id.size() > NameLimit)
            return PartReading::TooLarge;
        if (relations->byId.contains(id))
            return PartReading::Damaged;
        const QString type = TypeName(attributes.value(QLatin1String("Type"))).toString();
        const bool wanted = relations->wanted.contains(type);
        QString target;
        if (attributes.value(QLatin1String("TargetMode")) != u"External") {
            target = PartOf(folder, attributes.value(QLatin1String("Target")).toString());
            if (target.size() > NameLimit)
                target.clear();
        }
        const auto first = wanted ? relations->seen.constFind(type) : relations->seen.cend();
        if (first != relations->seen.cend() && relations->unique.contains(type)
            && AsPartName(first->toUtf8()) != AsPartName(target.toUtf8()))
            return PartReading::Damaged;
        if (!keep(2, id.size() + target.size()))
            return PartReading::TooLarge;
        relations->byId.insert(id, target);
        if (wanted) {
            if (first == relations->seen.cend())
                relations->seen.insert(type, target);
            if (!target.isEmpty() && !relations->typed.contains(type))
                relations->typed.insert(type, target);
        }
        return PartReading::Going;
    }

    // The workbook's sheets by their relationships, and its date system.
    PartReading workbookElement(QXmlStreamReader &reader, const Relations &relations)
    {
        if (!reader.isStartElement())
            return PartReading::Going;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"workbookPr") {
            const QStringView system =
                WithoutOuterSpace(attributes.value(QLatin1String("date1904")));
            m_date1904 = system == u"1" || system == u"true";
            return PartReading::Going;
        }
        if (reader.name() != u"sheet")
            return PartReading::Going;
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (m_names.size() >= ListLimit || name.size() > NameLimit)
            return PartReading::TooLarge;
        // The sheet's relationship is its id in the relationships' namespace; two of them leave
        // which is the sheet to guess.
        std::optional<QStringView> relation;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() != u"id" || !IsOfficeRelationships(attribute.namespaceUri()))
                continue;
            if (relation)
                return PartReading::Damaged;
            relation = attribute.value();
        }
        const QString part = relation ? relations.byId.value(relation->toString()) : QString();
        if (!keep(2, name.size() + part.size()))
            return PartReading::TooLarge;
        m_names.append(name);
        m_sheetParts.append(part);
        return PartReading::Going;
    }

    // How each cell style (cellXfs, by position) shows its numbers.
    PartReading numberStyle(QXmlStreamReader &reader, QHash<int, QString> *codes)
    {
        if (!reader.isStartElement())
            return PartReading::Going;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"numFmt") {
            const QStringView code = attributes.value(QLatin1String("formatCode"));
            // A spreadsheet program's format codes are at most 255 characters; styles past its
            // 64,000 are never used.
            if (codes->size() < ListLimit && code.size() <= 255) {
                if (!keep(1, code.size()))
                    return PartReading::TooLarge;
                codes->insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                              code.toString());
            }
        } else if (reader.name() == u"xf" && m_numberStyles.size() < ListLimit) {
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            m_numberStyles.append(ShownBy(id, *codes));
        }
        return PartReading::Going;
    }

    // Sheets, relations, styles and format codes a workbook holds at most, and the longest
    // sheet name or part name taken.
    static constexpr qsizetype ListLimit = 65536;
    static constexpr qsizetype NameLimit = 1024;

    QString m_fileName;
    ZipArchive m_archive;
    // What the reading has unpacked, and what it keeps (the names and ids of sheets and parts,
    // shared strings, format codes) in bytes as they are held.
    qint64 m_unpacked = 0;
    qint64 m_kept = 0;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_strings;
    QList<SheetCells::Shown> m_numberStyles;
    bool m_date1904 = false;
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

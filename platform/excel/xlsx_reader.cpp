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
// columns is about half that), and the parts read together (the workbook's own parts and one
// sheet) up to 1 GiB, by the sizes the archive's directory gives them.
constexpr qint64 PartLimit = 512LL * 1024 * 1024;
constexpr qint64 WholeLimit = 1024LL * 1024 * 1024;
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

// The texts of the <t> elements of the string items (elements named "si"), phonetic runs left
// out, token by token.
class StringItems {
public:
    // Going, or why the part cannot be read.
    PartReading token(QXmlStreamReader &reader)
    {
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"si") {
                if (m_items.size() >= StringLimit)
                    return PartReading::TooLarge;
                m_inItem = true;
                m_text.truncate(0);
            } else if (m_inItem && name == u"rPh") {
                ++m_phonetic;
            } else if (m_inItem && name == u"t" && m_phonetic == 0) {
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
            } else if (name == u"rPh") {
                m_phonetic = std::max(0, m_phonetic - 1);
            } else if (name == u"si" && m_inItem) {
                m_inItem = false;
                m_capturing = false;
                m_phonetic = 0;
                const QString text = ExactText(UnescapedText(m_text));
                m_kept += ItemBytes + 2 * text.size();
                if (text.size() > CellTextLimit || m_kept > KeptLimit)
                    return PartReading::TooLarge;
                m_items.append(text);
            }
        }
        return PartReading::Going;
    }

    QStringList take() { return std::move(m_items); }
    qint64 kept() const { return m_kept; }
    qint64 count() const { return m_items.size(); }

private:
    // A string in the list and its text's own allocation.
    static constexpr qint64 ItemBytes = 24 + 32;

    QStringList m_items;
    QString m_text;
    bool m_inItem = false;
    bool m_capturing = false;
    int m_phonetic = 0;
    qint64 m_kept = 0;
};

// What the reading takes of a part's relationships: the targets by id where it looks them up
// by id (the workbook's sheets), and the first target of each type it looks for.
struct Relations {
    bool byIdWanted = false;
    QHash<QString, QString> byId;
    QHash<QString, QString> typed;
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

// The types of relationship the reading looks for, by their last names ("…/officeDocument"):
// the same in either namespace a package may use.
const QStringList WantedTypes = {QStringLiteral("officeDocument"),
                                 QStringLiteral("sharedStrings"), QStringLiteral("styles")};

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
        if (const std::optional<QString> refusal = readRelations(QString(), &package))
            return refusal;
        const QString workbookPart = package.typed.value(QStringLiteral("officeDocument"),
                                                         QStringLiteral("xl/workbook.xml"));
        const QString folder = FolderOf(workbookPart);
        Relations workbook;
        workbook.byIdWanted = true;
        if (const std::optional<QString> refusal = readRelations(workbookPart, &workbook))
            return refusal;
        if (const std::optional<QString> refusal = readPart(
                workbookPart, false,
                [&](QXmlStreamReader &reader) { return workbookElement(reader, workbook); },
                [&] { return m_names.size(); }))
            return refusal;
        // The shared strings and styles are the parts the workbook's relationships name, else
        // those of the usual names beside it.
        StringItems strings;
        const QString stringsPart = workbook.typed.value(
            QStringLiteral("sharedStrings"), folder + QStringLiteral("sharedStrings.xml"));
        if (const std::optional<QString> refusal =
                readPart(stringsPart, true,
                         [&](QXmlStreamReader &reader) { return strings.token(reader); },
                         [&] { return strings.count(); }))
            return refusal;
        m_strings = strings.take();
        m_kept = strings.kept();
        // The strings stay for the sheets, so their part counts against what a sheet read with
        // them may unpack.
        m_unpacked += m_archive.size(stringsPart);
        QHash<int, QString> codes;
        bool inCellStyles = false;
        return readPart(
            workbook.typed.value(QStringLiteral("styles"), folder + QStringLiteral("styles.xml")),
            true,
            [&](QXmlStreamReader &reader) { return numberStyle(reader, &codes, &inCellStyles); },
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
    // What a part read now may unpack to.
    qint64 budget() const { return std::min(PartLimit, WholeLimit - m_unpacked); }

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

    // Reads the part's XML as it unpacks, token by token, `kept` telling what the reading has
    // kept; a refusal when it is too large, damaged, or missing and not `optional`.
    std::optional<QString> readPart(const QString &part, bool optional,
                                    const XmlChunks::Token &token, const XmlChunks::Kept &kept)
    {
        XmlChunks chunks(token, kept);
        PartReading state = PartReading::Going;
        const ZipArchive::Status status =
            m_archive.stream(part, budget(), [&](QByteArrayView chunk) {
                state = chunks.add(chunk);
                return state == PartReading::Going;
            });
        switch (status) {
        case ZipArchive::Status::Read:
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
            part, true,
            [&](QXmlStreamReader &reader) { return relation(reader, folder, relations); },
            [&] { return relations->count; });
    }

    // A relationship's target as a part name, found from the folder of the part it belongs to.
    static PartReading relation(QXmlStreamReader &reader, const QString &folder,
                                Relations *relations)
    {
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            return PartReading::Going;
        if (++relations->count > ListLimit)
            return PartReading::TooLarge;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            return PartReading::Going;
        const QString target =
            PartOf(folder, attributes.value(QLatin1String("Target")).toString());
        if (target.isEmpty() || target.size() > NameLimit)
            return PartReading::Going;
        if (relations->byIdWanted)
            relations->byId.insert(
                attributes.value(QLatin1String("Id")).toString().left(NameLimit), target);
        const QStringView type = attributes.value(QLatin1String("Type"));
        const QString typeName = type.sliced(type.lastIndexOf(u'/') + 1).toString();
        if (WantedTypes.contains(typeName) && !relations->typed.contains(typeName))
            relations->typed.insert(typeName, target);
        return PartReading::Going;
    }

    // The workbook's sheets by their relationships, and its date system.
    PartReading workbookElement(QXmlStreamReader &reader, const Relations &relations)
    {
        if (reader.isEndElement())
            --m_workbookDepth;
        if (!reader.isStartElement())
            return PartReading::Going;
        if (++m_workbookDepth == 1)
            m_workbookNamespace = reader.namespaceUri().toString();
        // The date system is that of the workbook element's own properties, in its namespace
        // (whichever it is, or none): the workbook properties of later versions (in extLst)
        // leave it out and do not reset it.
        if (reader.name() == u"workbookPr") {
            if (m_workbookDepth != 2 || reader.namespaceUri() != m_workbookNamespace)
                return PartReading::Going;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringView system =
                WithoutOuterSpace(attributes.value(QLatin1String("date1904")));
            m_date1904 = system == u"1" || system == u"true";
            return PartReading::Going;
        }
        if (reader.name() != u"sheet")
            return PartReading::Going;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (m_names.size() >= ListLimit || name.size() > NameLimit)
            return PartReading::TooLarge;
        m_names.append(name);
        QString relation;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == u"id")
                relation = attribute.value().toString();
        }
        m_sheetParts.append(relations.byId.value(relation));
        return PartReading::Going;
    }

    // How each cell style (cellXfs, by position) shows its numbers.
    PartReading numberStyle(QXmlStreamReader &reader, QHash<int, QString> *codes,
                            bool *inCellStyles)
    {
        if (reader.isStartElement() && reader.name() == u"numFmt") {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringView code = attributes.value(QLatin1String("formatCode"));
            // A spreadsheet program's format codes are at most 255 characters; styles past its
            // 64,000 are never used.
            if (codes->size() < ListLimit && code.size() <= 255)
                codes->insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                              code.toString());
        } else if (reader.name() == u"cellXfs") {
            *inCellStyles = reader.isStartElement();
        } else if (*inCellStyles && reader.isStartElement() && reader.name() == u"xf"
                   && m_numberStyles.size() < ListLimit) {
            const int id = reader.attributes().value(QLatin1String("numFmtId")).toInt();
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
    qint64 m_unpacked = 0;
    qint64 m_kept = 0;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_strings;
    QList<SheetCells::Shown> m_numberStyles;
    bool m_date1904 = false;
    // Where the reading of the workbook part is: how deep in its elements, and the namespace
    // of its root, the workbook element.
    int m_workbookDepth = 0;
    QString m_workbookNamespace;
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

/*
 * Reads .xlsx packages back for tests and writes new ones from named parts. ReadXlsx unpacks every
 * zip entry with minizip into an XlsxContents, which keeps the entry names in archive order and
 * the bytes by name. Each query method then runs a fresh QXmlStreamReader over the part it needs
 * (workbook, sheetN, sharedStrings or styles), so nothing is cached between calls. rows resolves
 * shared strings on every call, and cellStyle joins a cell's style index with the font, numFmt and
 * cellXfs lists of styles.xml. WriteXlsx deflates the given parts into a new archive in the order
 * given.
 */
#include "tests/support/xlsx_contents.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <unzip.h>
#include <zip.h>

namespace {

// Gives one string per <si>, joining every <t> inside it, so rich text split into several runs
// comes back as one text. An <si> without a <t> still adds an empty string, which keeps later
// indices aligned. A <t> outside any <si> is ignored. The position in the result is the index that
// a t="s" cell gives in its <v>.
QStringList SharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t" && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
            strings.append(current);
            inItem = false;
        }
    }
    return strings;
}

// Reads the letters at the front of a reference as base 26 with A as 1, then subtracts 1 to get a
// 0-based column. For example, "C7" gives 3-1=2, and "AB12" gives 1*26+2=28, less 1 is 27. Reading
// stops at the first non-letter, so a reference with no letters gives -1.
int ColumnOf(const QString &reference)
{
    int column = 0;
    for (const QChar character : reference) {
        if (!character.isLetter())
            break;
        column = column * 26 + (character.unicode() - u'A' + 1);
    }
    return column - 1;
}

} // namespace

// Collects the name attribute of each <sheet> in workbook.xml in document order. The result is an
// empty list when that part is absent, because files.value then yields empty bytes.
QStringList XlsxContents::sheetNames() const
{
    QStringList names;
    QXmlStreamReader reader(files.value(QStringLiteral("xl/workbook.xml")));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"sheet")
            names.append(reader.attributes().value(QStringLiteral("name")).toString());
    }
    return names;
}

// Rows follow the order of the <row> elements, and their r numbers are not read, so a gap in the
// row numbers leaves no empty row. A t="s" value is an index into the shared strings, and an index
// out of range gives an empty text. Any other <v> is kept as written.
QList<QStringList> XlsxContents::rows(int sheet) const
{
    const QStringList strings = SharedStrings(files.value(QStringLiteral("xl/sharedStrings.xml")));
    QList<QStringList> result;
    QXmlStreamReader reader(files.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    QStringList row;
    int column = 0;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"row") {
            row.clear();
        } else if (reader.isEndElement() && reader.name() == u"row") {
            result.append(row);
        } else if (reader.isStartElement() && reader.name() == u"c") {
            column = ColumnOf(reader.attributes().value(QStringLiteral("r")).toString());
            type = reader.attributes().value(QStringLiteral("t")).toString();
            // Pads the row up to the cell's column, so a cell in C after one in A leaves B as an
            // empty string at index 1.
            while (row.size() <= column)
                row.append(QString());
        } else if (reader.isStartElement() && reader.name() == u"v") {
            const QString value = reader.readElementText();
            // The shared strings are parsed once per call, before the sheet is read.
            row[column] = type == u"s" ? strings.value(value.toInt()) : value;
        } else if (reader.isStartElement() && reader.name() == u"t" && type == u"inlineStr") {
            // A workbook written row by row keeps its strings in the cells.
            row[column] += reader.readElementText();
        }
    }
    return result;
}

// Only the first cell whose reference is exactly A1 is checked. It counts as styled when it
// carries any s attribute at all, including s="0". A sheet without an A1 cell gives false.
bool XlsxContents::firstRowStyled(int sheet) const
{
    QXmlStreamReader reader(files.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c"
            && reader.attributes().value(QStringLiteral("r")) == u"A1")
            return !reader.attributes().value(QStringLiteral("s")).isEmpty();
    }
    return false;
}

// The loop does not stop at a match, so the last <c> with this reference supplies s; no match or
// no s leaves index 0. Take s="2" with cellXfs entries [(0,0),(1,0),(1,49)]: that gives font 1 and
// format 49, so bold is true when font 1 has a <b>, and text is true with numberFormat "@".
XlsxContents::CellStyle XlsxContents::cellStyle(const QString &reference, int sheet) const
{
    int styleIndex = 0;
    QXmlStreamReader cells(files.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!cells.atEnd()) {
        cells.readNext();
        if (cells.isStartElement() && cells.name() == u"c"
            && cells.attributes().value(QStringLiteral("r")) == reference)
            styleIndex = cells.attributes().value(QStringLiteral("s")).toInt();
    }
    // Fonts in order (bold or not), text number formats by id (49 is the built-in "@"),
    // then the cell formats that name both.
    QList<bool> boldFonts;
    // Id 49 is seeded because it is a built-in format that styles.xml need not declare.
    QList<int> textFormatIds{49};
    QMap<int, QString> formatCodes{{49, QStringLiteral("@")}};
    QList<std::pair<int, int>> cellFormats;
    // Keeps a <b> counted only for the font it sits in, indexed by the font's position in the
    // list.
    bool inFont = false;
    // The s index refers to the <xf> entries of cellXfs only, so <xf> elements elsewhere, such as
    // in cellStyleXfs, must not be appended.
    bool inCellFormats = false;
    QXmlStreamReader styles(files.value(QStringLiteral("xl/styles.xml")));
    while (!styles.atEnd()) {
        styles.readNext();
        const auto attributes = styles.attributes();
        if (styles.isStartElement() && styles.name() == u"font") {
            inFont = true;
            boldFonts.append(false);
        } else if (styles.isEndElement() && styles.name() == u"font") {
            inFont = false;
        } else if (styles.isStartElement() && styles.name() == u"b" && inFont) {
            boldFonts.last() = true;
        } else if (styles.isStartElement() && styles.name() == u"numFmt") {
            const int id = attributes.value(QStringLiteral("numFmtId")).toInt();
            formatCodes.insert(id, attributes.value(QStringLiteral("formatCode")).toString());
            // A custom numFmt whose code is "@" also counts as text, whatever its id.
            if (formatCodes.value(id) == u"@")
                textFormatIds.append(id);
        } else if (styles.isStartElement() && styles.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (styles.isEndElement() && styles.name() == u"cellXfs") {
            inCellFormats = false;
        } else if (styles.isStartElement() && styles.name() == u"xf" && inCellFormats) {
            cellFormats.append({attributes.value(QStringLiteral("fontId")).toInt(),
                                attributes.value(QStringLiteral("numFmtId")).toInt()});
        }
    }
    // An index past the collected cell formats gives a default CellStyle: not bold, not text,
    // empty format.
    if (styleIndex >= cellFormats.size())
        return {};
    const auto [font, numberFormat] = cellFormats.at(styleIndex);
    // Format 0 gives an empty code. A built-in id with no numFmt entry comes back as "#" plus the
    // id, so 14 gives "#14".
    return {boldFonts.value(font), textFormatIds.contains(numberFormat),
            numberFormat == 0 ? QString()
                              : formatCodes.value(numberFormat,
                                                  QStringLiteral("#%1").arg(numberFormat))};
}

// The first cell with this reference decides. A missing t attribute reads as "n", and a sheet
// without the cell gives an empty string.
QString XlsxContents::cellType(const QString &reference, int sheet) const
{
    QXmlStreamReader cells(files.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!cells.atEnd()) {
        cells.readNext();
        if (cells.isStartElement() && cells.name() == u"c"
            && cells.attributes().value(QStringLiteral("r")) == reference) {
            const QString type = cells.attributes().value(QStringLiteral("t")).toString();
            return type.isEmpty() ? QStringLiteral("n") : type;
        }
    }
    return QString();
}

// Each <col> covers the 1-based columns min..max and stores them 0-based. For example, min=2,
// max=4, width=12 sets keys 1, 2 and 3 to 12. A later <col> overlapping an earlier one overwrites
// the shared keys.
QMap<int, double> XlsxContents::columnWidths(int sheet) const
{
    QMap<int, double> widths;
    QXmlStreamReader reader(files.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"col") {
            const auto attributes = reader.attributes();
            const int first = attributes.value(QStringLiteral("min")).toInt();
            const int last = attributes.value(QStringLiteral("max")).toInt();
            for (int column = first; column <= last; ++column)
                widths.insert(column - 1, attributes.value(QStringLiteral("width")).toDouble());
        }
    }
    return widths;
}

// Walks the entries in archive order. Only a walk that ends with UNZ_END_OF_LIST_OF_FILE counts as
// complete, and any other ending status gives nullopt. Every path after unzOpen64 succeeds closes
// the archive.
std::optional<XlsxContents> ReadXlsx(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    unzFile archive = unzOpen64(name.constData());
    if (!archive)
        return std::nullopt;
    XlsxContents contents;
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        char entryName[512] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, entryName, sizeof entryName, nullptr, 0, nullptr,
                                0);
        QByteArray data;
        // An entry that cannot be opened is still recorded, with empty bytes, rather than failing
        // the read.
        if (unzOpenCurrentFile(archive) == UNZ_OK) {
            // The buffer is sized from the directory's uncompressed size. A read that returns any
            // other count, whether short or an error, fails the whole read.
            data.resize(static_cast<qsizetype>(info.uncompressed_size));
            const int read = unzReadCurrentFile(archive, data.data(),
                                                static_cast<unsigned>(data.size()));
            unzCloseCurrentFile(archive);
            if (read != data.size()) {
                unzClose(archive);
                return std::nullopt;
            }
        }
        const QString entry = QString::fromUtf8(entryName);
        // With duplicate names, entries lists each one, while files keeps only the bytes of the
        // last.
        contents.entries.append(entry);
        contents.files.insert(entry, data);
        status = unzGoToNextFile(archive);
    }
    unzClose(archive);
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return std::nullopt;
    return contents;
}

// APPEND_STATUS_CREATE starts a new archive at the path. Once any open, write or close step fails,
// written stays false and the && chain skips the remaining parts. The archive is still closed, and
// true comes back only when every step and the close succeeded.
bool WriteXlsx(const QString &path, const QList<std::pair<QString, QByteArray>> &parts)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool written = true;
    for (const auto &[name, bytes] : parts) {
        // A zeroed zip_fileinfo gives each entry zero time and attribute fields.
        zip_fileinfo info{};
        written = written
            && zipOpenNewFileInZip64(archive, name.toUtf8().constData(), &info, nullptr, 0,
                                     nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0)
                == ZIP_OK
            && zipWriteInFileInZip(archive, bytes.constData(), static_cast<unsigned>(bytes.size()))
                == ZIP_OK
            && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

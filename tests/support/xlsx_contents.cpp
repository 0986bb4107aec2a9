#include "tests/support/xlsx_contents.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <unzip.h>

namespace {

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
            while (row.size() <= column)
                row.append(QString());
        } else if (reader.isStartElement() && reader.name() == u"v") {
            const QString value = reader.readElementText();
            row[column] = type == u"s" ? strings.value(value.toInt()) : value;
        }
    }
    return result;
}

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
        if (unzOpenCurrentFile(archive) == UNZ_OK) {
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
        contents.entries.append(entry);
        contents.files.insert(entry, data);
        status = unzGoToNextFile(archive);
    }
    unzClose(archive);
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return std::nullopt;
    return contents;
}

#include "platform/excel/workbook_reader_parts.h"

#include <gtest/gtest.h>

namespace {

const QStringList Strings = {QStringLiteral("名称"), QStringLiteral("可乐 & 雪碧")};
// Cell style 1 shows dates.
const QList<bool> DateStyles = {false, true};

QByteArray Sheet(const QByteArray &rows, const QByteArray &around = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<dimension ref=\"A1:C3\"/><cols><col min=\"1\" max=\"2\" width=\"12\"/></cols>"
           + around + "<sheetData>" + rows + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

QList<QStringList> Texts(const std::optional<excel::SheetCells> &cells)
{
    QList<QStringList> rows;
    for (int row = 0; cells && row < cells->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < cells->columnCount(); ++column)
            texts.append(cells->text(row, column));
        rows.append(texts);
    }
    return rows;
}

struct SheetCase {
    const char *name;
    QByteArray xml;
    // Whether the plain reading takes it; when it does, its cells equal the XML reader's.
    bool plain;
    QList<QStringList> cells;
};

TEST(SheetPartReadingTest, PlainReadingGivesTheXmlReadersCellsOrLeavesThePartToIt)
{
    const QList<SheetCase> cases = {
        {"shared, number, date, boolean, formula, empty and style-less cells",
         Sheet("<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
               "<c r=\"B1\" s=\"1\"><v>45366.5</v></c><c r='C1' t='b'><v>1</v></c></row>"
               "<row r=\"2\"><c r=\"A2\"><v>13800138000</v></c><c r=\"B2\" t=\"str\">"
               "<f>CONCAT(A1,\"x\")</f><v>名称x</v></c><c r=\"C2\" s=\"0\"/></row>"
               "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>1</v></c><c r=\"B3\"><v/></c>"
               "<c r=\"A3\" t=\"e\"><v>#N/A</v></c></row>"),
         true,
         {{"名称", "2024-03-15 12:00:00", "TRUE"},
          {"13800138000", "名称x", ""},
          {"", "", "可乐 & 雪碧"}}},
        {"no cells", Sheet(""), true, {}},
        {"an attribute of a declared prefix, a break inside a value",
         "<worksheet xmlns=\"x\" xmlns:x14ac=\"y\"><sheetData><row x14ac:dyDescent=\"0.25\">"
         "<c r=\"A1\" t=\"str\"><v>a\nb</v></c></row></sheetData></worksheet>",
         true, {{"a\nb"}}},
        {"an empty sheet data element",
         "<worksheet xmlns=\"x\"><sheetData/></worksheet>", false, {}},
        {"references past the largest sheet",
         Sheet("<row><c r=\"AAAAAAAAAAAAA1\"><v>7</v></c><c r=\"XFE1\"><v>7</v></c>"
               "<c r=\"A1048577\"><v>8</v></c><c r=\"B1\"><v>9</v></c></row>"),
         true, {{"", "9"}}},
        {"a byte order mark inside a value",
         Sheet("<row><c r=\"C1\" t=\"\xEF\xBB\xBF" "b\"><v>1</v></c></row>"), false,
         {{"", "", "1"}}},
        {"a value with an entity", Sheet("<row><c r=\"A1\" t=\"str\"><v>A&amp;B</v></c></row>"),
         false, {{"A&B"}}},
        {"an inline string",
         Sheet("<row><c r=\"B1\" t=\"inlineStr\"><is><t>甲</t></is></c></row>"), false,
         {{"", "甲"}}},
        {"prefixed names",
         Sheet("<r:row><r:c r=\"A1\"><r:v>7</r:v></r:c></r:row>"), false, {{"7"}}},
        {"a comment among the rows", Sheet("<!-- x --><row><c r=\"A1\"><v>7</v></c></row>"),
         false, {{"7"}}},
        {"a cell without its reference", Sheet("<row><c><v>7</v></c></row>"), false, {}},
        {"a value over two lines",
         Sheet("<row><c r=\"A1\" t=\"str\"><v>a\r\nb</v></c></row>"), false, {{"a\nb"}}},
        {"a cell outside the sheet data",
         Sheet("<row><c r=\"A1\"><v>7</v></c></row>", "<c r=\"B2\"><v>8</v></c>"), false,
         {{"7", ""}, {"", "8"}}},
        {"a second encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row>"
         "<c r=\"A1\" t=\"str\"><v>\xE9</v></c></row></sheetData></worksheet>",
         false, {{"é"}}},
    };
    for (const SheetCase &sheet : cases) {
        SCOPED_TRACE(sheet.name);
        const std::optional<excel::SheetCells> xml =
            excel::ReadXmlSheet(sheet.xml, DateStyles, Strings);
        ASSERT_TRUE(xml.has_value());
        EXPECT_EQ(Texts(xml), sheet.cells);
        const std::optional<excel::SheetCells> plain =
            excel::ReadPlainSheet(sheet.xml, DateStyles, Strings);
        EXPECT_EQ(plain.has_value(), sheet.plain);
        if (plain) {
            EXPECT_EQ(Texts(plain), sheet.cells);
        }
    }
}

TEST(SheetPartReadingTest, APartThatIsNotWellFormedIsReadByNeither)
{
    const QByteArray whole = Sheet("<row><c r=\"A1\"><v>7</v></c><c r=\"B1\"><v>8</v></c></row>");
    QList<QByteArray> parts;
    for (const qsizetype cut : {whole.indexOf("<c r=\"B1\"") + 4, whole.indexOf("8</v>") + 1,
                                whole.indexOf("</sheetData>")})
        parts.append(whole.first(cut));
    for (const QByteArray &rows : {
             QByteArray("<row x14ac:dyDescent=\"1\"><c r=\"A1\"><v>7</v></c></row>"),
             QByteArray("<row><c r=\"A1\"t=\"s\"><v>0</v></c></row>"),
             QByteArray("<row><c r=\"A1\" r=\"B1\"><v>7</v></c></row>"),
             QByteArray("<row><c r=\"A1\"><v>7</v></c>"),
             QByteArray("<row><c r=\"A1\"><v>7\x01</v></c></row>"),
             QByteArray("<row><c r=\"A1\"><v>\xC3</v></c></row>"),
         })
        parts.append(Sheet(rows));
    parts.append(QByteArray(whole).replace("encoding=\"UTF-8\"", "encoding\xC3\xDEUTF-8\""));
    for (const QByteArray &part : parts) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_FALSE(excel::ReadPlainSheet(part, DateStyles, Strings).has_value());
        EXPECT_FALSE(excel::ReadXmlSheet(part, DateStyles, Strings).has_value());
    }
}

} // namespace

/*
 * Checks that ReadXmlSheet and ReadPlainSheet turn the same worksheet part into the same cells, or
 * that ReadPlainSheet returns no value where a case marks the part as one it does not take. Sheet
 * wraps given rows in a whole worksheet part, and Texts lays a result out as rows of texts so two
 * results compare with one equality. Malformed parts, document types and texts past a cell's 32767
 * characters must be refused by both readers. Dates follow the 1900 or 1904 system passed in, and
 * ReadSheetPart feeds a part in chunks of several sizes to show that where the bytes split changes
 * nothing.
 */
#include "platform/excel/workbook_reader_parts.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Shared strings by index: a cell of type s holding 0 reads the first, and one holding 1 reads the
// second; the second is given already unescaped, so its & reads as it stands.
const QStringList Strings = {QStringLiteral("名称"), QStringLiteral("可乐 & 雪碧")};
// Cell style 1 shows dates, 2 elapsed hours ("[h]:mm:ss"), 3 elapsed minutes ("[mm]:ss").
const QList<excel::SheetCells::Shown> NumberStyles = {
    excel::SheetCells::Shown::Number, excel::SheetCells::Shown::DateSerial,
    excel::SheetCells::Shown::ElapsedHours, excel::SheetCells::Shown::ElapsedMinutes};

// The rows go between a declaration followed by CR LF, dimension and cols elements and the
// sheetData tags, with pageMargins after them, so each reader must pass over the elements around
// the sheet data; around is put just before sheetData, to place rows or cells outside it.
QByteArray Sheet(const QByteArray &rows, const QByteArray &around = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<dimension ref=\"A1:C3\"/><cols><col min=\"1\" max=\"2\" width=\"12\"/></cols>"
           + around + "<sheetData>" + rows + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

// A missing result gives an empty list, so a refused part compares equal to an expected empty
// sheet. Each row is padded to the sheet's columnCount() rather than its own, so rows of differing
// length come out equally wide.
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
    // The expected grid as Texts lays it out, which the XML reader must give for every case.
    QList<QStringList> cells;
};

TEST(SheetPartReadingTest, PlainReadingGivesTheXmlReadersCellsOrLeavesThePartToIt)
{
    // Plain is false for the parts the plain reading leaves to the XML reader: an empty sheetData
    // element, a byte order mark in an attribute, an entity in a value, runs or a reading in an
    // inline string, an empty inline string or one over two lines, a CR LF pair in a value, rows
    // of another namespace, a comment, and rows or cells outside the sheet data. Either way both
    // readers must give the listed grid; B1's 45366.5 with date style 1 reads as noon of
    // 2024-03-15, while A3's error and the empty values read as empty.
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
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:x14ac=\"y\"><sheetData><row x14ac:dyDescent=\"0.25\">"
         "<c r=\"A1\" t=\"str\"><v>a\nb</v></c></row></sheetData></worksheet>",
         true, {{"a\nb"}}},
        {"an empty sheet data element",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<sheetData/></worksheet>",
         false, {}},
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
         Sheet("<row><c r=\"B1\" t=\"inlineStr\"><is><t>甲</t></is></c></row>"), true,
         {{"", "甲"}}},
        {"inline strings kept as written, one after a value",
         Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 甲 </t></is>"
               "</c><c r=\"B1\" t=\"inlineStr\"><v>1</v><is><t>乙</t></is></c></row>"),
         true, {{" 甲 ", "乙"}}},
        {"an inline string of runs",
         Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>甲</t></r>"
               "<r><t>乙</t></r></is></c></row>"),
         false, {{"甲乙"}}},
        {"an inline string with its reading",
         Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>漢</t><rPh sb=\"0\" eb=\"1\"><t>かん"
               "</t></rPh></is></c></row>"),
         false, {{"漢"}}},
        {"an empty inline string, one over two lines",
         Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t/></is></c><c r=\"B1\" "
               "t=\"inlineStr\"><is><t>a\r\nb</t></is></c></row>"),
         false, {{"", "a\nb"}}},
        {"rows of another namespace",
         Sheet("<r:row><r:c r=\"A1\"><r:v>7</r:v></r:c></r:row>"), false, {}},
        {"a comment among the rows", Sheet("<!-- x --><row><c r=\"A1\"><v>7</v></c></row>"),
         false, {{"7"}}},
        {"a cell without its reference", Sheet("<row><c><v>7</v></c></row>"), true, {{"7"}}},
        {"rows and cells without references, each after the one before it",
         Sheet("<row><c><v>1</v></c><c><v>2</v></c></row><row r=\"4\"><c r=\"C4\"><v>3</v></c>"
               "<c><v>4</v></c></row><row/><row><c t=\"s\"><v>0</v></c></row>"),
         true,
         {{"1", "2", "", ""},
          {"", "", "", ""},
          {"", "", "", ""},
          {"", "", "3", "4"},
          {"", "", "", ""},
          {"名称", "", "", ""}}},
        {"an inline string among cells without references",
         Sheet("<row><c t=\"inlineStr\"><is><t>甲</t></is></c><c><v>2</v></c></row>"
               "<row><c><v>3</v></c></row>"),
         true, {{"甲", "2"}, {"3", ""}}},
        {"what follows the sheet data, not well formed",
         Sheet("<row><c r=\"A1\"><v>7</v></c></row></sheetData><c r=\"B2\"><v>8</v></c>"
               "<x></y>"),
         true, {{"7"}}},
        {"what follows the sheet data, wrongly encoded",
         Sheet("<row><c r=\"A1\"><v>7</v></c></row></sheetData><x>\xC3(</x>"), true, {{"7"}}},
        {"the end tag's text before the sheet data, wrong encoding after it",
         "<?xml version=\"1.0\"?><?x </sheetData>?><worksheet xmlns=\"http://schemas."
         "openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row>"
         "<c r=\"A1\"><v>7</v></c></row></sheetData>\xC3(</worksheet>",
         true, {{"7"}}},
        {"a value over two lines",
         Sheet("<row><c r=\"A1\" t=\"str\"><v>a\r\nb</v></c></row>"), false, {{"a\nb"}}},
        {"a row outside the sheet data, not counted by the rows without references",
         Sheet("<row><c><v>7</v></c></row>", "<row/>"), false, {{"7"}}},
        {"a cell outside the sheet data",
         Sheet("<row><c r=\"A1\"><v>7</v></c></row>", "<c r=\"B2\"><v>8</v></c>"), false,
         {{"7"}}},
        {"escapes in a formula's text, dates as ISO text, references in lower case",
         Sheet("<row r=\"1\"><c r=\"a1\" t=\"str\"><v>甲_x000D_乙_x005F_x0041_</v></c>"
               "<c r=\"b1\" t=\"d\"><v>2021-01-01T10:10:10</v></c>"
               "<c r=\"c1\" t=\"d\"><v>PT0H11M0.000S</v></c></row>"
               "<row r=\"2\"><c r=\"b2\" t=\"d\" s=\"1\"><v>2021-01-01T00:00:00Z</v></c>"
               "<c r=\"c2\" t=\"d\"><v>1899-12-31T08:30:00.000</v></c></row>"),
         true,
         {{"甲\r乙_x0041_", "2021-01-01 10:10:10", "00:11:00"}, {"", "2021-01-01", "08:30:00"}}},
        {"escapes in an inline string, in lower case",
         Sheet("<row><c r=\"a1\" t=\"inlineStr\"><is><t>甲_x000a_乙</t></is></c></row>"), true,
         {{"甲\n乙"}}},
    };
    for (const SheetCase &sheet : cases) {
        SCOPED_TRACE(sheet.name);
        // The XML reader must read every case here, so its grid is checked first and stands as the
        // reference the plain reading has to match.
        const std::optional<excel::SheetCells> xml =
            excel::ReadXmlSheet(sheet.xml, NumberStyles, Strings);
        ASSERT_TRUE(xml.has_value());
        EXPECT_EQ(Texts(xml), sheet.cells);
        const std::optional<excel::SheetCells> plain =
            excel::ReadPlainSheet(sheet.xml, NumberStyles, Strings);
        // A plain reading that returns a value must give exactly the XML reader's grid; returning
        // none is only right where the case expects it.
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
    // The three cuts end the part inside B1's start tag, just after B1's 8, and before the closing
    // sheetData tag, so each is the whole part broken off short.
    for (const qsizetype cut : {whole.indexOf("<c r=\"B1\"") + 4, whole.indexOf("8</v>") + 1,
                                whole.indexOf("</sheetData>")})
        parts.append(whole.first(cut));
    // Each set of rows breaks one rule of XML: an undeclared prefix, attributes with no space
    // between them, a repeated attribute, a row left open, a control character in a value, and a
    // lone lead byte of UTF-8.
    for (const QByteArray &rows : {
             QByteArray("<row x14ac:dyDescent=\"1\"><c r=\"A1\"><v>7</v></c></row>"),
             QByteArray("<row><c r=\"A1\"t=\"s\"><v>0</v></c></row>"),
             QByteArray("<row><c r=\"A1\" r=\"B1\"><v>7</v></c></row>"),
             QByteArray("<row><c r=\"A1\"><v>7</v></c>"),
             QByteArray("<row><c r=\"A1\"><v>7\x01</v></c></row>"),
             QByteArray("<row><c r=\"A1\"><v>\xC3</v></c></row>"),
         })
        parts.append(Sheet(rows));
    // A declaration with bytes that form no UTF-8 sequence in place of its equals sign.
    parts.append(QByteArray(whole).replace("encoding=\"UTF-8\"", "encoding\xC3\xDEUTF-8\""));
    // An encoding other than UTF-8 or UTF-16.
    parts.append(QByteArray(whole)
                     .replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"")
                     .replace("<v>7</v>", "<v>\xE9</v>"));
    // A second encoding, in which a CDATA section would end past a comment's start: the sheet
    // data in the comment would be the one read.
    parts.append(QByteArray(whole)
                     .replace("encoding=\"UTF-8\"", "encoding=\"UTF-8\" encoding=\"GBK\"")
                     .replace("<sheetData>", "<![CDATA[中]]><!--]]><sheetData><row><c r=\"A1\">"
                                             "<v>6</v></c></row></sheetData>--><sheetData>"));
    for (const QByteArray &part : parts) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_FALSE(excel::ReadPlainSheet(part, NumberStyles, Strings).has_value());
        EXPECT_FALSE(excel::ReadXmlSheet(part, NumberStyles, Strings).has_value());
    }
}

// Parts that no spreadsheet program writes: a document type (whose entities could multiply
// a small part), a text past a cell's limit.
TEST(SheetPartReadingTest, ADocumentTypeOrATextPastACellsLimitIsReadByNeither)
{
    // A text of 32767 characters, the most a cell may hold; one character more is refused.
    const QByteArray atLimit(32767, 'x');
    // Puts the document type just before the worksheet element, after the declaration.
    const auto typed = [](const QByteArray &type, const QByteArray &rows) {
        QByteArray part = Sheet(rows);
        return part.insert(part.indexOf("<worksheet"), type);
    };
    // Refused are a bare document type, one declaring an entity that an inline string uses, and
    // 32768 characters written as one value, as two t elements of one inline string, or in XFD1, a
    // cell past the kept columns whose length is still checked.
    const QList<QByteArray> refused = {
        typed("<!DOCTYPE worksheet>", "<row><c r=\"A1\"><v>7</v></c></row>"),
        typed("<!DOCTYPE worksheet [<!ENTITY e \"xx\">]>",
              "<row><c r=\"A1\" t=\"inlineStr\"><is><t>&e;</t></is></c></row>"),
        Sheet("<row><c r=\"A1\" t=\"str\"><v>" + atLimit + "y</v></c></row>"),
        Sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>" + atLimit + "</t><t>y</t></is></c></row>"),
        Sheet("<row><c r=\"XFD1\" t=\"str\"><v>" + atLimit + "y</v></c></row>"),
    };
    for (const QByteArray &part : refused) {
        SCOPED_TRACE(part.left(120).toStdString());
        EXPECT_FALSE(excel::ReadPlainSheet(part, NumberStyles, Strings).has_value());
        EXPECT_FALSE(excel::ReadXmlSheet(part, NumberStyles, Strings).has_value());
    }
    // Written as escapes, a text of a cell's most characters reads, one more is too large.
    const auto escaped = [](const QByteArray &reference, int length) {
        // Each _x0041_ is seven bytes that decode to one A, so the limit counts decoded
        // characters: 32767 escapes make 229369 bytes and still read.
        return Sheet("<row><c r=\"" + reference + "\" t=\"str\"><v>"
                     + QByteArray("_x0041_").repeated(length) + "</v></c></row>");
    };
    for (const QByteArray &reference : {QByteArray("A1"), QByteArray("XFD1")}) {
        for (const std::optional<excel::SheetCells> &cells :
             {excel::ReadPlainSheet(escaped(reference, 32767), NumberStyles, Strings),
              excel::ReadXmlSheet(escaped(reference, 32767), NumberStyles, Strings)}) {
            ASSERT_TRUE(cells.has_value());
            EXPECT_EQ(cells->rowCount(), 1);
            // XFD1 is past the kept columns, so its text is dropped; the row still counts, and
            // rowCount is 1 for both references.
            EXPECT_EQ(cells->text(0, 0), reference == "A1" ? QString(32767, u'A') : QString());
        }
        EXPECT_FALSE(excel::ReadPlainSheet(escaped(reference, 32768), NumberStyles, Strings));
        EXPECT_FALSE(excel::ReadXmlSheet(escaped(reference, 32768), NumberStyles, Strings));
    }
    // Two cells at the limit, the second split 32000 and 767 over two t elements, both read whole;
    // with the refused case above, this shows the t elements are counted together.
    const QByteArray longest =
        Sheet("<row><c r=\"A1\" t=\"str\"><v>" + atLimit + "</v></c><c r=\"B1\" t=\"inlineStr\">"
              "<is><t>" + atLimit.first(32000) + "</t><t>" + atLimit.first(767) + "</t></is></c></row>");
    const std::optional<excel::SheetCells> cells =
        excel::ReadXmlSheet(longest, NumberStyles, Strings);
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ(cells->text(0, 0), QString::fromLatin1(atLimit));
    EXPECT_EQ(cells->text(0, 1), QString::fromLatin1(atLimit));
}

// Date serials count from 1900 or from 1904 as the workbook says, in both readings: a time of
// day stays a time (one that rounds to the next day too), and a date written as ISO text is
// the same day in either. An elapsed time, a duration written as ISO text, and a number past
// the last day are no dates: they read the same in either.
TEST(SheetPartReadingTest, DatesCountInTheWorkbooksDateSystem)
{
    // With date style 1, A1's 22291 reads as 1961-01-10 in the 1900 system and as 1965-01-11, 1462
    // days on, in the 1904 one, and F1's 2957003 moves from 9995-12-30 to 9999-12-31 the same way.
    // D1's ISO text keeps its day in both. E1 falls on the 1904 system's day zero there and shows
    // only 09:15:00. K1 rounds up to 1904-01-02 in the 1900 system but to 00:00:00 in the 1904
    // one. J1 shows only its time in both.
    const QByteArray part = Sheet(
        "<row><c r=\"A1\" s=\"1\"><v>22291</v></c><c r=\"B1\" s=\"1\"><v>0.75</v></c>"
        "<c r=\"C1\" s=\"1\"><v>1.5</v></c><c r=\"D1\" t=\"d\"><v>1965-01-11T09:15:00</v></c>"
        "<c r=\"E1\" t=\"d\"><v>1904-01-01T09:15:00</v></c><c r=\"F1\" s=\"1\">"
        "<v>2957003</v></c><c r=\"G1\" s=\"2\"><v>1.5</v></c>"
        "<c r=\"H1\" t=\"d\"><v>P1DT12H</v></c><c r=\"I1\" t=\"d\"><v>23:59:59.9999999</v></c>"
        "<c r=\"J1\" t=\"d\"><v>1899-12-31T23:59:59.9999999</v></c>"
        "<c r=\"K1\" t=\"d\"><v>1904-01-01T23:59:59.9999999</v></c>"
        "<c r=\"L1\" s=\"1\"><v>2958466</v></c></row>");
    const struct {
        bool date1904;
        QStringList texts;
    } cases[] = {
        {false,
         {"1961-01-10", "18:00:00", "1900-01-01 12:00:00", "1965-01-11 09:15:00",
          "1904-01-01 09:15:00", "9995-12-30", "36:00:00", "36:00:00", "00:00:00", "00:00:00",
          "1904-01-02", "2958466"}},
        {true,
         {"1965-01-11", "18:00:00", "1904-01-02 12:00:00", "1965-01-11 09:15:00", "09:15:00",
          "9999-12-31", "36:00:00", "36:00:00", "00:00:00", "00:00:00", "00:00:00",
          "2958466"}},
    };
    // Both readings take the date system as their last argument and must give the same single row.
    for (const auto &item : cases) {
        SCOPED_TRACE(item.date1904);
        for (const std::optional<excel::SheetCells> &cells :
             {excel::ReadPlainSheet(part, NumberStyles, Strings, item.date1904),
              excel::ReadXmlSheet(part, NumberStyles, Strings, item.date1904)})
            EXPECT_EQ(Texts(cells), QList<QStringList>{item.texts});
    }
}

// Only columns A to IV are kept; a cell past them that shows a text still counts its row, and
// the columns up to IV, as a sheet of the older file format shows them.
TEST(SheetPartReadingTest, CellsPastColumnIVAreNotKeptButTheirRowsCount)
{
    // Row 2 holds IV2 and a reference-less cell after it, which falls at IW and is dropped; row
    // 3's shared string at XFD3 shows a text, while row 4's error and row 5's empty cells show
    // none.
    const QByteArray part = Sheet(
        "<row r=\"2\"><c r=\"IV2\"><v>1</v></c><c><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"XFD3\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"4\"><c r=\"XFD4\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"5\"><c r=\"XFD5\" s=\"1\"/><c r=\"IW5\"><v/></c></row>");
    for (const std::optional<excel::SheetCells> &cells :
         {excel::ReadPlainSheet(part, NumberStyles, Strings),
          excel::ReadXmlSheet(part, NumberStyles, Strings)}) {
        ASSERT_TRUE(cells.has_value());
        // Rows 1 to 3 count, row 1 as an empty row before them; rows 4 and 5 show no text and add
        // none.
        EXPECT_EQ(cells->rowCount(), 3);
        EXPECT_EQ(cells->columnCount(), 256);
        EXPECT_EQ(cells->text(1, 255), QStringLiteral("1"));
        EXPECT_EQ(cells->columnCount(1), 256);
        // Row 3 counts, yet none of its cells are kept, so its own column count is 0.
        EXPECT_EQ(cells->columnCount(2), 0);
    }
}

// Parts are read in chunks: a sheet of many rows, empty cells and empty rows among them, reads
// the same through both readers, whatever falls at the chunks' edges.
TEST(SheetPartReadingTest, ALongSheetReadsTheSameThroughBothReaders)
{
    QByteArray rows;
    for (int row = 1; row <= 3000; ++row) {
        const QByteArray number = QByteArray::number(row);
        // Each row alternates the two shared strings and has a note in a reference-less cell
        // unless its number divides by 3. It ends in row % 5 styled empty cells, and a row whose
        // number divides by 7 is followed by row % 4 empty rows without references.
        rows += "<row r=\"" + number + "\" spans=\"1:3\"><c r=\"A" + number + "\" t=\"s\"><v>"
            + QByteArray::number(row % 2) + "</v></c><c r=\"B" + number + "\"><v>"
            + QByteArray::number(13800000000LL + row) + "</v></c>"
            + (row % 3 ? QByteArray("<c t=\"str\"><v>备注") + number + "</v></c>" : QByteArray())
            + QByteArray("<c s=\"1\"/>").repeated(row % 5) + "</row>"
            + (row % 7 ? QByteArray() : QByteArray("<row/>").repeated(row % 4));
    }
    const QByteArray part = Sheet(rows);
    const std::optional<excel::SheetCells> plain =
        excel::ReadPlainSheet(part, NumberStyles, Strings);
    const std::optional<excel::SheetCells> xml = excel::ReadXmlSheet(part, NumberStyles, Strings);
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(Texts(plain), Texts(xml));
    ASSERT_EQ(plain->rowCount(), 3000);
    // Row 2999 sits at index 2998: 2999 is odd, so it shows shared string 1, and 2999 % 3 is 2, so
    // it has its note; row 3000 shows string 0 and, being divisible by 3, no note.
    EXPECT_EQ(plain->text(2998, 0), QStringLiteral("可乐 & 雪碧"));
    EXPECT_EQ(plain->text(2998, 1), QStringLiteral("13800002999"));
    EXPECT_EQ(plain->text(2998, 2), QStringLiteral("备注2999"));
    EXPECT_EQ(plain->text(2999, 0), QStringLiteral("名称"));
    EXPECT_EQ(plain->text(2999, 2), QString());
}

// A declaration as long as one may be reads, one byte more makes the part damaged: the same in
// both readings (the plain one reads the part with long runs of white space cut), after a byte
// order mark and in a part of UTF-16 (which only the XML reader reads) too, however the part's
// bytes come.
TEST(SheetPartReadingTest, ADeclarationPastItsLimitIsRefusedByBothReadingsInAnyChunks)
{
    const QByteArray sheet = Sheet("<row><c r=\"A1\"><v>7</v></c></row>");
    // The sheet from just past its declaration on, to follow a declaration of any length.
    const QByteArray body = sheet.sliced(sheet.indexOf("?>") + 2);
    // The part with a declaration `length` bytes long that names `encoding`.
    const auto declaring = [&](qsizetype length, const QByteArray &encoding) {
        const QByteArray start = "<?xml version=\"1.0\"";
        const QByteArray rest = "encoding=\"" + encoding + "\"?>";
        // The spaces pad the declaration to exactly length bytes: for 60000 with UTF-8, 60000
        // minus the 19 bytes of start and the 18 of rest leaves 59963 spaces.
        return start + QByteArray(length - start.size() - rest.size(), ' ') + rest + body;
    };
    // Builds one of the two readings and feeds it the part chunk bytes at a time through
    // ReadSheetPart.
    const auto read = [](bool plain, QByteArrayView part, qsizetype chunk) {
        return excel::ReadSheetPart(
            plain ? *excel::PlainSheetReading(NumberStyles, Strings, 0, false)
                  : *excel::XmlSheetReading(NumberStyles, Strings, 0, false),
            part, chunk);
    };
    // Lengths on either side of DeclarationLimit and well past it.
    const struct {
        qsizetype length;
        bool reads;
    } cases[] = {
        {60000, true},
        {excel::DeclarationLimit, true},
        {excel::DeclarationLimit + 1, false},
        {70000, false},
        {200000, false},
    };
    for (const auto &item : cases) {
        const QByteArray part = declaring(item.length, "UTF-8");
        // The same part after a UTF-8 byte order mark must be judged the same way.
        const QByteArray marked = "\xEF\xBB\xBF" + part;
        // A UTF-16LE part with its byte order mark, declaring UTF-16, which the plain reading
        // never takes.
        const QByteArray wide = QStringEncoder(QStringConverter::Utf16LE,
                                               QStringConverter::Flag::WriteBom)(
            QString::fromLatin1(declaring(item.length, "UTF-16")));
        // Past a comment among the rows only the XML reader reads the sheet.
        const QByteArray commented = QByteArray(part).replace("<row>", "<row><!---->");
        // Chunks from one byte up to a megabyte move where the declaration and its limit fall
        // across reads.
        for (const qsizetype chunk : {1, 63, 4096, 65536, 1 << 20}) {
            SCOPED_TRACE(std::to_string(item.length) + " bytes, " + std::to_string(chunk)
                         + "-byte chunks");
            for (const QByteArray &sound : {part, marked}) {
                const std::optional<excel::SheetCells> plain = read(true, sound, chunk);
                const std::optional<excel::SheetCells> xml = read(false, sound, chunk);
                EXPECT_EQ(plain.has_value(), item.reads);
                EXPECT_EQ(xml.has_value(), item.reads);
                EXPECT_EQ(Texts(plain), Texts(xml));
            }
            // The plain reading gives no value for either part; the XML reader gives the one cell
            // when the declaration is within the limit and nothing otherwise.
            for (const QByteArray &xmlOnly : {commented, wide}) {
                EXPECT_FALSE(read(true, xmlOnly, chunk));
                EXPECT_EQ(Texts(read(false, xmlOnly, chunk)),
                          item.reads ? QList<QStringList>{{"7"}} : QList<QStringList>{});
            }
        }
    }
}

} // namespace

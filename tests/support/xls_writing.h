#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// The numbers of a grid: whole ones (row * columns + column), or long ones, mostly of 15
// significant digits (that number and a third over 2^24, as an RK value holds it), in rows of
// their own or all written again and again in the first row.
enum class GridNumbers { Whole, Long, LongInOneRow };

// Writes small legacy .xls workbooks (Excel 97, one sheet) for tests and benchmarks: numbers in
// number formats, formulas' results, Booleans and texts of the shared-string table, in a
// compound file of 512-byte sectors.
class XlsWriting {
public:
    explicit XlsWriting(QString sheetName) : m_sheetName(std::move(sheetName)) {}

    // The style of a cell: 15 is the General format; style() adds one of the number format
    // of the id, with its FORMAT record when a code is given.
    void number(int row, int column, double value, int style = 15);
    int style(int formatId, const QString &code = QString());
    // Dates counted in the 1904 date system.
    void from1904() { m_from1904 = true; }
    // A formula cell with its stored result, in a FORMULA record of the type.
    void formula(int row, int column, double result, int style = 15, quint16 type = 0x0006);
    void formula(int row, int column, bool result);
    void boolean(int row, int column, bool value);
    // A number shown in a format of its own (the code as Excel writes it), numbered from 164.
    void number(int row, int column, double value, const QString &formatCode);
    // A text kept once in the shared-string table, however many cells show it.
    void text(int row, int column, const QString &text);
    // A record of the sheet as given (row, column and the rest of its data).
    void record(quint16 type, const QByteArray &data);
    // An empty CONTINUE record before each part of a text split across the table's records.
    void emptyContinuesInStrings() { m_emptyContinues = true; }
    // A stray byte, no part of a character, at the end of each record that a double-byte text
    // of the table is split after.
    void strayBytesInStrings() { m_strayBytes = true; }
    QByteArray bytes() const;
    // The workbook stream alone, as long as its records.
    QByteArray workbookStream() const;

private:
    friend bool WriteNumberGrid(const QString &, const QString &, int, int, GridNumbers);

    QString m_sheetName;
    QByteArray m_cells;
    std::vector<QString> m_strings;
    std::map<QString, quint32> m_stringIndex;
    std::map<int, QString> m_formats;
    std::vector<int> m_styleFormats;
    bool m_from1904 = false;
    bool m_emptyContinues = false;
    bool m_strayBytes = false;
    std::map<QString, int> m_codeStyles; // the style of each code of number()
};

// Writes small workbooks of the versions before Excel 97, one sheet each: Excel 5.0/95 (a
// compound file of a "Book" stream) and the worksheets of Excel 2.x, 3.0 and 4.0 (a bare
// record stream). Texts are bytes in the code page the workbook names, or when it names none in
// their fonts' character sets (Windows-1252 without fonts); a text longer than a record holds
// goes on in CONTINUE records.
class OlderXlsWriting {
public:
    enum class Version { Excel2 = 2, Excel3 = 3, Excel4 = 4, Excel5 = 5 };
    // The sheet name is only written by Excel 5.0/95.
    OlderXlsWriting(Version version, QByteArray sheetName = "Sheet1");

    void codePage(quint16 codePage);
    // A CODEPAGE record of the bytes given, however few (a damaged file's).
    void codePageRecord(QByteArray data) { m_codePage = std::move(data); }
    // FONT records of the character sets in their order (Excel 5.0/95; none is written
    // otherwise). The styles name them by index, and index 4 is never written: the fifth
    // record is font 5.
    void fonts(std::vector<quint8> characterSets) { m_fontSets = std::move(characterSets); }
    // The style of a text in the font of the index (Excel 5.0/95), for the cells below.
    int fontStyle(int font);
    void dates1904() { m_dates1904 = true; }
    // Encrypted with the default password (the record alone: the cells stay plain).
    void encrypted() { m_encrypted = true; }
    // The style of a number format, for the cells below.
    int format(const QByteArray &code);

    void number(int row, int column, double value, int style = 0);
    // A whole number of 16 bits (Excel 2.x only), and an RK number (Excel 3.0 and later).
    void integer(int row, int column, quint16 value, int style = 0);
    void rk(int row, int column, qint32 value, int style = 0);
    void label(int row, int column, const QByteArray &bytes, int style = 0);
    // A text with its formatting runs (Excel 5.0/95).
    void richLabel(int row, int column, const QByteArray &bytes, int style = 0);
    void boolean(int row, int column, bool value);
    // Formula cells with their stored results; a text result in the STRING record after it.
    void formulaNumber(int row, int column, double value, int style = 0);
    void formulaText(int row, int column, const QByteArray &bytes, int style = 0);
    void formulaBoolean(int row, int column, bool value);

    QByteArray bytes() const;

private:
    QByteArray cell(int row, int column, int style) const;
    // The bytes of a text after their count (8 bits in Excel 2.x, 16 after).
    QByteArray counted(const QByteArray &bytes) const;
    void formula(int row, int column, const QByteArray &result, int style);
    QByteArray beginOfFile(quint16 kind) const;

    Version m_version;
    QByteArray m_sheetName;
    std::optional<QByteArray> m_codePage; // the CODEPAGE record's bytes
    bool m_dates1904 = false;
    bool m_encrypted = false;
    std::vector<QByteArray> m_formats;
    std::vector<quint8> m_fontSets;
    // Excel 5.0/95's XFs after the sixteen of General: each one's font and format id.
    std::vector<std::pair<quint16, quint16>> m_styles;
    QByteArray m_cells;
};

// The number a grid of `columns` columns has at the row and column (for a grid of one row,
// the row it was written as last).
double GridNumber(GridNumbers numbers, int row, int column, int columns);

// Writes a workbook whose one sheet has the grid's number in every cell, row by row to the
// file, never whole in memory: up to the largest sheet the format holds (65,536 x 256, about
// 101 MB).
bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns,
                     GridNumbers numbers = GridNumbers::Whole);

// The stream of a compound file written by XlsWriting or OlderXlsWriting.
QByteArray StreamOf(const QByteArray &compoundFile);

// An entry of a compound file's directory: a stream, or a storage of the entries given.
struct CompoundEntry {
    QString name;
    QByteArray stream;
    std::vector<CompoundEntry> storage; // a storage's entries (it is one when they are given)
};

// A compound file of 512-byte sectors whose root storage holds the entries. The FAT, the
// directory and the mini stream's FAT come first, then the streams of 4,096 bytes and more in
// their order, then the mini stream of the shorter ones: the last of them ends the file. The
// entries of each storage form a balanced tree (the middle one its child, those before it on
// the left, those after on the right); the directory lists them in order, a storage's own
// right after it.
QByteArray CompoundFileOf(const std::vector<CompoundEntry> &root);

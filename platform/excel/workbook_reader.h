#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Reads the sheets of a workbook as texts: .xlsx (zip of XML parts) and legacy .xls.
namespace excel {

// The cells of one worksheet as the texts a spreadsheet shows for them. Numbers that are
// whole read as their digits ("13800138000", never "1.38E+10").
class SheetCells {
public:
    // Rows and columns count from 0; a cell outside the sheet is empty.
    QString text(int row, int column) const;
    // Rows up to the last one that holds a cell (the used range's rows, counted from row 0).
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Columns up to the last one that holds a cell in any row.
    int columnCount() const { return m_columns; }
    // Columns of one row up to its last cell.
    int columnCount(int row) const;
    // A cell past the columns the imports read (A to IV) is not kept: its row counts, and the
    // columns up to IV, as they do for a sheet of the older file format.
    void setText(int row, int column, const QString &text);

    // Columns A to IV.
    static constexpr int ColumnLimit = 256;

private:
    // A row holds only its cells, by column: an empty cell costs nothing. A short text lies
    // in the pool (a byte of its length and width, then its characters, one byte each where
    // all are Latin-1); a long one is a shared copy in m_long, kept once however many cells
    // show the same QString.
    struct Cell {
        int column;
        quint32 place; // the pool position, or LongText | the index in m_long (8 bytes a cell)
    };
    QString placedText(quint32 place) const;
    // Where the text is kept; in the place of the old cell's text where it fits there.
    quint32 keep(const QString &text, const Cell *old);
    quint32 keepLong(const QString &text);

    std::vector<std::vector<Cell>> m_rows;
    int m_columns = 0;
    // The pool in chunks that never move nor grow: no copy of a large block is ever made.
    std::vector<std::vector<char>> m_chunks;
    qsizetype m_chunkUsed = 0;
    std::vector<QString> m_long;
    // The long texts by their characters' address and length: the copy in m_long keeps the
    // address alive and its characters unchanged.
    QHash<std::pair<const QChar *, qsizetype>, quint32> m_longIndex;
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual QStringList sheetNames() const = 0;
    // The cells of the sheet at the position (from 0); nothing, with the reason in *error,
    // when the sheet cannot be read.
    virtual std::optional<SheetCells> readSheet(int index, QString *error) = 0;
};

// Opens a workbook by its content, whatever its file name says; nothing, with a reason the
// user can read in *error, when the file is no workbook, is damaged or is encrypted.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &fileName, QString *error);

// The text a number cell shows.
QString NumberText(double value);

// Spreadsheet support is built in (the check every spreadsheet import and export runs first).
bool ExcelInstalled();

} // namespace excel

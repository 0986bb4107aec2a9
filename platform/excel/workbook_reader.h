#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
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
    // A row holds only its cells, by column: an empty cell costs nothing.
    struct Cell {
        int column;
        QString text;
    };
    std::vector<std::vector<Cell>> m_rows;
    int m_columns = 0;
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

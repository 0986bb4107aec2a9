#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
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
    // columns up to IV, as they do for a sheet of the older file format. A shared text is held
    // by the caller as well (the workbook's shared strings): the cell shares it and it is not
    // counted in keptBytes().
    void setText(int row, int column, const QString &text, bool shared = false);
    // How a number cell shows its number: as NumberText does, as a date serial (of the 1900
    // system) reads, in a format of a time of day alone too, or as an elapsed time in total
    // hours, minutes or seconds ("[h]:mm:ss" of 1.0 reads "24:00:00", "[mm]:ss" "1440:00").
    enum class Shown : quint8 {
        Number,
        DateSerial,
        TimeOfDay,
        ElapsedHours,
        ElapsedMinutes,
        ElapsedSeconds
    };
    // A number kept as a number: its text is made when asked, the same as setText of that
    // text, and it costs the same whatever its digits.
    void setNumber(int row, int column, double value, Shown shown = Shown::Number);
    // What the cells hold, in bytes as they are held: what a reading counts against its bound.
    // A cell written again frees what it held.
    qint64 keptBytes() const { return m_kept; }

    // Columns A to IV.
    static constexpr int ColumnLimit = 256;

private:
    // A row holds only its cells, by column: an empty cell costs nothing. A short text lies
    // in the pool (a byte of its length and width, then its characters, one byte each where
    // all are Latin-1); a long one is a copy in m_long in an allocation of its size, a shared
    // or a very long one kept once however many cells show the same QString. A whole number
    // of 32 bits lies in the cell itself, any other number (and any elapsed time) in the pool
    // (8 bytes).
    enum class Kind : quint8 {
        Pooled,
        Long,
        Whole,
        WholeDate,
        Number,
        Date,
        ElapsedHours,
        ElapsedMinutes,
        ElapsedSeconds
    };
    struct Cell {
        quint16 column;
        Kind kind;
        // The pool bytes the cell's place holds (a text written again in it may be shorter).
        quint8 room;
        quint32 place; // the pool position, the index in m_long, or the whole number
    };
    struct LongText {
        QString text;
        quint32 cells; // the cells showing it: it goes with the last
        bool shared;
        bool indexed; // in m_longIndex
    };
    QString placedText(const Cell &cell) const;
    double pooledNumber(const Cell &cell) const;
    // The kind of a number in the pool shown so.
    static Kind PooledKind(Shown shown);
    Cell *cellAt(int row, int column);
    // Where the text is kept; in the place of the old cell's text where it fits there.
    void keep(Cell *cell, const QString &text, bool shared);
    void keepLong(Cell *cell, const QString &text, bool shared);
    // The pool place of `bytes` for the cell: its own where they fit in it.
    char *pooled(Cell *cell, qsizetype bytes);
    // What the cell held goes (a long text with the last cell showing it).
    void release(Cell *cell);
    static qint64 LongBytes(const LongText &text);

    std::vector<std::vector<Cell>> m_rows;
    int m_columns = 0;
    // The pool in chunks that never move nor grow: no copy of a large block is ever made.
    std::vector<std::vector<char>> m_chunks;
    qsizetype m_chunkUsed = 0;
    // Grown without moving what it holds: no second copy of a large list is ever made.
    std::deque<LongText> m_long;
    // The places in m_long whose text has gone, for the next long texts.
    std::vector<quint32> m_freeLong;
    // The pool places no cell holds any more, by their size, for the next of that size.
    std::array<std::vector<quint32>, 32> m_free;
    // The shared texts and the longest ones kept as given, by their characters' address and
    // length: the copy in m_long keeps the address alive and its characters unchanged.
    QHash<std::pair<const QChar *, qsizetype>, quint32> m_longIndex;
    qint64 m_kept = 0;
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

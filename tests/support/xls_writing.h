#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// The numbers of a grid: whole ones (row * columns + column), or long ones, mostly of 15
// significant digits (that number and a third over 2^24, as an RK value holds it), in rows of
// their own or all written again and again in the first row.
enum class GridNumbers { Whole, Long, LongInOneRow };

// Writes small legacy .xls workbooks (Excel 97, one sheet) for tests and benchmarks: numbers
// and texts of the shared-string table, in a compound file of 512-byte sectors.
class XlsWriting {
public:
    explicit XlsWriting(QString sheetName) : m_sheetName(std::move(sheetName)) {}

    void number(int row, int column, double value);
    // A text kept once in the shared-string table, however many cells show it.
    void text(int row, int column, const QString &text);
    QByteArray bytes() const;

private:
    friend bool WriteNumberGrid(const QString &, const QString &, int, int, GridNumbers);
    QByteArray workbookStream() const;

    QString m_sheetName;
    QByteArray m_cells;
    std::vector<QString> m_strings;
    std::map<QString, quint32> m_stringIndex;
};

// The number a grid of `columns` columns has at the row and column (for a grid of one row,
// the row it was written as last).
double GridNumber(GridNumbers numbers, int row, int column, int columns);

// Writes a workbook whose one sheet has the grid's number in every cell, row by row to the
// file, never whole in memory: up to the largest sheet the format holds (65,536 x 256, about
// 101 MB).
bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns,
                     GridNumbers numbers = GridNumbers::Whole);

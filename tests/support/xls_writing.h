#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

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
    friend bool WriteNumberGrid(const QString &, const QString &, int, int);
    QByteArray workbookStream() const;

    QString m_sheetName;
    QByteArray m_cells;
    std::vector<QString> m_strings;
    std::map<QString, quint32> m_stringIndex;
};

// Writes a workbook whose one sheet has the whole number row * columns + column in every
// cell, row by row to the file, never whole in memory: up to the largest sheet the format
// holds (65,536 x 256, about 101 MB).
bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns);

#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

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
    // A text kept once in the shared-string table, however many cells show it.
    void text(int row, int column, const QString &text);
    // A record of the sheet as given (row, column and the rest of its data).
    void record(quint16 type, const QByteArray &data);
    // An empty CONTINUE record before each part of a text split across the table's records.
    void emptyContinuesInStrings() { m_emptyContinues = true; }
    QByteArray bytes() const;

private:
    friend bool WriteNumberGrid(const QString &, const QString &, int, int);
    QByteArray workbookStream() const;

    QString m_sheetName;
    QByteArray m_cells;
    std::vector<QString> m_strings;
    std::map<QString, quint32> m_stringIndex;
    std::map<int, QString> m_formats;
    std::vector<int> m_styleFormats;
    bool m_from1904 = false;
    bool m_emptyContinues = false;
};

// Writes a workbook whose one sheet has the whole number row * columns + column in every
// cell, row by row to the file, never whole in memory: up to the largest sheet the format
// holds (65,536 x 256, about 101 MB).
bool WriteNumberGrid(const QString &fileName, const QString &sheetName, int rows, int columns);

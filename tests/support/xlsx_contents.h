#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Reads back an .xlsx file the way a spreadsheet program would start to: the zip entries,
// the sheet names and the cell texts of a worksheet (shared strings resolved).
struct XlsxContents {
    QStringList entries;
    QMap<QString, QByteArray> files;

    QStringList sheetNames() const;
    // Rows of the n-th worksheet (1-based), each a list of cell texts from column A on.
    QList<QStringList> rows(int sheet = 1) const;
    // True when cell A1.. of row 1 are bold (style index other than the default).
    bool firstRowStyled(int sheet = 1) const;

    // How a cell ("C1") is styled, through xl/styles.xml: bold font, number format text ("@").
    struct CellStyle {
        bool bold = false;
        bool text = false;
        // The number format's code ("0.00", "yyyy-mm-dd"); empty for the general format.
        QString numberFormat;
    };
    CellStyle cellStyle(const QString &reference, int sheet = 1) const;
    // The type a cell is written with: "n" for a number (also when unsaid), "s", "inlineStr"
    // or "str" for a text; empty when the sheet has no such cell.
    QString cellType(const QString &reference, int sheet = 1) const;
    // Column widths set on the sheet, by column index from 0.
    QMap<int, double> columnWidths(int sheet = 1) const;
};

// Nothing when the file is not a readable zip archive.
std::optional<XlsxContents> ReadXlsx(const QString &path);

// Writes a package of the parts, each a name and its bytes, in their order; false when it
// cannot.
bool WriteXlsx(const QString &path, const QList<std::pair<QString, QByteArray>> &parts);

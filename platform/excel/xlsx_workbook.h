#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <utility>

// Writes one .xlsx file: worksheets of text, number and date cells, a bold style for titles,
// column widths and columns kept as text.
// Nothing is on disk until save() succeeds; a failed save leaves no partial file behind.
namespace excel {

// The day, and time of day when given, of a text "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" (as the
// program shows dates) of a day a worksheet can date (1900 on); nothing for any other text.
std::optional<std::pair<QDate, QTime>> DateTimeOf(const QString &text);

class XlsxWorkbook {
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Starts a new worksheet that the next cells go to. The name is cut and cleaned to what
    // a sheet name may hold (31 characters, none of []:*?/\).
    void addWorksheet(const QString &name);
    // Rows and columns count from 0 (row 0, column 0 is A1).
    void writeText(int row, int column, const QString &text, bool bold = false);
    void writeNumber(int row, int column, double value, bool bold = false);
    // As XlsxRowWriter::writeDate.
    void writeDate(int row, int column, QDate day, QTime time = QTime());
    // Width of a column of the current worksheet, in characters.
    void setColumnWidth(int column, double width);
    // The column and its cells take the text number format ("@"), so digits stay as typed.
    void setTextColumn(int column);

    // Writes the file; false with a readable reason in *error when it cannot.
    bool save(const QString &fileName, QString *error = nullptr);

    // The sheet name that addWorksheet makes of a wanted name.
    static QString SheetName(const QString &wanted);

private:
    struct Content;
    std::unique_ptr<Content> m_content;
};

// One worksheet of text, number and date cells written row after row, for sheets of any
// length: each row goes to a scratch file when the next one starts (the library's
// constant-memory mode, strings written inline), so only one row is held. Cells of a row
// already left are refused. As with XlsxWorkbook, nothing is on disk under the file's name
// until save() succeeds.
class XlsxRowWriter {
public:
    explicit XlsxRowWriter(const QString &sheetName);
    ~XlsxRowWriter();
    XlsxRowWriter(const XlsxRowWriter &) = delete;
    XlsxRowWriter &operator=(const XlsxRowWriter &) = delete;

    // How a number cell reads: as typed, or as an amount with two decimals at least (money
    // has four).
    enum class NumberFormat { General, Amount };

    // Rows and columns count from 0. A failure is kept for save() to tell.
    void writeText(int row, int column, const QString &text, bool bold = false);
    void writeNumber(int row, int column, double value,
                     NumberFormat format = NumberFormat::General);
    // A day of 1900 or later as a date cell ("yyyy-mm-dd"), with its time of day when `time`
    // is valid ("yyyy-mm-dd hh:mm:ss").
    void writeDate(int row, int column, QDate day, QTime time = QTime());
    // Width of a column, in characters; it may be set at any time before save().
    void setColumnWidth(int column, double width);
    // Writes the file; false with a readable reason in *error when it cannot (also for the
    // first cell that could not be written).
    bool save(const QString &fileName, QString *error = nullptr);

private:
    struct Content;
    std::unique_ptr<Content> m_content;
};

} // namespace excel

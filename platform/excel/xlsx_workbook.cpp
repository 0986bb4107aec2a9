/*
 * Builds .xlsx files through libxlsxwriter in two ways. XlsxWorkbook records sheets, cells, column
 * widths and text columns in memory and replays all of them into a new library workbook only in
 * save(). XlsxRowWriter hands each cell to a constant-memory library workbook as soon as it is
 * written, and keeps only the first failure for save() to report. Both let the library write into
 * a QTemporaryDir, then copy the finished file under the user's name through QSaveFile in
 * PutInPlace. DateTimeOf turns the program's date texts into a day and time that writeDate takes.
 */
#include "platform/excel/xlsx_workbook.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>
#include <set>
#include <variant>
#include <vector>

namespace excel {

namespace {

// SheetName cuts longer names to this length, and addWorksheet cuts the base name further so that
// a "(n)" suffix still fits.
constexpr int MaximumSheetNameLength = 31;

struct DayAndTime {
    QDate day;
    QTime time;
};

// One cell that XlsxWorkbook records and save() replays; the variant's alternative chooses which
// writer runs, and bold applies only to text and number cells.
struct Cell {
    int row = 0;
    int column = 0;
    std::variant<QString, double, DayAndTime> value;
    bool bold = false;
};

// A recorded worksheet: cells in call order, widths by column (a later setColumnWidth replaces an
// earlier one), and the columns set to text.
struct Sheet {
    QString name;
    std::vector<Cell> cells;
    std::map<int, double> columnWidths;
    std::set<int> textColumns;
};

// Each call adds a new format to the workbook, so callers add their formats once per workbook and
// reuse the pointers it returns.
lxw_format *AddNumberFormat(lxw_workbook *workbook, const char *code)
{
    lxw_format *format = workbook_add_format(workbook);
    format_set_num_format(format, code);
    return format;
}

// The formats of date cells: a day, a day with its time.
struct DateFormats {
    lxw_format *day = nullptr;
    lxw_format *dayAndTime = nullptr;
};

DateFormats AddDateFormats(lxw_workbook *workbook)
{
    return {AddNumberFormat(workbook, "yyyy-mm-dd"),
            AddNumberFormat(workbook, "yyyy-mm-dd hh:mm:ss")};
}

// The cell formats: plain, bold, text, bold text, and those of dates.
struct Formats {
    lxw_format *bold = nullptr;
    lxw_format *text = nullptr;
    lxw_format *boldText = nullptr;
    DateFormats dates;

    // A null result leaves the cell to the library's default format; a text column always gets a
    // text format, e.g. bold in a text column gives boldText, while bold elsewhere gives bold.
    lxw_format *of(bool isBold, bool isText) const
    {
        if (isText)
            return isBold ? boldText : text;
        return isBold ? bold : nullptr;
    }
};

// Formats are created once per save, before any worksheet, and every sheet of that workbook shares
// them.
Formats AddFormats(lxw_workbook *workbook)
{
    Formats formats;
    formats.bold = workbook_add_format(workbook);
    format_set_bold(formats.bold);
    formats.text = workbook_add_format(workbook);
    format_set_num_format(formats.text, "@");
    formats.boldText = workbook_add_format(workbook);
    format_set_bold(formats.boldText);
    format_set_num_format(formats.boldText, "@");
    formats.dates = AddDateFormats(workbook);
    return formats;
}

// Visits each column that has a width, a text format or both, once and in ascending order; a text
// column without a width keeps LXW_DEF_COL_WIDTH but still takes the text format for the whole
// column, not only for the written cells. The first library error stops the loop and is returned.
lxw_error SetColumns(lxw_worksheet *worksheet, const Sheet &sheet, const Formats &formats)
{
    std::set<int> columns = sheet.textColumns;
    for (const auto &entry : sheet.columnWidths)
        columns.insert(entry.first);
    for (int column : columns) {
        const auto width = sheet.columnWidths.find(column);
        const double characters =
            width == sheet.columnWidths.end() ? LXW_DEF_COL_WIDTH : width->second;
        const auto index = static_cast<lxw_col_t>(column);
        const lxw_error code = worksheet_set_column(
            worksheet, index, index, characters,
            sheet.textColumns.count(column) ? formats.text : nullptr);
        if (code != LXW_NO_ERROR)
            return code;
    }
    return LXW_NO_ERROR;
}

// Turns a library error code into the library's message, for the reasons that save() reports.
QString ErrorText(lxw_error code)
{
    return QString::fromUtf8(lxw_strerror(code));
}

lxw_error WriteTextCell(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t column,
                        const QString &text, lxw_format *format)
{
    // An empty text would write nothing; a blank cell keeps the row complete.
    if (text.isEmpty())
        return worksheet_write_blank(worksheet, row, column, format);
    // The library takes UTF-8, so the bytes are converted first and kept alive until the call
    // returns.
    const QByteArray bytes = text.toUtf8();
    return worksheet_write_string(worksheet, row, column, bytes.constData(), format);
}

// A day as a date cell, with its time of day when `time` is valid.
lxw_error WriteDateCell(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t column, QDate day,
                        QTime time, const DateFormats &formats)
{
    // An invalid time becomes midnight and the day-only format is chosen; milliseconds are folded
    // into the seconds, so 250 ms adds 0.25 s.
    const QTime at = time.isValid() ? time : QTime(0, 0);
    lxw_datetime value{day.year(), day.month(), day.day(), at.hour(), at.minute(),
                       at.second() + at.msec() / 1000.0};
    return worksheet_write_datetime(worksheet, row, column, &value,
                                    time.isValid() ? formats.dayAndTime : formats.day);
}

// Copies the finished scratch file under the user's name whole; the reason when it cannot.
QString PutInPlace(const QString &scratchFile, const QString &fileName)
{
    // Reads back what the library wrote; a failure to open gives QFile's own reason, without the
    // file name.
    QFile written(scratchFile);
    if (!written.open(QIODevice::ReadOnly))
        return written.errorString();
    // QSaveFile writes to a temporary file beside the target and replaces the target only on
    // commit(); any return before commit leaves the target untouched.
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(fileName, target.errorString());
    // Copies 1 << 20 = 1048576 bytes at a time, so a large workbook is never held in memory whole.
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(ChunkBytes);
        // An empty chunk before the end means the read failed, and a short write means the target
        // failed; either case reports the target's error together with the file name.
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return QStringLiteral("%1: %2").arg(fileName, target.errorString());
    }
    if (!target.commit())
        return QStringLiteral("%1: %2").arg(fileName, target.errorString());
    // An empty reason means success, which is how both save() methods test the result.
    return QString();
}

// The number the `count` digits from `from` write; nothing when one is no digit.
std::optional<int> DigitsAt(const QString &text, qsizetype from, qsizetype count)
{
    // Builds the number from left to right, and the caller must keep from + count within the text:
    // the digits 0, 4, 2 give 0, then 4, then 42.
    int value = 0;
    for (qsizetype at = from; at < from + count; ++at) {
        const char16_t character = text[at].unicode();
        if (character < u'0' || character > u'9')
            return std::nullopt;
        value = value * 10 + (character - u'0');
    }
    return value;
}

// The day, and time of day, of a text of 10 or 19 characters with its digits and separators
// laid out as "yyyy-MM-dd hh:mm:ss", valid or not; nothing for a text laid out otherwise.
std::optional<std::pair<QDate, QTime>> LaidOutDateTime(const QString &text)
{
    // Only texts of length 10 or 19 reach this function, so every index read here exists; any
    // length other than 19 is read as a day alone.
    const bool withTime = text.size() == 19;
    // Separators are checked before any digit is read, so text with the wrong layout fails without
    // parsing numbers.
    if (text[4] != u'-' || text[7] != u'-'
        || (withTime && (text[10] != u' ' || text[13] != u':' || text[16] != u':')))
        return std::nullopt;
    const std::optional<int> year = DigitsAt(text, 0, 4);
    const std::optional<int> month = DigitsAt(text, 5, 2);
    const std::optional<int> day = DigitsAt(text, 8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    // Numbers out of range, such as month 13, still come back as an invalid QDate or QTime;
    // DateTimeOf rejects them afterwards.
    if (!withTime)
        return std::pair{QDate(*year, *month, *day), QTime()};
    const std::optional<int> hour = DigitsAt(text, 11, 2);
    const std::optional<int> minute = DigitsAt(text, 14, 2);
    const std::optional<int> second = DigitsAt(text, 17, 2);
    if (!hour || !minute || !second)
        return std::nullopt;
    return std::pair{QDate(*year, *month, *day), QTime(*hour, *minute, *second)};
}

} // namespace

std::optional<std::pair<QDate, QTime>> DateTimeOf(const QString &text)
{
    constexpr qsizetype DayLength = 10;
    constexpr qsizetype DayTimeLength = 19;
    // Only two shapes pass: exactly 10 characters, or exactly 19 with a space at index 10, so a
    // trailing character or a T at index 10 ends here.
    if (text.size() != DayLength && (text.size() != DayTimeLength || text[DayLength] != u' '))
        return std::nullopt;
    // Digits and separators where the program writes them are read directly, to the day and
    // time the formats read: reading by a format takes most of the time of an export of many
    // dates. Any other text is left to the formats.
    std::pair<QDate, QTime> value;
    if (const std::optional<std::pair<QDate, QTime>> laidOut = LaidOutDateTime(text)) {
        value = *laidOut;
    } else {
        // The formats read the first 10 characters as the day and, for 19 characters, the 8 after
        // the space as the time.
        value.first = QDate::fromString(text.first(DayLength), QStringLiteral("yyyy-MM-dd"));
        if (text.size() == DayTimeLength)
            value.second =
                QTime::fromString(text.sliced(DayLength + 1), QStringLiteral("hh:mm:ss"));
    }
    const auto &[day, time] = value;
    // Days before 1900 are refused, and a 19-character text also needs a valid time; a
    // 10-character text keeps an invalid QTime, which means no time.
    if (!day.isValid() || day.year() < 1900 || (text.size() == DayTimeLength && !time.isValid()))
        return std::nullopt;
    return value;
}

struct XlsxWorkbook::Content {
    std::vector<Sheet> sheets;
};

XlsxWorkbook::XlsxWorkbook() : m_content(std::make_unique<Content>()) {}

XlsxWorkbook::~XlsxWorkbook() = default;

QString XlsxWorkbook::SheetName(const QString &wanted)
{
    QString name;
    for (const QChar character : wanted) {
        const bool forbidden = QStringLiteral("[]:*?/\\").contains(character)
                               || character.category() == QChar::Other_Control;
        if (forbidden)
            name += QLatin1Char('_');
        else
            name += character;
    }
    name = name.left(MaximumSheetNameLength).trimmed();
    // A sheet name may not start or end with an apostrophe.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

void XlsxWorkbook::addWorksheet(const QString &name)
{
    QString sheetName = SheetName(name);
    // Names are unique without case; number a repeated one.
    int number = 1;
    auto taken = [this](const QString &candidate) {
        for (const Sheet &sheet : m_content->sheets) {
            if (sheet.name.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    const QString base = sheetName;
    // Each candidate is checked again, since a cut base plus a suffix can itself match an existing
    // name.
    while (taken(sheetName)) {
        ++number;
        const QString suffix = QStringLiteral("(%1)").arg(number);
        sheetName = base.left(MaximumSheetNameLength - suffix.size()) + suffix;
    }
    Sheet sheet;
    sheet.name = sheetName;
    m_content->sheets.push_back(std::move(sheet));
}

void XlsxWorkbook::writeText(int row, int column, const QString &text, bool bold)
{
    // Every write goes to the most recently added sheet; a write before any addWorksheet first
    // starts a sheet named "Sheet1".
    if (m_content->sheets.empty())
        addWorksheet(QString());
    m_content->sheets.back().cells.push_back(Cell{row, column, text, bold});
}

void XlsxWorkbook::writeNumber(int row, int column, double value, bool bold)
{
    if (m_content->sheets.empty())
        addWorksheet(QString());
    m_content->sheets.back().cells.push_back(Cell{row, column, value, bold});
}

void XlsxWorkbook::writeDate(int row, int column, QDate day, QTime time)
{
    if (m_content->sheets.empty())
        addWorksheet(QString());
    m_content->sheets.back().cells.push_back(Cell{row, column, DayAndTime{day, time}});
}

void XlsxWorkbook::setColumnWidth(int column, double width)
{
    if (m_content->sheets.empty())
        addWorksheet(QString());
    // A later width for the same column replaces the earlier one.
    m_content->sheets.back().columnWidths[column] = width;
}

void XlsxWorkbook::setTextColumn(int column)
{
    if (m_content->sheets.empty())
        addWorksheet(QString());
    // This is a set, so marking the same column twice has no further effect.
    m_content->sheets.back().textColumns.insert(column);
}

// Each call replays everything recorded into a fresh library workbook, so all cells stay in memory
// until then and a later save writes them again.
bool XlsxWorkbook::save(const QString &fileName, QString *error)
{
    // Sets *error only when a pointer is given and always returns false, so each failure path
    // needs just one return.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A workbook with nothing written still gets one empty sheet named "Sheet1".
    if (m_content->sheets.empty())
        addWorksheet(QString());

    // The library writes its own file; it is written in a private folder first and then
    // put in place whole, so a failure never leaves half a file under the user's name.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("cannot create a temporary folder: %1")
                        .arg(scratch.errorString()));
    // encodeName gives the path in the local file-system encoding for the C library; PutInPlace
    // decodes it back for QFile.
    const QByteArray scratchFile =
        QFile::encodeName(scratch.filePath(QStringLiteral("book.xlsx")));

    lxw_workbook *workbook = workbook_new(scratchFile.constData());
    if (!workbook)
        return fail(QStringLiteral("cannot start the workbook"));
    const Formats formats = AddFormats(workbook);

    for (const Sheet &sheet : m_content->sheets) {
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet *worksheet = workbook_add_worksheet(workbook, name.constData());
        if (!worksheet) {
            // Each failure after workbook_new closes the library workbook so that it releases what
            // it holds; whatever it writes stays in the scratch folder, which is removed on
            // return.
            workbook_close(workbook);
            return fail(QStringLiteral("cannot add the worksheet %1").arg(sheet.name));
        }
        // A sheet's column settings are applied before any of its cells are written.
        const lxw_error columnsSet = SetColumns(worksheet, sheet, formats);
        if (columnsSet != LXW_NO_ERROR) {
            workbook_close(workbook);
            return fail(QStringLiteral("cannot set the columns: %1").arg(ErrorText(columnsSet)));
        }
        for (const Cell &cell : sheet.cells) {
            // Only text and number cells use this format; date cells take a date format, so
            // neither bold nor a text column changes them.
            lxw_format *format = formats.of(cell.bold, sheet.textColumns.count(cell.column) > 0);
            const auto row = static_cast<lxw_row_t>(cell.row);
            const auto column = static_cast<lxw_col_t>(cell.column);
            lxw_error code = LXW_NO_ERROR;
            if (const QString *text = std::get_if<QString>(&cell.value)) {
                code = WriteTextCell(worksheet, row, column, *text, format);
            } else if (const auto *date = std::get_if<DayAndTime>(&cell.value)) {
                code = WriteDateCell(worksheet, row, column, date->day, date->time,
                                     formats.dates);
            } else {
                code = worksheet_write_number(worksheet, row, column,
                                              std::get<double>(cell.value), format);
            }
            if (code != LXW_NO_ERROR) {
                workbook_close(workbook);
                return fail(QStringLiteral("cannot write cell %1,%2: %3")
                                .arg(cell.row)
                                .arg(cell.column)
                                .arg(ErrorText(code)));
            }
        }
    }
    // The library writes the file when the workbook is closed, so this error tells whether the
    // scratch file is complete.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return fail(QStringLiteral("cannot write the workbook: %1").arg(ErrorText(closed)));

    const QString reason = PutInPlace(QFile::decodeName(scratchFile), fileName);
    return reason.isEmpty() ? true : fail(reason);
}

struct XlsxRowWriter::Content {
    // Holds the output file and the library's own temporary files, and is removed together with
    // the writer.
    QTemporaryDir scratch;
    QByteArray scratchFile;
    // Kept for the writer's whole life, because the library options hold a pointer into these
    // bytes as its temporary folder.
    QByteArray scratchFolder;
    // Set to null once save() has closed it, so the destructor does not close it a second time.
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *worksheet = nullptr;
    lxw_format *bold = nullptr;
    lxw_format *amount = nullptr;
    DateFormats dates;
    std::map<int, double> columnWidths;
    // Stays empty while everything works; the first failure is kept and every later write is
    // skipped.
    QString error;

    // False after any failure, after a constructor that failed, and after save() has closed the
    // workbook, because the worksheet is then null.
    bool writable() const { return error.isEmpty() && worksheet; }
    // Keeps the first failure to write a cell.
    void check(lxw_error code, int row, int column)
    {
        if (code != LXW_NO_ERROR && error.isEmpty())
            error = QStringLiteral("cannot write cell %1,%2: %3")
                        .arg(row)
                        .arg(column)
                        .arg(ErrorText(code));
    }
};

// Every failure here leaves the worksheet null, so each write is skipped and save() reports the
// reason kept in error.
XlsxRowWriter::XlsxRowWriter(const QString &sheetName) : m_content(std::make_unique<Content>())
{
    Content &content = *m_content;
    if (!content.scratch.isValid()) {
        content.error = QStringLiteral("cannot create a temporary folder: %1")
                            .arg(content.scratch.errorString());
        return;
    }
    content.scratchFile = QFile::encodeName(content.scratch.filePath(QStringLiteral("book.xlsx")));
    content.scratchFolder = QFile::encodeName(content.scratch.path());
    lxw_workbook_options options{};
    // In constant-memory mode each row is written out when a later row starts, and the library's
    // temporary files go to the scratch folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = content.scratchFolder.data();
    content.workbook = workbook_new_opt(content.scratchFile.constData(), &options);
    if (!content.workbook) {
        content.error = QStringLiteral("cannot start the workbook");
        return;
    }
    content.bold = workbook_add_format(content.workbook);
    format_set_bold(content.bold);
    content.amount = AddNumberFormat(content.workbook, "0.00##");
    content.dates = AddDateFormats(content.workbook);
    // Cleans the name the same way XlsxWorkbook does but adds no number, since there is only one
    // sheet.
    const QByteArray name = XlsxWorkbook::SheetName(sheetName).toUtf8();
    content.worksheet = workbook_add_worksheet(content.workbook, name.constData());
    if (!content.worksheet)
        content.error = QStringLiteral("cannot add the worksheet %1").arg(sheetName);
}

XlsxRowWriter::~XlsxRowWriter()
{
    // An unsaved workbook is dropped with its scratch folder.
    if (m_content->workbook)
        workbook_close(m_content->workbook);
}

void XlsxRowWriter::writeText(int row, int column, const QString &text, bool bold)
{
    Content &content = *m_content;
    if (!content.writable())
        return;
    // A failure is only recorded here; the caller keeps writing and learns of it from save().
    content.check(WriteTextCell(content.worksheet, static_cast<lxw_row_t>(row),
                                static_cast<lxw_col_t>(column), text,
                                bold ? content.bold : nullptr),
                  row, column);
}

void XlsxRowWriter::writeNumber(int row, int column, double value, NumberFormat format)
{
    Content &content = *m_content;
    if (!content.writable())
        return;
    content.check(worksheet_write_number(content.worksheet, static_cast<lxw_row_t>(row),
                                         static_cast<lxw_col_t>(column), value,
                                         format == NumberFormat::Amount ? content.amount
                                                                        : nullptr),
                  row, column);
}

void XlsxRowWriter::writeDate(int row, int column, QDate day, QTime time)
{
    Content &content = *m_content;
    if (!content.writable())
        return;
    content.check(WriteDateCell(content.worksheet, static_cast<lxw_row_t>(row),
                                static_cast<lxw_col_t>(column), day, time, content.dates),
                  row, column);
}

// Widths are only collected here; save() passes them to the library just before closing.
void XlsxRowWriter::setColumnWidth(int column, double width)
{
    m_content->columnWidths[column] = width;
}

bool XlsxRowWriter::save(const QString &fileName, QString *error)
{
    Content &content = *m_content;
    // The widths go before the rows in the sheet; the library puts them there on closing.
    for (const auto &[column, width] : content.columnWidths) {
        // The first failure, from an earlier write or from this loop, stops the widths, because a
        // kept error makes writable false on the next pass.
        if (!content.writable())
            break;
        const auto index = static_cast<lxw_col_t>(column);
        const lxw_error code =
            worksheet_set_column(content.worksheet, index, index, width, nullptr);
        if (code != LXW_NO_ERROR)
            content.error = QStringLiteral("cannot set the width of column %1: %2")
                                .arg(column)
                                .arg(ErrorText(code));
    }
    // After a cell or width failure the workbook is not closed here; the destructor closes it, and
    // the scratch folder is removed unused.
    if (content.error.isEmpty() && content.workbook) {
        const lxw_error closed = workbook_close(content.workbook);
        // Cleared right after closing, so neither the destructor nor a later write touches the
        // closed workbook.
        content.workbook = nullptr;
        content.worksheet = nullptr;
        if (closed != LXW_NO_ERROR)
            content.error =
                QStringLiteral("cannot write the workbook: %1").arg(ErrorText(closed));
        else
            content.error = PutInPlace(QFile::decodeName(content.scratchFile), fileName);
    }
    if (content.error.isEmpty())
        return true;
    if (error)
        *error = content.error;
    return false;
}

} // namespace excel

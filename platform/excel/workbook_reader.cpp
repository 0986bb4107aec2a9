#include "platform/excel/workbook_reader.h"

#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace excel {

namespace {

// Texts shorter than this lie in the pool; longer ones are shared copies.
constexpr qsizetype ShortText = 16;
// Long texts this long or longer are found again when a cell is given the same string.
constexpr qsizetype IndexedText = 256;
// A pool position: the chunk, then the byte in it. Chunks grow to 1 MiB each, and up to
// 2,048 of them (2 GiB) are held; texts past that are kept as long ones.
constexpr int ChunkBits = 20;
constexpr qsizetype LargestChunk = qsizetype{1} << ChunkBits;
constexpr qsizetype FirstChunk = 4096;
constexpr size_t ChunkLimit = 2048;
constexpr qsizetype NumberBytes = sizeof(double);
// What is counted as held: a row, a cell in its row, a long text besides its characters, and
// a pool place kept for reuse.
constexpr qint64 RowBytes = 40;
constexpr qint64 CellBytes = 8;
constexpr qint64 LongTextBytes = 64;
constexpr qint64 FreePlaceBytes = 4;

size_t ChunkOf(quint32 place)
{
    return place >> ChunkBits;
}

qsizetype OffsetOf(quint32 place)
{
    return place & (LargestChunk - 1);
}

// The number as a whole number of 32 bits, when it is one.
std::optional<qint32> WholeOf(double value)
{
    if (!(value >= -2147483648.0 && value <= 2147483647.0) || std::floor(value) != value
        || (value == 0 && std::signbit(value)))
        return std::nullopt;
    return static_cast<qint32>(value);
}

// The text of a number shown so.
QString ShownText(double value, SheetCells::Shown shown)
{
    switch (shown) {
    case SheetCells::Shown::DateSerial:
    case SheetCells::Shown::TimeOfDay:
        return DateSerialText(value);
    case SheetCells::Shown::ElapsedHours:
        return ElapsedTimeText(value, 'h');
    case SheetCells::Shown::ElapsedMinutes:
        return ElapsedTimeText(value, 'm');
    case SheetCells::Shown::ElapsedSeconds:
        return ElapsedTimeText(value, 's');
    case SheetCells::Shown::Number:
        break;
    }
    return NumberText(value);
}

} // namespace

QString SheetCells::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    const std::vector<Cell> &cells = m_rows[static_cast<size_t>(row)];
    const auto cell = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const Cell &each, int wanted) { return each.column < wanted; });
    return cell != cells.end() && cell->column == column ? placedText(*cell) : QString();
}

int SheetCells::columnCount(int row) const
{
    if (row < 0 || row >= rowCount() || m_rows[static_cast<size_t>(row)].empty())
        return 0;
    return m_rows[static_cast<size_t>(row)].back().column + 1;
}

void SheetCells::setText(int row, int column, const QString &text, bool shared)
{
    if (Cell *cell = cellAt(row, column))
        keep(cell, text, shared);
}

void SheetCells::setNumber(int row, int column, double value, Shown shown)
{
    Cell *cell = cellAt(row, column);
    if (!cell)
        return;
    const bool date = shown == Shown::DateSerial || shown == Shown::TimeOfDay;
    const std::optional<qint32> whole =
        date || shown == Shown::Number ? WholeOf(value) : std::nullopt;
    if (whole) {
        release(cell);
        cell->kind = date ? Kind::WholeDate : Kind::Whole;
        cell->place = std::bit_cast<quint32>(*whole);
        return;
    }
    char *at = pooled(cell, NumberBytes);
    if (!at) {
        keepLong(cell, ShownText(value, shown), false);
        return;
    }
    std::memcpy(at, &value, sizeof value);
    cell->kind = PooledKind(shown);
}

SheetCells::Kind SheetCells::PooledKind(Shown shown)
{
    switch (shown) {
    case Shown::DateSerial:
    case Shown::TimeOfDay:
        return Kind::Date;
    case Shown::ElapsedHours:
        return Kind::ElapsedHours;
    case Shown::ElapsedMinutes:
        return Kind::ElapsedMinutes;
    case Shown::ElapsedSeconds:
        return Kind::ElapsedSeconds;
    case Shown::Number:
        break;
    }
    return Kind::Number;
}

SheetCells::Cell *SheetCells::cellAt(int row, int column)
{
    if (row < 0 || column < 0)
        return nullptr;
    if (static_cast<size_t>(row) >= m_rows.size()) {
        // The row that was last gets no more cells as sheets are written: its spare
        // capacity goes, once.
        if (!m_rows.empty())
            m_rows.back().shrink_to_fit();
        m_kept += (row + 1 - rowCount()) * RowBytes;
        m_rows.resize(static_cast<size_t>(row) + 1);
    }
    m_columns = std::max(m_columns, std::min(column + 1, ColumnLimit));
    if (column >= ColumnLimit)
        return nullptr;
    std::vector<Cell> &cells = m_rows[static_cast<size_t>(row)];
    // A new cell holds nothing yet.
    const Cell empty{static_cast<quint16>(column), Kind::Whole, 0, 0};
    // Cells mostly arrive in order: the new one goes at the end.
    if (cells.empty() || cells.back().column < column) {
        m_kept += CellBytes;
        return &cells.emplace_back(empty);
    }
    const auto cell = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const Cell &each, int wanted) { return each.column < wanted; });
    if (cell->column == column)
        return &*cell;
    m_kept += CellBytes;
    return &*cells.insert(cell, empty);
}

double SheetCells::pooledNumber(const Cell &cell) const
{
    double number = 0;
    std::memcpy(&number, m_chunks[ChunkOf(cell.place)].data() + OffsetOf(cell.place),
                sizeof number);
    return number;
}

QString SheetCells::placedText(const Cell &cell) const
{
    switch (cell.kind) {
    case Kind::Long:
        return m_long[cell.place].text;
    case Kind::Whole:
        return NumberText(std::bit_cast<qint32>(cell.place));
    case Kind::WholeDate:
        return DateSerialText(std::bit_cast<qint32>(cell.place));
    case Kind::Number:
        return NumberText(pooledNumber(cell));
    case Kind::Date:
        return DateSerialText(pooledNumber(cell));
    case Kind::ElapsedHours:
        return ElapsedTimeText(pooledNumber(cell), 'h');
    case Kind::ElapsedMinutes:
        return ElapsedTimeText(pooledNumber(cell), 'm');
    case Kind::ElapsedSeconds:
        return ElapsedTimeText(pooledNumber(cell), 's');
    case Kind::Pooled:
        break;
    }
    const char *at = m_chunks[ChunkOf(cell.place)].data() + OffsetOf(cell.place);
    const auto head = static_cast<unsigned char>(at[0]);
    const qsizetype size = head >> 1;
    if (size == 0)
        return QString();
    if (!(head & 1))
        return QString::fromLatin1(at + 1, size);
    QString text(size, Qt::Uninitialized);
    std::memcpy(text.data(), at + 1, static_cast<size_t>(size) * 2);
    return text;
}

void SheetCells::keep(Cell *cell, const QString &text, bool shared)
{
    if (text.size() >= ShortText) {
        keepLong(cell, text, shared);
        return;
    }
    const bool wide = std::any_of(text.begin(), text.end(),
                                  [](QChar each) { return each.unicode() > 0xFF; });
    char *at = pooled(cell, 1 + text.size() * (wide ? 2 : 1));
    if (!at) {
        keepLong(cell, text, shared);
        return;
    }
    cell->kind = Kind::Pooled;
    at[0] = static_cast<char>((text.size() << 1) | (wide ? 1 : 0));
    if (wide) {
        std::memcpy(at + 1, text.constData(), static_cast<size_t>(text.size()) * 2);
    } else {
        for (qsizetype index = 0; index < text.size(); ++index)
            at[1 + index] = static_cast<char>(text[index].unicode());
    }
}

char *SheetCells::pooled(Cell *cell, qsizetype bytes)
{
    // What is written again where it fits takes the old place.
    if (bytes <= cell->room)
        return m_chunks[ChunkOf(cell->place)].data() + OffsetOf(cell->place);
    quint32 place = 0;
    std::vector<quint32> &free = m_free[static_cast<size_t>(bytes)];
    if (!free.empty()) {
        place = free.back();
        free.pop_back();
        m_kept -= FreePlaceBytes;
    } else {
        const qsizetype chunkSize =
            m_chunks.empty() ? 0 : static_cast<qsizetype>(m_chunks.back().size());
        if (m_chunkUsed + bytes > chunkSize) {
            if (m_chunks.size() == ChunkLimit)
                return nullptr;
            const qsizetype size =
                chunkSize == 0 ? FirstChunk : std::min(LargestChunk, 2 * chunkSize);
            m_chunks.emplace_back(static_cast<size_t>(size));
            m_chunkUsed = 0;
        }
        place = static_cast<quint32>((m_chunks.size() - 1) << ChunkBits)
                | static_cast<quint32>(m_chunkUsed);
        m_chunkUsed += bytes;
        m_kept += bytes;
    }
    release(cell);
    cell->place = place;
    cell->room = static_cast<quint8>(bytes);
    return m_chunks[ChunkOf(place)].data() + OffsetOf(place);
}

void SheetCells::keepLong(Cell *cell, const QString &text, bool shared)
{
    // A text of the cells is held in an allocation of its size, a shared one as the caller
    // holds it. Only a text kept as given can come again, and only a shared one or a long
    // one is looked up: the index entry of a shorter one costs about what a copy costs.
    const bool given = shared || text.capacity() <= text.size();
    const bool indexed = shared || (given && text.size() >= IndexedText);
    quint32 index = 0;
    const auto known =
        indexed ? m_longIndex.constFind({text.constData(), text.size()}) : m_longIndex.cend();
    if (known != m_longIndex.cend()) {
        index = *known;
        if (cell->kind == Kind::Long && cell->place == index)
            return;
        ++m_long[index].cells;
    } else {
        LongText kept{given ? text : ExactText(text), 1, shared, indexed};
        if (m_freeLong.empty()) {
            index = static_cast<quint32>(m_long.size());
            m_long.push_back(std::move(kept));
        } else {
            index = m_freeLong.back();
            m_freeLong.pop_back();
            m_long[index] = std::move(kept);
        }
        if (indexed)
            m_longIndex.insert({text.constData(), text.size()}, index);
        m_kept += LongBytes(m_long[index]);
    }
    release(cell);
    cell->kind = Kind::Long;
    cell->place = index;
}

void SheetCells::release(Cell *cell)
{
    if (cell->room > 0) {
        // The place is kept for the next text or number of its size.
        m_free[cell->room].push_back(cell->place);
        m_kept += FreePlaceBytes;
        cell->room = 0;
    }
    if (cell->kind == Kind::Long) {
        LongText &gone = m_long[cell->place];
        if (--gone.cells == 0) {
            m_kept -= LongBytes(gone);
            if (gone.indexed)
                m_longIndex.remove({gone.text.constData(), gone.text.size()});
            gone.text = QString();
            m_freeLong.push_back(cell->place);
        }
    }
    cell->kind = Kind::Whole;
    cell->place = 0;
}

qint64 SheetCells::LongBytes(const LongText &text)
{
    return LongTextBytes + (text.shared ? 0 : 2 * text.text.size());
}

QString ExactText(const QString &text)
{
    QString exact = text;
    if (exact.capacity() > exact.size())
        exact.squeeze();
    return exact;
}

QString NumberText(double value)
{
    // Whole numbers up to 15 digits are exact in a double and read as plain digits.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

bool ExcelInstalled()
{
    return true;
}

QString DamagedWorkbookText(const QString &fileName)
{
    return QStringLiteral("Excel文件已损坏或已加密，无法读取：%1").arg(QFileInfo(fileName).fileName());
}

QString NotWorkbookText(const QString &fileName)
{
    return QStringLiteral("不是Excel文件：%1").arg(QFileInfo(fileName).fileName());
}

QString TooLargeWorkbookText(const QString &fileName)
{
    return QStringLiteral("Excel文件的内容太大，无法读取：%1").arg(QFileInfo(fileName).fileName());
}

QString TimedOutWorkbookText(const QString &fileName)
{
    return QStringLiteral("Excel文件读取超时，无法读取：%1").arg(QFileInfo(fileName).fileName());
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件：%1").arg(fileName);
        return nullptr;
    }
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return OpenXlsx(fileName, error);
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return OpenXls(fileName, error);
    // Excel 2.x to 4.0 write a bare record stream: its first record starts a worksheet
    // (0x0010), a workbook of Excel 4.0 (0x0100), a chart or a macro sheet.
    if (head.size() == 8 && head[0] == '\x09'
        && (head[1] == '\x00' || head[1] == '\x02' || head[1] == '\x04')
        && head[3] == '\x00' && head[2] >= 4 && head[2] <= 20) {
        if (head[6] == '\x10' && head[7] == '\x00')
            return OpenXls(fileName, error);
        if (error)
            *error = QStringLiteral("这是Excel 4.0或更早版本的文件，无法读取：%1。"
                                    "请在Excel中把它另存为较新的格式后再导入。")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    if (error)
        *error = NotWorkbookText(fileName);
    return nullptr;
}

} // namespace excel

#include "platform/excel/workbook_reader.h"

#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace excel {

namespace {

// Texts shorter than this lie in the pool; longer ones are shared copies.
constexpr qsizetype ShortText = 16;
constexpr quint32 LongText = 0x80000000u;
// A pool position: the chunk, then the byte in it. Chunks grow to 1 MiB each, and up to
// 2,048 of them (2 GiB) are held; texts past that are kept as long ones.
constexpr int ChunkBits = 20;
constexpr qsizetype LargestChunk = qsizetype{1} << ChunkBits;
constexpr qsizetype FirstChunk = 4096;
constexpr size_t ChunkLimit = LongText >> ChunkBits;

size_t ChunkOf(quint32 place)
{
    return place >> ChunkBits;
}

qsizetype OffsetOf(quint32 place)
{
    return place & (LargestChunk - 1);
}

// The bytes a pooled text takes, from its first byte: its length, and whether it is wide.
qsizetype PooledBytes(unsigned char head)
{
    return 1 + (head >> 1) * ((head & 1) ? 2 : 1);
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
    return cell != cells.end() && cell->column == column ? placedText(cell->place) : QString();
}

int SheetCells::columnCount(int row) const
{
    if (row < 0 || row >= rowCount() || m_rows[static_cast<size_t>(row)].empty())
        return 0;
    return m_rows[static_cast<size_t>(row)].back().column + 1;
}

void SheetCells::setText(int row, int column, const QString &text)
{
    if (row < 0 || column < 0)
        return;
    if (static_cast<size_t>(row) >= m_rows.size()) {
        // The row that was last gets no more cells as sheets are written: its spare
        // capacity goes, once.
        if (!m_rows.empty())
            m_rows.back().shrink_to_fit();
        m_rows.resize(static_cast<size_t>(row) + 1);
    }
    m_columns = std::max(m_columns, std::min(column + 1, ColumnLimit));
    if (column >= ColumnLimit)
        return;
    std::vector<Cell> &cells = m_rows[static_cast<size_t>(row)];
    // Cells mostly arrive in order: the new one goes at the end.
    if (cells.empty() || cells.back().column < column) {
        cells.push_back({column, keep(text, nullptr)});
        return;
    }
    const auto cell = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const Cell &each, int wanted) { return each.column < wanted; });
    if (cell->column == column)
        cell->place = keep(text, &*cell);
    else
        cells.insert(cell, {column, keep(text, nullptr)});
}

QString SheetCells::placedText(quint32 place) const
{
    if (place & LongText)
        return m_long[place & ~LongText];
    const char *at = m_chunks[ChunkOf(place)].data() + OffsetOf(place);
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

quint32 SheetCells::keep(const QString &text, const Cell *old)
{
    if (text.size() >= ShortText)
        return keepLong(text);
    const bool wide = std::any_of(text.begin(), text.end(),
                                  [](QChar each) { return each.unicode() > 0xFF; });
    const qsizetype bytes = 1 + text.size() * (wide ? 2 : 1);
    quint32 place = 0;
    char *at = nullptr;
    if (old && !(old->place & LongText)) {
        // A text replaced by one that fits takes its place.
        char *oldAt = m_chunks[ChunkOf(old->place)].data() + OffsetOf(old->place);
        if (bytes <= PooledBytes(static_cast<unsigned char>(oldAt[0]))) {
            place = old->place;
            at = oldAt;
        }
    }
    if (!at) {
        const qsizetype chunkSize =
            m_chunks.empty() ? 0 : static_cast<qsizetype>(m_chunks.back().size());
        if (m_chunkUsed + bytes > chunkSize) {
            if (m_chunks.size() == ChunkLimit)
                return keepLong(text);
            const qsizetype size =
                chunkSize == 0 ? FirstChunk : std::min(LargestChunk, 2 * chunkSize);
            m_chunks.emplace_back(static_cast<size_t>(size));
            m_chunkUsed = 0;
        }
        place = static_cast<quint32>((m_chunks.size() - 1) << ChunkBits)
                | static_cast<quint32>(m_chunkUsed);
        at = m_chunks.back().data() + m_chunkUsed;
        m_chunkUsed += bytes;
    }
    at[0] = static_cast<char>((text.size() << 1) | (wide ? 1 : 0));
    if (wide) {
        std::memcpy(at + 1, text.constData(), static_cast<size_t>(text.size()) * 2);
    } else {
        for (qsizetype index = 0; index < text.size(); ++index)
            at[1 + index] = static_cast<char>(text[index].unicode());
    }
    return place;
}

quint32 SheetCells::keepLong(const QString &text)
{
    const auto known = m_longIndex.constFind({text.constData(), text.size()});
    if (known != m_longIndex.cend())
        return LongText | *known;
    const auto index = static_cast<quint32>(m_long.size());
    m_long.push_back(text);
    m_longIndex.insert({m_long.back().constData(), text.size()}, index);
    return LongText | index;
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
        *error = QStringLiteral("不是Excel文件：%1").arg(QFileInfo(fileName).fileName());
    return nullptr;
}

} // namespace excel

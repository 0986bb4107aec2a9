#include "platform/excel/workbook_reader.h"

#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace excel {

QString SheetCells::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    const std::vector<Cell> &cells = m_rows[static_cast<size_t>(row)];
    const auto cell = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const Cell &each, int wanted) { return each.column < wanted; });
    return cell != cells.end() && cell->column == column ? cell->text : QString();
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
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    m_columns = std::max(m_columns, std::min(column + 1, ColumnLimit));
    if (column >= ColumnLimit)
        return;
    std::vector<Cell> &cells = m_rows[static_cast<size_t>(row)];
    // Cells mostly arrive in order: the new one goes at the end.
    if (cells.empty() || cells.back().column < column) {
        cells.push_back({column, text});
        return;
    }
    const auto cell = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const Cell &each, int wanted) { return each.column < wanted; });
    if (cell->column == column)
        cell->text = text;
    else
        cells.insert(cell, {column, text});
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
    if (error)
        *error = QStringLiteral("不是Excel文件：%1").arg(QFileInfo(fileName).fileName());
    return nullptr;
}

} // namespace excel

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
    return m_rows[static_cast<size_t>(row)].value(column);
}

void SheetCells::setText(int row, int column, const QString &text)
{
    if (row < 0 || column < 0)
        return;
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    QStringList &cells = m_rows[static_cast<size_t>(row)];
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
}

int SheetCells::columnCount() const
{
    int columns = 0;
    for (const QStringList &cells : m_rows)
        columns = std::max(columns, static_cast<int>(cells.size()));
    return columns;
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

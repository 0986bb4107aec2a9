#include "platform/excel/workbook_reader_parts.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace excel {
namespace {

class XlsReader final : public WorkbookReader {
public:
    XlsReader(QString fileName, const void *handle)
        : m_fileName(std::move(fileName)), m_handle(handle)
    {
        unsigned int count = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short index = 0; index < count; ++index) {
            const char *name = nullptr;
            freexl_get_worksheet_name(m_handle, index, &name);
            m_names.append(QString::fromUtf8(name ? name : ""));
        }
    }
    ~XlsReader() override { freexl_close(m_handle); }
    XlsReader(const XlsReader &) = delete;
    XlsReader &operator=(const XlsReader &) = delete;

    QStringList sheetNames() const override { return m_names; }

    std::optional<SheetCells> readSheet(int index, QString *error) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (index < 0 || index >= m_names.size()
            || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index))
                   != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            if (error)
                *error = DamagedWorkbookText(m_fileName);
            return std::nullopt;
        }
        SheetCells cells;
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK)
                    continue;
                const QString text = cellText(value);
                if (!text.isEmpty())
                    cells.setText(static_cast<int>(row), column, text);
            }
        }
        return cells;
    }

private:
    static QString cellText(const FreeXL_CellValue &value)
    {
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return NumberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
        default:
            return QString();
        }
    }

    QString m_fileName;
    const void *m_handle;
    QStringList m_names;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXls(const QString &fileName, QString *error)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(fileName).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        if (error)
            *error = DamagedWorkbookText(fileName);
        return nullptr;
    }
    unsigned int protection = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        if (error)
            *error = QStringLiteral("Excel文件有密码保护，无法读取：%1")
                         .arg(QFileInfo(fileName).fileName());
        return nullptr;
    }
    return std::make_unique<XlsReader>(fileName, handle);
}

} // namespace excel

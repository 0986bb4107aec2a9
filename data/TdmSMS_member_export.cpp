// The member grid's export to an .xlsx workbook.
#include "data/custom_field_columns.h"
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TdmSMS.h"
#include "platform/excel/xlsx_workbook.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <optional>
#include <vector>

namespace {

// One fixed export column: its header text as a UTF-16 literal and the Custom column whose values
// fill it.
struct ExportColumn {
    const char16_t *title;
    const char *field;
};

// The fixed columns 1 to 22: title and Custom column.
constexpr std::array<ExportColumn, 22> FixedColumns{{
    {u"姓名", "khmc"}, {u"手机号码", "sj"}, {u"手机号码1", "sj2"},
    {u"介绍人", "jsr"}, {u"性别", "xb"}, {u"会员星级", "khxj"},
    {u"创建时间", "ctime"}, {u"生日", "sr"}, {u"会员到期时间", "hydq"},
    {u"备注", "bz"}, {u"公司名称", "gsmc"}, {u"公司电话", "dh"},
    {u"通讯地址", "txdz"}, {u"公司主页", "zy"}, {u"QQ", "qq"},
    {u"邮箱", "email"}, {u"会员行业", "hy"}, {u"身份证", "sfz"},
    {u"业务员", "ywy"}, {u"职务", "zw"}, {u"称呼", "ch"},
    {u"关键字", "gjz"},
}};

// These widths cover only the first 19 sheet columns; later columns, all custom fields included,
// keep the workbook's own width.
constexpr std::array<double, 19> ColumnWidths{10, 5,  20, 10, 25, 10, 12, 10, 20, 12,
                                              12, 15, 7,  7,  10, 20, 20, 20, 20};

// Columns 3, 7 and 13 (from 0: 2, 6, 12) keep their digits as typed.
constexpr std::array<int, 3> TextColumns{2, 6, 12};

int CustomFieldCount()
{
    // This is also the number of custom columns appended after the 22 fixed ones.
    return static_cast<int>(CustomFieldColumns.size());
}

// The custom fields' names by zdy.ID 1 to 12, so each title stands over its own data.
QStringList CustomFieldTitles(const TConnection &connection)
{
    // The list is pre-filled with one empty title per id, so an id with no zdy row still gets its
    // column, headed by an empty string.
    QStringList titles;
    for (int id = 1; id <= CustomFieldCount(); ++id)
        titles << QString();
    QSqlQuery rows = RunStatement(connection.database(),
                                  QStringLiteral("SELECT ID, mc FROM zdy WHERE ID BETWEEN 1 AND ?"),
                                  {CustomFieldCount()});
    while (rows.next())
        titles[rows.value(0).toInt() - 1] = rows.value(1).toString();
    return titles;
}

} // namespace

bool TdmSMS::ExportClientsToExcel(const QString &fileName, const ExportProgress &progress,
                                  QString *error)
{
    try {
        excel::XlsxWorkbook workbook;
        workbook.addWorksheet(QStringLiteral("Sheet1"));
        QStringList fields;
        // The column counter is shared: fixed columns take 0 to 21 and custom fields 22 onward.
        // fields grows in step, so fields[i] feeds sheet column i.
        int column = 0;
        for (const ExportColumn &fixed : FixedColumns) {
            workbook.writeText(0, column++, QString::fromUtf16(fixed.title), true);
            fields << QString::fromLatin1(fixed.field);
        }
        const QStringList customTitles = CustomFieldTitles(connClient);
        for (int id = 1; id <= CustomFieldCount(); ++id) {
            workbook.writeText(0, column++, customTitles.at(id - 1), true);
            // The Custom column for this zdy id is paired with the title just written above it.
            fields << CustomFieldColumnOfId(id);
        }
        for (std::size_t index = 0; index < ColumnWidths.size(); ++index)
            workbook.setColumnWidth(static_cast<int>(index), ColumnWidths[index]);
        for (int textColumn : TextColumns)
            workbook.setTextColumn(textColumn);

        // Each value as the grid shows it: dates and money through the schema.
        const QSqlRecord layout = qryClient.model()->record();
        std::vector<int> sources;
        for (const QString &field : fields)
            sources.push_back(layout.indexOf(field));
        const int count = qryClient.recordCount();
        // Both callbacks are optional. step receives 1-based rows, so 50 members report 1 to 50
        // while their data fills sheet rows 1 to 50 under the header in row 0.
        if (progress.start)
            progress.start(QStringLiteral("导出会员到Excel..."), count);
        for (int row = 0; row < count; ++row) {
            if (progress.step)
                progress.step(row + 1);
            const QSqlRecord values = qryClient.record(row);
            for (std::size_t position = 0; position < sources.size(); ++position) {
                const int source = sources[position];
                if (source < 0)
                    continue;
                // Columns with a known kind are formatted by FieldText; the rest fall back to the
                // stored value's plain text.
                const std::optional<ColumnKind> kind = qryClient.model()->columnKind(source);
                const QVariant stored = values.value(source);
                workbook.writeText(row + 1, static_cast<int>(position),
                                   kind ? FieldText(*kind, stored) : stored.toString());
            }
        }
        // Only DatabaseError is caught; a failed save reports through save's own return value and
        // error.
        return workbook.save(fileName, error);
    } catch (const DatabaseError &failure) {
        if (error)
            *error = failure.message();
        return false;
    }
}

/*
 * Turns source rows from an import into inserts into Custom. MemberImportFields builds the list of
 * field lines, and the wizard's mapping pairs each line with a source column by index.
 * ConvertImportRow reads each mapped value, checks dates and the xb and sfz columns, and fills xb
 * and sr from the sfz value when they are missing. MemberImportWriter stores converted rows one
 * transaction per slice, and RunMemberImport cuts the source into slices and reports after each
 * one.
 */
#include "customers/member_import_rows.h"

#include "customers/member_checks.h"
#include "data/captions.h"
#include "data/connection.h"
#include "data/custom_field_columns.h"
#include "data/database_failure.h"
#include "data/pinyin.h"
#include "data/text_routines.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The fixed lines: the captions up to "关键字".
constexpr int FixedFieldCount = 22;

bool IsDateColumn(const QString &column)
{
    // These columns go through DateValue instead of being stored as text.
    static const QStringList dates = {
        QStringLiteral("sr"),    QStringLiteral("ctime"),  QStringLiteral("hydq"),
        QStringLiteral("zdysj"), QStringLiteral("zdysj1"), QStringLiteral("zdysj2"),
        QStringLiteral("zdysj3"),
    };
    return dates.contains(column);
}

using Columns = std::vector<std::pair<QString, QVariant>>;

void SetColumn(Columns &columns, const QString &column, const QVariant &value)
{
    // An existing column keeps its position and only takes the new value. Position matters because
    // storeSlice binds values by index, and it reuses a prepared insert while the column list
    // stays the same.
    for (auto &entry : columns) {
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    }
    columns.emplace_back(column, value);
}

QVariant ColumnValue(const Columns &columns, const QString &column)
{
    for (const auto &entry : columns) {
        if (entry.first == column)
            return entry.second;
    }
    // An absent column gives an invalid QVariant, whose toString is empty.
    return {};
}

// The stored value of a date column: NULL for a text that is no date; the day of one written
// with "-" or "/" between its parts.
std::optional<QVariant> DateValue(const QString &value)
{
    // Text that is no date is stored as NULL and logs nothing. Only a date-like text that
    // MemberDateValue refuses gives nullopt, and that is logged as an error.
    if (!IsDateText(value))
        return QVariant();
    QString day = value.left(10);
    // The characters at index 4 and 7 become '-', so a day written as yyyy/MM/dd reaches
    // MemberDateValue as yyyy-MM-dd.
    day[4] = u'-';
    day[7] = u'-';
    QVariant stored;
    if (!MemberDateValue(day, stored))
        return std::nullopt;
    return stored;
}

} // namespace

std::vector<ImportField> MemberImportFields(const QSqlDatabase &database)
{
    std::vector<ImportField> fields;
    // The caption and column arrays are index-aligned, so line n of the result is fixed field n.
    for (int index = 0; index < FixedFieldCount; ++index)
        fields.push_back({CustomerFieldCaptions[index], CustomerFieldColumns[index]});
    QSqlQuery query(database);
    // If the query fails, only the fixed fields are offered.
    if (query.exec(QStringLiteral("select ID, mc from zdy order by ID"))) {
        while (query.next()) {
            const QString column = CustomFieldColumnOfId(query.value(0).toInt());
            // An ID that maps to no column is left out. Later custom lines move up by one, which
            // stays consistent because the wizard's captions and the run's fields both come from
            // this one list.
            if (!column.isEmpty())
                fields.push_back({QStringLiteral("自定义.") + query.value(1).toString(), column});
        }
    }
    return fields;
}

ImportedRow ConvertImportRow(const std::vector<ImportField> &fields,
                             const std::vector<std::optional<int>> &mapping,
                             const ImportSourceRow &source, const ImportTarget &target)
{
    ImportedRow row;
    // There are three outcomes: an unmapped line gives an empty string, a mapped column past the
    // end of the row gives nullopt (an error), and anything else gives the trimmed cell.
    const auto sourceValue = [&](size_t line) -> std::optional<QString> {
        if (line >= mapping.size() || !mapping[line])
            return QString();
        if (*mapping[line] < 0 || *mapping[line] >= source.size())
            return std::nullopt;
        return source[*mapping[line]].trimmed();
    };
    row.name = sourceValue(0).value_or(QString());
    if (row.name.isEmpty())
        return row;
    const QString mobile = sourceValue(1).value_or(QString());
    if (mobile.isEmpty()) {
        row.log.append(QStringLiteral("[%1] 手机号字段为空。").arg(row.name));
        return row;
    }
    // lid, lidtext and jm come from the target and the name, not from the source. xb, sr and sfz
    // start as NULL, so they are always in the insert, even when unmapped.
    Columns columns = {{QStringLiteral("lid"), target.groupId},
                       {QStringLiteral("lidtext"), target.groupName},
                       {QStringLiteral("jm"), PinyinInitials(row.name)},
                       {QStringLiteral("xb"), QVariant()},
                       {QStringLiteral("sr"), QVariant()},
                       {QStringLiteral("sfz"), QVariant()}};
    // Only lines present in both fields and mapping are read. Unmapped lines keep their seeded
    // value or stay out of the insert.
    for (size_t line = 0; line < fields.size() && line < mapping.size(); ++line) {
        if (!mapping[line])
            continue;
        const QString &column = fields[line].column;
        const std::optional<QString> value = sourceValue(line);
        std::optional<QVariant> stored;
        if (!value) {
            stored = std::nullopt;
        } else if (IsDateColumn(column)) {
            stored = DateValue(*value);
        } else if (column == u"xb") {
            // xb keeps only "男" or "女"; any other text becomes NULL without a log line.
            stored = (*value == u"男" || *value == u"女") ? QVariant(*value) : QVariant();
        } else if (column == u"sfz") {
            // An sfz value that IsIdNumberText refuses is stored as NULL, not reported.
            stored = IsIdNumberText(*value) ? QVariant(*value) : QVariant();
        } else {
            stored = *value;
        }
        // A failed field logs its caption and leaves that column out (or at its seeded NULL), but
        // the rest of the row is still stored.
        if (!stored) {
            row.log.append(QStringLiteral("[%1]  %2 导入有错误。").arg(row.name,
                                                                      fields[line].caption));
            continue;
        }
        SetColumn(columns, column, *stored);
    }

    const QString sex = ColumnValue(columns, QStringLiteral("xb")).toString();
    const QString birthday = ColumnValue(columns, QStringLiteral("sr")).toString();
    const QString idNumber = ColumnValue(columns, QStringLiteral("sfz")).toString();
    // Inference runs when xb is empty, or when sr is empty and sfz is not. xb is filled only if
    // ParseIdNumber gives a value. sr is filled only from a valid day with a year of at least 100
    // that MemberDateValue accepts.
    if (sex.isEmpty() || (birthday.isEmpty() && !idNumber.isEmpty())) {
        QString idSex;
        QDate birthDate;
        ParseIdNumber(idNumber, idSex, birthDate);
        if (sex.isEmpty() && !idSex.isEmpty())
            SetColumn(columns, QStringLiteral("xb"), idSex);
        QVariant storedBirthDate;
        if (birthday.isEmpty() && birthDate.isValid() && birthDate.year() >= 100
            && MemberDateValue(birthDate.toString(QStringLiteral("yyyy-MM-dd")),
                               storedBirthDate))
            SetColumn(columns, QStringLiteral("sr"), storedBirthDate);
    }
    // columns is set only here, so every row returned earlier has no columns and is skipped by
    // storeSlice.
    row.columns = std::move(columns);
    return row;
}

int MemberImportWriter::storeSlice(const std::vector<ImportedRow> &rows, QStringList &log)
{
    // Counts only rows whose insert ran, not rows merely converted.
    int stored = 0;
    QSqlQuery insert(m_connection.database());
    QStringList prepared;
    m_connection.beginTransaction();
    for (const ImportedRow &row : rows) {
        if (!row.columns)
            continue;
        QStringList names;
        for (const auto &entry : *row.columns)
            names.append(entry.first);
        // The insert is prepared again only when a row's column names differ from the last
        // prepared ones. Rows with the same mapping share one statement, and a row with an extra
        // column prepares anew.
        if (names != prepared) {
            // Three names give "?,?,?," and chopping the last character leaves "?,?,?".
            const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
            if (!insert.prepare(QStringLiteral("insert into Custom (%1) values (%2)")
                                    .arg(names.join(u','), marks))) {
                log.append(QStringLiteral("[%1] %2")
                               .arg(row.name, DatabaseFailure(QStringLiteral("导入失败"),
                                                              insert.lastError(),
                                                              insert.lastQuery())
                                                  .message()));
                // Clearing prepared makes the next row prepare again, instead of binding to the
                // statement that failed.
                prepared.clear();
                continue;
            }
            prepared = names;
        }
        for (int index = 0; index < names.size(); ++index)
            insert.bindValue(index, (*row.columns)[index].second);
        // A refused row is only logged; the transaction goes on with the next row.
        if (insert.exec())
            ++stored;
        else
            log.append(QStringLiteral("[%1] %2").arg(
                row.name, DatabaseFailure(QStringLiteral("导入失败"), insert.lastError(),
                                          insert.lastQuery())
                              .message()));
    }
    // If the commit fails, a rollback is tried and its own error ignored, then the commit error
    // goes to the caller. A failure in beginTransaction is not caught here.
    try {
        m_connection.commit();
    } catch (const DatabaseError &) {
        try {
            m_connection.rollback();
        } catch (const DatabaseError &) {
        }
        throw;
    }
    return stored;
}

int RunMemberImport(const MemberImportRun &run, TConnection &connection, int first, int last,
                    const std::function<ImportSourceRow(int)> &rowAt,
                    const std::function<bool(int count, const QStringList &log)> &afterSlice)
{
    MemberImportWriter writer(connection);
    int count = 0;
    bool going = true;
    // With first 1, last 1201 and sliceRows 500, the slices are rows 1–500, 501–1000 and
    // 1001–1200, each one converted, then stored.
    for (int next = first; next < last && going;) {
        QStringList log;
        std::vector<ImportedRow> slice;
        for (; next < last && static_cast<int>(slice.size()) < run.sliceRows; ++next) {
            slice.push_back(ConvertImportRow(run.fields, run.mapping, rowAt(next), run.target));
            log.append(slice.back().log);
        }
        try {
            count += writer.storeSlice(slice, log);
        } catch (const DatabaseError &error) {
            log.append(error.message());
            going = false;
        }
        // afterSlice is called before going is tested, so it still gets the log of a slice that
        // failed.
        going = afterSlice(count, log) && going;
    }
    return count;
}

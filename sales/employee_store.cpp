/*
 * Reads and changes the staff table E_Emp_Data. The list and search functions close the given
 * dataset, set a new statement and reopen it. LoadEmployee reads one row by ID, and DeleteEmployee
 * removes one inside a transaction together with its log line.
 */
#include "sales/employee_store.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/dataset.h"
#include "data/logged_row.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

#include <QStringList>

namespace {

const QString EmployeeTable = QStringLiteral("E_Emp_Data");

// The searched columns in the search's order; nationality stands twice, as it always has.
const char *const SearchedColumns[] = {"Emp_Name", "Home",    "ID_Number", "Tel",  "Marr",
                                       "Pol",      "Emp_Sex", "People",    "Dept", "People"};

} // namespace

void ListEmployees(TDataset &list, bool former)
{
    list.close();
    // inorout true marks former staff, and false marks present staff.
    list.setSql(former ? QStringLiteral("SELECT * FROM  E_Emp_Data where  inorout=true")
                       : QStringLiteral("SELECT * FROM  E_Emp_Data where  inorout=false"));
    list.open();
}

void SearchEmployees(TDataset &list, const QString &text)
{
    // The typed text goes through EscapeLike, which pairs with the ESCAPE '\\' clause, and is
    // wrapped in % so it matches anywhere in a column.
    const QString pattern = u'%' + EscapeLike(text) + u'%';
    QStringList terms;
    QVariantList values;
    // Each column gets its own placeholder and copy of the pattern, ten of each, joined with "or";
    // the search does not filter on inorout.
    for (const char *column : SearchedColumns) {
        terms << QStringLiteral("(%1 like ? ESCAPE '\\')").arg(QLatin1String(column));
        values << pattern;
    }
    list.close();
    list.setSql(QStringLiteral("SELECT * FROM  E_Emp_Data where (")
                    + terms.join(QStringLiteral(" or ")) + u')',
                values);
    list.open();
}

std::optional<QSqlRecord> LoadEmployee(TdmSMS &module, int id)
{
    return LoadRowById(module, EmployeeTable, id);
}

void DeleteEmployee(TdmSMS &module, int id, const QString &name)
{
    InTransaction(module.connClient, [&] {
        const QSqlQuery deleted =
            RunStatement(module.connClient.database(),
                         QStringLiteral("DELETE FROM E_Emp_Data WHERE ID = ?"), {id});
        // Any count other than 1 throws inside InTransaction, so the deletion is rolled back and
        // no log line is written.
        if (deleted.numRowsAffected() != 1)
            throw DatabaseError(QStringLiteral("E_Emp_Data 中没有编号为 %1 的记录").arg(id));
        module.WriteOperationLog(QStringLiteral("删除员工信息：") + name.trimmed());
    });
}

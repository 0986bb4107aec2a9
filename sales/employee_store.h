#pragma once

#include <QSqlRecord>
#include <QString>

#include <optional>

class TDataset;
class TdmSMS;

// The staff table (E_Emp_Data) as the staff list and the employee editor use it. The list
// statements go into the shared dataset adoyg and open it.

// Present staff, or former staff when `former`.
void ListEmployees(TDataset &list, bool former);
// Present and former staff whose name, native place, identity number, telephone, marital
// status, political status, sex, nationality or department contains the text as typed.
void SearchEmployees(TDataset &list, const QString &text);

// The employee with that ID; nothing when there is none.
std::optional<QSqlRecord> LoadEmployee(TdmSMS &module, int id);

// Deletes the employee and writes "删除员工信息：" + the trimmed name to the operation log,
// in one transaction on connClient. Throws DatabaseError (rolled back), also when the
// employee is gone.
void DeleteEmployee(TdmSMS &module, int id, const QString &name);

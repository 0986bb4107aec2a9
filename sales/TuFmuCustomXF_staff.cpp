// The employees credited with the sale (yggztemp).
#include "sales/TuFmuCustomXF.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/sql_statement.h"
#include "data/text_routines.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "sales/uyggztempado_NET.h"

#include <QLabel>
#include <QTableView>

#include <algorithm>

namespace {

// The unfiltered query that reopenCredited runs, so the grid over adoygtepm shows every credited
// row again.
const QString CreditedEmployees = QStringLiteral("SELECT * FROM yggztemp");

} // namespace

void TuFmuCustomXF::reopenCredited()
{
    dmSMS->adoygtepm.open(CreditedEmployees);
}

// Returns the grid row of the selected credited employee, or -1 in these cases: the dataset is
// closed or empty, the row is past the record count, or the row has an empty ygmc.
int TuFmuCustomXF::currentCredited() const
{
    TDataset &credited = dmSMS->adoygtepm;
    if (!credited.active() || credited.isEmpty())
        return -1;
    // A grid with no current index reports row -1, and max turns that into 0. With nothing
    // selected in a two-row grid, the first record is taken.
    const int row = std::max(0, bsSkinDBGrid2->currentIndex().row());
    if (row >= credited.recordCount() || credited.text(row, QStringLiteral("ygmc")).isEmpty())
        return -1;
    return row;
}

void TuFmuCustomXF::bsSkinDBGrid3DblClick()
{
    TDataset &staff = dmSMS->adotempyg;
    const int row = bsSkinDBGrid3->currentIndex().row();
    if (!staff.active() || row < 0 || row >= staff.recordCount()
        || staff.text(row, QStringLiteral("Emp_Name")).trimmed().isEmpty())
        return;
    const QString employeeId = staff.text(row, QStringLiteral("ID"));
    try {
        TDataset &credited = dmSMS->adoygtepm;
        // Reopens the dataset filtered to this ygid. A count of exactly one means the employee is
        // already credited, so only another count appends a row.
        credited.open(QStringLiteral("SELECT * FROM yggztemp WHERE ygid = ?"), {employeeId});
        if (credited.recordCount() != 1) {
            // The record is bound to the filtered dataset. It takes the employee's ID, name and
            // rate (xstcl) from the staff row, and the bill number from LabDhao.
            Ttempyggztemp record(credited);
            record.ygid = employeeId;
            record.createtime = vcl::Now();
            record.ygmc = staff.text(row, QStringLiteral("Emp_Name"));
            record.gzl = staff.text(row, QStringLiteral("xstcl"));
            record.djbh = LabDhao->text();
            if (!record.Append())
                vcl::MessageBox(QStringLiteral("增加失败，请重试！！"), vcl::CaptionNotice);
        }
        // Also after a refusal, so the grid never stays on the one employee looked for.
        reopenCredited();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuCustomXF::btnDeleteEmployeeClick()
{
    const int row = currentCredited();
    if (row < 0)
        return;
    try {
        // Deletes by the selected row's ID. The reopen that follows keeps the grid in step with
        // the table.
        dmSMS->ExecSql(QStringLiteral("DELETE FROM yggztemp WHERE ID = ?"),
                       {dmSMS->adoygtepm.value(row, QStringLiteral("ID"))});
        reopenCredited();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TuFmuCustomXF::btnChangeRateClick()
{
    const int row = currentCredited();
    if (row < 0)
        return;
    TDataset &credited = dmSMS->adoygtepm;
    const std::optional<QString> rate = vcl::InputBox(
        QStringLiteral("修改提成"), QStringLiteral("输入新提成率(小数)："),
        credited.text(row, QStringLiteral("gzl")));
    // A cancelled box, empty text or a non-numeric entry returns before any write, leaving gzl as
    // it was.
    if (!rate || rate->isEmpty() || !IsNumber(*rate))
        return;
    // A failed change leaves the rate as it was, silently.
    try {
        // Writes the rate text as typed into gzl of the row with that ID.
        UpdateRow(dmSMS->connClient.database(), QStringLiteral("yggztemp"),
                  credited.value(row, QStringLiteral("ID")).toLongLong(),
                  {{QStringLiteral("gzl"), *rate}});
        reopenCredited();
    } catch (const DatabaseError &) {
    }
}

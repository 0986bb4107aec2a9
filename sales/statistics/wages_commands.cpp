/*
 * Handles the wages page's commands. The period list fills both dates, and the chooser puts an
 * employee id in the employee box. The query opens the commission rows and the per-employee totals
 * into two shared datasets and writes their summary. Export writes the rows grid out after a right
 * check. Database errors are shown, and the grids are bound regardless.
 */
#include "sales/statistics/wages_page.h"

#include "data/database_error.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/employee_list_openers.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/records_grid_columns.h"
#include "sales/statistics/statistics_rights.h"
#include "sales/statistics/wages_queries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

void TWagesPage::bsSkinComboBox13Click()
{
    SetPeriodDates(*bsSkinComboBox13, *bsSkinDateEdit14, *bsSkinDateEdit13);
}

void TWagesPage::chooseEmployeeClick()
{
    QWidget &owner = *window();
    // The chooser is placed at the employee box's lower-left corner in screen coordinates; a
    // cancelled choice leaves the box as it was.
    const std::optional<int> employee =
        ChooseEmployee(owner, bsSkinEdit12->mapToGlobal(QPoint(0, bsSkinEdit12->height())));
    if (employee)
        bsSkinEdit12->setText(QString::number(*employee));
}

void TWagesPage::bsSkinButton140Click()
{
    if (!dmSMS)
        return;
    try {
        const CommissionSummary summary = OpenCommission(
            dmSMS->adoygxflog, dmSMS->adoygxflog1,
            {bsSkinDateEdit14->date(), bsSkinDateEdit13->date(), bsSkinEdit12->text(),
             withoutUnpaidBox->isChecked()});
        Label74->setText(CommissionSummaryText(summary));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // Both grids are bound after an error too, showing what the datasets then hold.
    ShowDatasetInGrid(bsSkinDBGrid21, dmSMS->adoygxflog, CommissionColumns());
    ShowDatasetInGrid(bsSkinDBGrid26, dmSMS->adoygxflog1, CommissionTotalColumns());
}

void TWagesPage::exportWagesClick()
{
    if (!MayShowStatistics(Right::ConsumptionStatistics,
                           QStringLiteral("您没有权限导出工资统计，请联系管理。")))
        return;
    ExportGridWithLog(bsSkinDBGrid21, QStringLiteral("员工工资统计"),
                      QStringLiteral("员工工资统计。"));
}

void TWagesPage::showOldestRows()
{
    if (!dmSMS)
        return;
    try {
        OpenOldestCommission(dmSMS->adoygxflog);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    ShowDatasetInGrid(bsSkinDBGrid21, dmSMS->adoygxflog, CommissionColumns());
}

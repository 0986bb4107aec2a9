// The staff list's commands and its picker mode.
#include "sales/Tfyggl.h"

#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "platform/excel/grid_export.h"
#include "platform/vcl/dialogs.h"
#include "sales/TFE_Emp_Data.h"
#include "sales/employee_store.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

// Returns false without running the step when there is no dmSMS. A DatabaseError thrown by the
// step is shown and also gives false. Callers refresh the count only on true, so after a failure
// the label keeps its old number.
template <typename Step>
bool Tfyggl::runOnList(Step step)
{
    if (!dmSMS)
        return false;
    try {
        step(dmSMS->adoyg);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return false;
    }
    return true;
}

void Tfyggl::FormCreate()
{
    // On opening, only staff in post are listed (false). The count label is written only when that
    // listing succeeded.
    if (runOnList([](TDataset &list) { ListEmployees(list, false); }))
        showCount();
}

void Tfyggl::showCount()
{
    // The count is read from adoyg after the step has run, so 12 rows read as "共 12 人". Every
    // caller reaches this only after runOnList returned true, which needs dmSMS.
    Label22->setText(QStringLiteral("共 %1 人").arg(dmSMS->adoyg.recordCount()));
}

int Tfyggl::currentRow() const
{
    const QModelIndex current = bsSkinDBGrid3->currentIndex();
    // With no current index, for example before any click, row 0 is used, so commands act on the
    // first row.
    return current.isValid() ? current.row() : 0;
}

std::optional<int> Tfyggl::currentEmployeeId() const
{
    // With no module, a closed dataset or an empty list there is nothing to read, so nothing is
    // returned instead of row 0.
    if (!dmSMS || !dmSMS->adoyg.active() || dmSMS->adoyg.isEmpty())
        return std::nullopt;
    const QVariant id = dmSMS->adoyg.value(currentRow(), QStringLiteral("ID"));
    // A row whose ID is null also gives nothing, so edit and delete do nothing on it.
    if (id.isNull())
        return std::nullopt;
    return id.toInt();
}

void Tfyggl::usePickerMode()
{
    // m_picking makes a double click confirm the choice instead of opening the editor.
    m_picking = true;
    bsSkinPanel52->hide();
    bsSkinPanel4->show();
    bsSkinButton4->setDefault(true);
}

void Tfyggl::bsSkinXFormButton21Click()
{
    const QString text = edtSearcClientValue->text();
    if (runOnList([&text](TDataset &list) { SearchEmployees(list, text); }))
        showCount();
}

void Tfyggl::edt_inoroutClick()
{
    // The box's state after the click chooses whether former staff are listed. The list is
    // reloaded without the search text.
    const bool former = edt_inorout->isChecked();
    if (runOnList([former](TDataset &list) { ListEmployees(list, former); }))
        showCount();
}

void Tfyggl::bsSkinButton17Click()
{
    // The log line is written only when the export reported success and a data module exists.
    if (ExportGridToExcel(bsSkinDBGrid3, QStringLiteral("员工信息导出")) && dmSMS)
        dmSMS->WriteOperationLog(QStringLiteral("导出员工信息。"));
}

void Tfyggl::bsSkinButton1Click()
{
    // The editor belongs to the unique_ptr and is destroyed once the modal call returns.
    const auto editor = std::make_unique<TFE_Emp_Data>(this);
    vcl::ShowModal(editor.get());
}

void Tfyggl::bsSkinButton2Click()
{
    const std::optional<int> id = currentEmployeeId();
    if (!id)
        return;
    const auto editor = std::make_unique<TFE_Emp_Data>(this);
    editor->prepareChange(*id);
    vcl::ShowModal(editor.get());
}

void Tfyggl::bsSkinXFormButton1Click()
{
    const std::optional<int> id = currentEmployeeId();
    // Deleting is refused when more than one row is selected, since only the current row's ID and
    // name are used.
    if (!id || bsSkinDBGrid3->selectionModel()->selectedRows().size() > 1)
        return;
    const QString name =
        dmSMS->adoyg.value(currentRow(), QStringLiteral("Emp_Name")).toString();
    if (!vcl::Confirm(QStringLiteral("确定要删除员工 ") + name + QStringLiteral(" 吗？")))
        return;
    // Deleting and reopening adoyg run as one step, so a DatabaseError from either is shown
    // through runOnList.
    runOnList([&](TDataset &list) {
        DeleteEmployee(*dmSMS, *id, name);
        list.open();
    });
}

void Tfyggl::bsSkinButton4Click()
{
    done(QDialog::Accepted);
}

void Tfyggl::bsSkinButton3Click()
{
    done(QDialog::Rejected);
}

void Tfyggl::bsSkinDBGrid3DblClick()
{
    // A double click confirms in picker mode and otherwise edits the current employee.
    if (m_picking)
        bsSkinButton4Click();
    else
        bsSkinButton2Click();
}

/*
 * Checks the main window's staff command against operator right 37. With the right cleared, the
 * click shows a message and opens no dialog. With the right set, the list dialog opens, and its
 * add button opens the employee editor. The list handler queues the editor's handler before it
 * clicks, so both modals are answered in turn. SetUp logs into the test account with an operator
 * and balances, then attaches the employees area.
 */
#include "app/TFmMain.h"
#include "core/account_state.h"
#include "data/sql_statement.h"
#include "sales/TFE_Emp_Data.h"
#include "sales/Tfyggl.h"
#include "sales/employees_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The main window with the staff list attached, over an open account v100.
class EmployeesWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        LogInToTestAccount([] {
            Session.SmsPassword = QStringLiteral("secret");
            Session.CurrentOperator = QStringLiteral("店长");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
        });
        // Each test runs in a process of its own, so the extension is added once.
        AttachEmployeesArea();
    }
};

TEST_F(EmployeesWindowTest, StaffCommandNeedsItsRightThenAddsAnEmployeeThroughTheList)
{
    // One employee already present gives the list's "共 1 人" and the first row count of 1.
    InsertRow(m_module->connClient.database(), QStringLiteral("E_Emp_Data"),
              {{QStringLiteral("Emp_Name"), QStringLiteral("李四")},
               {QStringLiteral("inorout"), 0}});
    TFmMain window;
    window.FormCreate();
    window.resize(1000, 640);
    window.show();
    ASSERT_TRUE(Session.SessionStarted);
    ASSERT_TRUE(window.bsSkinButton138->isEnabled());

    Session.OperatorRights[37] = false;
    // A click without the right ends at the message, and modalCount stays 0.
    QueuedClick(window.bsSkinButton138);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限进行员工管理，请联系管理员。"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    Session.OperatorRights[37] = true;
    int listed = -1;
    int afterAdd = -1;
    // The outer handler answers the list dialog; it rejects the dialog after reading the row
    // counts before and after the add.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *list = qobject_cast<Tfyggl *>(dialog);
        EXPECT_NE(list, nullptr);
        if (!list)
            return int(QDialog::Rejected);
        EXPECT_EQ(list->parentWidget(), &window);
        list->show();
        listed = list->bsSkinDBGrid3->model()->rowCount();
        EXPECT_EQ(list->Label22->text(), QStringLiteral("共 1 人"));
        // Queued before the add click so that the editor's modal finds a handler; this makes two
        // modals in total.
        m_dialogs.queueModal([&](QDialog *editorDialog) {
            auto *editor = qobject_cast<TFE_Emp_Data *>(editorDialog);
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            editor->edt_Emp_Name->setText(QStringLiteral("张三"));
            editor->edt_Bas_Wage->setText(QStringLiteral("3000"));
            QueuedClick(editor->bsSkinButton1);
            // The editor's result comes from its own save button, which also shows the
            // save-success message checked below.
            return editor->result();
        });
        QueuedClick(list->bsSkinButton1);
        afterAdd = list->bsSkinDBGrid3->model()->rowCount();
        list->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_list_from_main.png"));
        return int(QDialog::Rejected);
    });
    QueuedClick(window.bsSkinButton138);
    EXPECT_EQ(m_dialogs.modalCount(), 2);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(afterAdd, 2);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("员工资料保存成功。")));
    // The wage typed as 3000 is stored as 30000000, that is 10000 times the typed value.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Bas_Wage FROM E_Emp_Data WHERE Emp_Name = ?"),
                     {QStringLiteral("张三")}),
              30000000);
}

} // namespace

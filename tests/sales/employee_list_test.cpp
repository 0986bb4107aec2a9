/*
 * Tests the staff list dialog Tfyggl: which employees it shows with its former-staff box ticked or
 * not, its search box, deleting one selected employee with a question and a log line, and opening
 * the editor on a double-click. It also covers its picker form through ChooseEmployee and export
 * of the grid to an xlsx workbook. The list shows the rows of dmSMS->adoyg, so the helpers read
 * names and counts straight from that dataset, while the database is checked through the fixture's
 * queries. Modal dialogs and message boxes go through m_dialogs, whose queued handlers and answers
 * stand in for the user.
 */
#include "data/schema/field_text.h"
#include "platform/excel/workbook_reader.h"
#include "sales/TFE_Emp_Data.h"
#include "sales/Tfyggl.h"
#include "sales/employee_list_openers.h"
#include "tests/sales/employees_fixture.h"
#include "tests/support/xlsx_contents.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

class EmployeeListTest : public EmployeesFixture {
protected:
    // The names the list shows, in its order.
    static QStringList shownNames()
    {
        QStringList names;
        for (int row = 0; row < dmSMS->adoyg.recordCount(); ++row)
            names << dmSMS->adoyg.value(row, QStringLiteral("Emp_Name")).toString();
        // Sorted, so comparisons do not depend on the dataset's row order.
        names.sort();
        return names;
    }
    static QStringList titles(const QTableView *grid)
    {
        QStringList shown;
        const QHeaderView *header = grid->horizontalHeader();
        // Walks the header in visual order and maps each position to its logical column, so the
        // titles come out as shown on screen, hidden ones left out.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column))
                shown << grid->model()->headerData(column, Qt::Horizontal).toString();
        }
        return shown;
    }
    void search(Tfyggl &list, const QString &text)
    {
        list.edtSearcClientValue->setText(text);
        // bsSkinXFormButton21 runs the search on the text in the box.
        click(list.bsSkinXFormButton21);
    }
    void selectRows(Tfyggl &list, std::initializer_list<int> rows)
    {
        QAbstractItemModel *model = list.bsSkinDBGrid3->model();
        QItemSelectionModel *selection = list.bsSkinDBGrid3->selectionModel();
        // The current index moves to the first given row without selecting it; that current row is
        // what currentEmployeeId reports, and the selection then holds exactly the given rows.
        selection->setCurrentIndex(model->index(*rows.begin(), 2), QItemSelectionModel::NoUpdate);
        selection->clearSelection();
        for (int row : rows)
            selection->select(model->index(row, 2),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(EmployeeListTest, ListsStaffInPostAndFormerStaffOnRequest)
{
    addEmployee(QStringLiteral("张三"), {{QStringLiteral("Tel"), QStringLiteral("13800138000")},
                                        {QStringLiteral("BirthDay"),
                                         QStringLiteral("1990-05-06 00:00:00")}});
    addEmployee(QStringLiteral("李四"));
    // The third argument adds a former employee, hidden until the former-staff box is ticked.
    addEmployee(QStringLiteral("王五"), {}, true);
    Tfyggl list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("员工管理"));
    // Label22 counts the shown rows.
    EXPECT_EQ(list.Label22->text(), QStringLiteral("共 2 人"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_FALSE(list.edt_inorout->isChecked());
    // In the plain list bsSkinPanel52 shows and bsSkinPanel4 is hidden; the picker test expects
    // the reverse.
    EXPECT_TRUE(list.bsSkinPanel52->isVisible());
    EXPECT_FALSE(list.bsSkinPanel4->isVisible());
    EXPECT_EQ(list.bsSkinDBGrid3->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(titles(list.bsSkinDBGrid3),
              (QStringList{"姓名", "性别", "出生日期", "籍贯", "身份证", "手机号", "婚姻状况",
                           "政治面貌", "民族", "部门", "职务", "是否离职"}));
    list.resize(1000, 300);
    list.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_list.png"));

    // Ticking the box shows only former staff; unticking it brings back the two in post.
    click(list.edt_inorout);
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("王五")});
    EXPECT_EQ(list.Label22->text(), QStringLiteral("共 1 人"));
    list.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_list_former.png"));
    click(list.edt_inorout);
    EXPECT_EQ(list.Label22->text(), QStringLiteral("共 2 人"));
}

TEST_F(EmployeeListTest, SearchFindsTheTextInItsColumnsAmongAllStaffAsTyped)
{
    const QStringList searched = {"Home", "ID_Number", "Tel",  "Marr",
                                  "Pol",  "Emp_Sex",   "People", "Dept"};
    // Each searched column gets one employee whose value there holds 张 while its name does not, so
    // finding it shows that column is searched.
    for (const QString &column : searched)
        addEmployee("在" + column, {{column, "小张" + column}});
    addEmployee(QStringLiteral("张名"));
    addEmployee(QStringLiteral("张离职"), {}, true);
    // 张 appears only in Job, which is not searched, so this employee must not be found.
    addEmployee(QStringLiteral("只在职务"), {{QStringLiteral("Job"), QStringLiteral("张组长")}});
    addEmployee(QStringLiteral("O'Brien"));
    addEmployee(QStringLiteral("100%纯"));
    addEmployee(QStringLiteral("1000纯"));
    addEmployee(QStringLiteral("a_b"));
    addEmployee(QStringLiteral("axb"));
    Tfyggl list;
    list.show();

    search(list, QStringLiteral("张"));
    // Expected are the two names with 张 and the eight column employees, 10 in all, the former one
    // included although the box is unticked.
    QStringList expected = {QStringLiteral("张名"), QStringLiteral("张离职")};
    for (const QString &column : searched)
        expected << "在" + column;
    expected.sort();
    EXPECT_EQ(shownNames(), expected);
    EXPECT_EQ(list.Label22->text(), QStringLiteral("共 %1 人").arg(expected.size()));

    // A quote finds only the name holding it, and % matches only a literal percent sign, so 1000纯
    // is not found.
    for (const auto &[text, found] : {std::pair{"'", "O'Brien"}, std::pair{"%", "100%纯"}}) {
        search(list, QString::fromUtf8(text));
        EXPECT_EQ(shownNames(), QStringList{QString::fromUtf8(found)}) << text;
    }
    // _ is literal too: a_ finds a_b but not axb.
    search(list, QStringLiteral("a_"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("a_b")});
    search(list, QString());
    // An empty search shows everyone: 8 column employees and 8 others, 16 in all, former staff
    // included.
    EXPECT_EQ(dmSMS->adoyg.recordCount(), 16);
}

TEST_F(EmployeeListTest, DeleteAsksForOneRowAndLogsItInTheSameStep)
{
    addEmployee(QStringLiteral("李四"));
    // The name is stored with spaces around it; the question shows it as stored, the log line
    // trimmed.
    const int id = addEmployee(QStringLiteral("  王五 "));
    Tfyggl list;
    list.show();
    const QString logLine = QStringLiteral("删除员工信息：王五");

    // With two rows selected the delete asks nothing and deletes nothing.
    selectRows(list, {0, 1});
    click(list.bsSkinXFormButton1);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(employeeCount(), 2);

    selectRows(list, {1});
    ASSERT_EQ(list.currentEmployeeId(), id);
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(list.bsSkinXFormButton1);
    // The stored name, with its two leading spaces and one trailing space, sits between single
    // spaces in the question.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除员工   王五  吗？"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("询问"));
    EXPECT_EQ(m_dialogs.shown().last().buttons, vcl::Buttons::YesNo);
    EXPECT_EQ(employeeCount(), 2);
    EXPECT_EQ(logCount(logLine), 0);

    // Yes removes the row and writes the log line in the same step, leaving no transaction open.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(list.bsSkinXFormButton1);
    EXPECT_EQ(employeeCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM E_Emp_Data WHERE ID = ?"), {id}), 0);
    EXPECT_EQ(logCount(logLine), 1);
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("李四")});
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

TEST_F(EmployeeListTest, ChangeOpensTheEditorOnTheEmployeeDoubleClicked)
{
    addEmployee(QStringLiteral("李四"));
    const int id =
        addEmployee(QStringLiteral("王五"), {{QStringLiteral("Dept"), QStringLiteral("收银")}});
    Tfyggl list;
    list.show();
    int opened = 0;
    // Stands in for the modal editor: it checks that the editor was prepared for id and shows its
    // Dept, edits Dept, writes it with the change button and returns the editor's own result.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *editor = qobject_cast<TFE_Emp_Data *>(dialog);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        ++opened;
        EXPECT_EQ(editor->employeeId(), id);
        EXPECT_EQ(editor->edt_Dept->text(), QStringLiteral("收银"));
        editor->show();
        editor->edt_Dept->setText(QStringLiteral("仓库"));
        click(editor->bsSkinButton3);
        return editor->result();
    });
    // Double-clicking row 1 opens the editor for that row's employee.
    doubleClickRow(list.bsSkinDBGrid3, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(QString(text(QStringLiteral("SELECT Dept FROM E_Emp_Data WHERE ID = ?"), {id})),
              QStringLiteral("仓库"));

    // An empty list opens nothing.
    click(list.edt_inorout);
    click(list.bsSkinButton2);
    // The modal count is still the one from the double-click, so bsSkinButton2 on the empty list
    // opened nothing.
    EXPECT_EQ(m_dialogs.modalCount(), 1);
}

TEST_F(EmployeeListTest, PickerReturnsTheDoubleClickedEmployeeAndNothingOnEscape)
{
    addEmployee(QStringLiteral("李四"));
    const int id = addEmployee(QStringLiteral("王五"));
    // A former employee, which the picker does not offer, so it shows two rows.
    addEmployee(QStringLiteral("离职者"), {}, true);
    QWidget window;
    window.resize(800, 600);
    // ChooseEmployee opens the list modally with the window as parent at the given point, in
    // picker form with its own panel and bsSkinButton4 as default.
    const auto pickSecond = [&](QDialog *dialog) {
        auto *list = qobject_cast<Tfyggl *>(dialog);
        EXPECT_NE(list, nullptr);
        if (!list)
            return int(QDialog::Rejected);
        EXPECT_EQ(list->parentWidget(), &window);
        EXPECT_EQ(list->geometry(), QRect(40, 50, 436, 333));
        list->show();
        EXPECT_FALSE(list->bsSkinPanel52->isVisible());
        EXPECT_TRUE(list->bsSkinPanel4->isVisible());
        EXPECT_TRUE(list->bsSkinButton4->isDefault());
        EXPECT_EQ(dmSMS->adoyg.recordCount(), 2);
        list->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_picker.png"));
        // A double-click picks row 1 and closes the picker, so ChooseEmployee returns that row's
        // id.
        doubleClickRow(list->bsSkinDBGrid3, 1);
        return list->result();
    };
    m_dialogs.queueModal(pickSecond);
    EXPECT_EQ(ChooseEmployee(window, QPoint(40, 50)), id);

    // Escape in the grid closes the picker without a choice, and ChooseEmployee returns no id.
    m_dialogs.queueModal([&](QDialog *dialog) {
        dialog->show();
        auto *list = qobject_cast<Tfyggl *>(dialog);
        list->bsSkinDBGrid3->setFocus();
        key(list->bsSkinDBGrid3, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        return dialog->result();
    });
    EXPECT_EQ(ChooseEmployee(window, QPoint(40, 50)), std::nullopt);
}

TEST_F(EmployeeListTest, ExportWritesTheGridWithItsGapsAndLogsUnlessTheListIsEmpty)
{
    // The spaces around the name and the phone are trimmed in the worksheet.
    addEmployee(QStringLiteral("  王五  "),
                {{QStringLiteral("Emp_Sex"), QStringLiteral("男")},
                 {QStringLiteral("Tel"), QStringLiteral(" 13800138000 ")}});
    addEmployee(QStringLiteral("李四"), {{QStringLiteral("Emp_Sex"), QStringLiteral("女")}});
    addEmployee(QStringLiteral("张三"), {{QStringLiteral("Job"), QStringLiteral("组长")}});
    Tfyggl list;
    list.show();
    const QString logLine = QStringLiteral("导出员工信息。");
    // "性别", the grid's second column, hidden: its worksheet column B stays empty.
    const int sex = list.bsSkinDBGrid3->horizontalHeader()->logicalIndex(1);
    list.bsSkinDBGrid3->setColumnHidden(sex, true);

    const QString path = homePath(QStringLiteral("staff"));
    // The chosen path has no extension; the workbook is written there with .xlsx added.
    m_dialogs.queueFileName(path);
    click(list.bsSkinButton17);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
    EXPECT_EQ(logCount(logLine), 1);

    QString error;
    const std::unique_ptr<excel::WorkbookReader> workbook =
        excel::OpenWorkbook(path + QStringLiteral(".xlsx"), &error);
    ASSERT_TRUE(workbook) << error.toStdString();
    EXPECT_EQ(workbook->sheetNames(), QStringList{QStringLiteral("员工信息导出")});
    const std::optional<excel::SheetCells> sheet = workbook->readSheet(0, &error);
    ASSERT_TRUE(sheet);
    // One title row and one row per listed employee.
    ASSERT_EQ(sheet->rowCount(), 4);
    const QStringList expectedTitles = {"姓名", "",     "出生日期", "籍贯", "身份证", "手机号",
                                        "婚姻状况", "政治面貌", "民族", "部门", "职务", "是否离职"};
    // The hidden column keeps its place with an empty title, so the later titles stay in their own
    // columns up to L.
    for (int column = 0; column < expectedTitles.size(); ++column)
        EXPECT_EQ(sheet->text(0, column), expectedTitles[column]) << column;
    QStringList names;
    int wang = -1;
    for (int row = 1; row < 4; ++row) {
        names << sheet->text(row, 0);
        if (names.last() == QStringLiteral("王五"))
            wang = row;
        EXPECT_TRUE(sheet->text(row, 1).isEmpty()) << row;
        // Every row's last column shows the no text of the yes/no field, as all three are in post.
        EXPECT_EQ(sheet->text(row, 11), FieldText(ColumnKind::YesNo, 0)) << row;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"张三", "李四", "王五"}));
    ASSERT_GT(wang, 0);
    EXPECT_EQ(sheet->text(wang, 5), QStringLiteral("13800138000"));
    const std::optional<XlsxContents> contents = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(contents);
    // Title cells are bold, from A1 to L1.
    EXPECT_TRUE(contents->cellStyle(QStringLiteral("A1")).bold);
    EXPECT_TRUE(contents->cellStyle(QStringLiteral("L1")).bold);

    // A cancelled file dialog still logs; an empty list ends the command with its message.
    click(list.bsSkinButton17);
    // No file name was queued, so the dialog was cancelled, yet the log count still rose to 2.
    EXPECT_EQ(logCount(logLine), 2);
    // With former staff shown the list is empty, so export stops with a warning and logs nothing.
    click(list.edt_inorout);
    click(list.bsSkinButton17);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据为空不能进行保存"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("警告"));
    EXPECT_EQ(logCount(logLine), 2);
}

} // namespace

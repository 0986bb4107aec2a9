/*
 * Exercises the employee editor TFE_Emp_Data: adding a row with every field and a photo, reopening
 * a row for a change through prepareChange, how empty dates and wages are stored, which input is
 * refused, and which photo paths may be read. EditorFields reaches each control by its column
 * name. That lets one table of typed and stored values, EveryField, drive both filling the form
 * and checking the row in E_Emp_Data. SetUp fixes the clock, which also fixes the photo file
 * names, and opens the module's adoyg dataset as the staff list leaves it. bsSkinButton1 saves a
 * new row; bsSkinButton3 writes the employee the editor was opened for.
 */
#include "data/schema/field_text.h"
#include "platform/vcl/optional_date_edit.h"
#include "sales/TFE_Emp_Data.h"
#include "tests/sales/employees_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>

namespace {

// Every field of the editor by its column, set and read whatever its kind of control.
class EditorFields {
public:
    explicit EditorFields(TFE_Emp_Data &editor) : m_editor(editor) {}

    // Controls are named edt_ plus the column, except for xstcl, whose control is bsSkinEdit1;
    // findChild gives null when no control has the name.
    QWidget *field(const QString &column) const
    {
        const QString name =
            column == QLatin1String("xstcl") ? QStringLiteral("bsSkinEdit1") : "edt_" + column;
        return m_editor.findChild<QWidget *>(name);
    }
    void set(const QString &column, const QString &text) const
    {
        QWidget *widget = field(column);
        // OptionalDateEdit is tried first so a date control takes ISO date text; a name with no
        // control is skipped, since every cast of null fails.
        if (auto *date = qobject_cast<OptionalDateEdit *>(widget))
            date->setOptionalDate(QDate::fromString(text, Qt::ISODate));
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            box->setEditText(text);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            memo->setPlainText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(text);
    }
    QString get(const QString &column) const
    {
        QWidget *widget = field(column);
        if (auto *date = qobject_cast<OptionalDateEdit *>(widget))
            return date->optionalDate().toString(Qt::ISODate);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            return box->currentText();
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            return memo->toPlainText();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text();
        // A column with no matching control reads as this marker, so a renamed control fails the
        // comparison instead of matching an empty expected value such as Pol's.
        return QStringLiteral("<no field>");
    }

private:
    // Held by reference, so an EditorFields must not outlive the editor it reads.
    TFE_Emp_Data &m_editor;
};

// Every column but the key, the photo and the in-post flag, with a value of its kind as
// typed and as stored.
struct ColumnValue {
    const char *column;
    // What goes into the control, and what a change editor must show again after a round trip.
    QString typed;
    // The column's text as read back from the database.
    QString stored;
};

// Dates are stored with a midnight time added, and the wage is stored as 3500.5 × 10000 =
// 35005000.
const QList<ColumnValue> EveryField = {
    {"Emp_Code", "E-007", "E-007"},          {"Emp_Name", "张三", "张三"},
    {"Emp_Sex", "女", "女"},                 {"BirthDay", "1990-05-06", "1990-05-06 00:00:00"},
    {"ID_Number", "110101199005060011", "110101199005060011"},
    {"Marr", "保密", "保密"},                {"People", "苗族", "苗族"},
    {"Home", "湖南", "湖南"},                {"Pol", "团员", "团员"},
    {"E_Mail", "z@shop.cn", "z@shop.cn"},    {"Tel", "13800138000", "13800138000"},
    {"Addr", "长沙路 1 号", "长沙路 1 号"},  {"Dept", "收银", "收银"},
    {"Job", "组长", "组长"},                 {"Place", "助理", "助理"},
    {"Bas_Wage", "3500.5", "35005000"},      {"Emp_Type", "合同工", "合同工"},
    {"Edu", "大专", "大专"},                 {"Spec", "会计", "会计"},
    {"Schools", "商学院", "商学院"},         {"In_Date", "2020-01-02", "2020-01-02 00:00:00"},
    {"Normal_Date", "2020-04-02", "2020-04-02 00:00:00"},
    {"Out_Date", "2026-01-31", "2026-01-31 00:00:00"},
    {"howtocome", "熟人介绍", "熟人介绍"},   {"ztext", "简历\n第二行", "简历\n第二行"},
    {"zMemo", "经历", "经历"},               {"Other", "备注", "备注"},
    {"AwokeDate", "2020-01-03", "2020-01-03 00:00:00"},
    {"AwokeMonth", "2023-01-02", "2023-01-02 00:00:00"},
    {"bank_number", "6222000011112222", "6222000011112222"},
    {"bank", "工商银行", "工商银行"},        {"xstcl", "0.05", "0.05"},
};

// The date columns, which start empty in a new editor and are stored as NULL when left empty.
const char *const DateColumns[] = {"BirthDay", "In_Date",   "Normal_Date",
                                   "Out_Date", "AwokeDate", "AwokeMonth"};

class EmployeeEditorTest : public EmployeesFixture {
protected:
    void SetUp() override
    {
        EmployeesFixture::SetUp();
        m_clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        // As the staff list leaves it.
        m_module->adoyg.open(QStringLiteral("SELECT * FROM  E_Emp_Data where  inorout=false"));
    }

    QSqlRecord row(int id)
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(),
                                       QStringLiteral("SELECT * FROM E_Emp_Data WHERE ID = ?"),
                                       {id});
        // Expects the row to exist; the whole record is returned so any column can be checked by
        // name.
        EXPECT_TRUE(query.next());
        return query.record();
    }
    int lastId()
    {
        // The newest row is taken to be the one with the largest ID.
        return static_cast<int>(scalar(QStringLiteral("SELECT MAX(ID) FROM E_Emp_Data")));
    }

    QStringList photoFiles() const
    {
        // Sorted by name, so two photos saved in one second come in a fixed order: '-' sorts
        // before '.', which puts the -2 file first.
        return QDir(homePath(QStringLiteral("photo"))).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(EmployeeEditorTest, AddsEveryFieldAndAPhotoAndReadsThemBackWhole)
{
    TFE_Emp_Data editor;
    editor.show();
    EditorFields fields(editor);
    // Offers, defaults and the hidden change button of an editor for adding.
    EXPECT_FALSE(editor.bsSkinButton3->isVisible());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("员工管理"));
    // Defaults a new editor shows: a preset sex, marriage and nationality, empty Pol and Emp_Type,
    // and 0.01 for xstcl.
    for (const auto &[column, expected] :
         {std::pair{"Emp_Sex", "男"}, std::pair{"Marr", "已婚"}, std::pair{"People", "汉族"},
          std::pair{"Pol", ""}, std::pair{"Emp_Type", ""}, std::pair{"xstcl", "0.01"}})
        EXPECT_EQ(fields.get(QString::fromLatin1(column)), QString::fromUtf8(expected)) << column;
    EXPECT_EQ(editor.edt_Edu->count(), 9);
    EXPECT_TRUE(editor.edt_Pol->isEditable());
    for (const char *column : DateColumns)
        EXPECT_TRUE(fields.get(QString::fromLatin1(column)).isEmpty()) << column;
    EXPECT_EQ(editor.memoTabs->tabText(2), QStringLiteral("其他备注"));

    // Every column gets its typed value through whatever kind of control holds it.
    for (const ColumnValue &value : EveryField)
        fields.set(QString::fromLatin1(value.column), value.typed);
    // The next file dialog returns a freshly written picture; double-clicking the image opens that
    // dialog and copies the file into the photo folder under the clock's name.
    m_dialogs.queueFileName(writePicture(QStringLiteral("face.png")));
    doubleClick(editor.Image1);
    EXPECT_EQ(editor.edt_Photo->text(), QStringLiteral("photo\\20260304050607.png"));
    EXPECT_FALSE(editor.Image1->pixmap().isNull());
    // Ticked on add, still stored as in post.
    editor.edt_inorout->setChecked(true);
    editor.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_editor_add.png"));
    click(editor.bsSkinButton1);

    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("员工资料保存成功。"));
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_FALSE(editor.isVisible());
    ASSERT_EQ(employeeCount(), 1);
    const int id = lastId();
    const QSqlRecord stored = row(id);
    // Each column reads back in its stored form, for instance In_Date with a midnight time and
    // Bas_Wage in units.
    for (const ColumnValue &value : EveryField)
        EXPECT_EQ(stored.value(QString::fromLatin1(value.column)).toString(), value.stored)
            << value.column;
    EXPECT_FALSE(StoredYesNo(stored.value(QStringLiteral("inorout"))));
    EXPECT_EQ(stored.value(QStringLiteral("Photo")).toString(),
              QStringLiteral("photo\\20260304050607.png"));
    // Exactly one file was copied into photo, named from the clock.
    EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("20260304050607.png")});
    // The list's dataset was reopened with its own statement and shows the new row.
    EXPECT_EQ(m_module->adoyg.recordCount(), 1);

    TFE_Emp_Data change;
    // prepareChange loads the row by id into a second editor, which shows the change button and
    // fills the controls.
    change.prepareChange(id);
    change.show();
    EditorFields shown(change);
    EXPECT_TRUE(change.bsSkinButton3->isVisible());
    // Round trip: every stored value shows again exactly as typed, so dates lose their time and
    // 35005000 shows as 3500.5.
    for (const ColumnValue &value : EveryField)
        EXPECT_EQ(shown.get(QString::fromLatin1(value.column)), value.typed) << value.column;
    // The in-post flag was stored as false, so it shows unticked.
    EXPECT_FALSE(change.edt_inorout->isChecked());
    EXPECT_FALSE(change.Image1->pixmap().isNull());
    change.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/employee_editor_change.png"));
}

TEST_F(EmployeeEditorTest, EmptyDatesStayEmptyOnAddAndKeepTheStoredOnesOnChange)
{
    TFE_Emp_Data editor;
    editor.show();
    // Only the name is given; every other control keeps its default.
    editor.edt_Emp_Name->setText(QStringLiteral("李四"));
    click(editor.bsSkinButton1);
    ASSERT_EQ(employeeCount(), 1);
    const QSqlRecord added = row(lastId());
    // Empty dates are stored as NULL rather than as some fixed date.
    for (const char *column : DateColumns)
        EXPECT_TRUE(added.value(QString::fromLatin1(column)).isNull()) << column;
    // An empty wage is taken as 0.
    EXPECT_EQ(added.value(QStringLiteral("Bas_Wage")).toLongLong(), 0);

    // other must keep its NULL Job, showing that the change touched one row only.
    const int other = addEmployee(QStringLiteral("王五"));
    // 40000000 units is 4000 whole, which is what the wage box shows.
    const int id = addEmployee(QStringLiteral("赵六"),
                               {{QStringLiteral("BirthDay"), QStringLiteral("1990-05-06 00:00:00")},
                                {QStringLiteral("Out_Date"), QStringLiteral("2026-01-31 00:00:00")},
                                {QStringLiteral("Bas_Wage"), 40000000}});
    TFE_Emp_Data change;
    change.prepareChange(id);
    change.show();
    EXPECT_EQ(change.edt_BirthDay->optionalDate(), QDate(1990, 5, 6));
    EXPECT_TRUE(change.edt_In_Date->isEmpty());
    EXPECT_EQ(change.edt_Bas_Wage->text(), QStringLiteral("4000"));
    change.edt_Out_Date->setFocus();
    // Delete in the focused date control empties it; on a change the emptied date still leaves the
    // stored Out_Date as it was.
    key(change.edt_Out_Date, Qt::Key_Delete);
    EXPECT_TRUE(change.edt_Out_Date->isEmpty());
    change.edt_Job->setText(QStringLiteral("店员"));
    // Ticked on a change and stored as ticked, unlike on an add.
    change.edt_inorout->setChecked(true);
    // "修改" writes the employee it was opened for, whatever the list shows first.
    m_module->adoyg.open(QStringLiteral("SELECT * FROM E_Emp_Data ORDER BY ID"));
    click(change.bsSkinButton3);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("员工资料保存成功。"));
    const QSqlRecord changed = row(id);
    EXPECT_EQ(changed.value(QStringLiteral("Out_Date")).toString(),
              QStringLiteral("2026-01-31 00:00:00"));
    EXPECT_EQ(changed.value(QStringLiteral("BirthDay")).toString(),
              QStringLiteral("1990-05-06 00:00:00"));
    EXPECT_EQ(changed.value(QStringLiteral("Job")).toString(), QStringLiteral("店员"));
    EXPECT_TRUE(StoredYesNo(changed.value(QStringLiteral("inorout"))));
    EXPECT_TRUE(row(other).value(QStringLiteral("Job")).isNull());

    // "保存" in an editor opened for a change adds a second row with the shown values.
    TFE_Emp_Data again;
    again.prepareChange(id);
    again.show();
    click(again.bsSkinButton1);
    // Saving from a change editor adds a row: the first added, other, the changed employee and
    // this copy make 4. The copy stores in post and keeps the wage in units.
    EXPECT_EQ(employeeCount(), 4);
    const QSqlRecord copy = row(lastId());
    EXPECT_EQ(copy.value(QStringLiteral("Emp_Name")).toString(), QStringLiteral("赵六"));
    EXPECT_EQ(copy.value(QStringLiteral("Job")).toString(), QStringLiteral("店员"));
    EXPECT_FALSE(StoredYesNo(copy.value(QStringLiteral("inorout"))));
    EXPECT_EQ(copy.value(QStringLiteral("Bas_Wage")).toLongLong(), 40000000);
}

TEST_F(EmployeeEditorTest, RefusedInputKeepsTheEditorOpenAndWritesNothing)
{
    struct Case {
        const char *name;
        QString employee;
        QString wage;
        QString message;
    };
    // A comma or letters in the wage are refused even with a name; an empty name is refused even
    // with a valid wage.
    const Case cases[] = {
        {"comma", QStringLiteral("张三"), QStringLiteral("12,5"),
         QStringLiteral("基础工资必须是数字！")},
        {"letters", QStringLiteral("张三"), QStringLiteral("abc"),
         QStringLiteral("基础工资必须是数字！")},
        {"no name", QString(), QStringLiteral("100"), QStringLiteral("员工姓名必须填写。")},
    };
    for (const Case &test : cases) {
        // Each case runs once on an add editor and once on a change editor, which gets a fresh
        // employee whose name must survive.
        for (bool change : {false, true}) {
            const int id = change ? addEmployee(QStringLiteral("旧名")) : 0;
            // Counted after the change editor's employee is added, so an unchanged count means the
            // refused click wrote nothing.
            const qint64 before = employeeCount();
            TFE_Emp_Data editor;
            if (change)
                editor.prepareChange(id);
            editor.show();
            editor.edt_Emp_Name->setText(test.employee);
            editor.edt_Bas_Wage->setText(test.wage);
            click(change ? editor.bsSkinButton3 : editor.bsSkinButton1);
            EXPECT_EQ(m_dialogs.lastText(), test.message) << test.name;
            EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示")) << test.name;
            EXPECT_TRUE(editor.isVisible()) << test.name;
            // The refused text stays in the box so it can be corrected.
            EXPECT_EQ(editor.edt_Bas_Wage->text(), test.wage) << test.name;
            EXPECT_EQ(employeeCount(), before) << test.name;
            if (change) {
                EXPECT_EQ(row(id).value(QStringLiteral("Emp_Name")).toString(),
                          QStringLiteral("旧名"))
                    << test.name;
            }
        }
    }

    // A save the database refuses keeps the editor and its input too.
    m_module->adoyg.setSql(QStringLiteral("SELECT * FROM no_such_table"));
    // With the dataset's statement naming a table that does not exist, the save fails and the
    // count stays the same, so nothing from the failed save remains.
    const qint64 before = employeeCount();
    TFE_Emp_Data editor;
    editor.show();
    editor.edt_Emp_Name->setText(QStringLiteral("钱七"));
    click(editor.bsSkinButton1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存失败，请重试。"));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.edt_Emp_Name->text(), QStringLiteral("钱七"));
    EXPECT_EQ(employeeCount(), before);
}

TEST_F(EmployeeEditorTest, PhotosAreReadOnlyUnderThePhotoFolderAndNeverLost)
{
    TFE_Emp_Data editor;
    editor.show();
    // A prior path that must survive a refused picture.
    editor.edt_Photo->setText(QStringLiteral("photo\\old.png"));
    const QString notPicture = homePath(QStringLiteral("notes.png"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // The .png name is not enough: a file holding text is refused, nothing is copied and the prior
    // path stays.
    m_dialogs.queueFileName(notPicture);
    doubleClick(editor.Image1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("图片格式不支持，请重选择。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    EXPECT_TRUE(photoFiles().isEmpty());
    EXPECT_EQ(editor.edt_Photo->text(), QStringLiteral("photo\\old.png"));

    // Two choices within one second: both files stay, the second is the one kept.
    m_dialogs.queueFileName(writePicture(QStringLiteral("a.png")));
    doubleClick(editor.Image1);
    m_dialogs.queueFileName(writePicture(QStringLiteral("b.png"), Qt::blue));
    doubleClick(editor.Image1);
    // The clock does not move, so the second copy would take the first one's name; it gets -2
    // instead and neither file is overwritten.
    EXPECT_EQ(photoFiles(), (QStringList{QStringLiteral("20260304050607-2.png"),
                                         QStringLiteral("20260304050607.png")}));
    // The field holds the latest choice.
    EXPECT_EQ(editor.edt_Photo->text(), QStringLiteral("photo\\20260304050607-2.png"));

    // A stored path outside "photo" is never read, even when the file is a picture.
    writePicture(QStringLiteral("x.png"));
    ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("photo"))));
    writePicture(QStringLiteral("photo/ok.png"));
    // Paths that climb out of the folder, lie outside it or name a missing file all show no
    // picture; only photo\ok.png, an existing picture in the folder, is drawn.
    for (const auto &[path, shown] :
         {std::pair{"../x.png", false}, std::pair{"x.png", false},
          std::pair{"photo\\missing.png", false}, std::pair{"photo\\..\\x.png", false},
          std::pair{"photo\\ok.png", true}}) {
        const int id = addEmployee(QStringLiteral("孙八"),
                                   {{QStringLiteral("Photo"), QString::fromLatin1(path)}});
        TFE_Emp_Data change;
        change.prepareChange(id);
        // The picture is loaded by prepareChange itself, before the editor is shown.
        EXPECT_EQ(change.Image1->pixmap().isNull(), !shown) << path;
        // The stored path stays in the field as it is, even when it is not read.
        EXPECT_EQ(change.edt_Photo->text(), QString::fromLatin1(path)) << path;
    }
}

} // namespace

/*
 * Exercises the operator list, the operator editor, the rights editor and the group chooser
 * against the fixture's database. Each test sets the forms' boxes and clicks their buttons. It
 * then checks the czyb, qx and syslog tables, the dialog texts recorded by m_dialogs, and
 * CheckOperatorLogin. The protected operator 系统管理员 must stay undeletable and keep its group and
 * rights, while other operators and groups can be added, changed and removed, each change logged.
 * Modal forms opened by a click are answered by handlers queued beforehand, and those handlers can
 * queue further handlers for the forms they open.
 */
#include "app/TFchooseqxgroup.h"
#include "app/TFczyadd.h"
#include "app/TFmQxAdmin.h"
#include "app/Tfczyadmin.h"
#include "app/operator_accounts.h"
#include "data/dataset.h"
#include "data/password_hash.h"
#include "tests/app/operators_fixture.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Both the protected operator and its rights group have this name; the fixture logs in under it.
const QString Administrator = QStringLiteral("系统管理员");

class OperatorsTest : public OperatorsFixture {
protected:
    // Fills the editor's boxes; the group box takes the group's ID as the chooser puts it.
    void fill(TFczyadd &editor, const QString &name, const QString &password,
              const QString &confirmation, qint64 group)
    {
        editor.bsSkinEdit1->setText(name);
        editor.bsSkinPasswordEdit1->setText(password);
        editor.bsSkinPasswordEdit2->setText(confirmation);
        editor.bsSkinEdit2->setText(QStringLiteral("13800000000"));
        // A zero group leaves the box empty, which the editor refuses with 请选择操作员权限！.
        editor.bsSkinEdit4->setText(group ? QString::number(group) : QString());
    }
    qint64 addOperator(const QString &name, const QString &password, qint64 group)
    {
        TFczyadd editor;
        fill(editor, name, password, password, group);
        editor.btnAdd->click();
        // Reads the new row's ID by name; 0 means the add was refused.
        return text(QStringLiteral("select ID from czyb where czyname = ?"), {name}).toLongLong();
    }
    // Makes the grid row with that operator name current (and the only selected one).
    void selectRow(Tfczyadmin &list, const QString &name)
    {
        for (int row = 0; row < list.dataset().recordCount(); ++row) {
            if (list.dataset().value(row, QStringLiteral("czyname")).toString() == name) {
                // Setting the current index and then selecting the row leaves exactly that row
                // selected; the delete test shows that a second selected row makes delete do
                // nothing.
                list.bsSkinDBGrid2->setCurrentIndex(list.dataset().model()->index(row, 0));
                list.bsSkinDBGrid2->selectRow(row);
                return;
            }
        }
        // FAIL returns from this helper only, so the calling test keeps running after a missing
        // name.
        FAIL() << "no row " << name.toStdString();
    }
    qint64 operatorCount() { return scalar(QStringLiteral("select count(*) from czyb")); }
    QTreeWidgetItem *groupNode(QTreeWidget *tree, const QString &name)
    {
        const QList<QTreeWidgetItem *> found =
            tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(OperatorsTest, ProtectedOperatorCannotBeDeletedOthersAreWithTheirNameLogged)
{
    const qint64 group = groupId(Administrator);
    addOperator(QStringLiteral("甲"), QStringLiteral("1"), group);
    addOperator(QStringLiteral("乙"), QStringLiteral("2"), group);
    Tfczyadmin list;
    // 3 counts the protected operator plus the two operators just added.
    EXPECT_EQ(list.lblCount->text(), QStringLiteral("共：3人"));

    selectRow(list, Administrator);
    m_dialogs.clear();
    list.btnDelete->click();
    // The refusal is the only dialog shown; no confirmation is asked.
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("系统管理员不能删除。")});
    EXPECT_EQ(operatorCount(), 3);

    // Two rows selected: nothing at all.
    m_dialogs.clear();
    selectRow(list, QStringLiteral("甲"));
    // Adds row 2 to the selection, so two rows are selected.
    list.bsSkinDBGrid2->selectionModel()->select(
        list.dataset().model()->index(2, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.btnDelete->click();
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    EXPECT_EQ(operatorCount(), 3);

    // Answered No, then Yes.
    selectRow(list, QStringLiteral("甲"));
    // The answer is queued before the click because the confirmation is asked inside it.
    m_dialogs.queueAnswer(vcl::Answer::No);
    list.btnDelete->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除操作员 甲 吗？"));
    EXPECT_EQ(operatorCount(), 3);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    list.btnDelete->click();
    EXPECT_EQ(operatorCount(), 2);
    // The log text carries the deleted operator's name.
    EXPECT_EQ(logTexts().last(), QStringLiteral("删除操作员：甲"));
    EXPECT_EQ(list.lblCount->text(), QStringLiteral("共：2人"));
}

TEST_F(OperatorsTest, ProtectedOperatorKeepsItsGroupAndNameButChangesItsPassword)
{
    // 43 zeros make a group with every right refused, which the test then tries to move the
    // protected operator into.
    const qint64 cashiers = addGroup(QStringLiteral("收银员"), QList<int>(43, 0));
    const qint64 id =
        text(QStringLiteral("select ID from czyb where czyname = ?"), {Administrator}).toLongLong();
    const QString groupBefore = text(QStringLiteral("select qxz from czyb where ID = ?"), {id});
    TFczyadd editor;
    ASSERT_TRUE(editor.setChangeMode(id));
    // In change mode the protected operator's name box is read-only.
    EXPECT_TRUE(editor.bsSkinEdit1->isReadOnly());
    EXPECT_FALSE(editor.btnSave->isHidden());
    editor.btnChooseGroup->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("系统管理员不能修改权限。"));
    // The refusal is shown in place of the chooser, so no modal form was opened.
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    // Even a group box changed behind the form's back does not move it.
    editor.bsSkinEdit4->setText(QString::number(cashiers));
    editor.bsSkinPasswordEdit1->setText(QStringLiteral("new pass"));
    editor.bsSkinPasswordEdit2->setText(QStringLiteral("new pass"));
    editor.btnSave->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("修改成功！"));
    // Group and name stay as before; only the password changed, as the login check shows.
    EXPECT_EQ(text(QStringLiteral("select qxz from czyb where ID = ?"), {id}), groupBefore);
    EXPECT_EQ(text(QStringLiteral("select czyname from czyb where ID = ?"), {id}), Administrator);
    EXPECT_TRUE(CheckOperatorLogin(Administrator, QStringLiteral("new pass")).has_value());
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改操作员。系统管理员"));
}

TEST_F(OperatorsTest, ProtectedGroupCannotLoseRightsOtherGroupsSaveZeroOrOne)
{
    // 42 ones and then a 5 for right 43; the 5 is neither shown as granted nor saved back as
    // anything but 0.
    const qint64 cashiers = addGroup(QStringLiteral("收银员"), QList<int>(43, 1).mid(0, 42) << 5);
    TFmQxAdmin editor;
    editor.tvClick(groupNode(editor.tv, Administrator));
    // Every one of the RightCount boxes must be checked for the protected group.
    for (int right = 1; right <= RightCount; ++right)
        EXPECT_TRUE(editor.rightBox(right)->isChecked()) << right;
    // Inverting every box and saving is refused, so all RightCount rows keep isok 1.
    editor.btnInvert->click();
    editor.btnSave->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("系统管理员不能修改权限。"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qx where qxd = ? and isok = 1"),
                     {groupId(Administrator)}),
              RightCount);

    editor.tvClick(groupNode(editor.tv, QStringLiteral("收银员")));
    EXPECT_EQ(editor.lblGroupName->text(), QStringLiteral("收银员"));
    EXPECT_FALSE(editor.rightBox(43)->isChecked()); // isok 5 shows as not granted
    EXPECT_TRUE(editor.rightBox(1)->isChecked());
    editor.rightBox(1)->setChecked(false);
    editor.btnSave->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存修改成功！"));
    EXPECT_EQ(text(QStringLiteral("select isok from qx where qxd = ? and qxid = 1"), {cashiers}),
              QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("select isok from qx where qxd = ? and qxid = 43"), {cashiers}),
              QStringLiteral("0"));
    // Of the 42 granted rights, unchecking right 1 leaves 41; right 43 was saved as 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from qx where qxd = ? and isok = 1"),
                     {cashiers}),
              41);
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改权限：收银员"));
}

TEST_F(OperatorsTest, PasswordRoundTripVerifiesAndIsNeverReadableOrShown)
{
    const qint64 group = groupId(Administrator);
    // Blanks around the password, and around the login name below, are ignored: logging in with '
    // 王五 ' and s3cret! succeeds.
    const qint64 id = addOperator(QStringLiteral("王五"), QStringLiteral(" s3cret! "), group);
    ASSERT_GT(id, 0);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("增加成功！"));
    EXPECT_EQ(logTexts().last(), QStringLiteral("增加操作员。王五"));
    const QString stored = text(QStringLiteral("select czymm from czyb where ID = ?"), {id});
    // The stored value is a hash; neither the plain text nor its Base64 form appears in it.
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(stored.contains(QString::fromLatin1(QByteArray("s3cret!").toBase64())));
    EXPECT_TRUE(CheckOperatorLogin(QStringLiteral(" 王五 "), QStringLiteral("s3cret!")));
    // A prefix of the password is refused.
    EXPECT_FALSE(CheckOperatorLogin(QStringLiteral("王五"), QStringLiteral("s3cret")));

    // The editor shows no password; saving with empty boxes keeps it.
    TFczyadd editor;
    ASSERT_TRUE(editor.setChangeMode(id));
    // Change mode leaves both password boxes empty; saving with them empty must keep the stored
    // hash unchanged.
    EXPECT_TRUE(editor.bsSkinPasswordEdit1->text().isEmpty());
    EXPECT_TRUE(editor.bsSkinPasswordEdit2->text().isEmpty());
    EXPECT_EQ(editor.bsSkinEdit4->text(), QString::number(group));
    editor.bsSkinEdit3->setText(QStringLiteral("新地址"));
    editor.btnSave->click();
    EXPECT_EQ(text(QStringLiteral("select czymm from czyb where ID = ?"), {id}), stored);
    EXPECT_EQ(text(QStringLiteral("select address from czyb where ID = ?"), {id}),
              QStringLiteral("新地址"));

    // A fresh editor on the same ID changes the password, after which the old one fails.
    TFczyadd second;
    ASSERT_TRUE(second.setChangeMode(id));
    second.bsSkinPasswordEdit1->setText(QStringLiteral("other"));
    second.bsSkinPasswordEdit2->setText(QStringLiteral("other"));
    second.btnSave->click();
    EXPECT_TRUE(CheckOperatorLogin(QStringLiteral("王五"), QStringLiteral("other")));
    EXPECT_FALSE(CheckOperatorLogin(QStringLiteral("王五"), QStringLiteral("s3cret!")));
}

TEST_F(OperatorsTest, EditorChecksComeInOrderAndStoreNothing)
{
    const qint64 group = groupId(Administrator);
    // Each case trips exactly one check and passes every earlier one, so the list order is the
    // order in which the editor runs its checks.
    const struct {
        QString name;
        QString password;
        QString confirmation;
        qint64 group;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("a"), QStringLiteral("a"), group,
         QStringLiteral("操作员名称不能为空！")},
        {QStringLiteral("   "), QStringLiteral("a"), QStringLiteral("a"), group,
         QStringLiteral("操作员名称不能为空！")},
        {QStringLiteral("a\tb"), QStringLiteral("a"), QStringLiteral("a"), group,
         QStringLiteral("操作员名称不能包含控制字符！")},
        {QStringLiteral("a\nb"), QStringLiteral("a"), QStringLiteral("a"), group,
         QStringLiteral("操作员名称不能包含控制字符！")},
        {Administrator, QStringLiteral("a"), QStringLiteral("a"), group,
         QStringLiteral("操作员名称已存在！")},
        {QStringLiteral("新人"), QString(), QString(), group, QStringLiteral("密码不能为空！")},
        {QStringLiteral("新人"), QStringLiteral("a"), QStringLiteral("b"), group,
         QStringLiteral("两个输入密码不一致！")},
        {QStringLiteral("新人"), QStringLiteral("a"), QStringLiteral(" a "), 0,
         QStringLiteral("请选择操作员权限！")},
    };
    const qint64 before = operatorCount();
    // Each case uses a fresh editor and clears the recorded dialogs first, so exactly one message
    // captioned 提示 is expected. In the last case ' a ' matches 'a', so that case reaches the group
    // check.
    for (const auto &example : cases) {
        TFczyadd editor;
        fill(editor, example.name, example.password, example.confirmation, example.group);
        m_dialogs.clear();
        editor.btnAdd->click();
        EXPECT_EQ(m_dialogs.texts(), QStringList{example.message}) << example.name.toStdString();
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    }
    // No case may have stored a row.
    EXPECT_EQ(operatorCount(), before);

    // Blanks pass the empty check and become an empty password.
    const qint64 id = addOperator(QStringLiteral("空白"), QStringLiteral("   "), group);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(CheckOperatorLogin(QStringLiteral("空白"), QString()));
}

TEST_F(OperatorsTest, NameWithQuotesAndSqlIsStoredFoundVerbatimAndLogsInAsNobodyElse)
{
    // One name holding quotes, a statement terminator, a comment marker and LIKE wildcards.
    const QString name = QStringLiteral("O'Brien\"); drop table czyb; -- %_");
    const qint64 id = addOperator(name, QStringLiteral("pw"), groupId(Administrator));
    ASSERT_GT(id, 0);
    EXPECT_EQ(text(QStringLiteral("select czyname from czyb where ID = ?"), {id}), name);

    Tfczyadmin list;
    // The search text is matched as plain text, so only the one name containing it is found.
    list.edtSearch->setText(QStringLiteral("\"); drop"));
    list.btnFind->click();
    ASSERT_EQ(list.dataset().recordCount(), 1);
    EXPECT_EQ(list.dataset().value(0, QStringLiteral("czyname")).toString(), name);
    // LIKE wildcards in the search text are plain characters.
    list.edtSearch->setText(QStringLiteral("%_"));
    list.btnFind->click();
    EXPECT_EQ(list.dataset().recordCount(), 1);
    // A search of only blanks is refused with a prompt, and the list holds both operators again.
    list.edtSearch->setText(QStringLiteral("   "));
    list.btnFind->click();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入要查找的内容。"));
    EXPECT_EQ(list.dataset().recordCount(), 2);

    const auto login = CheckOperatorLogin(name, QStringLiteral("pw"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->name, name);
    // None of these names matches any operator, whether given the right password or a quoted one.
    for (const QString &attack : {QStringLiteral("' or '1'='1"),
                                  QStringLiteral("系统管理员' --"),
                                  QStringLiteral("%")}) {
        EXPECT_FALSE(CheckOperatorLogin(attack, QStringLiteral("pw"))) << attack.toStdString();
        EXPECT_FALSE(CheckOperatorLogin(attack, QStringLiteral("' or '1'='1")));
    }
    // The protected operator's password differs, so this login fails.
    EXPECT_FALSE(CheckOperatorLogin(Administrator, QStringLiteral("pw")));
    EXPECT_EQ(logTexts().last(), QStringLiteral("增加操作员。") + name);
}

TEST_F(OperatorsTest, ListAddsAndChangesThroughTheEditorAndTheChooserSetsTheGroup)
{
    const qint64 cashiers = addGroup(QStringLiteral("收银员"), QList<int>(43, 0));
    Tfczyadmin list;
    // The editor opened from the list's add button is in add mode, where its save button is
    // hidden.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *editor = qobject_cast<TFczyadd *>(form);
        EXPECT_TRUE(editor && editor->btnSave->isHidden());
        fill(*editor, QStringLiteral("赵六"), QStringLiteral("x"), QStringLiteral("x"), 0);
        // The chooser: the root gives no group, a group node does.
        m_dialogs.queueModal([&](QDialog *chooserForm) {
            auto *chooser = qobject_cast<TFchooseqxgroup *>(chooserForm);
            // Double-clicking the root chooses no group and leaves the chooser Rejected; a single
            // click on a group node fills Label1, and OK then accepts.
            chooser->TreeView1DblClick(chooser->TreeView1->topLevelItem(0));
            EXPECT_EQ(chooser->result(), QDialog::Rejected);
            chooser->TreeView1Click(groupNode(chooser->TreeView1, QStringLiteral("收银员")));
            EXPECT_EQ(chooser->Label1->text(), QStringLiteral("收银员"));
            chooser->btnOk->click();
            return chooser->result();
        });
        editor->btnChooseGroup->click();
        // The chooser's choice puts the group ID into bsSkinEdit4 and its name into lblGroup.
        EXPECT_EQ(editor->bsSkinEdit4->text(), QString::number(cashiers));
        EXPECT_EQ(editor->lblGroup->text(), QStringLiteral("所属权限组:收银员"));
        editor->btnAdd->click();
        return editor->result();
    });
    list.btnAdd->click();
    // 2 counts the protected operator plus 赵六.
    EXPECT_EQ(list.lblCount->text(), QStringLiteral("共：2人"));
    const auto login = CheckOperatorLogin(QStringLiteral("赵六"), QStringLiteral("x"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->group, cashiers);

    selectRow(list, QStringLiteral("赵六"));
    m_dialogs.queueModal([&](QDialog *form) {
        auto *editor = qobject_cast<TFczyadd *>(form);
        // Unlike the protected operator's, this operator's name is editable in change mode.
        EXPECT_FALSE(editor->bsSkinEdit1->isReadOnly());
        EXPECT_EQ(editor->bsSkinEdit1->text(), QStringLiteral("赵六"));
        editor->bsSkinEdit1->setText(QStringLiteral("赵六六"));
        editor->btnSave->click();
        return editor->result();
    });
    list.btnChange->click();
    // The rename is logged under the new name, and login works with that name and the unchanged
    // password.
    EXPECT_EQ(logTexts().last(), QStringLiteral("修改操作员。赵六六"));
    EXPECT_TRUE(CheckOperatorLogin(QStringLiteral("赵六六"), QStringLiteral("x")));
}

} // namespace

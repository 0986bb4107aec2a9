/*
 * Drives the member page's search, group and list commands through real widgets, key presses and
 * clicks against an open account database, then checks the rows, ledger rows (hycz) and syslog
 * lines they leave. The fixture builds one page and its three command objects over one shared page
 * widget, so every command acts on the same grid (qryClientType), group tree (tvClientType) and
 * query (qryClient). Helpers insert members and groups straight into the tables, find grid rows by
 * member ID and select them. Each dialog answer, input or modal handler is queued in m_dialogs
 * before the command that raises it. Key presses and menu choices run from the event loop under a
 * hang guard, so a modal left open fails the wait instead of blocking the test.
 */
#include "core/main_window_state.h"
#include "customers/TchoosembForm1.h"
#include "customers/Tcustomgl_Form.h"
#include "customers/member_group_commands.h"
#include "customers/member_list_commands.h"
#include "customers/member_page.h"
#include "customers/member_search_commands.h"
#include "customers/expiry_member_editor.h"
#include "data/money.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "platform/vcl/TFormnews.h"
#include "tests/customers/member_editor_fixture.h"
#include "tests/support/hang_guard.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The member page with its search, group and list commands over an open account.
class MemberListCommandsTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, since the page built below reads the module and database it
        // opens.
        MemberEditorFixture::SetUp();
        showRightRefusals();
        // The layout is created with m_pageWidget as its parent, which installs it on that widget
        // and hands its ownership to the widget, so TMemberPage has a layout to place its parts
        // into.
        new QVBoxLayout(&m_pageWidget);
        m_page = new TMemberPage(m_window, m_pageWidget);
        // The page is built first because all three command objects take it by reference and act
        // on its grid and tree.
        m_search = new TMemberSearchCommands(m_window, *m_page);
        m_groups = new TMemberGroupCommands(m_window, *m_page);
        m_list = new TMemberListCommands(m_window, *m_page);
        // A shown, active window of this size gives the grid real geometry and focus; the clicks
        // at visualRect centres and on header sections below need the target cells to be on
        // screen.
        m_pageWidget.resize(1000, 500);
        m_pageWidget.show();
        m_pageWidget.activateWindow();
        QApplication::setActiveWindow(&m_pageWidget);
        // The grid and tree are loaded only after every command object is wired to the page.
        m_page->reload();
    }

    // Inserts a Custom row directly, with card number "K" plus the name, the balance parsed by
    // Money::parse, and the group's name copied from Customergroup into lidtext so the row carries
    // what the page would show. Returns the new member's ID; the grid sees it only after showAll
    // or a reload.
    int addMember(const QString &name, const QVariant &mobile, const char *balance = "0",
                  int group = 0)
    {
        // A group of 0 means the fixture's group m_groupId, so a group whose ID is 0 cannot be
        // passed explicitly.
        const int groupId = group ? group : m_groupId;
        return static_cast<int>(InsertRow(
            m_module->connClient.database(), QStringLiteral("Custom"),
            {{QStringLiteral("khmc"), name},
             {QStringLiteral("sj"), mobile},
             {QStringLiteral("hykh"), QStringLiteral("K") + name},
             {QStringLiteral("knje"), MoneyValue(Money::parse(QString::fromLatin1(balance)))},
             {QStringLiteral("lid"), groupId},
             {QStringLiteral("lidtext"),
              text(QStringLiteral("SELECT groupName FROM Customergroup WHERE ID = ?"),
                   {groupId})}}));
    }
    // Inserts a Customergroup row under the given father and returns its ID; the tree shows it
    // only after m_page->reload().
    int addGroup(const QString &name, int father)
    {
        return static_cast<int>(InsertRow(m_module->connClient.database(),
                                          QStringLiteral("Customergroup"),
                                          {{QStringLiteral("FatherID"), father},
                                           {QStringLiteral("groupName"), name}}));
    }
    // Every member in the grid, by ID.
    void showAll() { m_module->OpenClientsWhere(QStringLiteral("ORDER BY ID")); }
    // Linear scan of the loaded query; -1 means the member is not in the grid, and select would
    // then build an invalid index for it.
    int rowOf(int memberId)
    {
        for (int row = 0; row < m_module->qryClient.recordCount(); ++row) {
            if (m_module->qryClient.value(row, QStringLiteral("ID")).toInt() == memberId)
                return row;
        }
        return -1;
    }
    QTableView *grid() const { return m_page->qryClientType; }
    // Column 1 is used because grid column 0 has no field behind it. The current row is set with
    // NoUpdate, so it is framed without being selected and may lie outside the selection, as
    // `other` does in the first delete test.
    void select(const QList<int> &memberIds, int currentId)
    {
        grid()->clearSelection();
        QItemSelectionModel *selection = grid()->selectionModel();
        selection->setCurrentIndex(grid()->model()->index(rowOf(currentId), 1),
                                   QItemSelectionModel::NoUpdate);
        for (int memberId : memberIds)
            selection->select(grid()->model()->index(rowOf(memberId), 1),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A key pressed on the grid, delivered through the event loop; the modifier keys held
    // are let go after it.
    void pressOnGrid(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        grid()->setFocus();
        bool done = false;
        // The key is sent from a zero-delay timer so that a modal the command opens runs its own
        // event loop and is answered from the queue while this call waits.
        QTimer::singleShot(0, grid(), [&] {
            QTest::keyClick(grid(), Qt::Key(key), modifiers);
            // Every caller that passes modifiers passes only ControlModifier, so Control is the
            // one key released.
            if (modifiers != Qt::NoModifier)
                QTest::keyRelease(grid(), Qt::Key_Control);
            done = true;
        });
        // Waits until the timer's lambda has returned, giving up after HangGuardMilliseconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, HangGuardMilliseconds));
    }
    // A menu item chosen through the event loop.
    static void choose(QAction *item)
    {
        bool done = false;
        QTimer::singleShot(0, item, [&] {
            item->trigger();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, HangGuardMilliseconds));
    }
    QTreeWidgetItem *node(const QString &caption) const
    {
        // The first exact match anywhere in the tree, or null; with two nodes of one caption only
        // the first found is returned.
        const auto found = m_page->tvClientType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    qint64 logged(const QString &line)
    {
        // Counts only syslog rows whose cznr equals the line exactly.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"), {line});
    }
    // Shows the editor that the command opens, runs the step and closes it.
    void onEditorShown(std::function<void(TFmClientManager &)> step)
    {
        // The handler assumes the next modal is the member editor. It shows the editor so its
        // widgets hold their state, runs the step, and returns Rejected, so the command sees the
        // editor cancelled.
        m_dialogs.queueModal([step](QDialog *form) {
            auto &editor = *static_cast<TFmClientManager *>(form);
            editor.show();
            step(editor);
            return int(QDialog::Rejected);
        });
    }
    // Counts every member, the walk-in customer included.
    qint64 members() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Custom")); }

    QWidget m_window;
    QWidget m_pageWidget;
    TMemberPage *m_page = nullptr;
    TMemberSearchCommands *m_search = nullptr;
    TMemberGroupCommands *m_groups = nullptr;
    TMemberListCommands *m_list = nullptr;
};

TEST_F(MemberListCommandsTest, DeleteSkipsTheWalkInCustomerAndWritesTheLedgerOfABalance)
{
    // Balances 120, 0 and 5: only 储值 is both deleted and holds a balance.
    const int stored = addMember(QStringLiteral("储值"), QStringLiteral("13800000001"), "120");
    const int plain = addMember(QStringLiteral("普通"), QStringLiteral("13800000002"), "0");
    const int other = addMember(QStringLiteral("其他"), QStringLiteral("13800000003"), "5");
    showAll();
    const int walkIn = m_module->qryClient.value(0, QStringLiteral("ID")).toInt();

    // `other` is current but not selected, so the three selected rows are what the question counts
    // and the delete takes.
    select({walkIn, stored, plain}, other);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    pressOnGrid(Qt::Key_Delete);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("请注意，你正在删除3条会员信息，确认要删除吗?")));
    // Of the four, only the walk-in customer and `other` survive: the walk-in is left out silently
    // and the current row is not deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE ID IN (?, ?, ?, ?)"),
                     {walkIn, stored, plain, other}),
              2);
    // All six ledger fields are compared as one string. A balance of 120 is stored as 1200000, and
    // the emptying is written as a negative czje and sjje with the old balance in oldje.
    EXPECT_EQ(text(QStringLiteral("SELECT hyid || '|' || czje || '|' || sjje || '|' || oldje "
                                  "|| '|' || czlx || '|' || bz FROM hycz")),
              QString::number(stored) + QStringLiteral("|-1200000|-1200000|1200000|手动删除会员|"
                                                       "会员删除余额清空"));
    EXPECT_EQ(logged(QStringLiteral("删除会员：储值")), 1);
    EXPECT_EQ(logged(QStringLiteral("删除会员：普通")), 1);
    EXPECT_EQ(m_page->lblClientCount->text(), QStringLiteral("共有 2 个会员。"));

    // One member as the current row: its own question; the walk-in customer is refused.
    showAll();
    // With nothing selected the current row is the one deleted; answering No keeps it.
    select({}, other);
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(m_list->btnDeleteClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除会员 其他 吗？"));
    // With the walk-in customer current and selected, the refusal comes instead of a question, and
    // `other`, though selected, is kept too.
    select({walkIn, other}, walkIn);
    pressOnGrid(Qt::Key_Delete);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("默认会员不能删除。"));
    EXPECT_EQ(members(), 2);
}

TEST_F(MemberListCommandsTest, ADeleteThatFailsHalfwayLeavesEveryRow)
{
    const int first = addMember(QStringLiteral("一"), QStringLiteral("13800000001"), "30");
    const int second = addMember(QStringLiteral("二"), QStringLiteral("13800000002"));
    // The trigger aborts the delete of the second member only, so the first row's delete runs
    // before the failure.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Custom WHEN "
                                     "old.ID = %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                          .arg(second));
    showAll();
    select({first, second}, first);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_list->btnDeleteClient);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("删除会员失败：")));
    // The walk-in and both members remain, with no ledger row and no log line for the first one:
    // the whole delete is undone together.
    EXPECT_EQ(members(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")), 0);
    EXPECT_EQ(logged(QStringLiteral("删除会员：一")), 0);
}

TEST_F(MemberListCommandsTest, DuplicatesGoExactlyAsListedKeepingTheWalkInAndMembersWithoutNumber)
{
    const int older = addMember(QStringLiteral("旧号"), QStringLiteral("13800000001"), "50");
    const int newer = addMember(QStringLiteral("新号"), QStringLiteral("13800000001"));
    // An empty string and a null both count as no number; two of them are empty strings, and these
    // members are still kept.
    for (const QVariant &none : {QVariant(QString()), QVariant(), QVariant(QString())})
        addMember(QStringLiteral("无号"), none);
    // Gives the walk-in customer the number that `sharing` gets next.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET sj = ? WHERE khmc = ?"),
                      {QStringLiteral("13900000009"), QStringLiteral("零散客户")});
    const int sharing = addMember(QStringLiteral("同号"), QStringLiteral("13900000009"));
    // A member added after the dialog opened is not deleted with the ones it listed.
    int late = 0;
    m_dialogs.queueModal([&](QDialog *form) {
        auto &dialog = *static_cast<Tcustomgl_Form *>(form);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("会员资料过滤"));
        // Only one row is listed: of 旧号 and 新号 the older one, and no row for the pair with the
        // walk-in customer.
        EXPECT_EQ(dialog.qryClientType->model()->rowCount(), 1);
        EXPECT_EQ(dialog.qryClientType->model()->columnCount(), 35);
        EXPECT_EQ(dialog.qryClientType->model()->index(0, 0).data().toString(),
                  QStringLiteral("旧号"));
        EXPECT_TRUE(dialog.bsSkinStdLabel1->text().contains(QStringLiteral("现在有1条重复会员信息")));
        EXPECT_TRUE(dialog.grab().save(
            QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_duplicate_filter.png")));
        // Added while the dialog is open with the same number as `newer`; the delete must go by
        // the rows the dialog listed, not by a fresh match.
        late = addMember(QStringLiteral("后加"), QStringLiteral("13800000001"));
        QTest::mouseClick(dialog.bsSkinXFormButton11, Qt::LeftButton);
        return dialog.result();
    });
    click(m_list->bsSkinButton24);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE ID = ?"), {older}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE ID IN (?, ?, ?)"),
                     {newer, sharing, late}),
              3);
    // The three members without a number and the walk-in customer make the four.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc IN (?, ?)"),
                     {QStringLiteral("无号"), QStringLiteral("零散客户")}),
              4);
    // hyid is compared as a string, as in the other ledger queries; a balance of 50 gives czje
    // -500000.
    EXPECT_EQ(scalar(QStringLiteral("SELECT czje FROM hycz WHERE hyid = ?"),
                     {QString::number(older)}),
              -500000);
    EXPECT_EQ(logged(QStringLiteral("过滤重新客户信息")), 1);

    // With `late` removed and `older` already gone, `newer` has no partner left.
    m_module->ExecSql(QStringLiteral("DELETE FROM Custom WHERE ID = ?"), {late});
    click(m_list->bsSkinButton24);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("没有重复的会员资料"));
}

TEST_F(MemberListCommandsTest, GroupCommandsRefuseWhatTheyMustAndDeleteASubtreeWithItsLedger)
{
    QTreeWidget *tree = m_page->tvClientType;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QTreeWidgetItem *defaultGroup = node(QStringLiteral("默认分组"));
    ASSERT_TRUE(root && defaultGroup);

    // With the tree's root current, N43 is refused under the caption 错误.
    tree->setCurrentItem(root);
    choose(m_groups->N43);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分类不能添加同级组。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));

    // A duplicate name under the same father is refused; a new one is logged.
    m_dialogs.queueInput(QStringLiteral("默认分组"));
    // With the root current, the new group goes under the root, where 默认分组 already is.
    click(m_groups->btnAddClientType);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分类名称已存在。"));
    m_dialogs.queueInput(QStringLiteral("上级"));
    click(m_groups->btnAddClientType);
    QTreeWidgetItem *upper = node(QStringLiteral("上级"));
    ASSERT_TRUE(upper);
    // The added group becomes current, so the next N43 adds its sibling under the root.
    EXPECT_EQ(tree->currentItem(), upper);
    EXPECT_EQ(logged(QStringLiteral("增加会员分组：上级")), 1);
    // A sibling goes under the same father, without a log line.
    m_dialogs.queueInput(QStringLiteral("同级"));
    choose(m_groups->N43);
    ASSERT_TRUE(node(QStringLiteral("同级")));
    EXPECT_EQ(node(QStringLiteral("同级"))->parent(), root);
    // TreeNodeIdRole holds the group's ID, which becomes the father of 下级.
    const int upperId = upper->data(0, TreeNodeIdRole).toInt();
    const int lowerId = addGroup(QStringLiteral("下级"), upperId);
    const int member = addMember(QStringLiteral("下级会员"), QStringLiteral("13800000001"), "30",
                                 lowerId);
    // The group and member were written straight to the tables, so the tree must be reloaded to
    // show 下级.
    m_page->reload();

    // Renaming to the same name changes nothing.
    tree->setCurrentItem(node(QStringLiteral("上级")));
    m_dialogs.queueInput(QStringLiteral("上级"));
    click(m_groups->btnEditClientType);
    EXPECT_EQ(logged(QStringLiteral("修改会员分组：上级")), 0);
    // A name of blanks leaves the caption as it was.
    m_dialogs.queueInput(QStringLiteral("   "));
    choose(m_groups->N46);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("上级"));

    // Group 1 is refused before any question.
    tree->setCurrentItem(node(QStringLiteral("默认分组")));
    // The count before the click shows that exactly one message appears, the refusal, with no
    // question before it.
    const int shown = m_dialogs.shown().size();
    click(m_groups->btnDeleteCLientType);
    EXPECT_EQ(m_dialogs.shown().size(), shown + 1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分组包含默认客户，不能删除，可重命名。"));

    tree->setCurrentItem(node(QStringLiteral("上级")));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_groups->btnDeleteCLientType);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("确定删除该分类及所包含的会员吗？")));
    EXPECT_EQ(node(QStringLiteral("上级")), nullptr);
    // The delete takes the whole subtree: 上级, 下级 and the member in 下级.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Customergroup WHERE ID IN (?, ?)"),
                     {upperId, lowerId}),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE ID = ?"), {member}), 0);
    // The member's balance of 30 is written into the ledger as oldje 300000.
    EXPECT_EQ(scalar(QStringLiteral("SELECT oldje FROM hycz WHERE hyid = ?"),
                     {QString::number(member)}),
              300000);
    EXPECT_EQ(logged(QStringLiteral("删除会员分组：上级")), 1);

    // Without a node: adding and the number commands do nothing, renaming is told.
    tree->setCurrentItem(nullptr);
    m_dialogs.clear();
    click(m_groups->btnAddClientType);
    choose(m_groups->N50);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());
    click(m_groups->btnEditClientType);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个要修改的类别。"));
}

TEST_F(MemberListCommandsTest, TitleClicksAlternateAndKeepTheSearch)
{
    // Only the three names beginning with 张 match the search below.
    for (const char16_t *name : {u"张甲", u"张丙", u"李乙", u"张乙"})
        addMember(QString::fromUtf16(name), QStringLiteral("13800000001"));
    m_search->edtSearcClientValue->setText(QStringLiteral("张"));
    QTest::keyClick(m_search->edtSearcClientValue, Qt::Key_Return);
    ASSERT_EQ(m_module->qryClient.recordCount(), 3);
    const auto *header = grid()->horizontalHeader();
    // Grid column 0 has no field, so the grid column of a field is its record index plus one.
    const int nameColumn =
        1 + m_module->qryClient.model()->record().indexOf(QStringLiteral("khmc"));
    auto clickTitle = [&](int column) {
        // Clicks the middle of the section a few pixels down; the assert shows that the section is
        // really under that point.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
        ASSERT_EQ(header->logicalIndexAt(at), column);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    auto names = [&] {
        QStringList texts;
        for (int row = 0; row < m_module->qryClient.recordCount(); ++row)
            texts << m_module->qryClient.value(row, QStringLiteral("khmc")).toString();
        return texts;
    };

    // "系号" has no field: the order and the switch stay.
    clickTitle(0);
    // The click on column 0 neither sorted nor flipped the switch.
    EXPECT_FALSE(MainWindowState.NextTitleSortAscending);
    // The name column must be scrolled into view before its title can be clicked.
    grid()->scrollTo(grid()->model()->index(0, nameColumn));
    clickTitle(nameColumn);
    // The first click sorts by name ascending and the second descending, while the three rows show
    // that the search filter is kept.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张甲"), QStringLiteral("张乙"),
                                    QStringLiteral("张丙")}));
    grid()->scrollTo(grid()->model()->index(0, nameColumn));
    clickTitle(nameColumn);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张丙"), QStringLiteral("张乙"),
                                    QStringLiteral("张甲")}));
    // Two clicks on the name title bring the switch back to where it started.
    EXPECT_FALSE(MainWindowState.NextTitleSortAscending);
}

TEST_F(MemberListCommandsTest, MovedMembersStayInTheGridWithTheirNewGroup)
{
    const int target = addGroup(QStringLiteral("目标"), 0);
    const int first = addMember(QStringLiteral("一"), QStringLiteral("13800000001"));
    const int second = addMember(QStringLiteral("二"), QStringLiteral("13800000002"));
    m_page->reload();
    m_page->tvClientType->setCurrentItem(node(QStringLiteral("默认分组")));
    // The grid then holds this group's members only: the walk-in customer and the two added.
    QTest::mouseClick(m_page->tvClientType->viewport(), Qt::LeftButton, {},
                      m_page->tvClientType->visualItemRect(node(QStringLiteral("默认分组"))).center());
    ASSERT_EQ(m_module->qryClient.recordCount(), 3);
    const int walkIn = m_module->qryClient.value(0, QStringLiteral("ID")).toInt();
    select({walkIn, first, second}, first);
    // The chooser handler makes 目标 current and accepts; found.value(0) is null if no such node
    // exists.
    m_dialogs.queueModal([](QDialog *form) {
        auto &chooser = *static_cast<TchoosembForm1 *>(form);
        const auto found = chooser.tvClientType->findItems(QStringLiteral("目标"),
                                                           Qt::MatchExactly | Qt::MatchRecursive);
        chooser.tvClientType->setCurrentItem(found.value(0));
        return int(QDialog::Accepted);
    });
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_list->bsSkinButton22);
    // The question counts all three selected rows, the walk-in customer included.
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("请注意，你正在移动3条会员信息，确认要移动吗?")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE lid = ? AND lidtext = ?"),
                     {target, QStringLiteral("目标")}),
              2);
    // Only the two members move; the walk-in customer stays in the fixture's group.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lid FROM Custom WHERE ID = ?"), {walkIn}), m_groupId);
    // The grid keeps its three rows in place rather than reloading the old group, and the moved
    // rows show the new group name.
    ASSERT_EQ(m_module->qryClient.recordCount(), 3);
    EXPECT_EQ(m_module->qryClient.value(1, QStringLiteral("lidtext")).toString(),
              QStringLiteral("目标"));
    EXPECT_EQ(m_module->qryClient.value(0, QStringLiteral("khmc")).toString(),
              QStringLiteral("零散客户"));
}

TEST_F(MemberListCommandsTest, RemarksSelectionAndSorts)
{
    const int member = addMember(QStringLiteral("备注会员"), QStringLiteral("13800000001"));
    for (int index = 0; index < 3; ++index)
        addMember(QStringLiteral("会员%1").arg(index), QStringLiteral("1380000001%1").arg(index));
    showAll();
    select({}, member);
    // The remark dialog is titled with the member's name; the text saved with spaces around it
    // comes back trimmed.
    m_dialogs.queueModal([](QDialog *form) {
        auto &memo = *static_cast<TFormnews *>(form);
        memo.show();
        EXPECT_EQ(memo.windowTitle(), QStringLiteral("备注会员的 备注信息查看"));
        EXPECT_TRUE(memo.Panel1->isVisible());
        memo.bsSkinMemo1->setPlainText(QStringLiteral("  常客  "));
        QTest::mouseClick(memo.btnSave, Qt::LeftButton);
        return memo.result();
    });
    click(m_list->btnExportClient);
    EXPECT_EQ(text(QStringLiteral("SELECT bz FROM Custom WHERE ID = ?"), {member}),
              QStringLiteral("常客"));

    auto selected = [&] { return grid()->selectionModel()->selectedRows().size(); };
    pressOnGrid(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects all five rows: the walk-in customer and the four added members.
    EXPECT_EQ(selected(), 5);
    click(m_list->bsSkinButton42);
    EXPECT_EQ(selected(), 0);
    // A plain release makes the anchor, a Shift release marks the rows up to it.
    auto release = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    // The plain release sets the anchor at row 1; after the selection is cleared, the Shift
    // release on row 3 still marks rows 1 to 3.
    release(1, Qt::NoModifier);
    grid()->clearSelection();
    release(3, Qt::ShiftModifier);
    EXPECT_EQ(selected(), 3);

    struct Sort {
        QAction *command;
        const char16_t *first;
    };
    // Points and card numbers are rewritten from the ID, so the walk-in customer (lowest ID) and
    // 会员2 (highest) sit at the ends of the orders; the walk-in's card is then emptied.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET hyjf = ID * 10, hykh = 'K' || ID"));
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET hykh = '' WHERE khmc = ?"),
                      {QStringLiteral("零散客户")});
    for (const Sort &sort : {Sort{m_list->N82, u"会员2"}, Sort{m_list->N83, u"零散客户"},
                             Sort{m_list->N87, u"会员2"}, Sort{m_list->N86, u"备注会员"},
                             Sort{m_list->N100, u"会员2"}, Sort{m_list->N101, u"零散客户"}}) {
        choose(sort.command);
        // The failure message names the sort command that gave the wrong first row.
        EXPECT_EQ(m_module->qryClient.value(0, QStringLiteral("khmc")).toString(),
                  QString::fromUtf16(sort.first))
            << sort.command->objectName().toStdString();
    }
    EXPECT_EQ(logged(QStringLiteral("根据积分排序（降）查询")), 1);
}

TEST_F(MemberListCommandsTest, EveryGuardedCommandTellsItsRefusalOnceTheSessionStarted)
{
    addMember(QStringLiteral("会员"), QStringLiteral("13800000001"));
    showAll();
    // The newest member is made current, so the commands that need a member have one.
    select({}, static_cast<int>(scalar(QStringLiteral("SELECT MAX(ID) FROM Custom"))));
    m_page->tvClientType->setCurrentItem(node(QStringLiteral("默认分组")));
    // The recharge handler is replaced by an empty one, so when the right is held the command
    // opens nothing.
    Services().OpenMemberRecharge = [](QWidget &) {};
    // As the window's first show does once the recharge form is there.
    m_list->bsSkinButton54->setEnabled(true);
    InstallExpiryMemberEditor(*m_page);
    struct Case {
        int right;
        std::function<void()> command;
        const char16_t *refusal;
    };
    const Case cases[] = {
        {2, [&] { Services().EditExpiryMember(m_window, 1); }, u"您没有权限修改会员资料，请联系管理。"},
        {3, [&] { click(m_list->btnDeleteClient); }, u"您没有权限删除会员资料，请联系管理。"},
        {4, [&] { choose(m_list->N59); }, u"您没有权限移动会员资料，请联系管理。"},
        {5, [&] { choose(m_groups->N43); }, u"您没有权限增加会员分组，请联系管理。"},
        {6, [&] { choose(m_groups->N46); }, u"您没有权限修改会员分组，请联系管理。"},
        {7, [&] { choose(m_groups->N44); }, u"您没有权限删除会员分组，请联系管理。"},
        {8, [&] { click(m_list->bsSkinButton54); }, u"您没有权限给会员充值，请联系管理。"},
        {11, [&] { click(m_list->bsSkinButton24); }, u"您没有权限过滤重复会员资料，请联系管理。"},
        {12, [&] { choose(m_list->N83); }, u"您没有权限搜索统计会员资料，请联系管理。"},
    };
    for (const Case &c : cases) {
        // All rights are granted except the one index the case clears, so only that case's check
        // can refuse.
        Session.OperatorRights.fill(true);
        Session.OperatorRights[c.right] = false;
        m_dialogs.clear();
        c.command();
        // The refusal is the only dialog shown, so it comes before any question the command would
        // ask.
        EXPECT_EQ(m_dialogs.texts(), QStringList(QString::fromUtf16(c.refusal))) << c.right;
        // Before the session started the right is not tested.
        Session.SessionStarted = false;
        m_dialogs.clear();
        // Any question the command now asks is answered No.
        m_dialogs.setDefaultAnswer(vcl::Answer::No);
        c.command();
        EXPECT_FALSE(m_dialogs.wasShown(QString::fromUtf16(c.refusal))) << c.right;
        Session.SessionStarted = true;
    }
}

TEST_F(MemberListCommandsTest, TheExpiryListOpensTheEditorOnItsMemberWithoutTheSchemeButton)
{
    const int member = addMember(QStringLiteral("到期"), QStringLiteral("13800000001"));
    // The editor has to be installed before Services().EditExpiryMember can open it.
    InstallExpiryMemberEditor(*m_page);
    Services().EditExpiryMember(m_window, 1);
    // ID 1 is refused with the default-customer message, and no editor is opened.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("默认客户不能修改。"));
    bool schemeHidden = false;
    onEditorShown([&](TFmClientManager &editor) {
        schemeHidden = editor.bsSkinButton12->isHidden();
    });
    Services().EditExpiryMember(m_window, member);
    EXPECT_TRUE(schemeHidden);
    // Opening a member from the expiry list leaves only that member in the grid and in the count
    // label.
    EXPECT_EQ(m_module->qryClient.recordCount(), 1);
    EXPECT_EQ(m_page->lblClientCount->text(), QStringLiteral("共有 1 个会员。"));
}

// In a list of 3,000 members the keys move the highlighted member, ctrl+End to the last one;
// 修改会员 and 删除会员 take the member highlighted, also after a ctrl+click let one go.
TEST_F(MemberListCommandsTest, TheKeysMoveTheHighlightedMemberThatTheCommandsTake)
{
    // The recursive query inserts 3000 members in one statement, 会员i with card Ki in the fixture's
    // group; in ID order the walk-in customer is row 0, so member i sits at row i.
    m_module->ExecSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 3000) INSERT INTO Custom (khmc, hykh, "
                                     "lid) SELECT '会员' || i, 'K' || i, ? FROM n"),
                      {m_groupId});
    showAll();
    const auto highlighted = [&] {
        QList<int> rows;
        for (const QModelIndex &row : grid()->selectionModel()->selectedRows())
            rows << row.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The card number of the member 修改会员 opens.
    const auto modified = [&] {
        QString card;
        onEditorShown([&](TFmClientManager &editor) { card = editor.bsSkinEdit4->text(); });
        click(m_page->btnModifyClient);
        return card;
    };
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        QueuedMouseClick(grid()->viewport(), cell.center(), modifiers);
    };
    // The plain click on row 3 gives a current row before the keys move it.
    clickRow(3, Qt::NoModifier);
    pressOnGrid(Qt::Key_End, Qt::ControlModifier);
    // 3001 rows in all, so the last one is row 3000.
    EXPECT_EQ(grid()->currentIndex().row(), 3000);
    EXPECT_EQ(highlighted(), QList<int>{3000});
    // The member's name stays in view.
    EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(modified(), QStringLiteral("K3000"));

    pressOnGrid(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(highlighted(), QList<int>{0});
    // Each Ctrl+Down moves the highlight with it, so two presses leave only row 2 highlighted.
    pressOnGrid(Qt::Key_Down, Qt::ControlModifier);
    pressOnGrid(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(highlighted(), QList<int>{2});
    EXPECT_EQ(modified(), QStringLiteral("K2"));
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(m_list->btnDeleteClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除会员 会员2 吗？"));

    // Row 5 taken into the highlight and let go again: the framed row is no longer the one.
    clickRow(5, Qt::ControlModifier);
    clickRow(5, Qt::ControlModifier);
    // The second Ctrl+click lets row 5 go: the frame stays on it, but the commands still take row
    // 2.
    EXPECT_EQ(grid()->currentIndex().row(), 5);
    EXPECT_EQ(highlighted(), QList<int>{2});
    EXPECT_EQ(modified(), QStringLiteral("K2"));
}

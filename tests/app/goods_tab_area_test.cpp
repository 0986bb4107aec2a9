/*
 * Drives the goods tab of the real main window over a test database that holds three groups, one
 * nested under another, and five goods, one of which sits outside every group. SetUp fills the
 * group and goods tables before attaching the goods area. The helpers send clicks and context
 * menus through the event loop, the way a user's input arrives. listedNames reads back the records
 * spADOQuery holds. The tests cover listing by group with stock sums, literal search, refusals for
 * an operator without rights, and editing the remark of the member that is current on the member
 * page from three different commands.
 */
#include "app/TFmMain.h"
#include "customers/customers_area.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "platform/vcl/TFormnews.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// The main window with its goods tab over an open account: 饮料 with 果汁 below it, 零食.
class GoodsTabAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The fixture's own setup runs first, because it provides m_module and the database
        // connection that every step below uses.
        MainWindowFixture::SetUp();
        // The first argument is the parent group, 0 at the top level, and the returned id becomes
        // the parent of the next group or the pid of a goods row; this is how 果汁 ends up under 饮料.
        const int drinks = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        const int juice = m_module->AddGoodsGroup(drinks, QStringLiteral("果汁"));
        const int snacks = m_module->AddGoodsGroup(0, QStringLiteral("零食"));
        // Each goods row carries both its group's id and its caption, because the spxx row stores
        // pid and lidtext side by side.
        const struct {
            int group;
            const char16_t *groupName;
            const char16_t *name;
            const char16_t *initials;
            qint64 price;
            qint64 stock;
        } goods[] = {
            {drinks, u"饮料", u"O'Brien 啤酒", u"OBPJ", 30000, 3},
            {drinks, u"饮料", u"50%果汁饮料", u"GZYL", 45000, 2},
            {juice, u"果汁", u"鲜榨橙汁", u"XZCZ", 125000, 7},
            {snacks, u"零食", u"500克薯片", u"SP", 80000, 12},
        };
        // These stocks give the sums the tests read back. The four grouped rows total 3+2+7+12 =
        // 24. 饮料's own rows total 3+2 = 5, which leaves out 果汁's 7.
        for (const auto &row : goods)
            InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), row.group},
                       {QStringLiteral("lidtext"), QString::fromUtf16(row.groupName)},
                       {QStringLiteral("spmc"), QString::fromUtf16(row.name)},
                       {QStringLiteral("jm"), QString::fromUtf16(row.initials)},
                       {QStringLiteral("dj"), row.price},
                       {QStringLiteral("sl"), row.stock}});
        // A goods outside every group is never listed by the root.
        InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                  {{QStringLiteral("pid"), 0}, {QStringLiteral("spmc"), QStringLiteral("无组")},
                   {QStringLiteral("sl"), 100}});
        AttachGoodsTabArea();
    }

    // Returns the spmc of each record spADOQuery currently holds, in the query's own order. The
    // order matters because the tests compare whole lists.
    QStringList listedNames()
    {
        QStringList names;
        for (int row = 0; row < m_module->spADOQuery.recordCount(); ++row)
            names << m_module->spADOQuery.value(row, QStringLiteral("spmc")).toString();
        return names;
    }

    // The goods tab of a window that has logged in and been shown.
    TGoodsPage &showGoodsTab(TFmMain &window)
    {
        window.FormCreate();
        window.resize(1200, 700);
        window.show();
        // Selecting the sheet by its object name switches to the goods tab, and GoodsPageOf then
        // finds the page inside the window.
        window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
        TGoodsPage *page = GoodsPageOf(window);
        // This is EXPECT rather than ASSERT, because ASSERT's bare return cannot be used in a
        // helper that returns a reference. A null page is reported here before it is dereferenced.
        EXPECT_TRUE(page);
        return *page;
    }

    // A click on the tree node of that caption, through the event loop.
    static void clickGroup(TGoodsPage &page, const QString &caption)
    {
        // MatchRecursive also searches child nodes, so a nested caption such as 果汁 is found. The
        // first match is the one clicked.
        const auto found =
            page.pmspType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        QTreeWidget *tree = page.pmspType;
        const QPoint at = tree->visualItemRect(found.first()).center();
        // The click is queued on a zero timer so that it arrives from the event loop. qWait(0) and
        // processEvents let the click, and whatever it posts, run before the helper returns.
        QTimer::singleShot(0, tree, [tree, at] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    // A right click on the grid, then a left click on the item of the menu that pops up, each
    // through the event loop.
    static void chooseFromGridMenu(QTableView *grid, QAction *item)
    {
        QWidget *viewport = grid->viewport();
        const QPoint at(5, 5);
        // A posted context menu event, rather than a direct call, lets the grid's own handling pop
        // up its menu the way a real right click would.
        QCoreApplication::postEvent(viewport, new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                    viewport->mapToGlobal(at)));
        QMenu *menu = nullptr;
        // The menu appears as a top-level popup, so the top-level widgets are searched for a
        // visible menu that holds the item. The wait fails the test after HangGuardMilliseconds.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *popup : QApplication::topLevelWidgets()) {
                auto *shown = qobject_cast<QMenu *>(popup);
                if (shown && shown->isVisible() && shown->actions().contains(item))
                    menu = shown;
            }
            return menu != nullptr;
        }, HangGuardMilliseconds));
        const QPoint center = menu->actionGeometry(item).center();
        QTimer::singleShot(0, menu, [menu, center] {
            QTest::mouseClick(menu, Qt::LeftButton, {}, center);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
        // The menu is hidden afterwards in case the click did not close it, so it cannot linger
        // into the next step.
        menu->hide();
    }
};

TEST_F(GoodsTabAreaTest, TheRootListsEveryGroupedGoodsWithTheStockSumAGroupOnlyItsOwn)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    ASSERT_GT(page.pmspType->topLevelItemCount(), 0);
    EXPECT_EQ(page.pmspType->topLevelItem(0)->text(0), QStringLiteral("商品管理"));

    // The root lists four goods with a stock sum of 24. The row with pid 0 and stock 100 is left
    // out of both the list and the sum.
    clickGroup(page, QStringLiteral("商品管理"));
    EXPECT_EQ(listedNames().size(), 4);
    EXPECT_EQ(page.Label18->text(), QStringLiteral("当前分类 商品库存数：24。"));
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 4  商品。"));
    // The image of the window is saved into the test output directory, and the save itself must
    // succeed.
    EXPECT_TRUE(window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_tab.png")));

    // 饮料 lists only its own two goods, in the order they were inserted. 果汁's goods count neither
    // in this list nor in the sum of 5.
    clickGroup(page, QStringLiteral("饮料"));
    EXPECT_EQ(listedNames(), (QStringList{u"O'Brien 啤酒"_qs, u"50%果汁饮料"_qs}));
    EXPECT_EQ(page.Label18->text(), QStringLiteral("当前分类 商品库存数：5。"));
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 2  商品。"));
}

TEST_F(GoodsTabAreaTest, SearchFindsTextsLiterallyAndMoneyAndNumbersThroughTheirText)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    const struct {
        const char16_t *text;
        QStringList found;
    } cases[] = {
        {u"O'Brien", {u"O'Brien 啤酒"_qs}},
        {u"50%", {u"50%果汁饮料"_qs}},
        {u"橙汁", {u"鲜榨橙汁"_qs}},
        {u"xzcz", {u"鲜榨橙汁"_qs}},
        {u"12.5", {u"鲜榨橙汁"_qs}},
        {u"7", {u"鲜榨橙汁"_qs}},
        {u"_", {}},
    };
    // The cases test literal matching. An underscore treated as a wildcard would match every name.
    // "50%" treated as a wildcard would also find 500克薯片. The initials match regardless of case,
    // since xzcz finds XZCZ. The price stored as 125000 is found through its text 12.5, and the
    // stock 7 is found the same way.
    for (const auto &example : cases) {
        const QString text = QString::fromUtf16(example.text);
        // Enter is sent to the focused edit, which is the path that both searches and then clears
        // the box.
        page.bsSkinEdit6->setFocus();
        page.bsSkinEdit6->setText(text);
        QTest::keyClick(page.bsSkinEdit6, Qt::Key_Return);
        EXPECT_EQ(listedNames(), example.found) << text.toStdString();
        // Enter empties the box.
        EXPECT_TRUE(page.bsSkinEdit6->text().isEmpty());
    }
    // The button keeps the text; a blank one is refused.
    page.bsSkinEdit6->setText(QStringLiteral("  "));
    // A text made only of spaces counts as blank. The refusal leaves the box as it was.
    QueuedClick(page.bsSkinButton47);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入要查找的内容。"));
    EXPECT_EQ(page.bsSkinEdit6->text(), QStringLiteral("  "));
}

TEST_F(GoodsTabAreaTest, EachCommandIsRefusedWithoutItsRightOnceTheSessionStarted)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    // An operator without the goods rights, once the session has started.
    Session.SessionStarted = true;
    // Every right is cleared while the session counts as started. The test name ties the refusals
    // to that state.
    Session.OperatorRights.fill(false);
    clickGroup(page, QStringLiteral("饮料"));
    // The counts are taken after 饮料 is clicked, so a refused add or delete acting on that group
    // would show up as a changed count.
    const int goodsBefore = static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")));
    const int groupsBefore =
        static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")));

    const struct {
        std::function<void()> command;
        const char16_t *refusal;
    } cases[] = {
        {[&] { QueuedClick(page.bsSkinButton43); }, u"您没有权限增加商品资料，请联系管理。"},
        {[&] { page.N60->trigger(); }, u"您没有权限增加商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton44); }, u"您没有权限修改商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton45); }, u"您没有权限删除商品资料，请联系管理。"},
        {[&] { page.N64->trigger(); }, u"您没有权限删除商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton49); }, u"您没有权限移动商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton40); }, u"您没有权限增加商品分组，请联系管理。"},
        {[&] { page.N22->trigger(); }, u"您没有权限增加商品分组，请联系管理。"},
        {[&] { page.N23->trigger(); }, u"您没有权限修改商品分组，请联系管理。"},
        {[&] { page.N24->trigger(); }, u"您没有权限删除商品分组，请联系管理。"},
        {[&] { page.N76->trigger(); }, u"您没有权限搜索统计商品资料，请联系管理。"},
    };
    // There are eleven commands, reached by button or by menu action. Each must show exactly one
    // 提示 dialog with its own refusal text, and none may change anything.
    for (const auto &example : cases) {
        m_dialogs.clear();
        example.command();
        // ASSERT stops the loop at the first command that shows no dialog, or more than one, and
        // names that command's refusal text.
        ASSERT_EQ(m_dialogs.shown().size(), 1) << QString::fromUtf16(example.refusal).toStdString();
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(example.refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    }
    // N76 must stay unchecked after its own refused trigger.
    EXPECT_FALSE(page.N76->isChecked());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")), goodsBefore);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")), groupsBefore);
}

TEST_F(GoodsTabAreaTest, EveryRemarkCommandEditsTheRemarkOfTheMemberListsCurrentMember)
{
    // The member page comes from the customers area, which is attached here in addition to the
    // goods area that SetUp attached.
    AttachCustomersArea();
    QSqlDatabase database = m_module->connClient.database();
    InsertRow(database, QStringLiteral("Custom"), {{QStringLiteral("khmc"), u"李四"_qs}});
    // The first member has no remark. The second member's remark is stored with spaces around it.
    const qint64 member = InsertRow(database, QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), u"张三"_qs},
                                     {QStringLiteral("bz"), u" 老客 "_qs}});
    TFmMain window;
    TGoodsPage &goods = showGoodsTab(window);
    window.bsSkinPageControl1->setCurrentWidget(window.page(u"bsSkinTabSheet4"_qs));
    TMemberPage *members = MemberPageOf(window);
    ASSERT_TRUE(members);
    // The member page reads its list when it is first shown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_module->qryClient.recordCount() > 0; },
                                HangGuardMilliseconds));
    // The loop searches from the last record backwards for the second member and stops at row 0.
    // The ASSERT on the ID therefore catches a list where that name is missing.
    int row = m_module->qryClient.recordCount() - 1;
    while (row > 0 && m_module->qryClient.value(row, QStringLiteral("khmc")).toString() != u"张三"_qs)
        --row;
    ASSERT_EQ(m_module->qryClient.value(row, QStringLiteral("ID")).toLongLong(), member);
    // Column 1 of that row becomes the current cell. Each remark command must act on this grid's
    // current member.
    members->qryClientType->setCurrentIndex(members->qryClientType->model()->index(row, 1));

    auto *button = window.findChild<QPushButton *>(u"btnExportClient"_qs);
    auto *memberItem = window.findChild<QAction *>(u"N108"_qs);
    ASSERT_TRUE(button && memberItem);
    // The goods grid's N68 must already be enabled before the third road tries it.
    EXPECT_TRUE(goods.N68->isEnabled());
    const struct {
        const char *road;
        std::function<void()> choose;
        const char16_t *remark;
    } roads[] = {
        {"会员备注", [&] { QueuedClick(button); }, u"一"},
        {"member grid 查看会员备注",
         [&] { chooseFromGridMenu(members->qryClientType, memberItem); }, u"二"},
        {"goods grid 查看会员备注",
         [&] {
             window.bsSkinPageControl1->setCurrentWidget(window.page(u"bsSkinTabSheet7"_qs));
             chooseFromGridMenu(goods.bsSkinDBGrid3, goods.N68);
         },
         u"三"},
    };
    // The first road shows the stored remark trimmed. Each later road expects the text the
    // previous road saved.
    QString before = u"老客"_qs;
    for (const auto &item : roads) {
        QString title;
        QString shown;
        const QString remark = QString::fromUtf16(item.remark);
        // This answer is queued before the command so that it handles the memo dialog when it
        // opens. It records the title and the shown text, writes the new remark padded with spaces
        // and a trailing newline, and returns 1 as the dialog's result.
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *memo = static_cast<TFormnews *>(dialog);
            title = memo->windowTitle();
            shown = memo->bsSkinMemo1->toPlainText();
            memo->bsSkinMemo1->setPlainText(u"  "_qs + remark + u" \n"_qs);
            return 1;
        });
        const int modals = m_dialogs.modalCount();
        item.choose();
        // Exactly one more modal per road shows that the command opened the memo and no other
        // dialog.
        ASSERT_EQ(m_dialogs.modalCount(), modals + 1) << item.road;
        EXPECT_EQ(title, u"张三的 备注信息查看"_qs) << item.road;
        EXPECT_EQ(shown, before) << item.road;
        // The stored remark equals the bare text, so the padding and the newline are trimmed on
        // save.
        EXPECT_EQ(text(u"SELECT bz FROM Custom WHERE ID = ?"_qs, {member}), remark) << item.road;
        before = remark;
    }
    // The first member's bz still reads as <null>, so only the current member was edited.
    EXPECT_EQ(text(u"SELECT bz FROM Custom WHERE khmc = '李四'"_qs), u"<null>"_qs);
    // The goods grid's menu as a user sees it.
    goods.spxxPopupMenu1->popup(goods.bsSkinDBGrid3->viewport()->mapToGlobal(QPoint(5, 5)));
    // The menu is popped up at the grid's corner only so its image can be saved, and it is hidden
    // again right after.
    EXPECT_TRUE(goods.spxxPopupMenu1->grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_grid_menu.png")));
    goods.spxxPopupMenu1->hide();
}

} // namespace

/*
 * Drives the goods tab of GoodsTabFixture through clicks, menu items, keys and queued dialog
 * answers, and checks the results in the tables spxx, spkc, spgroup and syslog as well as in the
 * grid and tree. Each test adds its goods with addGoods before openPage, because the page reads
 * its tree and list when it opens. Dialogs are never really shown: m_dialogs holds queued answers,
 * inputs, file names and modal handlers, which must be queued before the command that uses them,
 * and it records each text shown. movements reads the stock movement table so deletes can be
 * checked row by row.
 */
#include "tests/sales/goods_tab_fixture.h"

#include "core/gbk_text.h"
#include "customers/TchoosembForm1.h"
#include "sales/TTFmsptManager.h"
#include "tests/support/xlsx_contents.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

using GoodsTabTest = GoodsTabFixture;

// Stock movements as "name:quantity:kind", oldest first.
QStringList movements(TdmSMS &module)
{
    QSqlQuery query(module.connClient.database());
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT spmc, sl, sptype, czy, spid FROM spkc ORDER BY ID")));
    // Each row joins the first four selected columns, so a movement reads
    // name:quantity:kind:operator, in ID order.
    QStringList rows;
    while (query.next())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString());
    return rows;
}

TEST_F(GoodsTabTest, DeletesTheSelectedGoodsEachWithItsMovementInOneTransaction)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 5);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("雪碧"), -2);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("芬达"), 0);
    addGoods(m_snacks, QStringLiteral("零食"), QStringLiteral("薯片"), 9);
    TGoodsPage &page = openPage();
    ASSERT_EQ(listedNames(), (QStringList{u"可乐"_qs, u"雪碧"_qs, u"芬达"_qs, u"薯片"_qs}));

    // Rows 0 to 2 are the three drinks, so 薯片 in row 3 must survive.
    selectRows({0, 1, 2});
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(page.bsSkinButton45);

    // The confirmation counts the selected rows, here 3.
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("请注意，你正在删除3条商品信息，确认要删除吗?")));
    // The stock negated as a number: -2 moves 2 back.
    EXPECT_EQ(movements(*m_module),
              (QStringList{u"可乐:-5:删除商品:店长"_qs, u"雪碧:2:删除商品:店长"_qs,
                           u"芬达:0:删除商品:店长"_qs}));
    // The grid is requeried after the delete, so only the unselected goods remains.
    EXPECT_EQ(listedNames(), QStringList{u"薯片"_qs});
    // One log line covers the whole delete, not one per goods.
    EXPECT_EQ(logCount(QStringLiteral("商品资料删除")), 1);
    // The count label is refreshed from the remaining list: 4 goods less 3 deleted gives 1.
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 1  商品。"));
}

TEST_F(GoodsTabTest, ADeclinedOrFailedDeleteLeavesEverything)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 5);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("雪碧"), -2);
    const int third = addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("芬达"), 1);
    TGoodsPage &page = openPage();
    const QStringList all{u"可乐"_qs, u"雪碧"_qs, u"芬达"_qs};

    // One row: its own question, declined.
    selectRows({1});
    m_dialogs.queueAnswer(vcl::Answer::No);
    // The Delete key reaches the grid only when it has focus in the active window.
    page.bsSkinDBGrid3->setFocus();
    QTest::keyClick(page.bsSkinDBGrid3, Qt::Key_Delete);
    // A single selected row gets a question that names the goods instead of a count.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确定要删除商品 雪碧 吗？"));

    // Three rows, the third refused by the database.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON spxx WHEN old.ID = %1 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(third));
    // The trigger aborts only the delete of 芬达, which comes after the first two deletes in the
    // same transaction.
    selectRows({0, 1, 2});
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(page.bsSkinButton45);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("删除商品失败：")));

    // No movements, three rows and an unchanged list show that the first two deletes were undone
    // as well.
    EXPECT_TRUE(movements(*m_module).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")), 3);
    EXPECT_EQ(listedNames(), all);
    // A failed delete writes no log line.
    EXPECT_EQ(logCount(QStringLiteral("商品资料删除")), 0);
}

TEST_F(GoodsTabTest, DeletingAGroupTakesItsGoodsOverTwoLevelsWithTheirMovements)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 3);
    addGoods(m_juice, QStringLiteral("果汁"), QStringLiteral("橙汁"), 4);
    addGoods(m_snacks, QStringLiteral("零食"), QStringLiteral("薯片"), 9);
    TGoodsPage &page = openPage();

    clickGroup(QStringLiteral("饮料"));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // N24 acts on the current tree node, so the click on 饮料 must come first.
    choose(page.N24);

    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("确定删除该分类及所包含的商品吗？")));
    // Goods in 饮料 and in its child 果汁 both get a negated movement: 3 becomes -3 and 4 becomes -4.
    // 薯片 in 零食 is untouched.
    EXPECT_EQ(movements(*m_module),
              (QStringList{u"可乐:-3:删除商品:店长"_qs, u"橙汁:-4:删除商品:店长"_qs}));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spmc) FROM spxx")), QStringLiteral("薯片"));
    // Of the three groups the fixture added, only 零食 is left after 饮料 and its child go.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")), 1);
    EXPECT_EQ(logCount(QStringLiteral("商品删除分组")), 1);
    // The tree is reloaded, so the child node is gone as well.
    EXPECT_TRUE(page.pmspType->findItems(QStringLiteral("果汁"), Qt::MatchRecursive).isEmpty());
}

TEST_F(GoodsTabTest, GroupNamesAreRefusedUnderTheSameParentOnlyAndARenameToItselfDoesNothing)
{
    addGoods(m_juice, QStringLiteral("果汁"), QStringLiteral("橙汁"), 4);
    TGoodsPage &page = openPage();

    clickGroup(QStringLiteral("饮料"));
    m_dialogs.queueInput(QStringLiteral("果汁"));
    click(page.bsSkinButton40);
    // 果汁 already sits under 饮料, so adding it there again is refused.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该分类名称已存在。"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));

    clickGroup(QStringLiteral("零食"));
    m_dialogs.queueInput(QStringLiteral("果汁"));
    click(page.bsSkinButton40);
    // The same name under another parent is accepted, and the new node becomes current below 零食.
    ASSERT_EQ(page.pmspType->currentItem()->text(0), QStringLiteral("果汁"));
    EXPECT_EQ(page.pmspType->currentItem()->parent()->text(0), QStringLiteral("零食"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup WHERE groupName = '果汁'")), 2);
    EXPECT_EQ(logCount(QStringLiteral("商品增加分组：果汁")), 1);

    // The same name again: nothing is written or logged.
    const auto juice =
        page.pmspType->findItems(QStringLiteral("果汁"), Qt::MatchExactly | Qt::MatchRecursive);
    // The first match is the 果汁 under 饮料, the one that holds 橙汁, as the rewritten lidtext below
    // shows.
    page.pmspType->setCurrentItem(juice.first());
    m_dialogs.queueInput(QStringLiteral("果汁"));
    choose(page.N23);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr LIKE '商品修改分组%'")),
              0);

    // The current node is still that 果汁, so the rename applies to it and to the group name stored
    // on its goods.
    m_dialogs.queueInput(QStringLiteral("鲜榨果汁"));
    click(page.bsSkinButton41);
    EXPECT_EQ(logCount(QStringLiteral("商品修改分组：鲜榨果汁")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT lidtext FROM spxx")), QStringLiteral("鲜榨果汁"));
    // After the rename the goods is still listed under its group.
    EXPECT_EQ(listedNames(), QStringList{u"橙汁"_qs});
}

TEST_F(GoodsTabTest, AddNeedsASubGroupAndChangeOpensTheEditorOnTheCurrentGoods)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 1);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("雪碧"), 1);
    TGoodsPage &page = openPage();

    // With no current node, adding is refused before any editor opens.
    page.pmspType->setCurrentItem(nullptr);
    click(page.bsSkinButton43);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个商品类型。"));
    clickGroup(QStringLiteral("商品管理"));
    // The top node 商品管理 is not a goods group, so a sub group is demanded.
    choose(page.N20);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个子商品类型。"));

    QStringList opened;
    // Records title|name|group from each editor and rejects it, so nothing is saved.
    auto editorShows = [&opened](QDialog *form) {
        auto *editor = static_cast<TTFmsptManager *>(form);
        opened << form->windowTitle() + u'|' + editor->spmcEdit->text() + u'|'
                      + editor->lidtextEdit->text();
        return int(QDialog::Rejected);
    };
    clickGroup(QStringLiteral("饮料"));
    m_dialogs.queueModal(editorShows);
    click(page.bsSkinButton43);
    // Only the current index moves to row 1 (雪碧), and the change command follows it.
    page.bsSkinDBGrid3->setCurrentIndex(page.bsSkinDBGrid3->model()->index(1, 3));
    m_dialogs.queueModal(editorShows);
    choose(page.N63);
    // The add editor opens empty except for the selected group; the change editor shows the
    // current goods.
    EXPECT_EQ(opened, (QStringList{u"增加商品||饮料"_qs, u"修改商品|雪碧|饮料"_qs}));
}

TEST_F(GoodsTabTest, TitleClicksAlternateAndReplaceASortItemsOrder)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("乙"), 2, {{u"sbh"_qs, u"B"_qs}});
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("甲"), 1, {{u"sbh"_qs, u"C"_qs}});
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("丙"), 3, {{u"sbh"_qs, u"A"_qs}});
    TGoodsPage &page = openPage();
    // The header check below keeps this column index honest if the grid's column order changes.
    const int stock = 8; // "库存数"
    ASSERT_EQ(page.bsSkinDBGrid3->model()->headerData(stock, Qt::Horizontal).toString(),
              QStringLiteral("库存数"));
    auto titleClick = [&](int column) {
        QHeaderView *header = page.bsSkinDBGrid3->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };

    // The stocks are 乙 2, 甲 1 and 丙 3. The first title click sorts descending (3, 2, 1) and the
    // second ascending.
    titleClick(stock);
    EXPECT_EQ(listedNames(), (QStringList{u"丙"_qs, u"乙"_qs, u"甲"_qs}));
    titleClick(stock);
    EXPECT_EQ(listedNames(), (QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs}));

    // The first use of a sort item descends, the next ascends; each logs its line.
    choose(page.N74);
    EXPECT_EQ(listedNames(), (QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs}));
    EXPECT_TRUE(page.N74->isChecked());
    choose(page.N74);
    EXPECT_EQ(listedNames(), (QStringList{u"丙"_qs, u"乙"_qs, u"甲"_qs}));
    EXPECT_FALSE(page.N74->isChecked());
    EXPECT_EQ(logCount(QStringLiteral("根据编号排序查询")), 2);

    // A title click replaces the item's order (the switch says descending now).
    titleClick(stock);
    EXPECT_EQ(listedNames(), (QStringList{u"丙"_qs, u"乙"_qs, u"甲"_qs}));
    // A single order by clause shows that the title sort replaced the item's order instead of
    // adding to it.
    EXPECT_EQ(m_module->spADOQuery.sql().count(QStringLiteral("order by"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 3  商品。"));

    // "进货价" is shown unless purchase prices are hidden.
    const int purchasePrice = 13;
    EXPECT_FALSE(page.bsSkinDBGrid3->isColumnHidden(purchasePrice));
    // The flag is read when N77 runs, so it must be set before the item is chosen.
    MainWindowState.HidePurchasePrice = true;
    choose(page.N77);
    EXPECT_TRUE(page.bsSkinDBGrid3->isColumnHidden(purchasePrice));
}

TEST_F(GoodsTabTest, SelectsAllInvertsAndExtendsARangeWithShift)
{
    for (int n = 0; n < 5; ++n)
        addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("商品%1").arg(n), n);
    TGoodsPage &page = openPage();
    QTableView *grid = page.bsSkinDBGrid3;
    // Sorted because selectedRows has no guaranteed order.
    auto selected = [&] {
        std::vector<int> rows;
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->model()->index(row, 2)).center());
    };

    grid->setFocus();
    // The shortcut needs focus on the grid in the active window.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4}));

    clickRow(1, {});
    // Shift extends from the clicked row 1 to row 3, replacing the earlier select-all.
    clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));

    click(page.bsSkinButton51);
    // Inverting {1, 2, 3} out of five rows leaves {0, 4}.
    EXPECT_EQ(selected(), (std::vector<int>{0, 4}));
}

TEST_F(GoodsTabTest, MovesTheSelectedGoodsIntoAChosenSubGroup)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 1);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("雪碧"), 1);
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("芬达"), 1);
    TGoodsPage &page = openPage();
    // Queues a handler that picks the node with that caption in the chooser tree and accepts the
    // chooser.
    auto chooseNode = [this](const QString &caption) {
        m_dialogs.queueModal([caption](QDialog *form) {
            auto *chooser = static_cast<TchoosembForm1 *>(form);
            chooser->tvClientType->setCurrentItem(chooser->tvClientType
                                                      ->findItems(caption, Qt::MatchExactly
                                                                               | Qt::MatchRecursive)
                                                      .first());
            return int(QDialog::Accepted);
        });
    };

    selectRows({0, 2});
    chooseNode(QStringLiteral("商品管理"));
    click(page.bsSkinButton49);
    // Choosing the top node is refused as not being a sub group.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请选择一个子商品类型。"));

    chooseNode(QStringLiteral("零食"));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(page.bsSkinButton49);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请注意，你正在移动2条商品信息，确认要移动吗?"));
    // Rows 0 and 2, 可乐 and 芬达, now carry both the new pid and the new group name.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(spmc || '@' || lidtext || pid) FROM spxx "
                                  "WHERE pid = ?"),
                   {m_snacks}),
              QStringLiteral("可乐@零食%1,芬达@零食%1").arg(m_snacks));
    // Each moved goods writes its own log line, so two goods give 2.
    EXPECT_EQ(logCount(QStringLiteral("商品移动分组")), 2);
}

TEST_F(GoodsTabTest, OpensTheStockViewAndExportsTheListToAWorkbookAndToAGbkTextFile)
{
    addGoods(m_drinks, QStringLiteral("饮料"), QStringLiteral("可乐"), 7,
             {{u"sbh"_qs, u"SP01"_qs}, {u"dj"_qs, 125000}, {u"jm"_qs, u"KL"_qs}});
    TGoodsPage &page = openPage();

    // "商品库存查看" opens the stock view.
    QString shownTitle;
    m_dialogs.queueModal([&shownTitle](QDialog *form) {
        shownTitle = form->windowTitle();
        return int(QDialog::Rejected);
    });
    // Rejecting the view shows that only its title is checked.
    choose(page.N70);
    EXPECT_EQ(shownTitle, QStringLiteral("商品库存查看"));

    const QString workbook = homePath(QStringLiteral("库存.xlsx"));
    m_dialogs.queueFileName(workbook);
    choose(page.N71);
    const std::optional<XlsxContents> contents = ReadXlsx(workbook);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->sheetNames(), QStringList{u"商品库存统计"_qs});
    // The sheet has an empty first column, then one title row and one row per goods.
    EXPECT_EQ(contents->rows(),
              (QList<QStringList>{{QString(), u"所在分组"_qs, u"商品编号"_qs, u"商品名称"_qs,
                                   u"条形码"_qs, u"颜色"_qs, u"尺码"_qs, u"简码"_qs},
                                  {QString(), u"饮料"_qs, u"SP01"_qs, u"可乐"_qs, QString(),
                                   QString(), QString(), u"KL"_qs}}));
    EXPECT_TRUE(contents->cellStyle(QStringLiteral("B1")).bold);
    EXPECT_TRUE(contents->cellStyle(QStringLiteral("H1")).bold);
    EXPECT_EQ(logCount(QStringLiteral("导出商品库存统计")), 1);

    // The name is given without an extension and the file is written as 盘点.txt.
    m_dialogs.queueFileName(homePath(QStringLiteral("盘点")));
    choose(page.N72);
    QFile file(homePath(QStringLiteral("盘点.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // GBK text with tab-separated fields, a tab after every field and CRLF line ends; dj 125000 is
    // written as the sale price 12.5, the stored value divided by 10000.
    const QByteArray expected =
        *EncodeGbk(u"所在分组\t商品编号\t商品名称\t条形码\t颜色\t尺码\t简码\t库存数\t商品折扣\t"
                   u"单位\t规格\t售价\t进货价\t最低库存\t最高库存\t最低折扣\t商品说明\t\r\n"
                   u"饮料\tSP01\t可乐\t\t\t\tKL\t7\t\t\t\t12.5\t0\t0\t0\t\t\t\r\n"_qs);
    EXPECT_EQ(bytes, expected);

    // An empty list: the warning and no log line; the text file gets its title line.
    m_module->ExecSql(QStringLiteral("DELETE FROM spxx"));
    // Reopened so the grid's query sees the emptied table.
    m_module->spADOQuery.open();
    choose(page.N71);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据为空不能进行保存"));
    // The count stays 1: the refused workbook export logs nothing.
    EXPECT_EQ(logCount(QStringLiteral("导出商品库存统计")), 1);
    m_dialogs.queueFileName(homePath(QStringLiteral("空")));
    choose(page.N72);
    QFile empty(homePath(QStringLiteral("空.txt")));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    // Only the title line, up to and including its first CRLF.
    EXPECT_EQ(empty.readAll(), expected.left(expected.indexOf("\r\n") + 2));
}

} // namespace

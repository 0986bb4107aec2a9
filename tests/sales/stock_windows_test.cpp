/*
 * Drives the stock view and the stock change page through their widgets and checks counts, grid
 * cells, exported files and log rows. addGoods puts goods straight into spxx, and addMovement
 * appends each movement through AppendStockMovement after setting the clock to the wanted time, so
 * the movement carries that time. Modal dialogs such as the file chooser and the goods chooser are
 * answered by handlers queued on the fixture before the click that opens them. The last test
 * checks that Enter in the goods chooser only searches and never picks a goods.
 */
#include "data/stock_movements.h"
#include "sales/TFspkccx.h"
#include "sales/goods_choosers.h"
#include "sales/stock_change_page.h"
#include "tests/sales/employees_fixture.h"
#include "platform/vcl/data_grid.h"
#include "tests/support/xlsx_contents.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// The stock view and the stock change page, driven as a user drives them.
class StockWindowsTest : public EmployeesFixture {
protected:
    // Adds a goods in one group with the given stock. The minimum goes into zdkc and may stay
    // null, and zgkc is always null, so no goods is ever above a maximum.
    qint64 addGoods(const QString &name, qint64 stock, const QVariant &minimum = {})
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("spmc"), name},
                          {QStringLiteral("lidtext"), QStringLiteral("饮料")},
                          {QStringLiteral("sl"), stock},
                          {QStringLiteral("zdkc"), minimum},
                          {QStringLiteral("zgkc"), QVariant()}});
    }

    // The clock is set before appending because the movement takes its time from it; the stored
    // goods name is the same for every goods.
    void addMovement(qint64 goods, qint64 change, const QDateTime &time)
    {
        m_clock.set(time);
        StockMovement movement;
        movement.kind = StockMovementKind::StockTaking;
        movement.goodsId = goods;
        movement.goodsName = QStringLiteral("可乐");
        movement.quantity = change;
        movement.operatorName = QStringLiteral("店长");
        AppendStockMovement(*m_module, movement);
    }

    // The text of a row under the grid's n-th shown column.
    static QString column(QTableView *grid, int row, int position)
    {
        // Maps the shown position to a model column through GridColumns, so hidden or moved
        // columns do not shift the check.
        return grid->model()->index(row, GridColumns(grid).value(position)).data().toString();
    }
};

TEST_F(StockWindowsTest, StockViewListsTheRangeAlarmsOnChoiceAndExports)
{
    addGoods(QStringLiteral("可乐"), 10);
    addGoods(QStringLiteral("雪碧"), 9, 12);
    addGoods(QStringLiteral("面包"), 0, 5);
    TFspkccx view(*m_module);
    // With the default bounds only the goods with stock 9 is in range, and nothing is alarmed
    // before a choice is made.
    EXPECT_EQ(view.lblRangeCount->text(), QStringLiteral("共：1商品"));
    EXPECT_EQ(column(view.gridRange, 0, 2), QStringLiteral("雪碧"));
    EXPECT_EQ(view.gridAlarm->model()->rowCount(), 0);

    // Bounds -1 and 11 take in stocks 0, 9 and 10.
    view.edtLower->setValue(-1);
    view.edtUpper->setValue(11);
    click(view.btnRangeSearch);
    EXPECT_EQ(view.lblRangeCount->text(), QStringLiteral("共：3商品"));

    view.pages->setCurrentIndex(1);
    // Below minimum: 9 is under 12 and 0 is under 5; the goods without a minimum is left out.
    click(view.rbBelowMinimum);
    EXPECT_EQ(view.lblAlarmCount->text(), QStringLiteral("共：2商品"));
    EXPECT_EQ(view.gridAlarm->model()
                  ->headerData(GridColumns(view.gridAlarm).value(4), Qt::Horizontal)
                  .toString(),
              QStringLiteral("最低库存"));
    // No goods has a maximum, so none is above one.
    click(view.rbAboveMaximum);
    EXPECT_EQ(view.lblAlarmCount->text(), QStringLiteral("共：0商品"));
    view.resize(900, 400);
    view.pages->setCurrentIndex(0);
    view.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/stock_view.png"));

    // The chooser returns the path without an extension, and the file is read with .xlsx added.
    // Its four rows are the header and the three goods in range, and the export writes one log
    // entry.
    const QString path = homePath(QStringLiteral("库存"));
    m_dialogs.queueFileName(path);
    click(view.btnRangeExport);
    const std::optional<XlsxContents> contents = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(contents);
    const QList<QStringList> rows = contents->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].mid(0, 4), (QStringList{QStringLiteral("所在分组"), QStringLiteral("商品编号"),
                                              QStringLiteral("商品名称"), QStringLiteral("库存数")}));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(cznr) FROM syslog")),
              QStringLiteral("导出商品库存统计"));
}

TEST_F(StockWindowsTest, StockChangeQueryByPeriodGoodsAndWholeToDay)
{
    const qint64 cola = addGoods(QStringLiteral("可乐"), 10);
    const qint64 bread = addGoods(QStringLiteral("面包"), 10);
    // Times sit on the range's edges: the first at midnight on its first day, the second at its
    // last second, and the 100 at the midnight after it, which must fall outside.
    addMovement(cola, 5, QDateTime(QDate(2026, 12, 7), QTime(0, 0)));
    addMovement(cola, -2, QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)));
    addMovement(bread, 4, QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
    addMovement(cola, 100, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));

    TStockChangePage page;
    // Index 1 sets the dates to the week holding the clock's day.
    page.bsSkinComboBox15->setCurrentIndex(1);
    EXPECT_EQ(page.bsSkinDateEdit18->date(), QDate(2026, 12, 7));
    EXPECT_EQ(page.bsSkinDateEdit17->date(), QDate(2026, 12, 13));
    click(page.btnSearch);
    // Three movements fall in the week, and the remainder is their sum, 5 - 2 + 4 = 7; the newest
    // comes first.
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("本周单据数：3  剩余：7"));
    EXPECT_EQ(column(page.bsSkinDBGrid27, 0, 4), QStringLiteral("2026-12-13 23:59:59"));

    // Picks the chooser's first row, the cola goods, and accepts, which writes its id into the
    // page.
    m_dialogs.queueModal([&](QDialog *chooser) {
        auto *goods = static_cast<TGoodsChooser *>(chooser);
        goods->bsSkinDBGrid1->selectRow(0);
        return int(QDialog::Accepted);
    });
    click(page.btnChooseGoods);
    EXPECT_EQ(page.bsSkinEdit24->text(), QString::number(cola));
    click(page.btnSearch);
    // Only cola's movements count now: 5 - 2 = 3.
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("本周单据数：2  剩余：3"));
    page.resize(1000, 300);
    page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/stock_changes.png"));

    // Index 0 is the current day, which holds no movement; the remainder is then left empty rather
    // than 0.
    page.bsSkinComboBox15->setCurrentIndex(0);
    click(page.btnSearch);
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("今天单据数：0  剩余："));
}

// Enter in the goods chooser's box, pressed on the dialog the page's "..." opens over every
// goods: it searches, the dialog stays open and nothing is chosen by it.
TEST_F(StockWindowsTest, EnterInTheGoodsChoosersBoxOnlySearches)
{
    for (const char16_t *name : {u"可乐", u"云南普洱生茶", u"雪碧", u"普洱熟茶", u"面包"})
        addGoods(QString::fromUtf16(name), 10);
    // Five goods, two of which hold the searched text.
    const struct {
        const char *name;
        QString text;
        // The row highlighted by a click before the cursor goes back into the box; -1 none.
        int highlighted;
        int rowsFound;
        QString message;
        // Enter pressed on the 查询(回车) button after clicking it, instead of in the box.
        bool onSearchButton = false;
    } cases[] = {
        {"two hits", QStringLiteral("普洱"), -1, 2, QString()},
        {"third row highlighted", QStringLiteral("普洱"), 2, 2, QString()},
        {"empty box", QString(), -1, 5, QStringLiteral("请输入要查找的内容。")},
        {"on the search button", QStringLiteral("普洱"), 2, 2, QString(), true},
    };
    TStockChangePage page;
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        m_dialogs.clear();
        bool worked = false;
        m_dialogs.queueModal([&](QDialog *dialog) {
            auto *chooser = qobject_cast<Tfchoosesp *>(dialog);
            EXPECT_NE(chooser, nullptr);
            if (!chooser)
                return int(QDialog::Rejected);
            // Marks that the handler ran, so a chooser that never opened fails the test.
            worked = true;
            chooser->show();
            QCoreApplication::processEvents();
            QTableView &grid = *chooser->bsSkinDBGrid1;
            // A highlighted row must not be taken as the choice when Enter is pressed afterwards.
            if (entry.highlighted >= 0) {
                const QModelIndex row = grid.model()->index(entry.highlighted, 1);
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                                  grid.visualRect(row).center());
                EXPECT_EQ(grid.currentIndex().row(), entry.highlighted);
            }
            QTest::mouseClick(chooser->edtSearch, Qt::LeftButton);
            QueuedTyping(chooser->edtSearch, entry.text);
            QWidget *enterOn = chooser->edtSearch;
            if (entry.onSearchButton) {
                chooser->btnSearch->setFocus();
                enterOn = chooser->btnSearch;
            }
            // Enter, in the box or on the focused search button, must only search: the dialog
            // stays visible with no result and the grid shows the found rows. An empty box gives
            // the message and keeps all five goods listed.
            QTest::keyClick(enterOn, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_TRUE(chooser->isVisible());
            EXPECT_EQ(chooser->result(), 0);
            EXPECT_EQ(grid.model()->rowCount(), entry.rowsFound);
            EXPECT_EQ(m_dialogs.lastText(), entry.message);
            // Hiding leaves the result at 0, which the page takes as no choice, so its goods box
            // stays empty.
            chooser->hide();
            return chooser->result();
        });
        click(page.btnChooseGoods);
        EXPECT_TRUE(worked);
        EXPECT_TRUE(page.bsSkinEdit24->text().isEmpty()) << page.bsSkinEdit24->text().toStdString();
    }
}

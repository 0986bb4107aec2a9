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

// The stock view and the stock change page, driven as a user drives them.
class StockWindowsTest : public EmployeesFixture {
protected:
    qint64 addGoods(const QString &name, qint64 stock, const QVariant &minimum = {})
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("spmc"), name},
                          {QStringLiteral("lidtext"), QStringLiteral("饮料")},
                          {QStringLiteral("sl"), stock},
                          {QStringLiteral("zdkc"), minimum},
                          {QStringLiteral("zgkc"), QVariant()}});
    }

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
        return grid->model()->index(row, GridColumns(grid).value(position)).data().toString();
    }
};

TEST_F(StockWindowsTest, StockViewListsTheRangeAlarmsOnChoiceAndExports)
{
    addGoods(QStringLiteral("可乐"), 10);
    addGoods(QStringLiteral("雪碧"), 9, 12);
    addGoods(QStringLiteral("面包"), 0, 5);
    TFspkccx view(*m_module);
    EXPECT_EQ(view.lblRangeCount->text(), QStringLiteral("共：1商品"));
    EXPECT_EQ(column(view.gridRange, 0, 2), QStringLiteral("雪碧"));
    EXPECT_EQ(view.gridAlarm->model()->rowCount(), 0);

    view.edtLower->setValue(-1);
    view.edtUpper->setValue(11);
    click(view.btnRangeSearch);
    EXPECT_EQ(view.lblRangeCount->text(), QStringLiteral("共：3商品"));

    view.pages->setCurrentIndex(1);
    click(view.rbBelowMinimum);
    EXPECT_EQ(view.lblAlarmCount->text(), QStringLiteral("共：2商品"));
    EXPECT_EQ(view.gridAlarm->model()
                  ->headerData(GridColumns(view.gridAlarm).value(4), Qt::Horizontal)
                  .toString(),
              QStringLiteral("最低库存"));
    click(view.rbAboveMaximum);
    EXPECT_EQ(view.lblAlarmCount->text(), QStringLiteral("共：0商品"));
    view.resize(900, 400);
    view.pages->setCurrentIndex(0);
    view.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/stock_view.png"));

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
    addMovement(cola, 5, QDateTime(QDate(2026, 12, 7), QTime(0, 0)));
    addMovement(cola, -2, QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)));
    addMovement(bread, 4, QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
    addMovement(cola, 100, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));

    TStockChangePage page;
    page.bsSkinComboBox15->setCurrentIndex(1);
    EXPECT_EQ(page.bsSkinDateEdit18->date(), QDate(2026, 12, 7));
    EXPECT_EQ(page.bsSkinDateEdit17->date(), QDate(2026, 12, 13));
    click(page.btnSearch);
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("本周单据数：3  剩余：7"));
    EXPECT_EQ(column(page.bsSkinDBGrid27, 0, 4), QStringLiteral("2026-12-13 23:59:59"));

    m_dialogs.queueModal([&](QDialog *chooser) {
        auto *goods = static_cast<TGoodsChooser *>(chooser);
        goods->bsSkinDBGrid1->selectRow(0);
        return int(QDialog::Accepted);
    });
    click(page.btnChooseGoods);
    EXPECT_EQ(page.bsSkinEdit24->text(), QString::number(cola));
    click(page.btnSearch);
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("本周单据数：2  剩余：3"));
    page.resize(1000, 300);
    page.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/stock_changes.png"));

    page.bsSkinComboBox15->setCurrentIndex(0);
    click(page.btnSearch);
    EXPECT_EQ(page.lblResult->text(), QStringLiteral("今天单据数：0  剩余："));
}

/*
 * Checks the stock-movement writer and the stock queries against a database the fixture provides.
 * Each test seeds spxx or spkc rows directly, calls AppendStockMovement, OpenGoodsInStockRange,
 * OpenGoodsInStockAlarm or OpenStockChanges, and reads the result back through SQL text, a
 * dataset's rows or the returned total. SetUp opens the module's databases and pins the program
 * clock before any test body runs. The pinned clock matters because movement kinds that do not use
 * a document time record the clock's value.
 */
#include "data/sql_statement.h"
#include "data/stock_movements.h"
#include "data/stock_queries.h"
#include "tests/support/database_fixture.h"

class StockMovementsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // Kinds that ignore the document time record this clock value, which is why several
        // expected rows end in 2026-12-12 09:30:00.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    }

    // Inserts one spxx row and returns the id InsertRow gives back. The limits default to an empty
    // QVariant, so a row can be written with no zdkc or zgkc value.
    qint64 addGoods(const QString &name, const QVariant &stock, const QVariant &minimum = {},
                    const QVariant &maximum = {})
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("spmc"), name},
                          {QStringLiteral("sl"), stock},
                          {QStringLiteral("zdkc"), minimum},
                          {QStringLiteral("zgkc"), maximum}});
    }

    // Lists the spmc of every row in dataset order, comma-joined, so one string comparison checks
    // both which rows came back and their order.
    QString names(TDataset &list)
    {
        QStringList result;
        for (int row = 0; row < list.recordCount(); ++row)
            result << list.text(row, QStringLiteral("spmc"));
        return result.join(u',');
    }
};

TEST_F(StockMovementsTest, EachKindStoresItsSignTimeAndRemark)
{
    const QDateTime bill(QDate(2026, 12, 11), QTime(15, 4, 5));
    struct Case {
        StockMovementKind kind;
        qint64 quantity;
        const char16_t *row;
    };
    // The sign comes from the kind, not the caller: Sale, GoodsDeletion and SupplierReturn store
    // the negated quantity, while StockTaking keeps the -1 it was given. Sale takes the full bill
    // time, the two document kinds take only its date at 00:00:00, and the rest take the clock.
    const Case cases[] = {
        {StockMovementKind::Sale, 2, u"-2|商品销售|7冰|2026-12-11 15:04:05"},
        {StockMovementKind::CustomerReturn, 2, u"2|客户退货|DOC冰|2026-12-11 00:00:00"},
        {StockMovementKind::GoodsDeletion, 5, u"-5|删除商品||2026-12-12 09:30:00"},
        {StockMovementKind::Purchase, 4, u"4|商品进货|DOC冰|2026-12-11 00:00:00"},
        {StockMovementKind::StockTaking, -1, u"-1|商品库存盘点||2026-12-12 09:30:00"},
        {StockMovementKind::ExcelImport, 9, u"9|EXCEL导入库存||2026-12-12 09:30:00"},
        {StockMovementKind::SupplierReturn, 3, u"-3|商品退货给供应商|DOC|2026-12-12 09:30:00"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(StockMovementKindText(test.kind).toStdString());
        // Clearing spkc first leaves exactly one row per case, so the single-value query has only
        // one row to read.
        m_module->ExecSql(QStringLiteral("DELETE FROM spkc"));
        // Every field is filled for every kind, so the expected bz part shows what each kind
        // keeps: the goods id with the remark (7冰), the document number with the remark (DOC冰),
        // only the document number, or nothing.
        StockMovement movement;
        movement.kind = test.kind;
        movement.goodsId = 7;
        movement.goodsName = QStringLiteral("可乐");
        movement.quantity = test.quantity;
        movement.operatorName = QStringLiteral("店长");
        movement.documentNumber = QStringLiteral("DOC");
        movement.remark = QStringLiteral("冰");
        movement.documentTime = bill;
        AppendStockMovement(*m_module, movement);
        // The typeof(sl) = 'integer' condition makes the match fail if the quantity was stored as
        // text or real.
        EXPECT_EQ(text(QStringLiteral("SELECT sl || '|' || sptype || '|' || bz || '|' || sptime "
                                      "FROM spkc WHERE spid = '7' AND spmc = '可乐' "
                                      "AND czy = '店长' AND typeof(sl) = 'integer'")),
                  QString::fromUtf16(test.row));
        // The append must not leave the module's shared adospkcbd dataset open.
        EXPECT_FALSE(m_module->adospkcbd.active());
    }
}

TEST_F(StockMovementsTest, StockViewBoundsAreExclusiveAndEmptyLimitsAlarmNothing)
{
    addGoods(QStringLiteral("零"), 0);
    addGoods(QStringLiteral("一"), 1, 5, 20);
    addGoods(QStringLiteral("九"), 9, 2, 8);
    addGoods(QStringLiteral("十"), 10);
    addGoods(QStringLiteral("无限"), 3, QStringLiteral(""), QStringLiteral(""));
    addGoods(QStringLiteral("空"), 50);
    TDataset goods(QStringLiteral("goods"), &m_module->connClient);
    // Both bounds are exclusive: stock 0 and 10 drop out, as does 50, leaving the goods at 1, 9
    // and 3.
    EXPECT_EQ(OpenGoodsInStockRange(goods, 0, 10), 3);
    EXPECT_EQ(names(goods), QStringLiteral("一,九,无限"));
    // Only stock 1 below minimum 5 trips the alarm. Rows with null limits or empty-text limits
    // never alarm, including 零 at stock 0.
    EXPECT_EQ(OpenGoodsInStockAlarm(goods, StockAlarm::BelowMinimum), 1);
    EXPECT_EQ(names(goods), QStringLiteral("一"));
    // Only stock 9 above maximum 8 trips the alarm; 空 at 50 has no zgkc.
    EXPECT_EQ(OpenGoodsInStockAlarm(goods, StockAlarm::AboveMaximum), 1);
    EXPECT_EQ(names(goods), QStringLiteral("九"));
}

TEST_F(StockMovementsTest, ChangesCoverTheWholeToDayAndFilterOneGoodsBound)
{
    // spmc is set to the time text so each row can be recognised when it is read back.
    const auto add = [this](const char *spid, qint64 sl, const char *time) {
        InsertRow(m_module->connClient.database(), QStringLiteral("spkc"),
                  {{QStringLiteral("spid"), QString::fromLatin1(spid)},
                   {QStringLiteral("spmc"), QString::fromLatin1(time)},
                   {QStringLiteral("sl"), sl},
                   {QStringLiteral("sptime"), QString::fromLatin1(time)}});
    };
    add("1", -2, "2026-12-01 00:00:00");
    add("1", 5, "2026-12-10 23:59:59");
    add("2", 7, "2026-12-10 12:00:00");
    add("1", 100, "2026-12-11 00:00:00");
    add("1", 100, "2026-11-30 23:59:59");
    TDataset &movements = m_module->adospkcbd;
    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 10);
    // A blank goods filter takes every goods. The three rows from 12-01 through the whole of 12-10
    // sum -2 + 5 + 7 = 10, and the rows at 11-30 23:59:59 and 12-11 00:00:00 fall outside.
    EXPECT_EQ(OpenStockChanges(movements, {QStringLiteral("  "), from, to}), QStringLiteral("10"));
    EXPECT_EQ(movements.recordCount(), 3);
    // The first row is the latest one in range, 23:59:59 on the to-day.
    EXPECT_EQ(movements.text(0, QStringLiteral("spmc")), QStringLiteral("2026-12-10 23:59:59"));
    // The filter is trimmed to spid 1, giving -2 + 5 = 3 over two rows.
    EXPECT_EQ(OpenStockChanges(movements, {QStringLiteral(" 1 "), from, to}), QStringLiteral("3"));
    EXPECT_EQ(movements.recordCount(), 2);
    // The quote characters stay part of the filter value, so it matches no goods and the total is
    // empty text rather than covering every row.
    EXPECT_EQ(OpenStockChanges(movements, {QStringLiteral("1' OR '1'='1"), from, to}), QString());
    EXPECT_EQ(movements.recordCount(), 0);
}

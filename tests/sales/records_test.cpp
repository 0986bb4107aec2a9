/*
 * Checks the sales record classes in three ways of writing rows. Borrowing records wrap a dataset
 * and append through it. Owning records give ColumnValues pairs to InsertRow. The purchase header
 * can also build a parameterised InsertStatement. The tests read rows back raw to show how values
 * are stored: money as integers of four-decimal units, and times as text down to the second. They
 * also check which select a borrowed query ends up with, that a failing append returns false and
 * writes nothing, how an employee update treats empty fields, and that appends made inside a
 * connection transaction roll back with it.
 */
#include "data/database_error.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "data/TDataModule1.h"
#include "sales/spxxado.h"
#include "sales/uE_Emp_Dataado_NET.h"
#include "sales/uspjhado.h"
#include "sales/uspjhado_NET.h"
#include "sales/uspjhxxado_NET.h"
#include "sales/uxfspado.h"
#include "sales/uxfxxado.h"
#include "sales/uxsygjado_NET.h"
#include "sales/uyggztempado_NET.h"
#include "tests/support/database_fixture.h"

#include <QSqlRecord>

namespace {

// One time stamp shared by the tests; it reads back as its text with seconds.
const QDateTime Stamp(QDate(2026, 3, 4), QTime(5, 6, 7));

} // namespace

class RecordsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The databases are opened before the data module is built on the module, whose datasets
        // it uses.
        m_module->OpenDatabases();
        m_dataModule = std::make_unique<TDataModule1>(nullptr, m_module.get());
    }
    void TearDown() override
    {
        // The data module is given the module's pointer, so it is dropped before the fixture tears
        // the module down.
        m_dataModule.reset();
        DatabaseFixture::TearDown();
    }

    // The last row of a table, as stored.
    QSqlRecord lastRow(const QString &table)
    {
        // The highest ID is the row appended last; on an empty table the failure names the table
        // and an empty record is returned.
        QSqlQuery query = RunStatement(
            m_module->connClient.database(),
            QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID DESC LIMIT 1").arg(table));
        EXPECT_TRUE(query.next()) << qPrintable(table);
        return query.record();
    }
    qint64 count(const QString &table)
    {
        // The table name is double-quoted so mixed-case names such as E_Emp_Data are used as
        // written.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    }

    std::unique_ptr<TDataModule1> m_dataModule;
};

TEST_F(RecordsTest, BorrowedRecordsAppendEveryFieldExactly)
{
    // The purchase record appends through the data module's spjh dataset.
    uspjhado_NET::Ttempspjh purchase(m_dataModule->adosppljh1);
    purchase.rq = Stamp;
    purchase.spid = QStringLiteral("7");
    purchase.sl = 12;
    purchase.czy = QStringLiteral("admin");
    purchase.bz = QStringLiteral("它's");
    purchase.jhdh = QStringLiteral("JH20260304050607");
    purchase.gys = QStringLiteral("默认供应商");
    purchase.shr = QStringLiteral("李四");
    // -12.3456 is stored as -123456, four decimals scaled to an integer.
    purchase.heje = Money::parse(u"-12.3456");
    ASSERT_TRUE(purchase.AppendPurchase());
    QSqlRecord row = lastRow(QStringLiteral("spjh"));
    EXPECT_EQ(row.value("rq").toString(), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(row.value("sl").toInt(), 12);
    EXPECT_EQ(row.value("bz").toString(), QStringLiteral("它's"));
    EXPECT_EQ(row.value("heje").toLongLong(), -123456);
    // AppendPurchase stamps its own entry kind, and AppendCustomerReturn stamps a different one on
    // the same record.
    EXPECT_EQ(row.value("ztype").toString(), QStringLiteral("商品进货"));
    EXPECT_EQ(row.value("jhdh").toString(), QStringLiteral("JH20260304050607"));
    ASSERT_TRUE(purchase.AppendCustomerReturn());
    EXPECT_EQ(lastRow(QStringLiteral("spjh")).value("ztype").toString(),
              QStringLiteral("客户退货"));
    // Both appends added a row, so the record can be appended again with a new kind.
    EXPECT_EQ(count(QStringLiteral("spjh")), 2);

    Ttempspjhxx line(m_dataModule->adosppljhxx);
    line.rq = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    line.spid = QStringLiteral("7");
    line.sl = 3;
    line.czy = QStringLiteral("admin");
    line.heje = Money::parse(u"30.0001");
    line.djbh = QStringLiteral("JH1");
    line.spmc = QStringLiteral("可乐");
    line.dj = Money::parse(u"10.00003");
    line.zk = QStringLiteral("0.8");
    line.bz = QStringLiteral("赠");
    ASSERT_TRUE(line.Append());
    row = lastRow(QStringLiteral("spjhxx"));
    EXPECT_EQ(row.value("rq").toString(), QStringLiteral("2026-03-04 00:00:00"));
    // 30.0001 is stored exactly as 300001.
    EXPECT_EQ(row.value("heje").toLongLong(), 300001);
    // More than four decimals round like the currency type.
    EXPECT_EQ(row.value("dj").toLongLong(), 100000);
    EXPECT_EQ(row.value("zk").toString(), QStringLiteral("0.8"));
    EXPECT_EQ(row.value("spmc").toString(), QStringLiteral("可乐"));
    EXPECT_EQ(row.value("djbh").toString(), QStringLiteral("JH1"));

    // yggztemp records have no select of their own, so the caller sets one on the query first.
    m_module->adoygtepm.setSql(QStringLiteral("SELECT * FROM yggztemp"));
    Ttempyggztemp credited(m_module->adoygtepm);
    credited.ygid = QStringLiteral("3");
    credited.createtime = Stamp;
    credited.ygmc = QStringLiteral("王五");
    credited.gzl = QStringLiteral("0.05");
    credited.djbh = QStringLiteral("XF1");
    ASSERT_TRUE(credited.Append());
    row = lastRow(QStringLiteral("yggztemp"));
    EXPECT_EQ(row.value("createtime").toString(), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(row.value("gzl").toString(), QStringLiteral("0.05"));
    // The query shows the new row afterwards.
    EXPECT_EQ(m_module->adoygtepm.recordCount(), 1);

    // Money built from raw units must read back as the same units.
    Ttempxsygj commission(m_module->adoygxflog);
    commission.xsymc = QStringLiteral("王五");
    commission.xsyid = QStringLiteral("3");
    commission.DH = QStringLiteral("XF1");
    commission.ygtcl = QStringLiteral("0.05");
    commission.ctime = Stamp;
    commission.djje = Money::fromUnits(33333);
    commission.djallje = Money::fromUnits(100001);
    ASSERT_TRUE(commission.Append());
    row = lastRow(QStringLiteral("xsygj"));
    EXPECT_EQ(StoredMoney(row.value("djje")), Money::fromUnits(33333));
    EXPECT_EQ(StoredMoney(row.value("djallje")), Money::fromUnits(100001));
    EXPECT_EQ(row.value("DH").toString(), QStringLiteral("XF1"));
    EXPECT_EQ(row.value("ctime").toString(), QStringLiteral("2026-03-04 05:06:07"));
}

TEST_F(RecordsTest, BorrowedQueryKeepsItsSelectOrGetsTheDefault)
{
    m_module->ExecSql(QStringLiteral("INSERT INTO spjh (jhdh) VALUES ('A'), ('B')"));
    uspjhado_NET::Ttempspjh purchase(m_dataModule->adosppljh1);
    // The purchase dataset starts with no select at all.
    ASSERT_TRUE(m_dataModule->adosppljh1.sql().isEmpty());
    ASSERT_TRUE(purchase.AppendPurchase());
    // Lacking one, AppendPurchase gives the query a default select over spjh.
    EXPECT_EQ(m_dataModule->adosppljh1.sql(), QStringLiteral("SELECT * FROM spjh WHERE 1<>2"));
    // Two rows inserted by hand plus the appended one make 3.
    EXPECT_EQ(count(QStringLiteral("spjh")), 3);

    // A query still on the select of an earlier use is reopened with it.
    const QString earlier = QStringLiteral("SELECT * FROM spjhxx WHERE djbh = 'JH0'");
    m_dataModule->adosppljhxx.setSql(earlier);
    Ttempspjhxx line(m_dataModule->adosppljhxx);
    line.spid = QStringLiteral("9");
    line.djbh = QStringLiteral("JH1");
    ASSERT_TRUE(line.Append());
    EXPECT_EQ(m_dataModule->adosppljhxx.sql(), earlier);
    EXPECT_EQ(count(QStringLiteral("spjhxx")), 1);
    // The reopened earlier select matches only JH0, so it shows none of the JH1 rows.
    EXPECT_EQ(m_dataModule->adosppljhxx.recordCount(), 0);
    // A query that reads another table still gets the row in the record's own table.
    m_dataModule->adosppljhxx.setSql(QStringLiteral("SELECT * FROM spjh"));
    ASSERT_TRUE(line.Append());
    m_module->adoygtepm.setSql(QStringLiteral("SELECT * FROM spjhxx"));
    Ttempyggztemp credited(m_module->adoygtepm);
    credited.djbh = QStringLiteral("JH2");
    // The employee-credit record writes into yggztemp even though its query selects spjhxx.
    EXPECT_TRUE(credited.Append());
    EXPECT_EQ(count(QStringLiteral("spjh")), 3);
    EXPECT_EQ(count(QStringLiteral("spjhxx")), 2);
    EXPECT_EQ(count(QStringLiteral("yggztemp")), 1);
}

TEST_F(RecordsTest, FailingAppendReturnsFalseAndWritesNothing)
{
    // An amount that is not money never reaches a record.
    EXPECT_THROW(Money::parse(u"12元"), MoneyError);
    m_dataModule->adosppljhxx.setSql(QStringLiteral("SELECT * FROM nothing_here"));
    Ttempspjhxx badQuery(m_dataModule->adosppljhxx);
    // Append returns false when its query selects a table that does not exist.
    EXPECT_FALSE(badQuery.Append());
    EXPECT_EQ(count(QStringLiteral("spjhxx")), 0);

    // No SQL of its own: these records use only what the caller gave the query.
    Ttempyggztemp noSelect(m_module->adoygtepm);
    // adoygtepm has no select in this test, so the append fails.
    EXPECT_FALSE(noSelect.Append());
    TtempE_Emp_Data noEmployeeSelect(m_module->adoyg);
    EXPECT_FALSE(noEmployeeSelect.Append());

    m_module->adoygxflog.setSql(QStringLiteral("SELECT * FROM nothing_here"));
    Ttempxsygj unknownTable(m_module->adoygxflog);
    EXPECT_FALSE(unknownTable.Append());

    // A dataset made with no connection cannot append.
    TDataset withoutConnection(QStringLiteral("ADOQuery"), nullptr);
    Ttempxsygj closed(withoutConnection);
    EXPECT_FALSE(closed.Append());
    EXPECT_EQ(count(QStringLiteral("spjhxx")), 0);
    EXPECT_EQ(count(QStringLiteral("yggztemp")), 0);
    EXPECT_EQ(count(QStringLiteral("xsygj")), 0);
    EXPECT_EQ(count(QStringLiteral("E_Emp_Data")), 0);
}

TEST_F(RecordsTest, EmployeeDatesAreWrittenOnlyWhenGiven)
{
    m_module->adoyg.setSql(QStringLiteral("SELECT * FROM E_Emp_Data"));
    TtempE_Emp_Data employee(m_module->adoyg);
    employee.Emp_Code = QStringLiteral("E01");
    employee.Emp_Name = QStringLiteral("赵六");
    employee.Emp_Sex = QStringLiteral("男");
    employee.BirthDay = QDateTime(QDate(1990, 5, 6), QTime(0, 0));
    employee.Bas_Wage = Money::parse(u"3500.5");
    employee.In_Date = Stamp;
    employee.Out_Date = QDateTime(QDate(2026, 1, 31), QTime(0, 0));
    employee.inorout = true;
    employee.xstcl = QStringLiteral("0.01");
    employee.Photo = QStringLiteral("photo/20260304050607.jpg");
    ASSERT_TRUE(employee.Append());
    QSqlRecord row = lastRow(QStringLiteral("E_Emp_Data"));
    EXPECT_EQ(row.value("BirthDay").toString(), QStringLiteral("1990-05-06 00:00:00"));
    // 3500.5 is stored as 35005000.
    EXPECT_EQ(row.value("Bas_Wage").toLongLong(), 35005000);
    EXPECT_TRUE(StoredYesNo(row.value("inorout")));
    // A date field that was never set is written as NULL.
    EXPECT_TRUE(row.value("Normal_Date").isNull());
    EXPECT_EQ(row.value("xstcl").toString(), QStringLiteral("0.01"));

    // A change with an empty leaving date keeps the stored one.
    TtempE_Emp_Data change(m_module->adoyg);
    change.Emp_Name = QStringLiteral("赵六六");
    change.Bas_Wage = Money::fromWhole(4000);
    // The change sets only the name and the wage; every other field keeps its default.
    ASSERT_TRUE(change.UpdateCurrent(0));
    row = lastRow(QStringLiteral("E_Emp_Data"));
    EXPECT_EQ(row.value("Emp_Name").toString(), QStringLiteral("赵六六"));
    // An empty text field is written and clears the stored code, while empty dates leave the
    // stored dates alone.
    EXPECT_EQ(row.value("Emp_Code").toString(), QString());
    EXPECT_EQ(row.value("Out_Date").toString(), QStringLiteral("2026-01-31 00:00:00"));
    EXPECT_EQ(row.value("BirthDay").toString(), QStringLiteral("1990-05-06 00:00:00"));
    // The yes/no field is written from its default of false.
    EXPECT_FALSE(StoredYesNo(row.value("inorout")));
    // The query shows the new wage as the whole number 4000.
    EXPECT_EQ(m_module->adoyg.text(QStringLiteral("Bas_Wage")), QStringLiteral("4000"));
    EXPECT_EQ(count(QStringLiteral("E_Emp_Data")), 1);
    // With a single row in the table, UpdateCurrent(5) returns false.
    EXPECT_FALSE(change.UpdateCurrent(5));
}

TEST_F(RecordsTest, OwningRecordsGiveTheirColumnsForTheWriters)
{
    // An owning record is built on the connection itself, not on a dataset.
    Ttempxfxx bill(&m_module->connClient);
    bill.hykh = QStringLiteral("12");
    bill.xfje = Money::parse(u"99.9999");
    bill.xfrq = QStringLiteral("2026-03-04 05:06:07");
    bill.dzhje = Money::fromWhole(100);
    bill.sdjf = Money::parse(u"0.0001");
    bill.bz = QStringLiteral("备注");
    bill.czy = QStringLiteral("张三");
    bill.jsrjf = Money::parse(u"-5.5");
    bill.fdid = QStringLiteral("XF20260304050607");
    bill.xffs = QStringLiteral("商品消费");
    bill.jetype = QStringLiteral("联合支付");
    bill.fkfs = Money::fromWhole(50);
    bill.xjje = Money::parse(u"49.9999");
    RecordValues values = bill.ColumnValues();
    // ColumnValues gives 19 column pairs; czy1 is not among them, so the test adds it before the
    // insert.
    EXPECT_EQ(values.size(), 19u);
    values.emplace_back(QStringLiteral("czy1"), QStringLiteral("admin"));
    InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"), values);
    m_module->spxfshowADOQuery.open(QStringLiteral("SELECT * FROM xfxx"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("xfje")), QStringLiteral("99.9999"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("xfrq")),
              QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("jsrjf")), QStringLiteral("-5.5"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("sdjf")), QStringLiteral("0.0001"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("jetype")),
              QStringLiteral("联合支付"));
    EXPECT_EQ(m_module->spxfshowADOQuery.text(QStringLiteral("czy1")), QStringLiteral("admin"));

    bill.xfrq = QStringLiteral("明天");
    // A time that is not a date-time text makes ColumnValues throw DatabaseError.
    EXPECT_THROW(bill.ColumnValues(), DatabaseError);

    Ttempxfsp line;
    line.xfid = bill.fdid;
    line.hykh = QStringLiteral("12");
    line.spid = QStringLiteral("7");
    line.dj = Money::parse(u"3.3333");
    line.sl = Money::parse(u"1.5");
    line.hjje = Money::parse(u"5");
    line.dzl = QStringLiteral("1");
    line.spmc = QStringLiteral("(赠)可乐");
    line.bz = QStringLiteral("x");
    InsertRow(m_module->connClient.database(), Ttempxfsp::TableName, line.ColumnValues());
    const QSqlRecord row = lastRow(QStringLiteral("xfsp"));
    EXPECT_EQ(row.value("dj").toLongLong(), 33333);
    // A quantity of 1.5 is stored in the same four-decimal units, as 15000.
    EXPECT_EQ(row.value("sl").toLongLong(), 15000);
    EXPECT_EQ(row.value("spmc").toString(), QStringLiteral("(赠)可乐"));

    // The goods record may be made without a connection.
    Ttempspxx goods;
    // Made without arguments, the goods record's query has no connection, and its columns can
    // still be inserted elsewhere.
    EXPECT_EQ(goods.query().connection(), nullptr);
    goods.pid = 2;
    goods.spmc = QStringLiteral("雪碧");
    goods.sbh = QStringLiteral("S1");
    goods.dj = Money::parse(u"2.5");
    InsertRow(m_module->connClient.database(), Ttempspxx::TableName, goods.ColumnValues());
    EXPECT_EQ(lastRow(QStringLiteral("spxx")).value("dj").toLongLong(), 25000);
}

TEST_F(RecordsTest, InsertStatementBindsEveryValue)
{
    uspjhado::Ttempspjh header(&m_module->connClient);
    header.rq = Stamp;
    header.spid = QStringLiteral("7");
    header.sl = -2;
    header.czy = QStringLiteral("O'Brien");
    // The text is bound as a value and stored as given, so it runs no SQL.
    header.bz = QStringLiteral("'); DROP TABLE spjh; --");
    header.ztype = QStringLiteral("退货给供应商");
    header.gys = QStringLiteral("默认供应商");
    header.shr = QStringLiteral("admin");
    header.heje = Money::fromWhole(21);
    header.jhdh = QStringLiteral("THGYS20260304050607");
    const uspjhado::SpjhInsertStatement statement = header.InsertStatement();
    // The statement holds one ? per column, separated by CRLF, and nothing is spliced into the
    // text.
    EXPECT_TRUE(statement.sql.startsWith(
        QStringLiteral("\r\nInsert into spjh(rq,spid,sl,czy,bz,ztype,gys,shr,heje,jhdh)\r\n"
                       "Values(\r\n?,\r\n")));
    EXPECT_TRUE(statement.sql.endsWith(QStringLiteral("\r\n?\r\n)\r\n\r\n")));
    // One bound value for each of the 10 listed columns.
    EXPECT_EQ(statement.values.size(), 10);
    RunStatement(m_module->connClient.database(), statement.sql, statement.values);
    const QSqlRecord row = lastRow(QStringLiteral("spjh"));
    EXPECT_EQ(row.value("czy").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(row.value("bz").toString(), QStringLiteral("'); DROP TABLE spjh; --"));
    EXPECT_EQ(row.value("sl").toInt(), -2);
    // 21 whole units are stored as 210000.
    EXPECT_EQ(row.value("heje").toLongLong(), 210000);
    EXPECT_EQ(row.value("rq").toString(), QStringLiteral("2026-03-04 05:06:07"));

}

TEST_F(RecordsTest, FailedSaleTransactionLeavesNoRow)
{
    TConnection &connection = m_module->connClient;
    // Everything below, including the dataset appends, runs on this one connection inside its
    // transaction.
    connection.beginTransaction();
    Ttempxfxx bill(&connection);
    bill.fdid = QStringLiteral("XF1");
    bill.xfrq = QStringLiteral("2026-03-04 05:06:07");
    bill.xfje = Money::fromWhole(10);
    InsertRow(connection.database(), Ttempxfxx::TableName, bill.ColumnValues());
    Ttempxfsp line(&connection);
    line.xfid = bill.fdid;
    line.sl = Money::fromWhole(1);
    InsertRow(connection.database(), Ttempxfsp::TableName, line.ColumnValues());
    m_module->ExecSql(QStringLiteral("INSERT INTO spkc (spid, spmc, sl, sptype, sptime) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {QStringLiteral("7"), QStringLiteral("可乐"), -1,
                       QStringLiteral("商品销售"), QStringLiteral("2026-03-04 05:06:07")});
    Ttempxsygj commission(m_module->adoygxflog);
    commission.DH = bill.fdid;
    ASSERT_TRUE(commission.Append());
    // Inside the transaction the bill row is visible before the rollback.
    EXPECT_EQ(count(QStringLiteral("xfxx")), 1);
    // The next step fails, so the caller rolls everything back.
    m_dataModule->adosppljhxx.setSql(QStringLiteral("SELECT * FROM nothing_here"));
    Ttempspjhxx failing(m_dataModule->adosppljhxx);
    // This append fails on its missing table and writes nothing, leaving the rollback to the
    // caller.
    ASSERT_FALSE(failing.Append());
    connection.rollback();
    // The rollback removes the bill, its line, the stock row and the commission appended through
    // the dataset.
    for (const char *table : {"xfxx", "xfsp", "spkc", "xsygj", "spjhxx"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

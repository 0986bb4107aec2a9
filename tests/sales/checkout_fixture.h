/*
 * Builds a test account for checkout tests. SetUp opens the module's databases, sets the operator
 * and inserts two goods rows whose ids sale lines reference. addGoods and addMember insert rows
 * and return their ids. sale() adds a member and returns a one-line cash sale for that member,
 * which tests then reshape with line() and pay(). money() and snapshot() read results back through
 * the same client connection. snapshot() folds the row counts and per-row figures of the tables a
 * sale touches into one string, so comparing two snapshots shows whether a checkout wrote
 * anything.
 */
#pragma once

#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/checkout_sale.h"
#include "tests/support/database_fixture.h"

#include <QSqlQuery>

// A member to sell to.
struct MemberValues {
    QString name = QStringLiteral("张小明");
    QString card = QStringLiteral("8001");
    QString cardKind = QStringLiteral("储值卡");
    QString level = QStringLiteral("普通会员");
    QString scheme = QStringLiteral("不优惠");
    qint64 points = 100;
    // Tests rely on this starting balance: a stored-value payment of 30 leaves 70, and the card
    // ledger records 100 as the balance before.
    Money balance = Money::fromWhole(100);
    Money total = Money::fromWhole(500);
    QString mobile = QStringLiteral("13912345678");
};

// An open account with goods and members to sell to, and a sale to start from.
class CheckoutFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, because the goods rows below are written through m_module's
        // client connection after its databases are opened.
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // Copied into every sale built by sale(); checks expect it as the operator in stock
        // movement rows.
        Session.CurrentOperator = QStringLiteral("店长");
        m_cola = addGoods(QStringLiteral("可乐"), Money::fromWhole(3), 50);
        m_bread = addGoods(QStringLiteral("面包"), Money::parse(u"4.5"), 20);
    }

    qint64 addGoods(const QString &name, Money price, int stock)
    {
        // Every goods row gets pid 1, and the returned id is what sale lines carry as their goods
        // reference.
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("pid"), 1},
                          {QStringLiteral("spmc"), name},
                          {QStringLiteral("dj"), MoneyValue(price)},
                          {QStringLiteral("sl"), stock}});
    }


    qint64 addMember(const MemberValues &values)
    {
        return InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                         {{QStringLiteral("khmc"), values.name},
                          {QStringLiteral("hykh"), values.card},
                          {QStringLiteral("klx"), values.cardKind},
                          {QStringLiteral("kmc"), values.level},
                          {QStringLiteral("xflx"), values.scheme},
                          {QStringLiteral("hyjf"), values.points},
                          {QStringLiteral("knje"), MoneyValue(values.balance)},
                          {QStringLiteral("hyje"), MoneyValue(values.total)},
                          {QStringLiteral("sj"), values.mobile}});
    }

    // A cash sale of one line to a new member with the default values.
    CheckoutSale sale(const MemberValues &values = {})
    {
        const qint64 id = addMember(values);
        CheckoutSale sale;
        // The new row's id, as text, becomes the sale's member id, and card, name and mobile come
        // from the same values, so the sale and the row agree.
        sale.member = {QString::number(id), values.card, values.name, values.mobile};
        sale.lines = {line(m_cola, QStringLiteral("可乐"), Money::fromWhole(3), 2,
                           Money::fromWhole(6))};
        sale.payment = {PaymentKind::Cash, QStringLiteral("6"), QStringLiteral("0"),
                        QStringLiteral("6"), QStringLiteral("0")};
        sale.billNumber = QStringLiteral("XF20261212093000");
        // Stored dates take this day, while the time of day comes from the fixture clock: with the
        // clock at 2026-12-12 15:04:05, the rows read 2026-12-11 15:04:05.
        sale.billDate = QDate(2026, 12, 11);
        sale.remark = QStringLiteral("备注");
        sale.operatorName = Session.CurrentOperator;
        return sale;
    }

    static SaleLine line(qint64 goods, const QString &name, Money price, int quantity,
                         Money total, const QString &discount = QStringLiteral("1"))
    {
        // Quantity is carried as Money, so a test can set fractional or negative quantities. The
        // discount defaults to 1, and the last two fields stay empty.
        return {QString::number(goods), name, price, Money::fromWhole(quantity), total,
                discount, Money(), QString()};
    }

    static void pay(CheckoutSale &sale, PaymentKind kind, const QString &due,
                    const QString &card, const QString &cash, const QString &change = QStringLiteral("0"))
    {
        sale.payment = {kind, due, card, cash, change};
    }

    Money money(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = RunStatement(m_module->connClient.database(), sql, values);
        // A query with no row yields -999999 rather than zero, so a missing row cannot pass as a
        // zero balance.
        return query.next() ? StoredMoney(query.value(0)) : Money::fromWhole(-999999);
    }

    // Everything a sale writes, as one text: counts and sums of every table it touches.
    QString snapshot()
    {
        QStringList parts;
        for (const char *sql :
             {"SELECT COUNT(*) FROM xfxx", "SELECT COUNT(*) FROM xfsp", "SELECT COUNT(*) FROM spkc",
              "SELECT COUNT(*) FROM hycz", "SELECT COUNT(*) FROM hyjf", "SELECT COUNT(*) FROM xsygj",
              "SELECT COUNT(*) FROM yggztemp", "SELECT COUNT(*) FROM syslog",
              "SELECT group_concat(ID || ':' || sl) FROM spxx",
              "SELECT group_concat(ID || ':' || COALESCE(hyjf, '') || ':' || COALESCE(knje, '') "
              "|| ':' || COALESCE(hyje, '') || ':' || COALESCE(kmc, '') || ':' || "
              "COALESCE(xfsj, '')) FROM Custom"})
            parts << text(QString::fromLatin1(sql));
        return parts.join(u'|');
    }

    qint64 m_cola = 0;
    qint64 m_bread = 0;
};

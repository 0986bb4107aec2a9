/*
 * Builds the statistics tab on a bare widget with the clock fixed. It gives tests helpers that
 * insert bills and bill lines, read a grid column, and drive searches, period lists and mouse
 * clicks as a user would. Rows go straight into the client database through InsertRow, so a test
 * must search or click a page's button before its grid shows them. The mouse helpers post their
 * events with a zero-delay timer and then run the event loop, so the handlers have finished when
 * the helper returns.
 */
#pragma once

#include "data/sql_statement.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/sales/employees_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

inline QDateTime at(const char *text)
{
    // Returns an invalid QDateTime when the text does not match this exact format.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The statistics tab on a page of its own over an open account, driven as a user drives it.
class StatisticsFixture : public EmployeesFixture {
protected:
    void SetUp() override
    {
        EmployeesFixture::SetUp();
        // Every test starts from this time unless it sets the clock again.
        m_clock.set(at("2026-03-18 10:00:00"));
        new QVBoxLayout(&m_page);
        m_tab = &AttachStatisticsTab(m_page);
        m_page.resize(1200, 700);
    }

    TBillsPage &bills() { return *m_tab->bsSkinTabSheet9; }

    // The defaults give a plain cash bill of 10 (100000 ten-thousandths) that is not in arrears.
    // Each entry in fields replaces the default of the same name or adds a new column.
    qint64 addBill(const QString &number, const char *time, const QVariantMap &fields = {})
    {
        std::vector<std::pair<QString, QVariant>> values = {
            {QStringLiteral("fdid"), number},
            {QStringLiteral("xfrq"), QString::fromLatin1(time)},
            {QStringLiteral("xffs"), QStringLiteral("普通消费")},
            {QStringLiteral("jetype"), QStringLiteral("现金支付")},
            {QStringLiteral("xfje"), 100000},
            {QStringLiteral("xjje"), 100000},
            {QStringLiteral("isqk"), 0},
        };
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            // Removing the default first keeps each column only once; the overriding value is
            // appended at the end.
            std::erase_if(values, [&field](const auto &value) { return value.first == field.key(); });
            values.emplace_back(field.key(), field.value());
        }
        return InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"), values);
    }

    qint64 addLine(const QString &bill, const char *time, const QString &goods, qint64 goodsId,
                   qint64 quantityUnits, qint64 amountUnits,
                   std::optional<qint64> priceUnits = std::nullopt)
    {
        std::vector<std::pair<QString, QVariant>> values = {
            {QStringLiteral("xfid"), bill},
            {QStringLiteral("sj"), QString::fromLatin1(time)},
            {QStringLiteral("spmc"), goods},
            {QStringLiteral("spid"), QString::number(goodsId)},
            {QStringLiteral("sl"), quantityUnits},
            {QStringLiteral("hjje"), amountUnits}};
        // dj is written only when a price is given.
        if (priceUnits)
            values.emplace_back(QStringLiteral("dj"), *priceUnits);
        return InsertRow(m_module->connClient.database(), QStringLiteral("xfsp"), values);
    }

    // The column of a field in the grid's model, over every row.
    static QStringList column(const QTableView *grid, const QString &field)
    {
        QStringList values;
        const auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
        // A grid that is not backed by a QSqlQueryModel gives an empty list.
        if (!model)
            return values;
        // A field missing from the record gives index -1, and then every value read through it is
        // an empty string.
        const int index = model->record().indexOf(field);
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->index(row, index).data().toString();
        return values;
    }

    void search(const QDate &from, const QDate &to, const QString &member = {},
                const QString &text = {})
    {
        // DateEdit4 is the start date and DateEdit3 the end date. The member and text filters are
        // always overwritten, so the empty defaults clear any earlier filters.
        bills().bsSkinDateEdit4->setDate(from);
        bills().bsSkinDateEdit3->setDate(to);
        bills().bsSkinEdit5->setText(member);
        bills().bsSkinEdit10->setText(text);
        click(bills().bsSkinButton81);
    }

    // A period chosen in a list as a click chooses it.
    static void choose(QComboBox *list, int index)
    {
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is emitted from a queued call, as
        // a user's pick would emit it, and then processed.
        QMetaObject::invokeMethod(list, [list, index] { emit list->activated(index); },
                                  Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    static void mouseOn(QTableView *grid, int row, bool doubleClick = false,
                        Qt::KeyboardModifiers modifiers = {})
    {
        // Five pixels in from the left edge at the middle of the row, in viewport coordinates.
        const QPoint point(5, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
        QTimer::singleShot(0, grid, [grid, point, doubleClick, modifiers] {
            if (doubleClick)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, modifiers, point);
            else
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, point);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

    QWidget m_page;
    TStatisticsTab *m_tab = nullptr;
};

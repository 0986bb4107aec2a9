/*
 * Extends the employees fixture with rows in the kyhzl table for card schemes and rows in the
 * Custom table for members, written through `m_module`'s client connection. `SetUp` runs the base
 * `SetUp` first, because the inserts need that connection. The static helpers drive a `Thycz`
 * window's edit boxes by posting key events and then processing them in one pass.
 */
#pragma once

#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/Thycz.h"
#include "tests/sales/employees_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// An open account with card schemes, members to recharge and the recharge window.
class RechargeFixture : public EmployeesFixture {
protected:
    void SetUp() override
    {
        EmployeesFixture::SetUp();
        // Each scheme row takes a name, a kind and the `ljxf` and `zhje` numbers as given.
        addScheme(QStringLiteral("十次卡"), QStringLiteral("计次卡"), 100, 10);
        addScheme(QStringLiteral("充80送20"), QStringLiteral("存款优惠"), 100, 80);
        // The account's template already has "不优惠" and "消费100转5元".
        addScheme(QStringLiteral("免费卡"), QStringLiteral("计次卡"), 0, 10);
    }

    // The `yhsm` value is the name plus a fixed suffix, so each scheme's text is distinct.
    void addScheme(const QString &name, const QString &kind, qint64 ljxf, qint64 zhje)
    {
        InsertRow(m_module->connClient.database(), QStringLiteral("kyhzl"),
                  {{QStringLiteral("kmc"), name},
                   {QStringLiteral("yhzl"), kind},
                   {QStringLiteral("ljxf"), ljxf},
                   {QStringLiteral("zhje"), zhje},
                   {QStringLiteral("yhsm"), name + QStringLiteral("说明")}});
    }

    // Returns what `InsertRow` returns for the new Custom row. The card number is "K-" plus the
    // name, the balance is parsed with `Money::parse`, and every member gets the same phone
    // number.
    qint64 addMember(const QString &name, const QString &cardKind, const QString &scheme,
                     const QString &balance = QStringLiteral("0"),
                     const std::vector<std::pair<QString, QVariant>> &others = {})
    {
        std::vector<std::pair<QString, QVariant>> values{
            {QStringLiteral("khmc"), name},
            {QStringLiteral("klx"), cardKind},
            {QStringLiteral("xflx"), scheme},
            {QStringLiteral("hykh"), QStringLiteral("K-") + name},
            {QStringLiteral("knje"), MoneyValue(Money::parse(balance))},
            {QStringLiteral("sj"), QStringLiteral("13800000000")}};
        // An entry in others replaces a default column of the same name or is appended. For
        // example, {"sj", another number} replaces the phone number instead of adding a second sj
        // column.
        for (const auto &[column, value] : others) {
            const auto same = std::find_if(values.begin(), values.end(),
                                           [&](const auto &entry) { return entry.first == column; });
            if (same != values.end())
                same->second = value;
            else
                values.emplace_back(column, value);
        }
        return InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), values);
    }

    // Types the text into the box key by key, then Enter when asked.
    static void type(QWidget *box, const QString &text, bool enter = false)
    {
        for (const QChar character : text) {
            // ASCII characters get the key code of their upper-case form, which is the Qt code for
            // letters. Other characters get key 0 and travel only as the event's text.
            const int key = character.unicode() < 128 ? character.toUpper().unicode() : 0;
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                                           QString(character)));
        }
        if (enter)
            QCoreApplication::postEvent(box,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                      Qt::NoModifier, QStringLiteral("\r")));
        // Every key, Enter included, is posted before this one `processEvents` call delivers them
        // in order.
        QCoreApplication::processEvents();
    }

    // A search typed into the window: what the search box held replaced, then Enter.
    static void search(Thycz &window, const QString &text)
    {
        // The box is cleared first, so the new search does not append to old text.
        window.edtSearch->clear();
        type(window.edtSearch, text, true);
    }

    static void retype(QLineEdit *box, const QString &text)
    {
        // Selecting everything first makes the first typed key replace the old content.
        box->selectAll();
        type(box, text);
    }
};

#pragma once

#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "sales/TTFmsptManager.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QSqlQuery>

// An open account with a started session, one goods group "饮料" and the goods editor's
// settings at their defaults.
class GoodsEditorFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("收银员");
        Session.OperatorRights.fill(true);
        m_groupId = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        ASSERT_GT(m_groupId, 0);
    }
    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A click delivered through the event loop.
    static void click(QAbstractButton *button) { QueuedClick(button); }

    // A goods row written directly; its ID.
    int addGoods(const QString &name, const QString &number, const QString &barcode)
    {
        QSqlQuery query = run(
            QStringLiteral("INSERT INTO spxx (pid, lidtext, spmc, sbh, txm, jhdj, sl) "
                           "VALUES (?, ?, ?, ?, ?, 35000, 7)"),
            {m_groupId, QStringLiteral("饮料"), name, number, barcode});
        return query.lastInsertId().toInt();
    }

    QSqlQuery run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(m_module->connClient.database());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << sql.toStdString();
        return query;
    }

    // The editor in add mode for the group, shown.
    void openToAdd(TTFmsptManager &editor)
    {
        editor.prepareAdd(QString::number(m_groupId), QStringLiteral("饮料"));
        editor.show();
    }

    int m_groupId = 0;
};

/*
 * Test fixture that opens the account, sets the dmSMS global and starts a session as 系统管理员. Its
 * small helpers query the client connection, build rights groups and read the operation log in
 * insertion order. TearDown clears dmSMS before the base class releases the module.
 */
#pragma once

#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"

#include <QSqlQuery>

// An opened account whose session has started, with dmSMS set, logged in as the protected
// operator.
class OperatorsFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.CurrentOperator = QStringLiteral("系统管理员");
        Session.SessionStarted = true;
    }
    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    QSqlQuery run(const QString &sql, const QVariantList &values = {})
    {
        return RunStatement(m_module->connClient.database(), sql, values);
    }
    QString text(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = run(sql, values);
        // With no row the result is an empty string, so an ID read this way and passed through
        // toLongLong becomes 0.
        return query.next() ? query.value(0).toString() : QString();
    }
    // A rights group with one qx row per right, each isok as given (right n at index n-1).
    qint64 addGroup(const QString &name, const QList<int> &isok)
    {
        const qint64 group = InsertRow(m_module->connClient.database(), QStringLiteral("qxgroup"),
                                       {{QStringLiteral("qxname"), name}});
        // Rights are numbered from 1: for isok {1, 0}, right 1 gets isok 1 and right 2 gets isok
        // 0.
        for (int right = 1; right <= isok.size(); ++right) {
            InsertRow(m_module->connClient.database(), QStringLiteral("qx"),
                      {{QStringLiteral("qxd"), group},
                       {QStringLiteral("qxgroupname"), name},
                       {QStringLiteral("qxid"), right},
                       {QStringLiteral("isok"), isok.at(right - 1)}});
        }
        return group;
    }
    qint64 groupId(const QString &name)
    {
        const QString id = text(QStringLiteral("select ID from qxgroup where qxname = ?"), {name});
        // An unknown name gives 0.
        return id.toLongLong();
    }
    QStringList logTexts()
    {
        QStringList texts;
        QSqlQuery query = run(QStringLiteral("select cznr from syslog order by id"));
        while (query.next())
            texts.append(query.value(0).toString());
        return texts;
    }
};

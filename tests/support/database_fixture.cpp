/*
 * Sets up one account as the login leaves it and gives tests queries on the data module's client
 * connection. SetUp builds on HomeFixture's home: it makes the templates under AppPath, the
 * account folder "v100" and a copy of each account database, and only then creates the module;
 * TearDown drops the module before the home's own teardown.
 */
#include "tests/support/database_fixture.h"
#include "core/private_files.h"
#include "data/sql_statement.h"

#include <QSettings>

void DatabaseFixture::SetUp()
{
    HomeFixture::SetUp();
    // The templates must exist before the copies below are made from them.
    database_files::EnsureTemplates(Session.AppPath, m_clock.now());
    Session.SmsAccount = QStringLiteral("v100");
    ASSERT_TRUE(MakePrivateFolder(accountFolder()));
    for (const QString &name : database_files::AccountDatabaseFileNames())
        ASSERT_TRUE(database_files::CopyTemplateFile(name, Session.AppPath, accountFolder()));
    m_module = std::make_unique<TdmSMS>();
}

void DatabaseFixture::TearDown()
{
    m_module.reset();
    HomeFixture::TearDown();
}

QString DatabaseFixture::accountFolder() const
{
    return database_files::AccountFolder(Session.AppPath, QStringLiteral("v100"));
}

QString DatabaseFixture::accountFile(DatabaseFile file) const
{
    // The Assist file lives in AppPath itself, not in the account folder.
    if (file == DatabaseFile::Assist)
        return Session.AppPath + database_files::FileName(file);
    return accountFolder() + database_files::FileName(file);
}

void DatabaseFixture::writeAccountSetting(const QString &key, const QString &value)
{
    QSettings settings(accountFolder() + QStringLiteral("config.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/") + key, value);
}

qint64 DatabaseFixture::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = RunStatement(m_module->connClient.database(), sql, values);
    // −1 when the statement gives no row, which cannot be told from a value of −1.
    return query.next() ? query.value(0).toLongLong() : -1;
}

QString DatabaseFixture::text(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_module->connClient.database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // Values bind by position in list order.
    if (!query.exec() || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

#pragma once

#include "data/TdmSMS.h"
#include "data/database_files.h"
#include "tests/support/home_fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

// A home with its templates and one account folder made from them, as the login makes it,
// and a data module to open it.
class DatabaseFixture : public HomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString accountFolder() const;
    QString accountFile(DatabaseFile file) const;
    // Writes a key of section "system" into the account's config.ini.
    void writeAccountSetting(const QString &key, const QString &value);
    // One number from a statement on the module's connClient.
    qint64 scalar(const QString &sql, const QVariantList &values = {});
    // One value as text from a statement on connClient: "<none>" without a row, "<null>" for
    // NULL.
    QString text(const QString &sql, const QVariantList &values = {});

    std::unique_ptr<TdmSMS> m_module;
};

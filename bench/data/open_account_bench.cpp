// An account whose member table holds 100,000 members: opening it with every start-up dataset,
// and backing it up.
#include "core/datetime_text.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/database_backup.h"
#include "data/database_files.h"
#include "data/sql_statement.h"
#include "data/TDataModule1.h"
#include "data/TdmSMS.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int MemberCount = 100000;

// A home with one account "v100" whose Custom table is filled once for all runs.
class LargeAccount {
public:
    LargeAccount()
    {
        Session.AppPath = m_home.path() + u'/';
        Session.SmsAccount = QStringLiteral("v100");
        const QDateTime now = QDateTime::currentDateTime();
        database_files::EnsureTemplates(Session.AppPath, now);
        const QString account = database_files::AccountFolder(Session.AppPath, Session.SmsAccount);
        MakePrivateFolder(account);
        for (const QString &name : database_files::AccountDatabaseFileNames())
            database_files::CopyTemplateFile(name, Session.AppPath, account);
        fillMembers(account + database_files::FileName(DatabaseFile::Main), now.date());
    }

private:
    static void fillMembers(const QString &path, const QDate &today)
    {
        TConnection connection(QStringLiteral("benchFill"));
        connection.open(path, DatabaseFile::Main);
        connection.beginTransaction();
        QSqlQuery insert(connection.database());
        insert.prepare(QStringLiteral(
            "INSERT INTO Custom (lid, lidtext, khmc, sj, sr, hydq, zdysj, ctime, hyjf, knje, "
            "hyje, klx, kmc) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int member = 0; member < MemberCount; ++member) {
            const QDate birthday = today.addDays(-(member % 25000) - 6000);
            insert.addBindValue(QStringLiteral("默认分组"));
            insert.addBindValue(QStringLiteral("会员%1").arg(member));
            insert.addBindValue(QStringLiteral("13%1").arg(member, 9, 10, QLatin1Char('0')));
            insert.addBindValue(datetime::StoredDate(birthday));
            insert.addBindValue(datetime::StoredDate(today.addDays(member % 730)));
            insert.addBindValue(datetime::StoredDate(today.addDays(-(member % 365))));
            insert.addBindValue(datetime::StoredDate(today.addDays(-(member % 1000))));
            insert.addBindValue(member % 3000);
            insert.addBindValue(qint64(member % 500) * 10000);
            insert.addBindValue(qint64(member % 9000) * 10000);
            insert.addBindValue(QStringLiteral("储值卡"));
            insert.addBindValue(QStringLiteral("普通会员"));
            insert.exec();
        }
        insert.finish();
        connection.commit();
        connection.close();
    }

    QTemporaryDir m_home;
};

void OpenAccountWithStartUpDatasets(benchmark::State &state)
{
    static LargeAccount account;
    TdmSMS module;
    for (auto _ : state) {
        module.OpenDatabases();
        module.LoadGreetingTemplates();
        TDataModule1 second(nullptr, &module);
        benchmark::DoNotOptimize(module.qryJiFenClient.recordCount());
        state.PauseTiming();
        module.CloseDatabases();
        state.ResumeTiming();
    }
    state.counters["members"] = MemberCount;
}

BENCHMARK(OpenAccountWithStartUpDatasets)->Unit(benchmark::kMillisecond);

void BackupOfLargeAccount(benchmark::State &state)
{
    static LargeAccount account;
    QTemporaryDir backups;
    for (auto _ : state) {
        const QString file = database_backup::BackupAccountDatabase(backups.path());
        state.PauseTiming();
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["members"] = MemberCount;
}

BENCHMARK(BackupOfLargeAccount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

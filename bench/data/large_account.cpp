/*
 * Builds a throw-away home holding one account whose main database is filled with generated groups
 * and members. The constructor points Session.AppPath and Session.SmsAccount at the temporary
 * folder, makes sure the templates exist, and copies each account database file from them. Only
 * then does it fill the main file. fillMembers uses its own named connection and writes the groups
 * and then the members in one transaction, so the rows only appear at commit.
 */
#include "bench/data/large_account.h"

#include "core/datetime_text.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/connection.h"
#include "data/database_files.h"

#include <QSqlQuery>

#include <vector>

namespace {

// Group 1 is the account's default group; the others nest under the first 20.
std::vector<int> addGroups(TConnection &connection, int groupCount)
{
    // Index 0 holds id 1, the default group. The loop adds the others, so the vector ends with
    // groupCount ids.
    std::vector<int> groups{1};
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral("INSERT INTO Customergroup (FatherID, groupName) VALUES (?, ?)"));
    for (int group = 1; group < groupCount; ++group) {
        // Groups 1 to 19 go to the top. From 20 on, the parent is groups[group / 2], which is
        // always inserted earlier. For example, group 45 goes under groups[22] and group 22 under
        // groups[11].
        const int father = group < 20 ? 0 : groups[static_cast<std::size_t>(group / 2)];
        insert.addBindValue(father);
        insert.addBindValue(QStringLiteral("分组%1").arg(group));
        insert.exec();
        // Children refer to the generated id, not to the loop index.
        groups.push_back(insert.lastInsertId().toInt());
    }
    return groups;
}

void fillMembers(const QString &path, const QDate &today, int groupCount)
{
    TConnection connection(QStringLiteral("benchFill"));
    connection.open(path, DatabaseFile::Main);
    connection.beginTransaction();
    const std::vector<int> groups = addGroups(connection, groupCount);
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral(
        "INSERT INTO Custom (lid, lidtext, khmc, sj, sr, hydq, zdysj, ctime, hyjf, knje, "
        "hyje, klx, kmc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int member = 0; member < LargeAccount::MemberCount; ++member) {
        // Birthdays fall 6,000 to 30,999 days back. For example, member 25001 gets today − 6001.
        const QDate birthday = today.addDays(-(member % 25000) - 6000);
        // Members are dealt round-robin. With 500 groups, member 1234 goes to groups[234].
        insert.addBindValue(groups[static_cast<std::size_t>(member) % groups.size()]);
        insert.addBindValue(QStringLiteral("默认分组"));
        insert.addBindValue(QStringLiteral("会员%1").arg(member));
        // Nine zero-padded digits after 13 give eleven digits. For example, member 42 gives
        // 13000000042.
        insert.addBindValue(QStringLiteral("13%1").arg(member, 9, 10, QLatin1Char('0')));
        insert.addBindValue(datetime::StoredDate(birthday));
        // This date runs up to 729 days ahead, and the next two run up to 364 and 999 days back.
        insert.addBindValue(datetime::StoredDate(today.addDays(member % 730)));
        insert.addBindValue(datetime::StoredDate(today.addDays(-(member % 365))));
        insert.addBindValue(datetime::StoredDate(today.addDays(-(member % 1000))));
        insert.addBindValue(member % 3000);
        // Both amounts are a repeating count times 10000. For example, member 1234 gets 2340000
        // and 12340000.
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

} // namespace

LargeAccount::LargeAccount(int groupCount)
{
    // The trailing slash is appended because the home path lacks one. m_home lives as long as the
    // object, so the files stay until it is destroyed.
    Session.AppPath = m_home.path() + u'/';
    Session.SmsAccount = QStringLiteral("v100");
    const QDateTime now = QDateTime::currentDateTime();
    database_files::EnsureTemplates(Session.AppPath, now);
    const QString account = database_files::AccountFolder(Session.AppPath, Session.SmsAccount);
    MakePrivateFolder(account);
    for (const QString &name : database_files::AccountDatabaseFileNames())
        database_files::CopyTemplateFile(name, Session.AppPath, account);
    fillMembers(account + database_files::FileName(DatabaseFile::Main), now.date(), groupCount);
}

/*
 * Writes the phrase library through connMsgLib and the holiday list through connHoliday.
 * Categories are dtable rows with FatherDir set to the root path and ChildDir set to '@' + name.
 * Phrases are msgc rows that name their category by the full path in DirInfo, so a rename has to
 * touch both tables. The save functions insert a row when the ID is 0 and update the row with that
 * ID otherwise.
 */
#include "messaging/phrases/phrase_library_writes.h"

#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "data/transaction.h"

QString PhraseCategoryPath(const QString &name)
{
    return PhraseRootPath + u'@' + name;
}

void AddPhraseCategory(TdmSMS &module, const QString &name)
{
    InsertRow(module.connMsgLib.database(), QStringLiteral("dtable"),
              {{QStringLiteral("FatherDir"), PhraseRootPath},
               {QStringLiteral("ChildDir"), u'@' + name}});
}

void RenamePhraseCategory(TdmSMS &module, const QString &oldName, const QString &newName)
{
    const QSqlDatabase database = module.connMsgLib.database();
    // Both updates run inside InTransaction, so the category row and the DirInfo of its phrases
    // change together.
    InTransaction(module.connMsgLib, [&] {
        RunStatement(database,
                     QStringLiteral("UPDATE dtable SET ChildDir = ? WHERE ChildDir = ?"),
                     {u'@' + newName, u'@' + oldName});
        // The phrase match ignores case (COLLATE NOCASE), while the dtable match above compares
        // exactly.
        RunStatement(database,
                     QStringLiteral("UPDATE msgc SET DirInfo = ? WHERE DirInfo = ? COLLATE NOCASE"),
                     {PhraseCategoryPath(newName), PhraseCategoryPath(oldName)});
    });
}

void DeletePhraseCategory(TdmSMS &module, const QString &name)
{
    // Only the dtable row is deleted; no msgc row is changed here.
    RunStatement(module.connMsgLib.database(),
                 QStringLiteral("DELETE FROM dtable WHERE ChildDir = ?"), {u'@' + name});
}

qint64 SavePhrase(TdmSMS &module, qint64 id, const QString &dirInfo, const QString &text,
                  const QString &page)
{
    const QSqlDatabase database = module.connMsgLib.database();
    // ID 0 stands for a new row, and the result of InsertRow becomes the returned ID.
    if (id == 0)
        return InsertRow(database, QStringLiteral("msgc"),
                         {{QStringLiteral("DirInfo"), dirInfo},
                          {QStringLiteral("conn"), text},
                          {QStringLiteral("conn2"), page}});
    // An update rewrites only DirInfo and conn, so conn2 and any other column keep their stored
    // values.
    RunStatement(database, QStringLiteral("UPDATE msgc SET DirInfo = ?, conn = ? WHERE ID = ?"),
                 {dirInfo, text, id});
    return id;
}

void DeletePhrase(TdmSMS &module, qint64 id)
{
    RunStatement(module.connMsgLib.database(), QStringLiteral("DELETE FROM msgc WHERE ID = ?"),
                 {id});
}

qint64 SaveHoliday(TdmSMS &module, qint64 id, const HolidayRow &row)
{
    const QSqlDatabase database = module.connHoliday.database();
    // Same insert-or-update rule as SavePhrase, on the holiday database; month and day go into
    // FeastMonth and FeastDate as given, with no range check here.
    if (id == 0)
        return InsertRow(database, QStringLiteral("FeastDay"),
                         {{QStringLiteral("FeastName"), row.name},
                          {QStringLiteral("feastType"), row.kind},
                          {QStringLiteral("FeastMonth"), row.month},
                          {QStringLiteral("FeastDate"), row.day}});
    RunStatement(database,
                 QStringLiteral("UPDATE FeastDay SET FeastName = ?, feastType = ?, "
                                "FeastMonth = ?, FeastDate = ? WHERE ID = ?"),
                 {row.name, row.kind, row.month, row.day, id});
    return id;
}

void DeleteHoliday(TdmSMS &module, qint64 id)
{
    RunStatement(module.connHoliday.database(),
                 QStringLiteral("DELETE FROM FeastDay WHERE ID = ?"), {id});
}

/*
 * Checks the schema definitions that describe each database file and the helpers built on them.
 * Column kinds drive most of what is tested here. They decide the kind a grid or export is told
 * through the header roles of SchemaQueryModel and NumberedColumnsModel. They also decide the text
 * FieldText shows for a stored value, and the value StoredFromText stores for a typed text. SQL
 * functions registered on a connection are checked for how they read date texts. Query models are
 * destroyed inside inner scopes before their connection is closed and removed.
 */
#include "data/database_error.h"
#include "data/database_files.h"
#include "data/numbered_columns_model.h"
#include "data/schema/field_text.h"
#include "data/schema/schema_query_model.h"
#include "data/sql_functions.h"
#include "data/sql_statement.h"
#include "platform/vcl/grid_free_text_role.h"
#include "platform/vcl/grid_value_kind_role.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SchemaTest, EveryFileIsConsistent)
{
    for (DatabaseFile file : AllDatabaseFiles()) {
        const DatabaseFileSchema &schema = SchemaOf(file);
        QStringList tables;
        for (const TableDefinition &table : schema.tables) {
            // Table names must be unique regardless of case, since SQLite treats them
            // case-insensitively, and no table may be introduced after its schema's own version.
            EXPECT_FALSE(tables.contains(table.name, Qt::CaseInsensitive)) << qPrintable(table.name);
            tables << table.name;
            EXPECT_LE(table.since, schema.version);
            QStringList columns;
            for (const ColumnDefinition &column : table.columns) {
                // Column names follow the same rule within a table, and no column's since may
                // exceed the file's version.
                EXPECT_FALSE(columns.contains(column.name, Qt::CaseInsensitive))
                    << qPrintable(table.name + u'.' + column.name);
                columns << column.name;
                EXPECT_LE(column.since, schema.version);
            }
        }
    }
}

TEST(SchemaTest, KindsOfColumnsAndOfResultColumns)
{
    // Table and column names match without regard to case, so custom and KNJE find Custom.knje.
    EXPECT_EQ(ColumnKindOf(DatabaseFile::Main, QStringLiteral("custom"), QStringLiteral("KNJE")),
              ColumnKind::Money);
    // sl is money in xfsp but an integer in spxx, which is what makes the bare name ambiguous
    // below.
    EXPECT_EQ(ColumnKindOf(DatabaseFile::Main, QStringLiteral("xfsp"), QStringLiteral("sl")),
              ColumnKind::Money);
    EXPECT_EQ(ColumnKindOf(DatabaseFile::Main, QStringLiteral("spxx"), QStringLiteral("sl")),
              ColumnKind::Integer);
    // An unknown table gives an empty optional rather than a default kind.
    EXPECT_FALSE(ColumnKindOf(DatabaseFile::Main, QStringLiteral("nothing"), QStringLiteral("x")));
    // Without a table, a name that two tables type differently has no kind.
    EXPECT_FALSE(ResultColumnKind(DatabaseFile::Main, {}, QStringLiteral("sl")));
    EXPECT_EQ(ResultColumnKind(DatabaseFile::Main, {QStringLiteral("spxx")}, QStringLiteral("sl")),
              ColumnKind::Integer);
    EXPECT_EQ(ResultColumnKind(DatabaseFile::Main, {}, QStringLiteral("xfje")), ColumnKind::Money);
    // TablesOf picks the table names after FROM and JOIN in the order written and keeps their
    // spelling, so columns of joined tables can be looked up.
    EXPECT_EQ(SchemaQueryModel::TablesOf(QStringLiteral(
                  "Select * from receivedMsg left outer join custom on custom.sj = 1")),
              QStringList({QStringLiteral("receivedMsg"), QStringLiteral("custom")}));
}

// Remarks, addresses and the contents of messages and log lines are named free text to the
// grids; names, however long, are not.
TEST(SchemaTest, FreeTextColumnsAreNamedToTheGrids)
{
    struct Case {
        DatabaseFile file;
        const char *table;
        const char *column;
        bool freeText;
    };
    const Case cases[] = {
        {DatabaseFile::Main, "Custom", "bz", true},
        {DatabaseFile::Main, "Custom", "txdz", true},
        {DatabaseFile::Main, "spjh", "bz", true},
        {DatabaseFile::Main, "syslog", "cznr", true},
        {DatabaseFile::Main, "sendlog", "sendconn", true},
        {DatabaseFile::Main, "receivedMsg", "MsgBody", true},
        {DatabaseFile::Wx, "wxsend", "sendconn", true},
        {DatabaseFile::Main, "Custom", "khmc", false},
        {DatabaseFile::Main, "Custom", "gsmc", false},
        {DatabaseFile::Main, "spjh", "gys", false},
        {DatabaseFile::Main, "spxx", "spmc", false},
        {DatabaseFile::Main, "Customergroup", "groupName", false},
    };
    // The table list given is the one that a query over that table alone would produce.
    for (const Case &each : cases) {
        EXPECT_EQ(ResultColumnIsFreeText(each.file, {QString::fromLatin1(each.table)},
                                         QString::fromLatin1(each.column)),
                  each.freeText)
            << each.table << '.' << each.column;
    }

    // A grid asks the query's titles, through the captions a grid gives them.
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("freeText"));
    {
        // A named in-memory connection keeps this database apart from the default connection and
        // from the other tests.
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        // Custom is created from its schema definition, so the columns queried below have their
        // declared kinds.
        RunStatement(database, CreateTableSql(*SchemaOf(DatabaseFile::Main)
                                                   .findTable(QStringLiteral("Custom"))));
        const QString sql = QStringLiteral("SELECT khmc, gsmc, txdz, bz FROM Custom");
        SchemaQueryModel query;
        // The schema is given the tables parsed from the same SQL text that the query then runs.
        query.setSchema(DatabaseFile::Main, SchemaQueryModel::TablesOf(sql));
        query.setQuery(RunStatement(database, sql));
        QList<bool> named;
        for (int column = 0; column < query.columnCount(); ++column)
            named << query.headerData(column, Qt::Horizontal, GridFreeTextRole).toBool();
        // The flags follow the SELECT order khmc, gsmc, txdz, bz.
        EXPECT_EQ(named, QList<bool>({false, false, true, true}));

        // The numbered model puts a number column first and then shows only the captioned columns,
        // in the order of the caption list: number, bz, gsmc.
        NumberedColumnsModel captioned(&query, QStringLiteral("序号"),
                                       {{QStringLiteral("bz"), QStringLiteral("备注")},
                                        {QStringLiteral("gsmc"), QStringLiteral("公司名称")}});
        named.clear();
        for (int column = 0; column < captioned.columnCount(); ++column)
            named << captioned.headerData(column, Qt::Horizontal, GridFreeTextRole).toBool();
        // Each column keeps its source column's flag under its new caption, and the number column
        // is not free text.
        EXPECT_EQ(named, QList<bool>({false, true, false}));
        EXPECT_EQ(captioned.headerData(1, Qt::Horizontal).toString(), QStringLiteral("备注"));
    }
    // The inner scope has already destroyed the models; dropping the last handle before
    // removeDatabase keeps Qt from reporting the connection as still in use.
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("freeText"));
}

// Exports write amounts, numbers and dates as such; codes of digits (cards, phones) stay text.
TEST(SchemaTest, KindsOfValuesAreNamedToExports)
{
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("valueKinds"));
    {
        database.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(database.open());
        RunStatement(database, CreateTableSql(*SchemaOf(DatabaseFile::Main)
                                                   .findTable(QStringLiteral("Custom"))));
        // Card number and phone are digit strings with leading zeros, the kind of codes that must
        // stay text; 10000 is a stored money value for knje.
        RunStatement(database, QStringLiteral("INSERT INTO Custom (hykh, sj, knje, hyjf) "
                                              "VALUES ('0012', '013800138000', 10000, 5)"));
        // Builds a model for sql, with optional kinds for computed result columns, and returns the
        // kind each column reports under GridValueKindRole.
        const auto kinds = [&database](const QString &sql,
                                       const QHash<QString, ColumnKind> &computed = {}) {
            SchemaQueryModel query;
            query.setComputedKinds(computed);
            query.setSchema(DatabaseFile::Main, SchemaQueryModel::TablesOf(sql));
            query.setQuery(RunStatement(database, sql));
            QList<GridValueKind> named;
            for (int column = 0; column < query.columnCount(); ++column)
                named << static_cast<GridValueKind>(
                    query.headerData(column, Qt::Horizontal, GridValueKindRole).toInt());
            return named;
        };
        using enum GridValueKind;
        // The codes hykh and sj stay Text, knje is an Amount, hyjf a Number, sr a DateTime and
        // iswk Text. In the computed case below, the kind is keyed TOTAL while the alias is total,
        // so that lookup ignores case; COUNT(*) is a Number without being declared.
        EXPECT_EQ(kinds(QStringLiteral("SELECT hykh, sj, knje, hyjf, sr, iswk FROM Custom")),
                  (QList<GridValueKind>{Text, Text, Amount, Number, DateTime, Text}));
        // Computed columns: counts are numbers, a sum of money is declared, texts stay texts.
        EXPECT_EQ(kinds(QStringLiteral("SELECT COUNT(*) AS members, SUM(knje) AS total, "
                                       "'0' || hykh AS code FROM Custom"),
                        {{QStringLiteral("TOTAL"), ColumnKind::Money}}),
                  (QList<GridValueKind>{Number, Amount, Text}));

        // No schema is set here; the only check is on the number column that a
        // NumberedColumnsModel adds.
        SchemaQueryModel query;
        query.setQuery(RunStatement(database, QStringLiteral("SELECT hykh FROM Custom")));
        const NumberedColumnsModel numbered(&query, QStringLiteral("序号"));
        // The added number column at index 0 reports itself to exports as a Number.
        EXPECT_EQ(numbered.headerData(0, Qt::Horizontal, GridValueKindRole).toInt(),
                  static_cast<int>(Number));
    }
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("valueKinds"));
}

TEST(SchemaTest, StoredValuesReadAsText)
{
    struct Case {
        ColumnKind kind;
        QVariant stored;
        QString text;
    };
    // Money is stored as an integer count of ten-thousandths. So 125000 reads as 12.5 with
    // trailing zeros dropped, -1 reads as -0.0001, and a null gives an empty text.
    const Case cases[] = {
        {ColumnKind::Money, QVariant(qint64(125000)), QStringLiteral("12.5")},
        {ColumnKind::Money, QVariant(qint64(-1)), QStringLiteral("-0.0001")},
        {ColumnKind::Money, QVariant(qint64(0)), QStringLiteral("0")},
        {ColumnKind::Money, QVariant(), QString()},
        {ColumnKind::YesNo, QVariant(1), QStringLiteral("True")},
        {ColumnKind::YesNo, QVariant(0), QStringLiteral("False")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-03-04 00:00:00")),
         QStringLiteral("2026-03-04")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-03-04 05:06:07")),
         QStringLiteral("2026-03-04 05:06:07")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("not a date")), QStringLiteral("not a date")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-02-30 05:06:07")),
         QStringLiteral("2026-02-30 05:06:07")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-03-04 24:00:00")),
         QStringLiteral("2026-03-04 24:00:00")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-3-4 5:6:7")),
         QStringLiteral("2026-03-04 05:06:07")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-03-04T00:00:00")),
         QStringLiteral("2026-03-04")},
        {ColumnKind::DateTime, QVariant(QStringLiteral("2026-03-04 05:06")),
         QStringLiteral("2026-03-04 05:06:00")},
        {ColumnKind::Real, QVariant(0.25), QStringLiteral("0.25")},
        {ColumnKind::Integer, QVariant(42), QStringLiteral("42")},
        {ColumnKind::Text, QVariant(QStringLiteral("张三")), QStringLiteral("张三")},
    };
    // Date-times are shown in yyyy-MM-dd HH:mm:ss form with a midnight time dropped. Unpadded and
    // T-separated texts are normalised, and a missing second becomes :00. Texts that are no valid
    // date-time, such as 30 February or hour 24, are shown unchanged.
    for (const Case &each : cases)
        EXPECT_EQ(FieldText(each.kind, each.stored), each.text) << qPrintable(each.text);
}

TEST(SchemaTest, DateFunctionsReadDateTexts)
{
    // The functions run on a file in a temporary folder, which is removed along with the folder at
    // the end.
    QTemporaryDir folder;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("functions"));
        database.setDatabaseName(folder.filePath(QStringLiteral("f.db")));
        ASSERT_TRUE(database.open());
        // year, month, day and cdate exist only on a connection they were registered with, so this
        // must succeed before any query.
        ASSERT_TRUE(RegisterSqlFunctions(database));
        struct Case {
            QVariant argument;
            QVariant year;
            QVariant month;
            QVariant day;
            QVariant date;
        };
        // cdate normalises each accepted date to yyyy-MM-dd HH:mm:ss and fills missing time parts
        // with zero; slashes and unpadded parts are accepted. Month 13, an empty text, a null and
        // a bare integer give a null year.
        const Case cases[] = {
            {QStringLiteral("2026-12-31 23:59:59"), 2026, 12, 31,
             QStringLiteral("2026-12-31 23:59:59")},
            {QStringLiteral("2024-02-29"), 2024, 2, 29, QStringLiteral("2024-02-29 00:00:00")},
            {QStringLiteral("2026/3/4 5:06"), 2026, 3, 4, QStringLiteral("2026-03-04 05:06:00")},
            {QStringLiteral("2026-13-01"), QVariant(), QVariant(), QVariant(), QVariant()},
            {QStringLiteral(""), QVariant(), QVariant(), QVariant(), QVariant()},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
            {QVariant(20261231), QVariant(), QVariant(), QVariant(), QVariant()},
        };
        for (const Case &each : cases) {
            // The same argument is bound four times, once for each function.
            QSqlQuery query = RunStatement(database,
                                           QStringLiteral("SELECT year(?), month(?), day(?), "
                                                          "cdate(?)"),
                                           {each.argument, each.argument, each.argument,
                                            each.argument});
            ASSERT_TRUE(query.next());
            const QString label = each.argument.toString();
            // When the year is null only its null-ness is compared; the other three columns are
            // checked only for readable dates.
            EXPECT_EQ(query.value(0).isNull(), each.year.isNull()) << qPrintable(label);
            if (!each.year.isNull()) {
                EXPECT_EQ(query.value(0).toInt(), each.year.toInt()) << qPrintable(label);
                EXPECT_EQ(query.value(1).toInt(), each.month.toInt()) << qPrintable(label);
                EXPECT_EQ(query.value(2).toInt(), each.day.toInt()) << qPrintable(label);
                EXPECT_EQ(query.value(3).toString(), each.date.toString()) << qPrintable(label);
            }
        }
        // The connection is closed inside the scope, so its handle is gone before removeDatabase.
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("functions"));
}

TEST(SchemaTest, TextsAreStoredAsTheirColumnsKind)
{
    struct Case {
        ColumnKind kind;
        QString text;
        QVariant stored;
    };
    // Money text is trimmed and then rounded to four places, so -0.00005 gives -1. Empty money
    // text stores null, while text columns keep their spaces.
    const Case cases[] = {
        {ColumnKind::Money, QStringLiteral(" 12.5 "), QVariant(qint64(125000))},
        {ColumnKind::Money, QStringLiteral("-0.00005"), QVariant(qint64(-1))},
        {ColumnKind::Money, QString(), QVariant()},
        {ColumnKind::Integer, QStringLiteral("-3"), QVariant(qint64(-3))},
        {ColumnKind::Real, QStringLiteral("0.8"), QVariant(0.8)},
        {ColumnKind::DateTime, QStringLiteral("2026-3-4"),
         QVariant(QStringLiteral("2026-03-04 00:00:00"))},
        {ColumnKind::YesNo, QStringLiteral("True"), QVariant(1)},
        {ColumnKind::YesNo, QStringLiteral("0"), QVariant(0)},
        {ColumnKind::Text, QStringLiteral(" a "), QVariant(QStringLiteral(" a "))},
    };
    for (const Case &each : cases) {
        const QVariant stored = StoredFromText(each.kind, each.text, QStringLiteral("t.c"));
        EXPECT_EQ(stored.isNull(), each.stored.isNull()) << qPrintable(each.text);
        // Values are compared through toString, so 125000 matches whatever integer variant type
        // holds it; null-ness is compared separately because a null and an empty text both convert
        // to empty.
        EXPECT_EQ(stored.toString(), each.stored.toString()) << qPrintable(each.text);
    }
    // A text that is not wholly a value of its kind raises DatabaseError for each kind other than
    // Text.
    for (ColumnKind kind : {ColumnKind::Money, ColumnKind::Integer, ColumnKind::Real,
                            ColumnKind::DateTime, ColumnKind::YesNo})
        EXPECT_THROW(StoredFromText(kind, QStringLiteral("1x"), QStringLiteral("t.c")),
                     DatabaseError);
}

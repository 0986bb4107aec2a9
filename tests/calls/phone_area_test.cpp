/*
 * Tests PhoneAreaName, which names the region of a caller's number from the zphone table that
 * LoadZphoneRows fills from a tab-separated file. The fixture loads the real rows once into an
 * Assist database. Each test then opens that database on a fresh TdmSMS module, set as the global
 * dmSMS. The last test checks that a malformed or missing file leaves the table empty.
 */
#include "calls/phone_area.h"
#include "data/TdmSMS.h"
#include "data/database_files.h"
#include "data/zphone_rows.h"
#include "tests/support/home_fixture.h"

#include <QSqlQuery>

#include <memory>

namespace {

// "Assist.dll" filled with the generated rows, open on the data module's connClientqy.
class PhoneArea : public HomeFixture {
protected:
    static void SetUpTestSuite()
    {
        // Loading the real rows once for the suite keeps the tests fast.
        s_folder = std::make_unique<QTemporaryDir>();
        const QString path = s_folder->path() + QStringLiteral("/Assist.dll");
        database_files::CreateDatabaseFile(DatabaseFile::Assist, path, QDateTime::currentDateTime());
        QSqlDatabase database =
            database_files::OpenDatabaseFile(QStringLiteral("zphone-load"), path,
                                             DatabaseFile::Assist);
        // The table is emptied first, so the returned count covers the file's rows alone.
        QSqlQuery(database).exec(QStringLiteral("DELETE FROM zphone"));
        QString error;
        s_rows = LoadZphoneRows(database, ZphoneRowsPath(), &error);
        s_error = error;
        // The handle is dropped before the named connection is closed, because Qt treats a
        // connection as in use while any copy of it is alive.
        database = QSqlDatabase();
        database_files::CloseConnection(QStringLiteral("zphone-load"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        HomeFixture::SetUp();
        // Stops each test if loading failed, and prints the loader's error.
        ASSERT_GT(s_rows, 100000) << s_error.toStdString();
        m_module = std::make_unique<TdmSMS>();
        // dmSMS is a global. TearDown sets it to null before the module is destroyed, so no later
        // code sees a dangling pointer.
        dmSMS = m_module.get();
        dmSMS->connClientqy.open(s_folder->path() + QStringLiteral("/Assist.dll"),
                                 DatabaseFile::Assist);
    }
    void TearDown() override
    {
        dmSMS = nullptr;
        m_module.reset();
        HomeFixture::TearDown();
    }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    static inline int s_rows = 0;
    static inline QString s_error;
    std::unique_ptr<TdmSMS> m_module;
};

TEST_F(PhoneArea, NamesTheRegionOfEachKindOfNumber)
{
    struct Case {
        const char *number;
        const char *area;
    };
    // Traced: the empty number, eight digits and the ten-digit 0108888666 all count as a local
    // landline. A zero before a mobile number is ignored. Three-digit and four-digit area codes
    // both resolve. A code or prefix missing from the table falls back to a local landline, and so
    // does the quoted mobile number.
    const Case cases[] = {
        {"", "本地座机"},
        {"88886666", "本地座机"},
        {"0108888666", "本地座机"},
        {"13800138000", "北京市"},
        {"013800138000", "北京市"},
        {"13012345678", "重庆市"},
        {"01088886666", "北京市"},
        {"087165432100", "云南省昆明市"},
        {"075512345678", "广东省深圳市"},
        {"02012345678", "广东省广州市"},
        // No such area code or mobile prefix.
        {"04001234567", "本地座机"},
        {"17400001234", "本地座机"},
        // A quote in a caller ID is only data.
        {"0871'or'1'='1", "云南省昆明市"},
        {"13'--8001380", "本地座机"},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(PhoneAreaName(QString::fromUtf8(testCase.number)),
                  QString::fromUtf8(testCase.area))
            << testCase.number;

    // The generated rows carry the area code and the carrier of a mobile prefix.
    QSqlQuery query(dmSMS->connClientqy.database());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT code, province, city, cardtype FROM zphone WHERE phone = '1380013'")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("010"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("北京市"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("中国移动"));
    // Rows with an empty phone number must number more than three hundred.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM zphone WHERE phone = ''")));
    ASSERT_TRUE(query.next());
    EXPECT_GT(query.value(0).toInt(), 300);
}

TEST_F(HomeFixture, PhoneAreaNameOfAFailingDatabaseIsEmpty)
{
    // This module's connection was never opened, so every query fails.
    TdmSMS module;
    dmSMS = &module;
    EXPECT_EQ(PhoneAreaName(QStringLiteral("13800138000")), QString());
    // A seven-digit number is named a local landline even though the database fails.
    EXPECT_EQ(PhoneAreaName(QStringLiteral("1380013")), QStringLiteral("本地座机"));
    dmSMS = nullptr;
    // With no module at all, a mobile number also gives an empty name.
    EXPECT_EQ(PhoneAreaName(QStringLiteral("13800138000")), QString());
}

TEST(ZphoneRows, MalformedFileInsertsNothing)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/bad.tsv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("phone\tcode\tprovince\tcity\tcardtype\n1300000\t0531\ta\tb\tc\nbroken\n");
    file.close();
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("zphone-bad"));
    database.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(database.open());
    QSqlQuery(database).exec(QStringLiteral(
        "CREATE TABLE zphone (phone TEXT, code TEXT, province TEXT, city TEXT, cardtype TEXT)"));
    QString error;
    EXPECT_EQ(LoadZphoneRows(database, path, &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("line 3"))) << error.toStdString();
    // A missing file fails the same way, with -1.
    EXPECT_EQ(LoadZphoneRows(database, folder.path() + QStringLiteral("/none.tsv"), &error), -1);
    QSqlQuery count(database);
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM zphone")));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
    database.close();
    // The handle is released before removeDatabase for the same reason as in the suite setup.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("zphone-bad"));
}

} // namespace

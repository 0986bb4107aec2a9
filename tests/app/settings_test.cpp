/*
 * Tests the settings layer against files in a temporary home, with XDG_CONFIG_HOME pointed inside
 * it and restored afterwards. TSMSConfig loads and saves the per-account config.ini, keeping lines
 * it does not own, and falls back to defaults for missing, zero or malformed keys. TPublicConfig
 * handles system.ini and must not overwrite a password another writer stored in between. The
 * autostart entry and the system option readers work on the same home. writeFile and readFile are
 * the fixture's raw file helpers.
 */
#include "app/system_options.h"
#include "core/autostart.h"
#include "core/ini_file.h"
#include "core/public_config.h"
#include "core/sms_config.h"
#include "data/string_cipher.h"
#include "tests/support/home_fixture.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class Settings : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Saved before the override; TearDown removes the variable if it was unset and otherwise
        // writes the saved value back.
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // Autostart entries then land under the test home, as AutoStartEntryFollowsTheOption
        // checks.
        qputenv("XDG_CONFIG_HOME", homePath(QStringLiteral("xdg")).toUtf8());
    }
    void TearDown() override
    {
        if (m_savedConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
        HomeFixture::TearDown();
    }
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(homePath(name));
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray readFile(const QString &name)
    {
        QFile file(homePath(name));
        // An unreadable file gives an empty array, so later startsWith and contains checks fail
        // instead of throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray m_savedConfigHome;
};

TEST_F(Settings, AccountConfigReadsKeysAndDefaults)
{
    // Each line tests one edge case: a zero interval is replaced by 5, 258 is stored in one byte
    // as 258 − 256 = 2, a non-numeric JiFen reads 0, and the file has no AlertBySound or
    // CustomDate1 line.
    writeFile(QStringLiteral("config.ini"), "[system]\n"
                                            "skinindex=4\n"
                                            "AlertByWindow=0\n"
                                            "ReceiveMsgInterval=0\n"
                                            "CustomDate=2026-02-17\n"
                                            "CustomdateType1=258\n"
                                            "JiFen=abc\n"
                                            "AlertSoundFile=提示.wav\n"
                                            "cpw=0A1B\n"
                                            "jfnumst=3\n");
    TSMSConfig config;
    config.LoadFromFile(homePath(QStringLiteral("config.ini")));
    EXPECT_EQ(config.skinindex, 4);
    EXPECT_FALSE(config.AlertByWindow);
    EXPECT_TRUE(config.AlertBySound);                        // missing: default
    EXPECT_EQ(config.ReceiveMsgInterval, 5);                 // zero would poll without pause
    EXPECT_EQ(config.CustomDate, QDate(2026, 2, 17));
    EXPECT_FALSE(config.CustomDate1.isValid());
    EXPECT_EQ(config.CustomdateType1, 2);                    // cut to one byte
    EXPECT_EQ(config.JiFen, 0);
    EXPECT_EQ(config.AlertSoundFile, QStringLiteral("提示.wav"));
    EXPECT_EQ(config.cpw, QStringLiteral("0A1B"));
    EXPECT_TRUE(config.AutoLogin);
    EXPECT_TRUE(config.AlertOnStart);

    // A missing or unreadable file gives the defaults, not the previous account's values.
    config.LoadFromFile(homePath(QStringLiteral("none/config.ini")));
    EXPECT_EQ(config.skinindex, 0);
    EXPECT_TRUE(config.AlertByWindow);
    EXPECT_EQ(config.ReceiveMsgInterval, 5);
}

TEST_F(Settings, AccountConfigSavesEveryKeyAndKeepsOthers)
{
    // A leading comment and two keys TSMSConfig does not write; the save must keep both, which
    // makes 40 + 2 = 42 keys in [system].
    writeFile(QStringLiteral("config.ini"), "; account\n[system]\njfnumst=3\ndbfs=1\n");
    TSMSConfig config;
    config.skinindex = 7;
    config.CustomDate2 = QDate(2027, 2, 6);
    config.CustomdateType3 = 9;
    config.zdy4ClientMsg = true;
    config.Username = QStringLiteral("张三");
    EXPECT_TRUE(config.SaveToFile(homePath(QStringLiteral("config.ini"))));

    // Read back through IniFile, independently of TSMSConfig's own loader.
    const IniFile ini(homePath(QStringLiteral("config.ini")));
    const QString system = QStringLiteral("system");
    EXPECT_EQ(ini.readSection(system).size(), 42); // 40 keys and the two that other areas keep here
    EXPECT_EQ(ini.readString(system, QStringLiteral("jfnumst"), QString()), QStringLiteral("3"));
    EXPECT_EQ(ini.readString(system, QStringLiteral("zdy4ClientMsg"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(ini.readString(system, QStringLiteral("CustomDate2"), QString()),
              QStringLiteral("2027-02-06"));
    EXPECT_TRUE(readFile(QStringLiteral("config.ini")).startsWith("; account\n"));

    // A fresh object, so every value checked comes from the file and not from the object that
    // saved it.
    TSMSConfig again;
    again.LoadFromFile(homePath(QStringLiteral("config.ini")));
    EXPECT_EQ(again.skinindex, 7);
    EXPECT_EQ(again.CustomDate2, QDate(2027, 2, 6));
    EXPECT_EQ(again.CustomdateType3, 9);
    EXPECT_TRUE(again.zdy4ClientMsg);
    EXPECT_EQ(again.Username, QStringLiteral("张三"));

    // Saving where no file can be written fails quietly.
    EXPECT_FALSE(config.SaveToFile(homePath(QStringLiteral("missing/folder/config.ini"))));
}

TEST_F(Settings, PublicConfigCountsStartsAndKeepsTheNewerPassword)
{
    const QString path = homePath(QStringLiteral("system.ini"));
    TPublicConfig config;
    // No system.ini exists yet.
    config.LoadFromFile(path);
    EXPECT_EQ(config.RunTimes, 0); // no system.ini: the new object's values stay

    // No RunTimes line, so loading must give that key's default of 1.
    writeFile(QStringLiteral("system.ini"), "[system]\nxszl=1\nAutoLogin=1\n");
    config.LoadFromFile(path);
    EXPECT_EQ(config.RunTimes, 1); // key missing: its default
    EXPECT_TRUE(config.AutoLogin);

    // The same key encrypts and later decrypts, so only the stored text decides which password
    // comes back.
    const QString key = CipherKey();
    config.Password = EncryptText(QStringLiteral("old"), key);
    config.RunTimes = 2;
    ASSERT_TRUE(config.SaveToFile(path));

    // The account dialog writes a new password directly; a later save must keep it.
    const QString newer = EncryptText(QStringLiteral("new"), key);
    // Written to the file behind config's back while config.Password still holds "old"; the next
    // save must leave "new" in place.
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("Password"), newer));
    config.Username = QStringLiteral("demo");
    ASSERT_TRUE(config.SaveToFile(path));
    TPublicConfig reread;
    reread.LoadFromFile(path);
    EXPECT_EQ(DecryptText(reread.Password, key), QStringLiteral("new"));
    EXPECT_EQ(reread.Username, QStringLiteral("demo"));
    // RunTimes from the first save survives the second, and the hand-written xszl line survives
    // both saves.
    EXPECT_EQ(reread.RunTimes, 2);
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("system"), QStringLiteral("xszl"),
                                       QString()),
              QStringLiteral("1"));
    // After saving, neither the group nor others may read system.ini.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(Settings, AutoStartEntryFollowsTheOption)
{
    TPublicConfig config;
    // The entry path follows the overridden XDG_CONFIG_HOME.
    EXPECT_TRUE(AutostartEntryPath().startsWith(homePath(QStringLiteral("xdg/autostart/"))));
    EXPECT_FALSE(config.IsAutoStart());
    ASSERT_TRUE(config.SetAutoStart(true));
    EXPECT_TRUE(config.IsAutoStart());
    // An immediately invoked lambda reads the entry once; it gives an empty array if the file is
    // unreadable.
    const QByteArray entry = [] {
        QFile file(AutostartEntryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(entry.contains(QCoreApplication::applicationFilePath().toUtf8()));
    EXPECT_TRUE(entry.contains("--home"));

    // The same path in other case counts; a copy elsewhere does not.
    ASSERT_TRUE(WriteAutostartEntry(QCoreApplication::applicationFilePath().toUpper(), {}));
    EXPECT_TRUE(config.IsAutoStart());
    // A path with a space and a quote belongs to another program; AutostartEntryStarts must still
    // read that path back from the entry.
    ASSERT_TRUE(WriteAutostartEntry(QStringLiteral("/opt/other copy/te\"lvoro"), {}));
    EXPECT_FALSE(config.IsAutoStart());
    EXPECT_TRUE(AutostartEntryStarts(QStringLiteral("/opt/other copy/te\"lvoro")));

    ASSERT_TRUE(config.SetAutoStart(false));
    EXPECT_FALSE(QFile::exists(AutostartEntryPath()));
    // Turning autostart off when no entry exists still reports success.
    EXPECT_TRUE(config.SetAutoStart(false));
    ASSERT_TRUE(config.SetAutoStart(true));
    EXPECT_TRUE(config.IsAutoStart());
}

TEST_F(Settings, SystemOptionRoutines)
{
    // There is no system.ini yet, so every reader gives its default.
    SystemOptionValues defaults = ReadSystemOptionValues();
    EXPECT_EQ(defaults.HideNumbers, QStringLiteral("0"));
    EXPECT_EQ(defaults.ConsumptionCopies, 1);
    EXPECT_EQ(LoadReceiptStyle(), 2);
    EXPECT_EQ(LoadScannerOnlyOption(), 0);
    EXPECT_EQ(LoadPrinterSettingValues().CountryPrefix, QStringLiteral("690"));

    // Surrounding spaces are trimmed (" 1 " reads "1"). Non-numeric, zero and empty copy counts
    // read as 1, and "yes" and an empty value are not a switch turned on.
    writeFile(QStringLiteral("system.ini"), "[system]\n"
                                            "xszl= 1 \n"
                                            "spzk=1\n"
                                            "zdhyzk=0\n"
                                            "p1=3\n"
                                            "p2=x\n"
                                            "p3=0\n"
                                            "p4=\n"
                                            "I1=2\n"
                                            "print_jhdyj=1\n"
                                            "print_name=前台\n"
                                            "sjj=1\n"
                                            "zdsj=yes\n"
                                            "syjf=\n");
    const SystemOptionValues values = ReadSystemOptionValues();
    EXPECT_EQ(values.HideNumbers, QStringLiteral("1"));
    EXPECT_TRUE(values.UseGoodsDiscount);
    EXPECT_FALSE(values.MemberDiscountForPlainGoods);
    EXPECT_EQ(values.CountCardCopies, 3);
    EXPECT_EQ(values.RechargeCopies, 1);
    EXPECT_EQ(values.ConsumptionCopies, 1);
    EXPECT_EQ(values.LabelCopies, 1);
    EXPECT_EQ(values.CardReaderPort, 2);
    // With this file the receipt style reads 1 instead of the default 2.
    EXPECT_EQ(LoadReceiptStyle(), 1);
    EXPECT_EQ(LoadPrinterSettingValues().ReceiptPrinterName, QStringLiteral("前台"));
    EXPECT_TRUE(ReadSystemSwitch(QStringLiteral("sjj")));
    EXPECT_FALSE(ReadSystemSwitch(QStringLiteral("zdsj")));
    EXPECT_FALSE(ReadSystemSwitch(QStringLiteral("syjf")));

    // The empty syjf line is replaced, and the file then holds exactly "syjf=1".
    ASSERT_TRUE(WriteSystemValue(QStringLiteral("syjf"), QStringLiteral("1")));
    EXPECT_TRUE(ReadSystemSwitch(QStringLiteral("syjf")));
    EXPECT_TRUE(readFile(QStringLiteral("system.ini")).contains("syjf=1\n"));
}

} // namespace

/*
 * Checks IniFile against files written byte for byte into a temporary folder. It covers lenient
 * reading with defaults, saves that change only the edited line, rejection of bad keys and values,
 * owner-only permissions, and GBK input. writeRaw and readRaw bypass IniFile so each test can
 * compare the exact bytes on disk. Every path points into m_folder, which is deleted with the
 * fixture. Changes reach the file through updateFile or, as one test shows, when the IniFile is
 * destroyed.
 */
#include "core/gbk_text.h"
#include "core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("config.ini")) const
    {
        return m_folder.path() + u'/' + name;
    }
    // ASSERT inside this void helper returns only from the helper, so a failed open leaves the
    // calling test running with no file written.
    void writeRaw(const QByteArray &bytes, const QString &name = QStringLiteral("config.ini"))
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing or unreadable file reads as empty bytes instead of failing.
    QByteArray readRaw(const QString &name = QStringLiteral("config.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    // Lower case, while the sample's header is "[System]", so every lookup through it also checks
    // that section names match without case.
    const QString m_system = QStringLiteral("system");
};

// One of each case the reader must tolerate: comments, the same key in two sections, spaces around
// '=', a non-number, a line without '=', an empty key, an empty value, UTF-8 bytes, quotes, hex, a
// value too large for int, valid and impossible dates, and a repeated key.
const QByteArray MixedFile = "; written by hand\n"
                             "[other]\n"
                             "skinindex=9\n"
                             "\n"
                             "[System]\n"
                             "SkinIndex = 3 \n"
                             "ReceiveMsgInterval=abc\n"
                             "this line is broken\n"
                             "=no key\n"
                             "AlertByWindow=\n"
                             "Greeting=\xe7\x94\x9f\xe6\x97\xa5\xe5\xbf\xab\xe4\xb9\x90\n"
                             "Quoted=\" spaced \"\n"
                             "Hex=0x1F\n"
                             "Huge=99999999999\n"
                             "CustomDate=2026-02-17\n"
                             "BadDate=2026-13-45\n"
                             "jfnumst=7\n"
                             "skinindex=8\n"
                             "\n"
                             "; trailing comment\n";

TEST_F(IniFileTest, ReadingGivesDefaultsForWhatIsBroken)
{
    writeRaw(MixedFile);
    const IniFile ini(path());
    EXPECT_TRUE(ini.wasRead());
    // Keys match without case and values are trimmed: "SkinIndex = 3 " reads as 3, ahead of the
    // later skinindex=8.
    EXPECT_EQ(ini.readInteger(m_system, QStringLiteral("skinindex"), 0), 3); // first one wins
    // "abc" is not a number, so the default 5 comes back.
    EXPECT_EQ(ini.readInteger(m_system, QStringLiteral("ReceiveMsgInterval"), 5), 5);
    // An empty value yields the default, here true, not false.
    EXPECT_TRUE(ini.readBool(m_system, QStringLiteral("AlertByWindow"), true));
    EXPECT_FALSE(ini.valueExists(m_system, QStringLiteral("this line is broken")));
    EXPECT_EQ(ini.readString(m_system, QStringLiteral("greeting"), QString()),
              QStringLiteral("生日快乐"));
    // Surrounding quotes are removed and the spaces inside them kept.
    EXPECT_EQ(ini.readString(m_system, QStringLiteral("Quoted"), QString()),
              QStringLiteral(" spaced "));
    // The 0x prefix is read as hex: 0x1F is 31.
    EXPECT_EQ(ini.readInteger(m_system, QStringLiteral("Hex"), 0), 31);
    // 99,999,999,999 is beyond the int range, so the default -1 is returned.
    EXPECT_EQ(ini.readInteger(m_system, QStringLiteral("Huge"), -1), -1);
    EXPECT_EQ(ini.readDate(m_system, QStringLiteral("CustomDate"), QDate()), QDate(2026, 2, 17));
    // Month 13 does not exist, so the default null date is returned.
    EXPECT_EQ(ini.readDate(m_system, QStringLiteral("BadDate"), QDate()), QDate());
    EXPECT_EQ(ini.readString(m_system, QStringLiteral("Missing"), QStringLiteral("d")),
              QStringLiteral("d"));
    // The same key in [other] keeps its own value, 9, apart from [System].
    EXPECT_EQ(ini.readInteger(QStringLiteral("other"), QStringLiteral("skinindex"), 0), 9);
    // Keys come in file order with the file's spelling, not the case used to ask.
    EXPECT_EQ(ini.readSection(m_system).first(), QStringLiteral("SkinIndex"));
}

TEST_F(IniFileTest, WritingOneKeyChangesNothingElse)
{
    writeRaw(MixedFile);
    {
        IniFile ini(path());
        // Upper-case JFNUMST still finds jfnumst; the save keeps the file's spelling and swaps
        // only the value.
        ASSERT_TRUE(ini.writeInteger(m_system, QStringLiteral("JFNUMST"), 12));
        ASSERT_TRUE(ini.updateFile());
    }
    QByteArray expected = MixedFile;
    expected.replace("jfnumst=7\n", "jfnumst=12\n");
    // Whole-file comparison: the comment, broken lines, duplicate keys and blank lines all survive
    // unchanged.
    EXPECT_EQ(readRaw().toStdString(), expected.toStdString());

    // A new key goes to the end of its section, before the blank line and comment.
    {
        IniFile ini(path());
        ASSERT_TRUE(ini.writeBool(m_system, QStringLiteral("AutoLogindx"), true));
    } // the destructor saves
    // Booleans are written as 1.
    expected.replace("skinindex=8\n", "skinindex=8\nAutoLogindx=1\n");
    EXPECT_EQ(readRaw().toStdString(), expected.toStdString());

    // A new section goes to the end of the file.
    {
        IniFile ini(path());
        ASSERT_TRUE(ini.writeString(QStringLiteral("new"), QStringLiteral("k"),
                                    QStringLiteral("值")));
    }
    // The value is written as UTF-8 bytes under a section header appended after the trailing
    // comment.
    expected += "[new]\nk=\xe5\x80\xbc\n";
    EXPECT_EQ(readRaw().toStdString(), expected.toStdString());
}

TEST_F(IniFileTest, KeepsLineEndsAndRefusesLineBreaksInValues)
{
    // CRLF line ends, which the saved file must keep.
    writeRaw("[system]\r\nPassword=old\r\nUsername=u\r\n");
    IniFile ini(path());
    // A value containing a line break would add an AutoLogin line, so the write is refused and
    // returns false.
    EXPECT_FALSE(ini.writeString(m_system, QStringLiteral("Password"),
                                 QStringLiteral("x\r\nAutoLogin=1")));
    // A key containing '=' and an empty key are refused the same way.
    EXPECT_FALSE(ini.writeString(m_system, QStringLiteral("a=b"), QStringLiteral("x")));
    EXPECT_FALSE(ini.writeString(m_system, QString(), QStringLiteral("x")));
    ASSERT_TRUE(ini.writeString(m_system, QStringLiteral("Password"), QStringLiteral("new")));
    // Matches "Username" without case and removes the whole line, including its CRLF.
    ini.deleteKey(m_system, QStringLiteral("username"));
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(readRaw(), QByteArray("[system]\r\nPassword=new\r\n"));
}

TEST_F(IniFileTest, FilesAreOwnerOnly)
{
    {
        IniFile ini(path(QStringLiteral("system.ini")));
        // A file that does not exist yet is not read, but writes still work and the save creates
        // it.
        EXPECT_FALSE(ini.wasRead());
        ASSERT_TRUE(ini.writeString(m_system, QStringLiteral("Password"), QStringLiteral("p")));
        ASSERT_TRUE(ini.updateFile());
    }
    EXPECT_EQ(readRaw(QStringLiteral("system.ini")), QByteArray("[system]\nPassword=p\n"));
    // ReadUser/WriteUser describe the current user and are masked out; what remains must be
    // exactly owner read and write, with no group, other or execute bits.
    EXPECT_EQ(QFile::permissions(path(QStringLiteral("system.ini")))
                  & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // An existing file open to others is closed to them on the next save.
    writeRaw("[system]\nx=1\n", QStringLiteral("open.ini"));
    // Makes the file readable by others before IniFile opens it.
    QFile::setPermissions(path(QStringLiteral("open.ini")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ReadOther);
    IniFile ini(path(QStringLiteral("open.ini")));
    ASSERT_TRUE(ini.writeInteger(m_system, QStringLiteral("x"), 2));
    ASSERT_TRUE(ini.updateFile());
    // The save takes ReadOther away again.
    EXPECT_FALSE(QFile::permissions(path(QStringLiteral("open.ini")))
                     .testFlag(QFileDevice::ReadOther));
}

TEST_F(IniFileTest, ReadsGbkFilesAndNeverOverwritesWhatItCouldNotRead)
{
    // Yields nullopt if the text cannot be encoded; the bytes written are GBK, not UTF-8.
    const std::optional<QByteArray> gbk = EncodeGbk(QStringLiteral("[system]\n签名=张三\n"));
    ASSERT_TRUE(gbk);
    writeRaw(*gbk);
    const IniFile gbkIni(path());
    // Both the key and the value come back as the original Chinese text.
    EXPECT_EQ(gbkIni.readString(m_system, QStringLiteral("签名"), QString()),
              QStringLiteral("张三"));

    // A folder where the file should be: unreadable, defaults, and no save.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.ini")));
    // A directory named like the file cannot be read, so wasRead is false.
    IniFile broken(path(QStringLiteral("folder.ini")));
    EXPECT_FALSE(broken.wasRead());
    EXPECT_EQ(broken.readInteger(m_system, QStringLiteral("x"), 4), 4);
    // The write still succeeds in memory, but updateFile refuses to save over what it never read
    // and sets errorString.
    ASSERT_TRUE(broken.writeInteger(m_system, QStringLiteral("x"), 5));
    EXPECT_FALSE(broken.updateFile());
    EXPECT_FALSE(broken.errorString().isEmpty());
}

} // namespace

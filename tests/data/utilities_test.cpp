/*
 * Exercises the program's standalone helpers with fixed inputs. These cover checks on phone,
 * mobile, ID-card and date text, tag extraction from service replies, pinyin initials, lunar date
 * text, Base64, the hex text cipher, the cipher-key setting, the timestamp, the caption tables and
 * the version text. Most tests call pure functions and compare results, and the cipher and Base64
 * cases pin the GBK or GB18030 bytes these functions work on. SettingsKey and Timestamp use
 * HomeFixture, which supplies homePath for the settings file and the m_clock that TimestampText
 * reads. The version test changes the application-wide version and restores it before it ends.
 */
#include "core/gbk_text.h"
#include "data/base64.h"
#include "data/captions.h"
#include "data/lunar_calendar.h"
#include "data/mobile_numbers.h"
#include "data/pinyin.h"
#include "data/string_cipher.h"
#include "data/text_routines.h"
#include "data/timestamp.h"
#include "tests/support/home_fixture.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Expected result of each of the four checks for one text, in the order IsMobileNumber,
// IsMobileNumberEx, IsMobileNumberLoose, IsPhoneNumber.
struct NumberCase {
    const char *text;
    bool mobile;
    bool mobileEx;
    bool loose;
    bool phone;
};

TEST(NumberChecks, MobileAndPhoneNumbers)
{
    const NumberCase cases[] = {
        {"13800138000", true, true, true, true},
        {"19912345678", true, true, true, true},
        {"16612345678", true, true, true, true},
        {"12012345678", false, false, false, false},
        {"01380013800", true, true, true, true},       // "013" and eight digits
        {"013800138000", false, true, true, true},     // 12 characters starting with "0"
        {"139001390001", false, false, true, true},    // 12 characters, no "0" in front
        {"1380013800", false, false, false, false},    // 10 digits
        {"1380013800a", false, false, false, false},   // not digits only
        {"0755-1234567", false, false, false, true},   // area code, dash, number
        {"0755 1234567", false, false, false, false},  // blank in place of the dash
        {"010-12345678-9", false, false, false, false}, // 14 characters
        {"", false, false, false, false},
    };
    // In every row, a true in one column is also true in each column to its right. On these inputs
    // the checks therefore only widen, from strict mobile to phone.
    for (const NumberCase &item : cases) {
        const QString text = QString::fromLatin1(item.text);
        SCOPED_TRACE(item.text);
        EXPECT_EQ(IsMobileNumber(text), item.mobile);
        EXPECT_EQ(IsMobileNumberEx(text), item.mobileEx);
        EXPECT_EQ(IsMobileNumberLoose(text), item.loose);
        EXPECT_EQ(IsPhoneNumber(text), item.phone);
    }
    // Empty text passes IsDigitsOrDash and a trailing dash is allowed; only the blank fails here.
    EXPECT_TRUE(IsDigitsOrDash(QString()));
    EXPECT_TRUE(IsDigitsOrDash(QStringLiteral("0755-")));
    EXPECT_FALSE(IsDigitsOrDash(QStringLiteral("0755 1")));
}

TEST(NumberChecks, VoiceNumbersAreLongEnoughAndMobileWhenStartingWithOne)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"13800138000", true},          // mobile
        {"12012345678", false},         // starts with "1", no mobile prefix
        {"07551234567", true},          // fixed line with area code, 11 characters
        {"0755123456", false},          // 10 characters
        {"0086075512345678901", true},  // 19 characters
        {"00860755123456789012", false}, // 20 characters
        {"1380013800012", false},       // starts with "1", 13 characters
    };
    // From the cases: text starting with 1 must be a mobile number. Any other text passes at 11 to
    // 19 characters and fails at 10 and at 20.
    for (const auto &item : cases)
        EXPECT_EQ(IsValidVoiceNumber(QString::fromLatin1(item.text)), item.valid) << item.text;
}

TEST(NumberChecks, PhoneListIsCleanedOneNumberALine)
{
    EXPECT_EQ(NormalisePhoneList(QString()), QString());
    // A full-width comma vanishes, so the two numbers run together and are dropped.
    EXPECT_EQ(NormalisePhoneList(QStringLiteral("13800138000，13900139000")), QString());
    // The CJK 一 between digits becomes a dash, blanks inside a number are removed, and abc and 123
    // are dropped. Each kept number ends in CR LF, and each number after the first starts with the
    // comma that separated it.
    EXPECT_EQ(NormalisePhoneList(QStringLiteral("13800138000,0755一1234567,abc,123,"
                                                "139 0013 9000")),
              QStringLiteral("13800138000\r\n,0755-1234567\r\n,13900139000\r\n"));
    // The output can be cleaned again without change.
    const QString once = NormalisePhoneList(QStringLiteral("13800138000,13900139000"));
    EXPECT_EQ(NormalisePhoneList(once), once);
    // Only digits, commas and dashes survive; letters and the CR LF pair are removed.
    EXPECT_EQ(FilterNumberChars(QStringLiteral("a1,2-3\r\n4")), QStringLiteral("1,2-34"));
}

TEST(TextRoutines, NumberIdAndDateChecks)
{
    // IsNumber accepts signs, decimals and exponents but refuses empty text, trailing letters and
    // inf.
    EXPECT_TRUE(IsNumber(QStringLiteral("12")));
    EXPECT_TRUE(IsNumber(QStringLiteral("-3.5")));
    EXPECT_TRUE(IsNumber(QStringLiteral("1e3")));
    EXPECT_FALSE(IsNumber(QStringLiteral("12a")));
    EXPECT_FALSE(IsNumber(QString()));
    EXPECT_FALSE(IsNumber(QStringLiteral("inf")));

    // ID text must be all digits at length 15 or 18; a trailing X fails, and so do 16 digits.
    EXPECT_TRUE(IsIdNumberText(QStringLiteral("110105900307123")));
    EXPECT_TRUE(IsIdNumberText(QStringLiteral("110105199003071234")));
    EXPECT_FALSE(IsIdNumberText(QStringLiteral("11010519900307123X")));
    EXPECT_FALSE(IsIdNumberText(QStringLiteral("1101051990030712")));

    // Surrounding blanks are trimmed and either - or / separates the parts. Month and day need two
    // digits and the year 0014 is refused. A time, a bare 20140307 and a missing day all fail.
    EXPECT_TRUE(IsDateText(QStringLiteral(" 2014-03-07 ")));
    EXPECT_TRUE(IsDateText(QStringLiteral("2014/03/07")));
    EXPECT_FALSE(IsDateText(QStringLiteral("2014/3/07")));
    EXPECT_FALSE(IsDateText(QStringLiteral("00:00:00")));
    EXPECT_FALSE(IsDateText(QStringLiteral("0014-03-07")));
    EXPECT_FALSE(IsDateText(QStringLiteral("20140307")));
    EXPECT_FALSE(IsDateText(QStringLiteral("2014-3")));

    // A Chinese character counts as double-byte; ASCII letters, digits and dashes do not.
    EXPECT_TRUE(HasDoubleByteChar(QStringLiteral("ab张")));
    EXPECT_FALSE(HasDoubleByteChar(QStringLiteral("ab1-")));
}

TEST(TextRoutines, DateTextParts)
{
    // A space-padded month and day come back as two zero-padded digits, and text that is already
    // normal is unchanged.
    EXPECT_EQ(MonthPart(QStringLiteral("2014- 3- 7")), QStringLiteral("03"));
    EXPECT_EQ(DayPart(QStringLiteral("2014- 3- 7")), QStringLiteral("07"));
    EXPECT_EQ(NormaliseDateText(QStringLiteral("2014- 3- 7")), QStringLiteral("2014-03-07"));
    EXPECT_EQ(NormaliseDateText(QStringLiteral("2014-12-25")), QStringLiteral("2014-12-25"));
}

TEST(TextRoutines, ExtractBetweenReadsServiceReplies)
{
    const QString reply = QStringLiteral("<Reply><Message>OK Done</Message><Code>0</Code>"
                                         "</Reply>");
    // Tags are found regardless of case, so <code> finds <Code>. The text between them comes back
    // lower-cased with blanks removed, so OK Done gives okdone.
    EXPECT_EQ(ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"), reply),
              QStringLiteral("okdone"));
    EXPECT_EQ(ExtractBetween(QStringLiteral("<code>"), QStringLiteral("</code>"), reply),
              QStringLiteral("0"));
    EXPECT_EQ(ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Message>"),
                             QStringLiteral("<Message>操作 成功</Message>")),
              QStringLiteral("操作成功"));
    // A missing start tag and a missing end tag both yield empty text.
    EXPECT_EQ(ExtractBetween(QStringLiteral("<Missing>"), QStringLiteral("</Missing>"), reply),
              QString());
    EXPECT_EQ(ExtractBetween(QStringLiteral("<Message>"), QStringLiteral("</Nothing>"), reply),
              QString());
}

TEST(TextRoutines, ExtractBetweenKeepingCaseKeepsTheFoundText)
{
    const QString reply = QStringLiteral("<Root><code>0000</code><SearchID>C 12ab</SEARCHID></Root>");
    // Tag lookup still ignores case, so </SearchID> finds </SEARCHID>. The found text keeps its
    // case, but blanks are still removed.
    EXPECT_EQ(ExtractBetweenKeepingCase(QStringLiteral("<SearchID>"), QStringLiteral("</SearchID>"),
                                        reply),
              QStringLiteral("C12ab"));
    EXPECT_EQ(ExtractBetweenKeepingCase(QStringLiteral("<Code>"), QStringLiteral("</Code>"), reply),
              QStringLiteral("0000"));
    EXPECT_EQ(ExtractBetweenKeepingCase(QStringLiteral("<Url>"), QStringLiteral("</Url>"), reply),
              QString());
}

TEST(TextRoutines, IdNumbers)
{
    struct IdCase {
        const char *number;
        const char16_t *sex;
        QDate birth;
    };
    // An odd sex digit gives 男 and an even one gives 女; it is the 17th of 18 digits or the last of
    // 15. A 15-digit number reads 90 as 1990. A bad month empties only the birth date, a
    // non-numeric serial empties only the sex, and short text empties both.
    const IdCase cases[] = {
        {"110105199003071234", u"男", QDate(1990, 3, 7)},
        {"110105199003071244", u"女", QDate(1990, 3, 7)},
        {"110105900307123", u"男", QDate(1990, 3, 7)},
        {"110105900307122", u"女", QDate(1990, 3, 7)},
        {"110105199013071234", u"男", QDate()},     // month 13
        {"11010519900307X234", u"", QDate(1990, 3, 7)}, // serial not a number
        {"1101051990", u"", QDate()},
    };
    for (const IdCase &item : cases) {
        SCOPED_TRACE(item.number);
        // sex and birth start with values no case expects. This proves ParseIdNumber writes both
        // outputs every time, clearing whichever it cannot read.
        QString sex = QStringLiteral("old");
        QDate birth(2000, 1, 1);
        ParseIdNumber(QString::fromLatin1(item.number), sex, birth);
        EXPECT_EQ(sex, QString::fromUtf16(item.sex));
        EXPECT_EQ(birth, item.birth);
    }
}

TEST(Pinyin, InitialsOfFirstLevelCharacters)
{
    // Each first-level character gives its upper-case initial. ASCII letters, digits and blanks
    // pass through unchanged in case and place.
    EXPECT_EQ(PinyinInitials(QStringLiteral("张三ab1")), QStringLiteral("ZSab1"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("阿")), QStringLiteral("A"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("李四 Wang")), QStringLiteral("LS Wang"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("王五")), QStringLiteral("WW"));
    // Outside the first level, outside GB2312 or outside GBK: no letter, the rest intact.
    EXPECT_EQ(PinyinInitials(QStringLiteral("王亍五")), QStringLiteral("WW"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("王說五")), QStringLiteral("WW"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("王😀五")), QStringLiteral("WW"));
    EXPECT_EQ(PinyinInitials(QStringLiteral("王，Ｚ五")), QStringLiteral("WW"));
    EXPECT_EQ(PinyinInitials(QString()), QString());
}

TEST(LunarCalendar, KnownDates)
{
    struct LunarCase {
        QDate date;
        const char16_t *text;
    };
    // Supported dates run from 1990-01-27 to 2051-02-10; the day before, the day after and an
    // invalid QDate all give 输入越界. Days before the lunar new year belong to the previous lunar
    // year, as 2026-02-16 shows. A leap month is marked (闰) after its month.
    const LunarCase cases[] = {
        {QDate(1990, 1, 27), u"农历一九九零年一月初一"},
        {QDate(1990, 1, 26), u"输入越界"},
        {QDate(2026, 2, 17), u"农历二零二六年一月初一"},
        {QDate(2027, 2, 6), u"农历二零二七年一月初一"},
        {QDate(2025, 1, 29), u"农历二零二五年一月初一"},
        {QDate(2026, 2, 16), u"农历二零二五年十二月二十九"},
        {QDate(2026, 6, 19), u"农历二零二六年五月初五"},
        {QDate(2025, 10, 6), u"农历二零二五年八月十五"},
        {QDate(2023, 3, 22), u"农历二零二三年二月(闰)初一"},
        {QDate(2020, 5, 23), u"农历二零二零年四月(闰)初一"},
        // A 30-day leap month whose regular month is one day shorter.
        {QDate(2017, 7, 22), u"农历二零一七年六月二十九"},
        {QDate(2017, 7, 23), u"农历二零一七年六月(闰)初一"},
        {QDate(2017, 8, 21), u"农历二零一七年六月(闰)三十"},
        {QDate(2017, 8, 22), u"农历二零一七年七月初一"},
        {QDate(2014, 1, 10), u"农历二零一三年十二月初十"},
        {QDate(2014, 1, 20), u"农历二零一三年十二月二十"},
        {QDate(2013, 12, 14), u"农历二零一三年十一月十二"},
        {QDate(2051, 2, 10), u"农历二零五零年十二月二十九"},
        {QDate(2051, 2, 11), u"输入越界"},
        {QDate(), u"输入越界"},
    };
    for (const LunarCase &item : cases) {
        SCOPED_TRACE(item.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateText(item.date), QString::fromUtf16(item.text));
    }
}

// Month starts at the astronomical new moons in Beijing time, where a new moon near
// midnight puts the month's first day one day away from a rounded table.
TEST(LunarCalendar, MonthsStartAtTheNewMoonInBeijing)
{
    struct LunarCase {
        QDate date;
        const char16_t *text;
    };
    const LunarCase cases[] = {
        {QDate(2022, 7, 28), u"农历二零二二年六月三十"},
        {QDate(2022, 7, 29), u"农历二零二二年七月初一"},
        {QDate(2032, 3, 11), u"农历二零三二年一月三十"},
        {QDate(2032, 3, 12), u"农历二零三二年二月初一"},
        {QDate(2032, 5, 8), u"农历二零三二年三月二十九"},
        {QDate(2032, 5, 9), u"农历二零三二年四月初一"},
        {QDate(2032, 7, 6), u"农历二零三二年五月二十九"},
        {QDate(2032, 7, 7), u"农历二零三二年六月初一"},
        {QDate(2032, 8, 6), u"农历二零三二年七月初一"},
        {QDate(2050, 4, 20), u"农历二零五零年三月二十九"},
        {QDate(2050, 4, 21), u"农历二零五零年三月(闰)初一"},
        {QDate(2050, 5, 20), u"农历二零五零年三月(闰)三十"},
        {QDate(2050, 5, 21), u"农历二零五零年四月初一"},
    };
    for (const LunarCase &item : cases) {
        SCOPED_TRACE(item.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDateText(item.date), QString::fromUtf16(item.text));
    }
}

TEST(Base64, StandardEncoding)
{
    // Standard alphabet with = padding: one input byte gives YQ==, two give YWI=, and three need
    // no padding.
    EXPECT_EQ(Base64Encode(QString()), QString());
    EXPECT_EQ(Base64Encode(QStringLiteral("abc")), QStringLiteral("YWJj"));
    EXPECT_EQ(Base64Encode(QStringLiteral("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(Base64Encode(QStringLiteral("a")), QStringLiteral("YQ=="));
    EXPECT_EQ(Base64Decode(Base64Encode(QStringLiteral("密码 123"))),
              QStringLiteral("密码 123"));
    // A character outside the Base64 alphabet makes decoding return empty text.
    EXPECT_EQ(Base64Decode(QStringLiteral("not*base64")), QString());
    // Base64EncodedLength must agree with both encoders at 4 characters per started 3 bytes, so 4
    // bytes give 8 and 100 bytes give 136.
    for (int size : {0, 1, 2, 3, 4, 100}) {
        const QByteArray buffer(size, 'x');
        EXPECT_EQ(Base64EncodedLength(size), Base64EncodeBuffer(buffer).size());
        EXPECT_EQ(Base64EncodeToString(buffer).size(), Base64EncodedLength(size));
    }
    const QString longText(200, u'z');
    // 200 characters encode to a long result, yet it contains no line breaks.
    EXPECT_FALSE(Base64Encode(longText).contains(u'\n'));
}

TEST(StringCipher, KnownVectorAndRoundTrip)
{
    const QString key = QString::fromLatin1(DefaultCipherKey);
    // Start value 0x10; ((0x10 + 'A') mod 255) xor '9' = 0x68.
    EXPECT_EQ(DecryptText(QStringLiteral("1068"), key), QStringLiteral("A"));
    // Worked back with key 0: 0x68 xor '0' (0x30) = 0x58, and 0x58 - 0x10 = 0x48, which is H.
    EXPECT_EQ(DecryptText(QStringLiteral("1068"), QStringLiteral("0")), QStringLiteral("H"));

    for (const QString &text : {QStringLiteral("secret-123"), QStringLiteral("短信密码"),
                                QStringLiteral("a longer password than the twelve key chars")}) {
        const QString first = EncryptText(text, key);
        // The output is one hex pair for the start value plus one pair per GB18030 byte of the
        // text, all in upper case.
        EXPECT_EQ(first.size(), 2 * (EncodeGb18030(text).size() + 1));
        EXPECT_EQ(first, first.toUpper());
        EXPECT_EQ(DecryptText(first, key), text);
        // Deciphering with another key must not give the text back.
        EXPECT_NE(DecryptText(first, QStringLiteral("ABCDEF012345")), text);
    }
    // Each run draws a new start value, so repeated encipherings differ.
    QSet<QString> seen;
    for (int round = 0; round < 20; ++round)
        seen.insert(EncryptText(QStringLiteral("same"), key));
    EXPECT_GT(seen.size(), 1);

    // An empty key gives no output. Deciphering returns empty text for empty input, for a missing
    // key, for text holding only the start value, and for non-hex digits.
    EXPECT_EQ(EncryptText(QStringLiteral("x"), QString()), QString());
    EXPECT_EQ(DecryptText(QString(), key), QString());
    EXPECT_EQ(DecryptText(QStringLiteral("1068"), QString()), QString());
    EXPECT_EQ(DecryptText(QStringLiteral("10"), key), QString());
    EXPECT_EQ(DecryptText(QStringLiteral("10GG"), key), QString());
}

// The cipher and Base64 work on the GBK bytes of the text, the bytes older files hold.
TEST(StringCipher, WorksOnGbkBytesAndIgnoresALastOddDigit)
{
    const QString key = QString::fromLatin1(DefaultCipherKey);
    // 你 is C4 E3 in GBK: ((0x10 + 0xC4) mod 255) xor '9' = 0xED, then
    // ((0xED + 0xE3) mod 255) xor 'D' = 0x95.
    EXPECT_EQ(DecryptText(QStringLiteral("10ED95"), key), QStringLiteral("你"));
    // 你好 is four GBK bytes, so together with the start value the output is ten hex digits.
    EXPECT_EQ(EncryptText(QStringLiteral("你好"), key).size(), 2 * (4 + 1));
    EXPECT_EQ(Base64Encode(QStringLiteral("你好")), QStringLiteral("xOO6ww=="));
    EXPECT_EQ(Base64Decode(QStringLiteral("xOO6ww==")), QStringLiteral("你好"));
    // A character outside GBK still round-trips through GB18030.
    const QString outsideGbk = QStringLiteral("密😀");
    EXPECT_EQ(DecryptText(EncryptText(outsideGbk, key), key), outsideGbk);
    EXPECT_EQ(Base64Decode(Base64Encode(outsideGbk)), outsideGbk);
    // A last digit without a partner is ignored, whether it follows one byte or two.
    EXPECT_EQ(DecryptText(QStringLiteral("10686"), key), QStringLiteral("A"));
    EXPECT_EQ(DecryptText(QStringLiteral("10ED95F"), key), QStringLiteral("你"));
}

using SettingsKey = HomeFixture;

TEST_F(SettingsKey, CipherKeyIsASettingWithTheDefault)
{
    // With no system.ini in the home folder, the key falls back to DefaultCipherKey.
    EXPECT_EQ(CipherKey(), QString::fromLatin1(DefaultCipherKey));
    QFile file(homePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writing the setting under [system] is enough for the next call to return it, so CipherKey
    // does not keep the first value it read.
    file.write("[system]\nCipherKey=00112233AABB\n");
    file.close();
    EXPECT_EQ(CipherKey(), QStringLiteral("00112233AABB"));
}

using Timestamp = HomeFixture;

TEST_F(Timestamp, DigitsOfTheProgramClock)
{
    m_clock.set(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 4)));
    // The digits run year, month, day, hour, minute, second, each zero-padded.
    EXPECT_EQ(TimestampText(), QStringLiteral("20140307090504"));
    m_clock.set(QDateTime(QDate(2014, 3, 7), QTime(23, 59, 59)));
    EXPECT_EQ(TimestampText(), QStringLiteral("20140307235959"));
    m_clock.set(QDateTime(QDate(2014, 3, 7), QTime(0, 0, 0)));
    // At exactly midnight only the eight date digits come back, while 23:59:59 gives all fourteen.
    EXPECT_EQ(TimestampText(), QStringLiteral("20140307"));
}

TEST(Captions, TablesPairUp)
{
    // Captions and columns are parallel lists, 28 for customers and 12 for goods, so the index of
    // a caption picks its column.
    ASSERT_EQ(CustomerFieldCaptions.size(), 28);
    ASSERT_EQ(CustomerFieldColumns.size(), 28);
    ASSERT_EQ(GoodsFieldCaptions.size(), 12);
    ASSERT_EQ(GoodsFieldColumns.size(), 12);
    EXPECT_EQ(CustomerFieldColumns.at(CustomerFieldCaptions.indexOf(QStringLiteral("手机号1"))),
              QStringLiteral("sj2"));
    EXPECT_EQ(CustomerFieldColumns.at(CustomerFieldCaptions.indexOf(QStringLiteral("QQ"))),
              QStringLiteral("qq"));
    EXPECT_EQ(CustomerFieldColumns.last(), QStringLiteral("zdysj3"));
    EXPECT_EQ(GoodsFieldColumns.at(GoodsFieldCaptions.indexOf(QStringLiteral("商品进价"))),
              QStringLiteral("jhdj"));
}

} // namespace

namespace {

TEST(Version, FourDecimalParts)
{
    // The application version is process-wide, so it is saved here and put back at the end for the
    // tests that follow.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.10.3"));
    // Three parts are padded with .0 to four, and four parts are kept; empty text and five parts
    // both give empty text.
    EXPECT_EQ(GetAppVersionText(), QStringLiteral("2.10.3.0"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4"));
    EXPECT_EQ(GetAppVersionText(), QStringLiteral("1.2.3.4"));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(GetAppVersionText(), QString());
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4.5"));
    EXPECT_EQ(GetAppVersionText(), QString());
    QCoreApplication::setApplicationVersion(saved);
}

} // namespace

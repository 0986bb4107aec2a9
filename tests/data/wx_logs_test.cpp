/*
 * Checks the module's writers for the send logs in the connWX database: voice sends in yysend and
 * yysenddetail, conferences in HYsend, and web messages in wxsend and wxsenddetail. Each insert
 * returns the new header id, which the detail writers and the count or result updaters then take
 * to address that header. The tests read rows back through row and RunStatement. Texts with single
 * quotes confirm such characters are stored unchanged. The web message test also sets the global
 * DataModule1 and clears it before its local module goes out of scope.
 */
#include "tests/support/database_fixture.h"

#include "data/TDataModule1.h"
#include "data/database_error.h"
#include "core/gbk_text.h"
#include "data/sql_statement.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class WxLogsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
    }

    // The row of the table with that id, by column name.
    QSqlRecord row(const QString &table, int id)
    {
        // The table name is formatted into the text while the id is bound as a parameter. When no
        // row matches, an empty record comes back.
        QSqlQuery query = RunStatement(m_module->connWX.database(),
                                       QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table),
                                       {id});
        return query.next() ? query.record() : QSqlRecord();
    }
};

TEST_F(WxLogsTest, VoiceSendHeaderDetailAndCounts)
{
    // The first argument becomes dstime, the fourth sendconn, the fifth sendpath and the sixth
    // SendType.
    const int scheduled =
        m_module->InsertVoiceSend(QStringLiteral("2026-12-24 20:00:00"), 3, 3,
                                  QStringLiteral("明天'开业"), QString(),
                                  QStringLiteral("文本语音"));
    const int immediate = m_module->InsertVoiceSend(QString(), 1, 1, QStringLiteral("a.wav"),
                                                    QStringLiteral("/tmp/a.wav"),
                                                    QStringLiteral("语音文件"));
    // Ids are positive and each insert gets its own, which the later calls rely on to address one
    // header.
    ASSERT_GT(scheduled, 0);
    ASSERT_NE(scheduled, immediate);
    m_module->InsertVoiceSendDetail(scheduled, QStringLiteral("3"),
                                    QStringLiteral("13800000001,13800000002,13800000003"),
                                    QStringLiteral("提交成功'"));
    // Sets oknum and wrongnum on that header only; isvalid reads 1 without being set here.
    m_module->UpdateVoiceSendCounts(scheduled, 2, 1);

    const QSqlRecord header = row(QStringLiteral("yysend"), scheduled);
    EXPECT_EQ(header.value("sendconn").toString(), QStringLiteral("明天'开业"));
    EXPECT_EQ(header.value("SendType").toString(), QStringLiteral("文本语音"));
    EXPECT_EQ(header.value("dstime").toString(), QStringLiteral("2026-12-24 20:00:00"));
    EXPECT_EQ(header.value("oknum").toInt(), 2);
    EXPECT_EQ(header.value("wrongnum").toInt(), 1);
    EXPECT_EQ(header.value("isvalid").toInt(), 1);
    // Empty scheduled text stores a null dstime rather than an empty string.
    EXPECT_TRUE(row(QStringLiteral("yysend"), immediate).value("dstime").isNull());
    EXPECT_EQ(row(QStringLiteral("yysend"), immediate).value("sendpath").toString(),
              QStringLiteral("/tmp/a.wav"));

    QSqlQuery detail = RunStatement(
        m_module->connWX.database(),
        QStringLiteral("SELECT phonenum, PhoneS, Response FROM yysenddetail WHERE logId = ?"),
        {scheduled});
    // logId links the detail row to its header id.
    ASSERT_TRUE(detail.next());
    EXPECT_EQ(detail.value(0).toString(), QStringLiteral("3"));
    EXPECT_EQ(detail.value(1).toString(), QStringLiteral("13800000001,13800000002,13800000003"));
    EXPECT_EQ(detail.value(2).toString(), QStringLiteral("提交成功'"));

    // A scheduled time that is no date-time is refused, and nothing is written.
    EXPECT_THROW(m_module->InsertVoiceSend(QStringLiteral("明天"), 1, 1, QStringLiteral("x"),
                                           QString(), QStringLiteral("文本语音")),
                 DatabaseError);
}

TEST_F(WxLogsTest, ImmediateConferenceKeepsTheZeroDateTime)
{
    // An invalid QDateTime marks an immediate conference, stored with the 1899-12-30 00:00:00 zero
    // date-time and the 即时会议 type. A valid time gives 定时会议 and that time. The two counts go to
    // cynum and ptnum.
    const int immediate =
        m_module->InsertConference(2, 1, QDateTime(), QStringLiteral("13800000001,13800000002"),
                                   QStringLiteral("13800000003"), QStringLiteral("请'准时"));
    const int scheduled = m_module->InsertConference(
        1, 0, QDateTime(QDate(2026, 12, 24), QTime(9, 5, 0)), QStringLiteral("13800000001"),
        QString(), QString());
    ASSERT_GT(immediate, 0);
    // Writes rid and rcode from the second and third arguments onto that header.
    m_module->UpdateConference(immediate, QStringLiteral("1"), QStringLiteral("C7"),
                               QStringLiteral("0000"));

    const QSqlRecord first = row(QStringLiteral("HYsend"), immediate);
    EXPECT_EQ(first.value("SendType").toString(), QStringLiteral("即时会议"));
    EXPECT_EQ(first.value("dstime").toString(), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(first.value("cynum").toInt(), 2);
    EXPECT_EQ(first.value("ptnum").toInt(), 1);
    EXPECT_EQ(first.value("tipconn").toString(), QStringLiteral("请'准时"));
    EXPECT_EQ(first.value("rid").toString(), QStringLiteral("C7"));
    EXPECT_EQ(first.value("rcode").toString(), QStringLiteral("0000"));
    const QSqlRecord second = row(QStringLiteral("HYsend"), scheduled);
    EXPECT_EQ(second.value("SendType").toString(), QStringLiteral("定时会议"));
    EXPECT_EQ(second.value("dstime").toString(), QStringLiteral("2026-12-24 09:05:00"));
}

TEST_F(WxLogsTest, WebMessageKeepsTheBase64OfItsGb18030Bytes)
{
    // The writers also run with the second module present, on its datasets' connection.
    TDataModule1 second(nullptr, m_module.get());
    // The global points at the second module during the writes. It is reset to nullptr below,
    // before second is destroyed at the end of the scope, so no later code is left holding its
    // address.
    DataModule1 = &second;
    const QString beyondGbk = QStringLiteral("开业 ") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const int hello = m_module->InsertWebMessageSend(QString(), 1, 1, QStringLiteral("你好"),
                                                     QStringLiteral("标题"),
                                                     QStringLiteral("网信"));
    const int other = m_module->InsertWebMessageSend(QStringLiteral("2026-12-24 08:00:00"), 2, 2,
                                                     beyondGbk, QString(), QStringLiteral("网信"));
    m_module->InsertWebMessageSendDetail(hello, QStringLiteral("1"),
                                         QStringLiteral("13800000001"), QStringLiteral("0000"));
    m_module->UpdateWebMessageSendCounts(hello, 1, 0);
    DataModule1 = nullptr;

    const QSqlRecord header = row(QStringLiteral("wxsend"), hello);
    // sendconn holds the Base64 of the GB18030 bytes, the same xOO6ww== that Base64Encode gives
    // for 你好. sendtit is stored as plain text.
    EXPECT_EQ(header.value("sendconn").toString(), QStringLiteral("xOO6ww=="));
    EXPECT_EQ(header.value("sendtit").toString(), QStringLiteral("标题"));
    EXPECT_EQ(header.value("SendType").toString(), QStringLiteral("网信"));
    EXPECT_EQ(header.value("oknum").toInt(), 1);
    // Nothing is lost for a character that GBK lacks.
    const QByteArray stored =
        QByteArray::fromBase64(row(QStringLiteral("wxsend"), other).value("sendconn").toByteArray());
    EXPECT_EQ(stored, EncodeGb18030(beyondGbk));
    // Two CJK characters at two bytes each, one byte for the blank, and four bytes for the
    // character GBK lacks.
    EXPECT_EQ(stored.size(), 4 + 1 + 4);
    // Exactly one detail row must link to the header with that phone list.
    QSqlQuery detail = RunStatement(m_module->connWX.database(),
                                    QStringLiteral("SELECT COUNT(*) FROM wxsenddetail "
                                                   "WHERE logId = ? AND PhoneS = '13800000001'"),
                                    {hello});
    ASSERT_TRUE(detail.next());
    EXPECT_EQ(detail.value(0).toInt(), 1);
}

} // namespace

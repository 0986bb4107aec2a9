/*
 * Tests the points command that StartPointsCommand runs from a button. A queued handler fills the
 * TuFmuCustomAddJf dialog, and the tests then read back several results: the member's points and
 * level in Custom, the hyjf record, the syslog row, the desk member's labels and discount rate,
 * the toasts and any pending SMS. The fixture seeds three levels in zkk and one member at 100
 * points, sets the clock and grants all rights. Each test then changes only the card kind,
 * automatic upgrade, rights or SMS settings it needs.
 */
#include "core/main_window_services.h"
#include "customers/desk_member_loader.h"
#include "data/desk_member.h"
#include "data/sql_statement.h"
#include "sales/TuFmuCustomAddJf.h"
#include "sales/points_command.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The member 张三 with 100 points on the silver level, loaded on the desk; three levels.
class PointsCommandTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // The global dmSMS points at this module while the command runs; TearDown sets it back to
        // null before the base teardown.
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Session.OperatorRights.fill(true);
        // The set clock makes the record time 2026-12-13 09:30:00 and the SMS date predictable.
        m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
        const QSqlDatabase database = m_module->connClient.database();
        RunStatement(database, QStringLiteral("DELETE FROM zkk"));
        // Each level covers points from sx to xx: 0–99, 100–499 and 500–9999, with discount rates
        // 1, 0.9 and 0.8.
        for (const auto &[name, rate, low, high] :
             {std::tuple{"普通卡", "1", 0, 99}, std::tuple{"银卡", "0.9", 100, 499},
              std::tuple{"金卡", "0.8", 500, 9999}}) {
            InsertRow(database, QStringLiteral("zkk"),
                      {{QStringLiteral("kmc"), QString::fromUtf8(name)},
                       {QStringLiteral("zkl"), QString::fromUtf8(rate)},
                       {QStringLiteral("sx"), low},
                       {QStringLiteral("xx"), high}});
        }
        m_member = InsertRow(database, QStringLiteral("Custom"),
                             {{QStringLiteral("khmc"), QStringLiteral("张三")},
                              {QStringLiteral("sj"), QStringLiteral("13912345678")},
                              {QStringLiteral("hyjf"), 100},
                              {QStringLiteral("kmc"), QStringLiteral("银卡")},
                              {QStringLiteral("klx"), QStringLiteral("储值卡")}});
        // Toasts are collected as title|text so a test can compare them whole.
        Services().ShowToast = [this](const QString &title, const QString &text, int) {
            m_toasts << title + u'|' + text;
        };
        // The button is a child of m_window, which owns and deletes it.
        m_button = new QPushButton(QStringLiteral("积分管理"), &m_window);
        QObject::connect(m_button, &QPushButton::clicked, [this] { StartPointsCommand(m_window); });
    }

    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    void loadDesk(const QString &cardKind = QStringLiteral("储值卡"))
    {
        // The card kind is written before loading, since the desk member is read from the stored
        // row.
        RunStatement(m_module->connClient.database(),
                     QStringLiteral("UPDATE Custom SET klx = ? WHERE ID = ?"), {cardKind, m_member});
        // A failed load ends only this helper; the calling test goes on.
        ASSERT_TRUE(LoadDeskMemberById(*m_module, int(m_member)));
    }

    // "积分管理" clicked; the dialog gets the points and the note and is confirmed.
    void enterPoints(const QString &points)
    {
        // The handler never shows the dialog. It checks that the dialog opened on the desk
        // member's points, fills in points and note, and reports Accepted.
        m_dialogs.queueModal([points](QDialog *form) {
            auto *dialog = qobject_cast<TuFmuCustomAddJf *>(form);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->hyjf->text(), DeskMember().labels.hyjf);
            dialog->bsSkinEdit1->setText(points);
            dialog->bsSkinEdit2->setText(QStringLiteral("活动"));
            return int(QDialog::Accepted);
        });
        QueuedClick(m_button);
    }

    QWidget m_window;
    QPushButton *m_button = nullptr;
    qint64 m_member = 0;
    QStringList m_toasts;
};

struct PointsCase {
    const char *typed;
    const char *cardKind;
    bool autoUpgrade;
    // Stored points expected after the command; level is the expected stored level.
    qint64 total;
    const char *level;
};

TEST_F(PointsCommandTest, TotalsLevelsAndRecords)
{
    // Worked case: 100 + 450 = 550 lies in the gold range 500–9999, yet the member moves there
    // only with a stored value card and automatic upgrade on. 100 − 30 = 70 lies in the lowest
    // range and leaves the level alone.
    const PointsCase cases[] = {
        // Taken off; the lower level never moves the member down.
        {"-30", "储值卡", true, 70, "银卡"},
        // Inside the member's own level.
        {"50", "储值卡", true, 150, "银卡"},
        // Up to gold.
        {"450", "储值卡", true, 550, "金卡"},
        {"450", "无卡会员", true, 550, "银卡"},
        {"450", "储值卡", false, 550, "银卡"},
    };
    for (const PointsCase &row : cases) {
        SCOPED_TRACE(std::string(row.typed) + row.cardKind);
        const QSqlDatabase database = m_module->connClient.database();
        // Each row starts from 100 points on silver with no points records, so rows do not see
        // each other's results.
        RunStatement(database, QStringLiteral("UPDATE Custom SET hyjf = 100, kmc = ? WHERE ID = ?"),
                     {QStringLiteral("银卡"), m_member});
        RunStatement(database, QStringLiteral("DELETE FROM hyjf"));
        m_toasts.clear();
        MainWindowState.AutoUpgradeByPoints = row.autoUpgrade;
        loadDesk(QString::fromUtf8(row.cardKind));
        enterPoints(QString::fromUtf8(row.typed));

        const QString level = QString::fromUtf8(row.level);
        EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {m_member}),
                  row.total);
        EXPECT_EQ(text(QStringLiteral("SELECT kmc FROM Custom WHERE ID = ?"), {m_member}), level);
        // The record keeps the typed text as sjjf and the set clock's time as jfrq.
        EXPECT_EQ(text(QStringLiteral("SELECT sjjf || '|' || jftype || '|' || bz || '|' || jfrq "
                                      "FROM hyjf WHERE fdid = ?"),
                       {QString::number(m_member)}),
                  QString::fromUtf8(row.typed) + QStringLiteral("|直接增加消费积分|活动|2026-12-13 09:30:00"));
        EXPECT_EQ(DeskMember().labels.hyjf, QString::number(row.total));
        EXPECT_EQ(DeskMember().labels.kajb, level);
        const bool upgraded = level == u"金卡";
        // The discount rate follows the level: 0.8 after an upgrade to gold, otherwise silver's
        // 0.9.
        EXPECT_EQ(DeskMember().MemberDiscountRate, Money::parse(upgraded ? u"0.8" : u"0.9"));
        EXPECT_EQ(m_toasts, upgraded ? QStringList{QStringLiteral(
                                           "会员升级提醒|会员升级提醒:\r\n\r\n会员张三\r\n从【银卡】，升级为【金卡】")}
                                     : QStringList());
        // Exactly one log row per command; the table is emptied below so the next row counts
        // afresh.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                         {QStringLiteral("直接增加消费积分：张三")}),
                  1);
        RunStatement(database, QStringLiteral("DELETE FROM syslog"));
    }
}

TEST_F(PointsCommandTest, RefusalsAndAFailedRecordChangeNothing)
{
    // SMS and automatic upgrade are on, so a command that got through would leave pending text and
    // move the member to gold. Their absence below shows the failed command changed nothing.
    AccountSettings.PointsSmsOn = true;
    AccountSettings.PointsSmsTemplate = QStringLiteral("积分变动");
    MainWindowState.AutoUpgradeByPoints = true;

    // No member on the desk, then no whole number.
    QueuedClick(m_button);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请先选择会员"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    loadDesk();
    enterPoints(QStringLiteral("1.5"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("积分必须是整数！"));

    // The points row cannot be written: the member's row and the log roll back with it.
    RunStatement(m_module->connClient.database(),
                 QStringLiteral("CREATE TRIGGER no_points BEFORE INSERT ON hyjf "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    enterPoints(QStringLiteral("450"));
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("积分保存失败：")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {m_member}), 100);
    EXPECT_EQ(text(QStringLiteral("SELECT kmc FROM Custom WHERE ID = ?"), {m_member}),
              QStringLiteral("银卡"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), 0);
    EXPECT_EQ(DeskMember().labels.hyjf, QStringLiteral("100"));
    EXPECT_TRUE(m_toasts.isEmpty());
    EXPECT_TRUE(MainWindowState.PendingSmsText.isEmpty());

    // Without right 24.
    QStringList refusals;
    // CheckRight records the right and the refusal text, then denies the right.
    Services().CheckRight = [&refusals](Right right, const QString &refusal) {
        refusals << QString::number(int(right)) + u'|' + refusal;
        return false;
    };
    const int modals = m_dialogs.modalCount();
    QueuedClick(m_button);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("24|您没有权限使用积分管理，请联系管理。")});
    // An unchanged modal count shows the command stops before opening its dialog.
    EXPECT_EQ(m_dialogs.modalCount(), modals);
}

TEST_F(PointsCommandTest, TheSmsOfAMaskedDeskGoesToTheStoredNumber)
{
    // Hidden numbers, without the right to show mobiles, turn the desk's phone label into eleven
    // asterisks.
    MainWindowState.SystemOptions.HideNumbers = QStringLiteral("1");
    Session.OperatorRights[int(Right::DeleteMemberAndShowMobile)] = false;
    AccountSettings.PointsSmsOn = true;
    AccountSettings.PointsSmsTemplate =
        QStringLiteral("<%姓名%>(<%姓%>/<%名%>,<%手机号%>)于<%消费时间%>获得<%本次获得积分%>分，"
                       "共<%卡内积分%>分");
    loadDesk();
    ASSERT_EQ(DeskMember().labels.labPhone, QStringLiteral("***********"));
    // The leading space in the typed points is accepted, and 20 reaches the text.
    enterPoints(QStringLiteral(" 20"));
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13912345678"));
    // The placeholders fill with the full name, its first character and the rest, the stored
    // number, the date of the set clock, the points gained and the total 100 + 20 = 120.
    EXPECT_EQ(MainWindowState.PendingSmsText,
              QStringLiteral("张三(张/三,13912345678)于2026年12月13日获得20分，共120分"));
}

} // namespace

/*
 * Drives the call window through CallWindowFixture scripts and checks what it saves, shows,
 * refuses and hands to the main window. CallWindowTest fixes the clock and fills both hang-up
 * templates with every placeholder joined by "|", so a prepared text shows each placeholder's
 * value in a fixed order. Results come from four places: the call log rows through callRows, the
 * window's last state in m_seen, the dialogs recorded by m_dialogs, and the main window's pending
 * SMS and send timer. The hooks m_onShown, m_onLook and m_otherModal look into the window, or into
 * the member editor and group chooser it opens, or answer for them.
 */
#include "core/rights.h"
#include "core/triggered_sms_handoff.h"
#include "tests/calls/call_window_fixture.h"
#include "tests/customers/group_chooser_input.h"

#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Shown when "close" is clicked while the call is still going; in the first test only the first of
// its two closes gets it.
const QString Refusal = QStringLiteral("暂时不能关闭保存，请稍等通话结束！");
// Seven placeholders joined by "|". At 322 they render in order as time, mobile, field 1, field 2,
// full name, surname and given name, for example "张小明" splits into "张" and "小明".
const QString Placeholders = QStringLiteral(
    "<%联系人.系统当前时间%>|<%联系人.手机号码%>|<%联系人.挂机字段%>|<%联系人.挂机字段2%>|"
    "<%联系人.姓名%>|<%联系人.姓%>|<%联系人.名%>");

class CallWindowTest : public CallWindowFixture {
protected:
    void SetUp() override
    {
        CallWindowFixture::SetUp();
        // The time placeholder renders from this clock as month and day, as the expected text at
        // 322 shows.
        m_clock.set(QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0)));
        // The prefixes tell the two templates apart, so a test sees which one a call used.
        setTemplates(QStringLiteral("谢谢来电:") + Placeholders,
                     QStringLiteral("去电回访:") + Placeholders);
    }

    // True once a close has handed a number to the main window; the close cases tie it to a
    // non-empty handedTo.
    bool timerArmed() const { return m_window->TimersendGj->isActive(); }
};

TEST_F(CallWindowTest, AnsweredCallIsKeptOpenUntilTheHangUpThenSavesAndHandsOver)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("张小明")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")},
               {QStringLiteral("lidtext"), QStringLiteral("VIP客户")},
               {QStringLiteral("txdz"), QStringLiteral("广州市天河路1号")},
               {QStringLiteral("bz"), QStringLiteral("爱吃辣")}});
    QString captionAtShow;
    m_onShown = [&captionAtShow](TFmLdAlert &window) { captionAtShow = window.windowTitle(); };
    // The first "close" comes before the hang-up and is refused, the fields are typed during the
    // call, and the second "close" after "onhook" saves.
    runCalls({"ring 1 013800138000", "offhook 1", "+5", "close", "field1 8号桌", "field2 晚餐",
              "onhook 1", "remark 老客户，要发票", "close"});

    EXPECT_EQ(m_dialogs.texts(), QStringList{Refusal});
    EXPECT_EQ(captionAtShow, QStringLiteral("来电-请等待会话正在保存"));
    ASSERT_EQ(m_seen.size(), 1u);
    const CallWindowSeen &seen = m_seen[0];
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.name, QStringLiteral("张小明"));
    EXPECT_EQ(seen.group, QStringLiteral("VIP客户"));
    EXPECT_EQ(seen.address, QStringLiteral("广州市天河路1号"));
    EXPECT_EQ(seen.memberRemark, QStringLiteral("爱吃辣"));
    EXPECT_EQ(seen.memberButton, QStringLiteral("修改会员"));
    EXPECT_EQ(seen.smsTemplate, QStringLiteral("谢谢来电:") + Placeholders);
    // phone holds the number without the leading 0 it rang with, and phone1 keeps it as received.
    EXPECT_EQ(callRows(QStringLiteral("ztype, phone, phone1, ldxm, bz, KEYstr")),
              QStringList{QStringLiteral(
                  "来电|13800138000|013800138000|张小明|老客户，要发票|8号桌")});
    // The SMS goes to the member's mobile, with every placeholder filled from the member, the
    // clock and the two typed fields.
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13800138000"));
    EXPECT_EQ(MainWindowState.PendingSmsText,
              QStringLiteral("谢谢来电:3月5日|13800138000|8号桌|晚餐|张小明|张|小明"));
    EXPECT_TRUE(timerArmed());
    // The call list is read again, newest first.
    EXPECT_EQ(m_module->ldxxADOQuery.sql(), QStringLiteral("SELECT * FROM ldxx ORDER BY ctime DESC"));
    // After the reload the query's current row already holds the remark typed just before the
    // close.
    EXPECT_EQ(m_module->ldxxADOQuery.text(QStringLiteral("bz")), QStringLiteral("老客户，要发票"));
}

// One close scenario: its script, the two hang-up SMS switches, and what the log, the hand-over
// and the window should end with.
struct CloseCase {
    const char *name;
    QStringList script;
    bool incomingOn = true;
    bool outgoingOn = true;
    // "ztype|bz|KEYstr" of each row.
    QStringList rows;
    // The number handed over, empty for none; and whether a text was prepared.
    QString handedTo;
    // True when the window prepared an SMS text, even if nothing was handed over.
    bool prepared = false;
};

// Lets the test framework print a case by its name.
std::ostream &operator<<(std::ostream &stream, const CloseCase &each)
{
    return stream << each.name;
}

class CallWindowCloses : public CallWindowTest,
                         public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CallWindowCloses, SaveAndSendOnlyWhatTheCallAllows)
{
    const CloseCase &each = GetParam();
    AccountSettings.HangupSmsOn = each.incomingOn;
    AccountSettings.OutgoingHangupSmsOn = each.outgoingOn;
    // Every question is answered Yes, so "force" confirms straight away.
    m_dialogs.setDefaultAnswer(vcl::Answer::Yes);
    runCalls(each.script);

    EXPECT_EQ(callRows(QStringLiteral("ztype, bz, KEYstr")), each.rows);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_TRUE(m_seen.back().closed);
    EXPECT_EQ(MainWindowState.PendingSmsPhone, each.handedTo);
    // The send timer is armed exactly when a number was handed over.
    EXPECT_EQ(timerArmed(), !each.handedTo.isEmpty());
    EXPECT_EQ(!m_seen.back().preparedText.isEmpty(), each.prepared);
    // After each close the global call window holder is empty again.
    EXPECT_EQ(FmLdAlert.data(), nullptr);
}

// Simulated and forced calls log no row and prepare nothing. An unticked SMS box logs the row but
// prepares nothing. With both switches off a text is still prepared but not handed over. An
// outgoing call is handed over only under the outgoing switch. A missed call keeps its remark with
// ztype "未接" but is not handed over. A remark and field typed before a refused close still reach
// the row saved at hang-up.
INSTANTIATE_TEST_SUITE_P(
    CallWindow, CallWindowCloses,
    ::testing::Values(
        CloseCase{"SimulatedCall",
                  {"simulate 13800138000", "answer-button", "+3", "answer-button",
                   "remark 模拟", "close"},
                  true, true, {}, {}, false},
        CloseCase{"ForcedClose",
                  {"ring 1 13800138000", "offhook 1", "remark 不要", "force", "+2",
                   "onhook 1"},
                  true, true, {}, {}, false},
        CloseCase{"SmsBoxUnticked",
                  {"ring 1 13800138000", "offhook 1", "+2", "onhook 1", "tick", "close"},
                  true, true, {"来电||"}, {}, false},
        CloseCase{"BothSwitchesOff",
                  {"ring 1 13800138000", "offhook 1", "+2", "onhook 1", "tick", "close"},
                  false, false, {"来电||"}, {}, true},
        CloseCase{"OutgoingUnderIncomingSwitchOnly",
                  {"dialtone 1", "dial 1 13900139000", "ringback 1", "answer 1", "+2",
                   "hangup 1", "onhook 1", "close"},
                  true, false, {"去电||"}, {}, true},
        CloseCase{"OutgoingUnderOutgoingSwitch",
                  {"dialtone 1", "dial 1 13900139000", "ringback 1", "answer 1", "+2",
                   "hangup 1", "onhook 1", "close"},
                  false, true, {"去电||"}, QStringLiteral("13900139000"), true},
        CloseCase{"MissedCall",
                  {"ring 1 13800138000", "+9", "missed 1", "remark 未接，稍后回电", "close"},
                  true, true, {"未接|未接，稍后回电|"}, {}, true},
        CloseCase{"RemarkBeforeTheRow",
                  {"ring 1 13800138000", "offhook 1", "remark 先记下", "field1 3号房",
                   "close", "+3", "onhook 1"},
                  true, true, {"来电|先记下|3号房"}, QStringLiteral("13800138000"), true}));

// The No answer keeps the window open, so the rest of the script runs inside it and the call is
// still logged.
TEST_F(CallWindowTest, ForcedCloseAsksFirstAndANoKeepsTheWindow)
{
    m_dialogs.queueAnswer(vcl::Answer::No);
    runCalls({"ring 1 13800138000", "force", "offhook 1", "+2", "onhook 1", "close"});
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("注意：强制退出，本次通话将不记录，确定要强制退出吗？")});
    EXPECT_EQ(callRows(QStringLiteral("ztype")), QStringList{QStringLiteral("来电")});
}

TEST_F(CallWindowTest, RemarkThatCannotBeStoredIsToldAndTheWindowStillCloses)
{
    // The trigger aborts every update of ldxx, so saving the remark fails.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER ldxx_locked BEFORE UPDATE ON ldxx "
                                     "BEGIN SELECT RAISE(ABORT, '通话记录已锁定'); END"));
    runCalls({"ring 1 13800138000", "offhook 1", "+2", "onhook 1", "remark 记不下", "close"});
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_TRUE(m_seen[0].closed);
    ASSERT_EQ(m_dialogs.shown().size(), 1);
    // The failure message starts with a fixed prefix and gives the reason in words; 421 checks it
    // does not name the table.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("通话备注保存失败：")));
    // What failed in words; the statement stays in the log.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("数据被数据库拒绝")))
        << m_dialogs.lastText().toStdString();
    EXPECT_FALSE(m_dialogs.lastText().contains(QStringLiteral("ldxx")));
    // The row written at hang-up stays, with an empty remark.
    EXPECT_EQ(callRows(QStringLiteral("ztype, bz")), QStringList{QStringLiteral("来电|")});
}

// The caller matches only the member's dh column; the window shows the member, but ldmc, ldxm and
// ldgh in the row stay empty.
TEST_F(CallWindowTest, CallerMatchedOnlyByTelephoneIsShownButNotCopiedIntoTheRow)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("李四")},
               {QStringLiteral("sj"), QStringLiteral("13700000000")},
               {QStringLiteral("dh"), QStringLiteral("02087654321")},
               {QStringLiteral("gsmc"), QStringLiteral("四海贸易")},
               {QStringLiteral("lidtext"), QStringLiteral("供应商")}});
    runCalls({"ring 1 02087654321", "offhook 1", "+1", "onhook 1", "close"});
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].name, QStringLiteral("李四"));
    EXPECT_EQ(m_seen[0].group, QStringLiteral("供应商"));
    EXPECT_EQ(m_seen[0].memberButton, QStringLiteral("修改会员"));
    EXPECT_EQ(callRows(QStringLiteral("phone, ldmc, ldxm, ldgh")),
              QStringList{QStringLiteral("02087654321|||")});
}

TEST_F(CallWindowTest, HistoryPageListsTheNumbersCallsWithTheRemarkInBlue)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("王五")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")}});
    // Logs one earlier call with a remark before the hook is set, so the hook sees only the second
    // window.
    runCalls({"ring 1 13800138000", "offhook 1", "+1", "onhook 1", "remark 第一次", "close"});
    QTableView *grid = nullptr;
    int rows = -1;
    QVariant remarkColour;
    QStringList headers;
    m_onShown = [&](TFmLdAlert &window) {
        grid = window.bsSkinDBGrid14;
        rows = grid->model()->rowCount();
        const int columns = grid->model()->columnCount();
        for (int column = 0; column < columns; ++column) {
            if (grid->isColumnHidden(column))
                continue;
            const QString header =
                grid->model()->headerData(column, Qt::Horizontal).toString();
            headers << header;
            if (header == QStringLiteral("备注"))
                remarkColour = grid->model()->index(0, column).data(Qt::ForegroundRole);
        }
    };
    // "+60" moves the clock a minute; the early "close" comes before the call is missed, and the
    // window closes only at the second.
    runCalls({"+60", "ring 1 13800138000", "close", "missed 1", "close"});
    // One row, the earlier call, because the ringing call is not yet in the grid it lists.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("来电时间"),
                                    QStringLiteral("来电号码"), QStringLiteral("类型"),
                                    QStringLiteral("区域"), QStringLiteral("通话时长"),
                                    QStringLiteral("录音文件"), QStringLiteral("备注")}));
    // Hidden columns are skipped, and the remark cell of the first row is drawn blue.
    EXPECT_EQ(remarkColour.value<QColor>(), QColor(Qt::blue));
}

// A member's first call: the call window's history and the member editor it opens show
// their call grids under titles while no call of the number is logged.
TEST_F(CallWindowTest, CallGridsOfAFirstCallAreTitledBeforeAnyRow)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("王五")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")}});
    // "window rows: titles" for each grid looked at.
    QStringList seen;
    // Records a grid's row count and visible column titles as one line, so one comparison covers
    // both grids.
    const auto look = [&seen](const QString &window, QTableView *grid) {
        QStringList titles;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (!grid->isColumnHidden(column))
                titles << grid->model()->headerData(column, Qt::Horizontal).toString();
        }
        seen << QStringLiteral("%1 %2: %3")
                    .arg(window)
                    .arg(grid->model()->rowCount())
                    .arg(titles.join(u' '));
    };
    m_onShown = [&](TFmLdAlert &window) {
        // Page index 1 holds the history grid; events are processed so it fills before it is read.
        window.bsSkinPageControl1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        look(QStringLiteral("来电"), window.bsSkinDBGrid14);
        window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/call_window_first_call.png"));
    };
    // The member editor is opened from "member", shown at its page 1, recorded and rejected so
    // nothing is saved.
    m_otherModal = [&](QDialog *form) {
        auto *editor = qobject_cast<TFmClientManager *>(form);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        editor->bsSkinPageControl1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        look(QStringLiteral("会员管理"), editor->bsSkinDBGrid14);
        editor->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_editor_no_calls.png"));
        editor->hide();
        return int(QDialog::Rejected);
    };
    runCalls({"ring 1 13800138000", "member", "remark 首次来电", "close"});

    // Both grids are empty yet titled; the editor's grid has two more columns than the call
    // window's.
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              QStringLiteral("来电 0: 序号 来电时间 来电号码 类型 区域 通话时长 录音文件 备注\n"
                             "会员管理 0: 序号 来电时间 来电号码 类型 区域 来电开始 来电结束 "
                             "通话时长 录音文件 备注")
                  .toStdString());
}

TEST_F(CallWindowTest, SimulatedCallCountsDownToAMissedCall)
{
    TFmLdAlert *shown = nullptr;
    QStringList colours;
    m_onShown = [&](TFmLdAlert &window) {
        shown = &window;
        EXPECT_TRUE(window.ProgressBar1->isVisible());
        EXPECT_TRUE(window.Timer3->isActive());
        // Ten ticks of Timer3 run by hand stand in for waiting, and each tick's button style is
        // recorded.
        for (int tick = 1; tick <= 10; ++tick) {
            window.Timer3Timer();
            colours << window.bsSkinButton2->styleSheet();
        }
        // After ten ticks the bar is full, the button reads as a missed call and is disabled, and
        // Timer3 has stopped.
        EXPECT_EQ(window.ProgressBar1->value(), 10);
        EXPECT_EQ(window.bsSkinButton2->text(), QStringLiteral("未接来电"));
        EXPECT_FALSE(window.bsSkinButton2->isEnabled());
        EXPECT_FALSE(window.Timer3->isActive());
    };
    runCalls({"simulate 13800138000", "close"});
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].status, QStringLiteral("未接来电"));
    // The simulated call has no record id and, as 542 checks, writes no row.
    EXPECT_EQ(m_seen[0].recordId, QStringLiteral("-1"));
    const QString red = QStringLiteral("color: red;");
    // The answer button's style starts red and blinks off on every second tick.
    EXPECT_EQ(colours, (QStringList{red, {}, red, {}, red, {}, red, {}, red, {}}));
    EXPECT_TRUE(callRows(QStringLiteral("id")).isEmpty());
}

TEST_F(CallWindowTest, AddMemberFromTheWindowSavesTheCallersNumber)
{
    const int groupId = m_module->AddClientGroup(0, QStringLiteral("来电客户"));
    ASSERT_GT(groupId, 0);
    QStringList prepared;
    // Chooser forms go to the group helper, and the editor form is checked, filled and saved.
    m_otherModal = [&](QDialog *form) {
        // The editor's group chooser, opened from inside the editor.
        if (auto *chooser = qobject_cast<TchoosembForm1 *>(form))
            return ChooseGroupInChooser(*chooser, QStringLiteral("来电客户"));
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        // Records the editor's starting state: mobile filled with the number, empty name, the
        // add-member caption, tab 1 hidden and a code starting "HY".
        prepared << editor->bsSkinEdit2->text() << editor->bsSkinEdit1->text()
                 << editor->bsSkinButton1->text()
                 << QString::number(editor->bsSkinPageControl1->isTabVisible(1))
                 << editor->bsSkinEdit4->text().left(2);
        type(editor->bsSkinEdit1, QStringLiteral("赵六"));
        // Image3 opens the group chooser, which the first branch answers with the new group.
        click(editor->Image3);
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    runCalls({"ring 1 13911112222", "member", "offhook 1", "+1", "onhook 1", "close"});
    EXPECT_EQ(prepared, (QStringList{QStringLiteral("13911112222"), QString(),
                                     QStringLiteral("增加会员"), QStringLiteral("0"),
                                     QStringLiteral("HY")}));
    // One saved member has the number, the typed name, and the group's id and text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE sj = ? AND khmc = ? "
                                    "AND lid = ? AND lidtext = ?"),
                     {QStringLiteral("13911112222"), QStringLiteral("赵六"), groupId,
                      QStringLiteral("来电客户")}),
              1);
    // The group was set through the chooser, so the "must choose a group" message never appeared.
    EXPECT_FALSE(m_dialogs.wasShown(QStringLiteral("会员类别必须选择。")));
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].name, QStringLiteral("赵六"));
    EXPECT_EQ(m_seen[0].group, QStringLiteral("来电客户"));
    // After saving, the window shows the new member and its button turns to changing the member.
    EXPECT_EQ(m_seen[0].memberButton, QStringLiteral("修改会员"));
}

TEST_F(CallWindowTest, AddMemberPutsAFixedLineNumberIntoTheCompanyTelephone)
{
    QString mobile;
    QString telephone;
    m_otherModal = [&](QDialog *form) {
        auto *editor = qobject_cast<TFmClientManager *>(form);
        mobile = editor->bsSkinEdit2->text();
        telephone = editor->bsSkinEdit11->text();
        return int(QDialog::Rejected);
    };
    runCalls({"ring 1 02087654321", "member", "remark 座机", "close"});
    // A fixed-line number leaves the mobile box empty and fills the company telephone box instead.
    EXPECT_EQ(mobile, QString());
    EXPECT_EQ(telephone, QStringLiteral("02087654321"));
}

TEST_F(CallWindowTest, ChangeMemberFromTheWindowChangesOnlyTheCallersRow)
{
    const auto member = [](const QString &name, const QString &mobile) {
        // Both members share every column but name and mobile, so any stray write to the other row
        // would show up.
        return QList<std::pair<QString, QVariant>>{
            {QStringLiteral("khmc"), name},
            {QStringLiteral("sj"), mobile},
            {QStringLiteral("lid"), 1},
            {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
            {QStringLiteral("iswk"), 1},
            {QStringLiteral("klx"), QStringLiteral("无卡会员")},
            {QStringLiteral("kmc"), QStringLiteral("无卡会员")},
            {QStringLiteral("khmm"), QStringLiteral("stored-hash")},
            {QStringLiteral("zpxx"), QStringLiteral("photo/1.jpg")},
            {QStringLiteral("ctime"), QStringLiteral("2020-01-02 03:04:05")}};
    };
    const int other = addMember(member(QStringLiteral("孙七"), QStringLiteral("13600000000")));
    const int caller = addMember(member(QStringLiteral("周八"), QStringLiteral("13800138000")));
    const int vip = m_module->AddClientGroup(1, QStringLiteral("贵宾"));
    ASSERT_GT(vip, 0);
    // Card-opening SMS is switched on so the test can show that changing a member does not send
    // it.
    AccountSettings.CardOpenSmsOn = true;
    AccountSettings.CardOpenSmsTemplate = QStringLiteral("开卡<%姓名%>");
    m_otherModal = [&](QDialog *form) {
        if (auto *chooser = qobject_cast<TchoosembForm1 *>(form))
            return ChooseGroupInChooser(*chooser, QStringLiteral("贵宾"),
                                        ChooserConfirm::DoubleClick);
        auto *editor = qobject_cast<TFmClientManager *>(form);
        editor->show();
        EXPECT_EQ(editor->bsSkinEdit1->text(), QStringLiteral("周八"));
        editor->bsSkinEdit1->clear();
        type(editor->bsSkinEdit1, QStringLiteral("周八八"));
        click(editor->Image3);
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    runCalls({"ring 1 13800138000", "member", "offhook 1", "+1", "onhook 1", "close"});
    const QString columns = QStringLiteral("khmc || '|' || ctime || '|' || kmc || '|' || khmm"
                                           " || '|' || zpxx || '|' || lid || '|' || lidtext");
    QSqlQuery query = RunStatement(m_module->connClient.database(),
                                   QStringLiteral("SELECT ") + columns
                                       + QStringLiteral(" FROM Custom WHERE ID IN (?, ?) ORDER BY ID"),
                                   {other, caller});
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString();
    // The other row is untouched, and the caller's row changes only its name and group; ctime,
    // kmc, khmm and zpxx keep their values.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("孙七|2020-01-02 03:04:05|无卡会员|stored-hash|photo/1.jpg|1|默认分组"),
                        QStringLiteral("周八八|2020-01-02 03:04:05|无卡会员|stored-hash|photo/1.jpg|%1|贵宾")
                            .arg(vip)}));
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].name, QStringLiteral("周八八"));
    // No card-opening SMS for a change; the hang-up SMS is the last hand-over.
    EXPECT_EQ(MainWindowState.PendingSmsText.left(5), QStringLiteral("谢谢来电:"));
}

// Whether a member exists picks add or change, and missing is the one right taken away.
struct RefusalCase {
    const char *name;
    bool member;
    Right missing;
    const char16_t *message;
};

std::ostream &operator<<(std::ostream &stream, const RefusalCase &each)
{
    return stream << each.name;
}

class MemberButtonRights : public CallWindowTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

// With all rights but one, the member button shows the refusal and opens no form.
TEST_P(MemberButtonRights, RefuseWithoutTheRightOnceTheSessionStarted)
{
    const RefusalCase &each = GetParam();
    if (each.member)
        addMember({{QStringLiteral("khmc"), QStringLiteral("吴九")},
                   {QStringLiteral("sj"), QStringLiteral("13800138000")}});
    // The rights are applied because the session is marked as started.
    Session.SessionStarted = true;
    Session.OperatorRights.fill(true);
    Session.OperatorRights[static_cast<int>(each.missing)] = false;
    runCalls({"ring 1 13800138000", "member", "remark 无权", "close"});
    EXPECT_EQ(m_otherModals, 0);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QString::fromUtf16(each.message)});
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
}

INSTANTIATE_TEST_SUITE_P(
    CallWindow, MemberButtonRights,
    ::testing::Values(RefusalCase{"Add", false, Right::AddMember,
                                  u"您没有权限增加会员资料，请联系管理。"},
                      RefusalCase{"Change", true, Right::ChangeMember,
                                  u"您没有权限修改会员资料，请联系管理。"}));

TEST_F(CallWindowTest, PictureOfTheWindow)
{
    addMember({{QStringLiteral("khmc"), QStringLiteral("张小明")},
               {QStringLiteral("sj"), QStringLiteral("13800138000")},
               {QStringLiteral("lidtext"), QStringLiteral("VIP客户")},
               {QStringLiteral("txdz"), QStringLiteral("广州市天河区天河路1号")},
               {QStringLiteral("bz"), QStringLiteral("爱吃辣，常点8号桌")}});
    // The first call leaves an earlier row with a remark for the history page of the second
    // window.
    runCalls({"ring 1 13800138000", "offhook 1", "+65", "onhook 1", "remark 上次的发票已寄出",
              "close"});
    const QString folder = QStringLiteral(TELVORO_TEST_OUTPUT_DIR);
    m_onLook = [&](TFmLdAlert &window) {
        // One Timer1 tick is run by hand before the window is pictured.
        window.Timer1Timer();
        EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/call_window.png")));
        window.bsSkinPageControl1->setCurrentIndex(1);
        EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/call_window_history.png")));
        window.bsSkinPageControl1->setCurrentIndex(0);
    };
    // "close" before "onhook" is refused, and the second row still gets its remark and field 1, as
    // 711 checks.
    runCalls({"+3600", "ring 1 13800138000", "offhook 1", "+42", "field1 8号桌",
              "field2 晚餐", "remark 预订周六晚餐四位", "look", "close", "onhook 1"});
    EXPECT_EQ(callRows(QStringLiteral("bz, KEYstr")),
              (QStringList{QStringLiteral("上次的发票已寄出|"),
                           QStringLiteral("预订周六晚餐四位|8号桌")}));
}

} // namespace

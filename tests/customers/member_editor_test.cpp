/*
 * Tests the member editor and the checks behind it against the account that MemberEditorFixture
 * opens. The first test calls CheckMemberInput directly. The others build a TFmClientManager, call
 * prepareAdd or prepareModify, fill its widgets and press bsSkinButton1 through click. They then
 * read the Custom and syslog rows back with text and scalar, and check m_dialogs.lastText, the
 * editor's visibility, m_handOvers and MainWindowState. Some tests change MainWindowState or
 * Session fields, zkk rows or triggers before opening the editor, so each case sets up exactly the
 * state it checks.
 */
#include "core/main_window_state.h"
#include "customers/member_checks.h"
#include "customers/member_import_rows.h"
#include "data/password_hash.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTabWidget>

using MemberEditorTest = MemberEditorFixture;

TEST(MemberChecks, RunInOrderWithTheirMessages)
{
    // MaskedNumber is what the editor shows in place of a hidden number, as the modify test below
    // checks; here it is fed back as input.
    const QString mask = MaskedNumber;
    struct Case {
        MemberCheckInput input;
        const char16_t *message;
    };
    // A member that passes every check: a name, an 11-digit mobile, a group id and group name, and
    // a card number. Each case below changes only a few fields of it.
    const MemberCheckInput good{{}, {}, QStringLiteral("张三"), QStringLiteral("13800000001"),
                                {}, true, QStringLiteral("3"), QStringLiteral("默认分组"),
                                false, QStringLiteral("HY1")};
    // Copies good before applying the change, so every case starts from the passing input and the
    // array entries stay independent of one another.
    auto with = [&good](auto change) {
        MemberCheckInput input = good;
        change(input);
        return input;
    };
    // Each failing case also breaks a later check, which pins the order. The blank name wins over
    // the cleared mobile, the 10-digit mobile over the cleared group, and the cleared group over
    // the cleared card number. A name of two spaces counts as empty, and clearing groupId alone
    // passes because groupName is still set.
    const Case cases[] = {
        {good, u""},
        // The password check comes first, even before an empty name.
        {with([](auto &i) { i.password = "1"; i.name.clear(); }), u"会员卡密码不一致"},
        {with([](auto &i) { i.name = "  "; i.mobile.clear(); }), u"姓名不能为空。"},
        {with([](auto &i) { i.mobile = "1380000000"; i.groupId.clear(); i.groupName.clear(); }),
         u"无效的手机或者小灵通号码。"},
        {with([](auto &i) { i.mobile2 = "12345"; }), u"无效的手机或者小灵通号码。"},
        // The mask is no number for a new member, and kept for a change.
        {with([&](auto &i) { i.mobile = mask; }), u"无效的手机或者小灵通号码。"},
        {with([&](auto &i) { i.mobile = mask; i.mobile2 = mask; i.newMember = false; }), u""},
        {with([](auto &i) { i.groupId.clear(); i.groupName.clear(); i.cardNumber.clear(); }),
         u"会员类别必须选择。"},
        {with([](auto &i) { i.groupId.clear(); }), u""},
        {with([](auto &i) { i.cardNumber.clear(); }), u"会员卡号必须填。"},
        {with([](auto &i) { i.cardNumber.clear(); i.withoutCard = true; }), u""},
    };
    // The name is streamed so a failing case can be told apart in the output; for the good input
    // an empty message is expected.
    for (const Case &c : cases)
        EXPECT_EQ(CheckMemberInput(c.input), QString::fromUtf16(c.message)) << c.input.name.toStdString();
}

TEST_F(MemberEditorTest, NewCardMemberIsSavedWholeLoggedAndHandsOverOneSms)
{
    TFmClientManager editor;
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    // On add, page 1 of bsSkinPageControl1 is hidden, and bsSkinEdit4 arrives already filled with
    // a number beginning "HY".
    EXPECT_FALSE(editor.bsSkinPageControl1->isTabVisible(1));
    EXPECT_TRUE(editor.bsSkinEdit4->text().startsWith(u"HY"));
    // The click turns bsSkinCheckRadioBox1 over so bsSkinEdit4 becomes editable; the ASSERT stops
    // the test before typing into a disabled field.
    editor.bsSkinCheckRadioBox1->click();
    ASSERT_TRUE(editor.bsSkinEdit4->isEnabled());
    editor.bsSkinEdit4->setText(QStringLiteral("K001"));
    editor.bsSkinComboBox1->setCurrentIndex(1);
    // The apostrophe checks that a quote reaches the row, the initials, the log line and the SMS
    // text unchanged.
    editor.bsSkinEdit1->setText(QStringLiteral("王'小明"));
    editor.bsSkinEdit2->setText(QStringLiteral("13912345678"));
    // Spaces inside the date are accepted: "2010- 5- 3" is stored as 2010-05-03, as checked below.
    editor.bsSkinDateEdit2->setText(QStringLiteral("2010- 5- 3"));
    // The same text in bsSkinEdit7 and bsSkinEdit8, so the password check passes.
    editor.bsSkinEdit7->setText(QStringLiteral("8642"));
    editor.bsSkinEdit8->setText(QStringLiteral("8642"));
    click(editor.bsSkinButton1);

    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功。"));
    EXPECT_FALSE(editor.isVisible());
    const QString id = QString::number(editor.savedMemberId().value_or(-1));
    const QString row = QStringLiteral(" FROM Custom WHERE ID = ?");
    EXPECT_EQ(text("SELECT khmc" + row, {id}), QStringLiteral("王'小明"));
    // jm holds the initials of the name with the apostrophe kept in place: 王'小明 gives W'XM.
    EXPECT_EQ(text("SELECT jm" + row, {id}), QStringLiteral("W'XM"));
    EXPECT_EQ(text("SELECT lid" + row, {id}), QString::number(m_groupId));
    EXPECT_EQ(text("SELECT lidtext" + row, {id}), QStringLiteral("默认分组"));
    EXPECT_EQ(text("SELECT date(hydq)" + row, {id}), QStringLiteral("2010-05-03"));
    // No birthday was typed, so sr stays NULL, which text reports as "<null>".
    EXPECT_EQ(text("SELECT sr" + row, {id}), QStringLiteral("<null>"));
    // ctime is filled on add, from the same moment whose day heads the SMS text below.
    EXPECT_EQ(text("SELECT ctime" + row, {id}), QStringLiteral("2026-12-12 09:30:00"));
    EXPECT_EQ(text("SELECT klx || '/' || kmc || '/' || hykh || '/' || gly" + row, {id}),
              QStringLiteral("储值卡/普通会员/K001/acc01"));
    // The password is stored hashed, so it is checked with VerifyPassword instead of being
    // compared as text.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("8642"), text("SELECT khmm" + row, {id})));
    // Exactly one log line names the added member.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("增加会员：王'小明")}),
              1);
    // One hand-over. The text has the form day|name|mobile|card number|first character of the
    // name|rest of the name, so 王'小明 splits into 王 and '小明.
    EXPECT_EQ(m_handOvers, 1);
    EXPECT_EQ(MainWindowState.PendingSmsPhone, QStringLiteral("13912345678"));
    EXPECT_EQ(MainWindowState.PendingSmsText,
              QStringLiteral("2026年12月12日|王'小明|13912345678|K001|王|'小明"));
}

TEST_F(MemberEditorTest, AFailingSaveLeavesNothingAndKeepsTheInput)
{
    // The trigger aborts every insert into Custom, so the save fails inside the database.
    m_module->ExecSql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Custom "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Counted before the editor opens, to show that the failed save leaves neither a member row
    // nor a log line.
    const qint64 members = scalar(QStringLiteral("SELECT COUNT(*) FROM Custom"));
    const qint64 logLines = scalar(QStringLiteral("SELECT COUNT(*) FROM syslog"));
    TFmClientManager editor;
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    editor.bsSkinCheckRadioBox1->click();
    editor.bsSkinEdit1->setText(QStringLiteral("赵六"));
    editor.bsSkinEdit2->setText(QStringLiteral("13912345678"));
    // The input passes the checks because bsSkinEdit4 keeps its prefilled number, so the failure
    // message comes from the insert.
    click(editor.bsSkinButton1);

    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存失败。"));
    // The editor stays open and keeps the typed name.
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.bsSkinEdit1->text(), QStringLiteral("赵六"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom")), members);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), logLines);
    EXPECT_EQ(m_handOvers, 0);
    // The abort leaves no transaction open on connClient.
    EXPECT_FALSE(m_module->connClient.inTransaction());
}

TEST_F(MemberEditorTest, ADateThatIsNoDateIsRefusedBeforeSaving)
{
    TFmClientManager editor;
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    editor.bsSkinEdit1->setText(QStringLiteral("赵六"));
    editor.bsSkinEdit2->setText(QStringLiteral("13912345678"));
    // Month 13 and day 40 make the birthday no date. The message names the field, and nothing is
    // written.
    editor.bsSkinDateEdit1->setText(QStringLiteral("2010-13-40"));
    const qint64 members = scalar(QStringLiteral("SELECT COUNT(*) FROM Custom"));
    click(editor.bsSkinButton1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("日期格式不正确：生日"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom")), members);
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(MemberEditorTest, ModifyChangesOnlyThatMemberAndKeepsMaskedNumbersAndPassword)
{
    // Both members get the same hash of 1234. It is compared unchanged at the end, because the
    // password field is left empty.
    const QString hash = HashPassword(QStringLiteral("1234"));
    // Inserts a card member straight into Custom without the editor: a second number, card number
    // "C-" plus the name, a card kind, a level and a birthday. It returns the new ID.
    const auto add = [&](const QString &name, const QString &mobile) {
        return InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                         {{QStringLiteral("khmc"), name},
                          {QStringLiteral("sj"), mobile},
                          {QStringLiteral("sj2"), QStringLiteral("13700000002")},
                          {QStringLiteral("lid"), m_groupId},
                          {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
                          {QStringLiteral("iswk"), 0},
                          {QStringLiteral("hykh"), QStringLiteral("C-") + name},
                          {QStringLiteral("klx"), QStringLiteral("折扣卡")},
                          {QStringLiteral("kmc"), QStringLiteral("金卡会员")},
                          {QStringLiteral("khmm"), hash},
                          {QStringLiteral("sr"), QStringLiteral("1990-02-03 00:00:00")}});
    };
    const qint64 first = add(QStringLiteral("甲"), QStringLiteral("13600000001"));
    const qint64 second = add(QStringLiteral("乙"), QStringLiteral("13600000009"));
    // The grid shows the other member; for the second run the member area closed it.
    MainWindowState.HideNumbers = true;
    Session.OperatorRights[3] = false;
    // The same edit is made twice: once with qryClient open on the other member and once with it
    // closed. Saving therefore must not depend on the grid holding the edited row.
    for (const bool gridOpen : {true, false}) {
        if (gridOpen)
            m_module->OpenClientsWhere(QStringLiteral("WHERE ID = ?"), {second});
        else
            m_module->qryClient.close();
        TFmClientManager editor;
        editor.prepareModify(static_cast<int>(first), false);
        editor.show();
        EXPECT_EQ(editor.bsSkinEdit2->text(), MaskedNumber);
        EXPECT_EQ(editor.bsSkinEdit7->text(), QString());
        EXPECT_EQ(editor.bsSkinComboBox2->currentText(), QStringLiteral("金卡会员"));
        EXPECT_EQ(editor.bsSkinDateEdit1->text(), QStringLiteral("1990-02-03"));
        EXPECT_FALSE(editor.bsSkinEdit4->isEnabled());
        if (gridOpen) {
            editor.resize(900, 680);
            QCoreApplication::processEvents();
            editor.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_editor_modify.png"));
        }
        editor.bsSkinEdit1->setText(gridOpen ? QStringLiteral("甲一") : QStringLiteral("甲二"));
        // The mask stays in bsSkinEdit2 and is saved back; as the check test shows, a mask passes
        // for a change.
        click(editor.bsSkinButton1);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功。"));
    }
    const QString row = QStringLiteral(" FROM Custom WHERE ID = ?");
    // Only the name changed. 甲二 comes from the second run, the stored numbers 13600000001 and
    // 13700000002 survived the mask, and C-甲 is the untouched card number.
    EXPECT_EQ(text("SELECT khmc || sj || sj2 || hykh" + row, {first}),
              QStringLiteral("甲二1360000000113700000002C-甲"));
    EXPECT_EQ(text("SELECT khmm" + row, {first}), hash);
    EXPECT_EQ(text("SELECT date(sr)" + row, {first}), QStringLiteral("1990-02-03"));
    // No creation date was stored, and none is made up.
    EXPECT_EQ(text("SELECT ctime" + row, {first}), QStringLiteral("<null>"));
    EXPECT_EQ(text("SELECT khmc" + row, {second}), QStringLiteral("乙"));
    // One log line per save, each beginning 修改会员：甲, so the LIKE pattern counts both.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr LIKE ?"),
                     {QStringLiteral("修改会员：甲%")}),
              2);
    // Changing a member hands over no SMS.
    EXPECT_EQ(m_handOvers, 0);
}

// The import stores no card: such a member is changed as one without a card, and can be
// given a card later.
TEST_F(MemberEditorTest, AnImportedMemberIsChangedAsOneWithoutACard)
{
    // An import run over the account's fields into the default group; the source supplies one row
    // of two values.
    MemberImportRun run{MemberImportFields(m_module->connClient.database()),
                        {0, 1},
                        {QString::number(m_groupId), QStringLiteral("默认分组")}};
    const QStringList source = {QStringLiteral("王芳"), QStringLiteral("13912345678")};
    // The row lambda returns the same two values for any index, and the second lambda accepts
    // every row; exactly one member must be stored.
    ASSERT_EQ(RunMemberImport(run, m_module->connClient, 0, 1,
                              [&](int) { return source; },
                              [](int, const QStringList &) { return true; }),
              1);
    const qint64 id = scalar(QStringLiteral("SELECT ID FROM Custom WHERE khmc = ?"),
                             {QStringLiteral("王芳")});
    const QString row = QStringLiteral(" FROM Custom WHERE ID = ?");
    // The import leaves iswk 0 with no card number and no card kind, a state the editor still has
    // to open.
    ASSERT_EQ(text("SELECT iswk || '|' || ifnull(hykh, '') || '|' || ifnull(klx, '')" + row,
                   {id}),
              QStringLiteral("0||"));
    m_module->OpenClientsWhere(QStringLiteral("WHERE ID = ?"), {id});
    {
        TFmClientManager editor;
        editor.prepareModify(static_cast<int>(id), false);
        editor.show();
        // For such a member the box comes up ticked and can still be changed.
        EXPECT_TRUE(editor.bsSkinCheckRadioBox1->isChecked());
        EXPECT_TRUE(editor.bsSkinCheckRadioBox1->isEnabled());
        editor.edtCRemark->setPlainText(QStringLiteral("老顾客"));
        click(editor.bsSkinButton1);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功。"));
    }
    // Saving with only the remark changed rewrites the member as one without a card: iswk 1, klx
    // and kmc 无卡会员, and still no card number.
    EXPECT_EQ(text("SELECT bz || '|' || iswk || '|' || klx || '|' || kmc || '|' || "
                   "ifnull(hykh, '')" + row, {id}),
              QStringLiteral("老顾客|1|无卡会员|无卡会员|"));

    // Unticked, the card fields take a card number and the member becomes a card member.
    m_module->OpenClientsWhere(QStringLiteral("WHERE ID = ?"), {id});
    TFmClientManager editor;
    editor.prepareModify(static_cast<int>(id), false);
    editor.show();
    // Unticking enables bsSkinEdit4 so a card number can be typed.
    click(editor.bsSkinCheckRadioBox1);
    ASSERT_TRUE(editor.bsSkinEdit4->isEnabled());
    editor.bsSkinEdit4->setText(QStringLiteral("VIP0001"));
    click(editor.bsSkinButton1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功。"));
    EXPECT_EQ(text("SELECT iswk || '|' || klx || '|' || hykh" + row, {id}),
              QStringLiteral("0|折扣卡|VIP0001"));
}

// 卡内剩余 reads as the member grid's 卡内金额/次数: money on a stored-value card, uses on a
// count card (kept in money units too), nothing where no balance was ever stored.
TEST_F(MemberEditorTest, CardBalanceReadsAsTheMemberGridShowsIt)
{
    // Each case stores knje directly and expects bsSkinEdit9 to show the text in shown.
    struct Case {
        const char16_t *name;
        const char16_t *cardKind;
        QVariant stored;
        const char16_t *shown;
    };
    // 979044.89 keeps its cents, a count of 12 shows with no decimals, and a NULL balance shows as
    // empty.
    const Case cases[] = {
        {u"赵丽", u"储值卡", MoneyValue(Money::parse(u"979044.89")), u"979044.89"},
        {u"钱进", u"计次卡", MoneyValue(Money::fromWhole(12)), u"12"},
        {u"孙立", u"折扣卡", QVariant(), u""},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const qint64 id = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                                    {{QStringLiteral("khmc"), name},
                                     {QStringLiteral("lid"), m_groupId},
                                     {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
                                     {QStringLiteral("iswk"), 0},
                                     {QStringLiteral("hykh"), QStringLiteral("K-") + name},
                                     {QStringLiteral("klx"), QString::fromUtf16(c.cardKind)},
                                     {QStringLiteral("knje"), c.stored}});
        m_module->OpenClientsWhere(QStringLiteral("WHERE ID = ?"), {id});
        // The rows of the member grid, as 会员管理 shows this member.
        const SchemaQueryModel &grid = *m_module->qryClient.model();
        const int balance = grid.record().indexOf(QStringLiteral("knje"));
        TFmClientManager editor;
        editor.prepareModify(static_cast<int>(id), false);
        editor.show();
        EXPECT_EQ(editor.bsSkinEdit9->text(), QString::fromUtf16(c.shown)) << name.toStdString();
        // The editor's text must equal the grid's cell text for the same member.
        EXPECT_EQ(editor.bsSkinEdit9->text(), grid.index(0, balance).data().toString())
            << name.toStdString();
    }
}

TEST_F(MemberEditorTest, LevelLabelsShowTheRateOrTheDefaultMemberRule)
{
    // zkk is emptied so the combo holds only the four levels below, read at indexes 0 to 3 in the
    // order they are inserted.
    m_module->ExecSql(QStringLiteral("DELETE FROM zkk"));
    for (const auto &[level, rate] : {std::pair{u"八五折", u"0.85"}, {u"九折", u"0.9"},
                                      {u"原价", u"1"}, {u"默认会员", u"1"}})
        InsertRow(m_module->connClient.database(), QStringLiteral("zkk"),
                  {{QStringLiteral("kmc"), QString::fromUtf16(level)},
                   {QStringLiteral("zkl"), QString::fromUtf16(rate)}});
    TFmClientManager editor;
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    editor.show();
    editor.bsSkinCheckRadioBox1->click();
    // A rate below 1 shows as a number of 折: 0.85 gives 85, and 0.9 gives 9 with the trailing zero
    // dropped. A rate of 1 shows the no-discount label, and the level 默认会员 shows a longer one.
    const char16_t *labels[] = {u"85 折", u"9 折", u"默认无折扣优惠",
                                u"默认无折扣优惠，请随便输入卡号"};
    for (int index = 0; index < 4; ++index) {
        editor.bsSkinComboBox2->setCurrentIndex(index);
        EXPECT_EQ(editor.bsSkinStdLabel38->text(), QString::fromUtf16(labels[index]));
    }
    // After 默认会员, the last level chosen, both bsSkinEdit4 and bsSkinComboBox1 are locked.
    EXPECT_FALSE(editor.bsSkinEdit4->isEnabled());
    EXPECT_FALSE(editor.bsSkinComboBox1->isEnabled());
}

TEST_F(MemberEditorTest, TheEditorIsDrawnInChinese)
{
    TFmClientManager editor;
    editor.prepareAdd(QString::number(m_groupId), QStringLiteral("默认分组"));
    // Sized, and events processed after show, so the grab saves the laid-out window.
    editor.resize(900, 680);
    editor.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("会员管理"));
    // Read in add mode, where bsSkinButton1 carries the add caption.
    EXPECT_EQ(editor.customLabels[0]->text(), QStringLiteral("会员类型"));
    EXPECT_EQ(editor.customLabels[11]->text(), QStringLiteral("关键字"));
    EXPECT_EQ(editor.bsSkinButton1->text(), QStringLiteral("增加会员"));
    EXPECT_TRUE(editor.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_editor.png")));
}

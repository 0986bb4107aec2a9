/*
 * Runs the main window with the member, SMS and reminders areas over an account with a group tree
 * and four members, and checks how the group commands, hidden columns and the expiry list behave.
 * SetUp builds a group under the root and a subgroup under it, gives each member a second mobile
 * number derived from the first, and logs in with balances high enough that no warning toast
 * appears. Tests then call startWithoutNumberRight or their own login procedure before FormCreate,
 * since each window logs in anew; selectGroup and choose move the member tree and fire menu
 * commands through the event loop.
 */
#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "core/main_window_state.h"
#include "core/datetime_text.h"
#include "customers/TFmClientManager.h"
#include "customers/customers_area.h"
#include "customers/member_group_commands.h"
#include "customers/member_list_commands.h"
#include "customers/member_page.h"
#include "data/numbered_columns_model.h"
#include "data/sql_statement.h"
#include "messaging/reminders/TRemindersPage.h"
#include "messaging/reminders/reminders_area.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "platform/vcl/clock.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/hang_guard.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <ostream>

namespace {

// The main window with the member page and the SMS page, over an open account with members
// in a group and a subgroup.
class MemberGroupsAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const auto database = m_module->connClient.database();
        // InsertRow returns the new row's id, which becomes the parent of the next group, so the
        // tree is upper group, then the subgroup under it.
        const qint64 upper = InsertRow(database, QStringLiteral("Customergroup"),
                                       {{QStringLiteral("FatherID"), 0},
                                        {QStringLiteral("groupName"), QStringLiteral("门店")}});
        const qint64 lower = InsertRow(database, QStringLiteral("Customergroup"),
                                       {{QStringLiteral("FatherID"), upper},
                                        {QStringLiteral("groupName"), QStringLiteral("分店")}});
        // One member sits in group 1, one in the upper group and two in the subgroup; the member
        // with no mobile number shows how an empty number is carried.
        for (const auto &[name, mobile, group] :
             {std::tuple{u"甲", u"13500000001", qint64(1)}, std::tuple{u"乙", u"13500000002", upper},
              std::tuple{u"丙", u"", lower}, std::tuple{u"丁", u"13500000004", lower}}) {
            InsertRow(database, QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QString::fromUtf16(name)},
                       {QStringLiteral("sj"), QString::fromUtf16(mobile)},
                       {QStringLiteral("sj2"), QStringLiteral("139") + QString::fromUtf16(mobile).right(8)},
                       {QStringLiteral("lid"), group}});
        }
        // The balances are set high so that no low-balance toast shows during these tests.
        LogInToTestAccount([] {
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
        });
        // Each test runs in a process of its own, so the extensions are added once.
        AttachCustomersArea();
        AttachSmsArea();
        AttachRemindersArea();
    }

    // A menu item chosen through the event loop.
    static void choose(QAction *item)
    {
        bool done = false;
        // Triggered from the event loop rather than directly, so a dialog the command opens runs
        // while qWaitFor is waiting; HangGuardMilliseconds bounds that wait.
        QTimer::singleShot(0, item, [&] {
            item->trigger();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, HangGuardMilliseconds));
    }

    // Collects the texts of the list in row order, so order and empty entries both take part in
    // the comparison.
    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }

    // Shows the member page and its tree, with the node of that caption selected.
    // system.ini as given, and a login whose operator may not see the mobile numbers; with
    // the account's password the main window's first show reads system.ini too.
    void startWithoutNumberRight(const QByteArray &systemIni, bool withPassword)
    {
        QFile ini(homePath(QStringLiteral("system.ini")));
        // The file is written raw and replaces any system.ini, so only the keys given are set.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(systemIni);
        ini.close();
        setLoginProcedure([withPassword](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            if (withPassword)
                Session.SmsPassword = QStringLiteral("secret");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            // All rights are granted and right 3 is then taken away.
            Session.OperatorRights.fill(true);
            Session.OperatorRights[3] = false;
            return true;
        });
    }

    static void selectGroup(TFmMain &window, TMemberPage &page, const QString &caption)
    {
        window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet4")));
        // The tree is filled only after the member page is shown, so the search waits for a first
        // top-level item.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.tvClientType->topLevelItemCount() > 0; },
                                    HangGuardMilliseconds));
        const auto found =
            page.tvClientType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        // ASSERT in a void helper only returns from the helper; the calling test carries on.
        ASSERT_FALSE(found.isEmpty());
        page.tvClientType->setCurrentItem(found.first());
    }
};

TEST_F(MemberGroupsAreaTest, TheRootsNumbersSurviveTheSwitchFromAPersonalisedPageWithContent)
{
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    TMemberPage *page = MemberPageOf(window);
    auto *groups = window.findChild<TMemberGroupCommands *>();
    auto *sms = window.findChild<TSmsSendPage *>();
    ASSERT_TRUE(page && groups && sms);

    // A personalised page holding a text and a number.
    sms->actSendCustomSMSExecute();
    sms->mmoSmsMessage->setPlainText(QStringLiteral("个性内容"));
    sms->lbTelphone->addItem(QStringLiteral("13000000000"));
    sms->ShowTelCount();
    ASSERT_TRUE(sms->PersonalisedMode);

    selectGroup(window, *page, QStringLiteral("会员管理"));
    EXPECT_TRUE(window.grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_groups.png")));
    // Answers yes to the question the group command asks about the unsent personalised message.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    choose(groups->N50);
    EXPECT_TRUE(m_dialogs.wasShown(QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？")));
    EXPECT_FALSE(sms->PersonalisedMode);
    // Every member's number as stored, in the grid's order, the walk-in customer's empty one too.
    EXPECT_EQ(items(sms->lbTelphone),
              (QStringList{QString(), QStringLiteral("13500000001"), QStringLiteral("13500000002"),
                           QString(), QStringLiteral("13500000004")}));
    // After the import the SMS page becomes the current tab.
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(), window.page(QStringLiteral("bsSkinTabSheet3")));
    EXPECT_EQ(page->lblClientCount->text(), QStringLiteral("共有 5 个会员。"));

    // A subgroup's second numbers go to a personalised page, its own and its children's.
    sms->lbTelphone->clear();
    sms->mmoSmsMessage->clear();
    // Selecting the upper group must take the second numbers of its own member and those of the
    // subgroup, which gives three, one of them the bare "139".
    selectGroup(window, *page, QStringLiteral("门店"));
    choose(groups->N38);
    EXPECT_TRUE(sms->PersonalisedMode);
    EXPECT_EQ(items(sms->lbTelphone),
              (QStringList{QStringLiteral("13900000002"), QStringLiteral("139"),
                           QStringLiteral("13900000004")}));
}

TEST_F(MemberGroupsAreaTest, HiddenNumbersDisableTheGroupImportsAndHideTheNumberColumns)
{
    startWithoutNumberRight("[system]\nxszl=1\n", false);
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    TMemberPage *page = MemberPageOf(window);
    auto *groups = window.findChild<TMemberGroupCommands *>();
    ASSERT_TRUE(page && groups);
    // Without the right to see numbers, all four import commands are disabled.
    for (QAction *command : {groups->N50, groups->N65, groups->N34, groups->N38})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();

    selectGroup(window, *page, QStringLiteral("门店"));
    // A click on the selected node loads that group's members into the grid.
    QTest::mouseClick(page->tvClientType->viewport(), Qt::LeftButton, {},
                      page->tvClientType->visualItemRect(page->tvClientType->currentItem()).center());
    // The group's statement names sj twice: every number column stays hidden.
    const auto *grid = page->qryClientType;
    const auto *model = qobject_cast<const NumberedColumnsModel *>(grid->model());
    ASSERT_TRUE(model);
    const QSqlRecord fields = m_module->qryClient.model()->record();
    int hidden = 0;
    // Column 0 is skipped; every other view column is mapped back to its field through
    // sourceColumn and checked hidden or shown by its name.
    for (int column = 1; column < model->columnCount(); ++column) {
        const QString field = fields.fieldName(model->sourceColumn(column)).toLower();
        if (field == u"sj" || field == u"sj2") {
            EXPECT_TRUE(grid->isColumnHidden(column)) << column;
            ++hidden;
        } else {
            EXPECT_FALSE(grid->isColumnHidden(column)) << column;
        }
    }
    // At least two hidden columns must be seen, since sj appears twice and sj2 once.
    EXPECT_GE(hidden, 2);
    EXPECT_TRUE(window.grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/main_window_member_numbers_hidden.png")));
}

struct HiddenColumnsCase {
    const char *name;
    const char *systemIni;
    // The member grid's hidden columns, by field.
    QStringList hidden;
};

// Prints only the case name, so a failing parameter is reported by name.
void PrintTo(const HiddenColumnsCase &each, std::ostream *out)
{
    *out << each.name;
}

class MemberGridHiddenColumns : public MemberGroupsAreaTest,
                                public ::testing::WithParamInterface<HiddenColumnsCase> {};

// Without the points system the points column goes as its commands do; hidden numbers take
// the mobile columns; each leaves the other's columns shown, after a new statement too.
TEST_P(MemberGridHiddenColumns, FollowTheSettingsOfTheFirstShow)
{
    // The password is given here, so per the helper's comment the first show reads the switches
    // from system.ini.
    const HiddenColumnsCase &each = GetParam();
    startWithoutNumberRight(each.systemIni, true);
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    TMemberPage *page = MemberPageOf(window);
    ASSERT_TRUE(page);
    // "积分管理" of the counter goes with the column.
    const auto *points = window.findChild<QPushButton *>(QStringLiteral("bsSkinButton6"));
    ASSERT_TRUE(points);
    EXPECT_EQ(points->text(), QStringLiteral("积分管理"));
    // The points button is hidden exactly when the points column is expected hidden.
    EXPECT_EQ(points->isHidden(), each.hidden.contains(QStringLiteral("hyjf")));
    // Two groups are loaded in turn, so the hidden columns must also hold after the grid gets a
    // new statement.
    for (const QString &group : {QStringLiteral("门店"), QStringLiteral("默认分组")}) {
        selectGroup(window, *page, group);
        QTest::mouseClick(page->tvClientType->viewport(), Qt::LeftButton, {},
                          page->tvClientType->visualItemRect(page->tvClientType->currentItem())
                              .center());
        const auto *grid = page->qryClientType;
        const auto *model = qobject_cast<const NumberedColumnsModel *>(grid->model());
        ASSERT_TRUE(model);
        const QSqlRecord fields = m_module->qryClient.model()->record();
        QStringList hidden;
        bool points = false;
        for (int column = 1; column < model->columnCount(); ++column) {
            const QString field = fields.fieldName(model->sourceColumn(column)).toLower();
            // The points column must be in the grid in every case, hidden or not.
            points = points || field == u"hyjf";
            // Each field is taken once, and the list is sorted so it can be compared with the
            // sorted expectation.
            if (grid->isColumnHidden(column) && !hidden.contains(field))
                hidden.append(field);
        }
        EXPECT_TRUE(points) << qPrintable(group);
        hidden.sort();
        EXPECT_EQ(hidden, each.hidden) << qPrintable(group);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MemberGridHiddenColumns,
    ::testing::Values(
        HiddenColumnsCase{"Neither", "[system]\nsyjf=0\nxszl=0\n", {}},
        HiddenColumnsCase{"NoPointsSystem", "[system]\nsyjf=1\n", {QStringLiteral("hyjf")}},
        HiddenColumnsCase{"HiddenNumbers", "[system]\nxszl=1\n",
                          {QStringLiteral("sj"), QStringLiteral("sj2")}},
        HiddenColumnsCase{"Both", "[system]\nsyjf=1\nxszl=1\n",
                          {QStringLiteral("hyjf"), QStringLiteral("sj"), QStringLiteral("sj2")}}),
    [](const ::testing::TestParamInfo<HiddenColumnsCase> &info) {
        return std::string(info.param.name);
    });

TEST_F(MemberGroupsAreaTest, ADoubleClickInTheExpiryListOpensTheEditorOnThatMember)
{
    // A member whose expiry falls two days from today, so the expiry reminder lists it.
    const qint64 member = InsertRow(
        m_module->connClient.database(), QStringLiteral("Custom"),
        {{QStringLiteral("khmc"), QStringLiteral("将到期")},
         {QStringLiteral("sj"), QStringLiteral("13500000009")},
         {QStringLiteral("lid"), 1},
         {QStringLiteral("hydq"), datetime::StoredDate(vcl::Today().addDays(2))}});
    // All rights are granted here, unlike startWithoutNumberRight.
    setLoginProcedure([](TFmMain *) {
        Session.SmsAccount = QStringLiteral("v100");
        Account.SmsBalance = 9000;
        Account.TriggerSmsBalance = 9000;
        Session.OperatorRights.fill(true);
        return true;
    });
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 700);
    window.show();
    TMemberPage *page = MemberPageOf(window);
    auto *reminders = window.findChild<TRemindersPage *>();
    ASSERT_TRUE(page && reminders);
    // The first expiry link opens the reminders page on its expiry grid.
    QTest::mouseClick(window.expiryLinks[0], Qt::LeftButton);
    QTableView *list = reminders->grids[TRemindersPage::Expiry];
    ASSERT_EQ(list->objectName(), QStringLiteral("bsSkinDBGrid15"));
    ASSERT_EQ(list->model()->rowCount(), 1);

    QString shownName;
    bool schemeHidden = false;
    // Handles the editor when it opens as a modal: records the shown name and whether
    // bsSkinButton12 is hidden, then rejects it.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_TRUE(editor);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        shownName = editor->bsSkinEdit1->text();
        schemeHidden = editor->bsSkinButton12->isHidden();
        return int(QDialog::Rejected);
    });
    int shownColumn = 0;
    // The first shown column is looked for because a hidden column has no visible cell to click.
    while (list->isColumnHidden(shownColumn))
        ++shownColumn;
    const QRect cell = list->visualRect(list->model()->index(0, shownColumn));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // A click selects the row and the double click then opens the editor on it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shownName, QStringLiteral("将到期"));
    EXPECT_TRUE(schemeHidden);
    // After the double click the member query holds just that member, matched by its ID, and the
    // page counts one member.
    EXPECT_EQ(m_module->qryClient.recordCount(), 1);
    EXPECT_EQ(m_module->qryClient.value(QStringLiteral("ID")).toLongLong(), member);
    EXPECT_EQ(page->lblClientCount->text(), QStringLiteral("共有 1 个会员。"));
}

} // namespace

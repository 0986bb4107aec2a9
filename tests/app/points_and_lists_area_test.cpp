/*
 * Drives three paths through the main window over account v100: the points rule dialog, the
 * counter's points adjustment, and the export of members by points into the SMS page. SetUp
 * attaches the areas and inserts one member with 100 points. showWindow starts a session with
 * every right. Each modal dialog is answered by a callback queued on m_dialogs before the click
 * that opens it. Results are read back from config.ini, system.ini, the global state and the
 * database.
 */
#include "app/TFmMain.h"
#include "app/system_commands/TxfszJF.h"
#include "app/system_commands/system_commands_area.h"
#include "app/system_options.h"
#include "core/ini_file.h"
#include "customers/Tjfdcform.h"
#include "customers/counter_desk.h"
#include "customers/customers_area.h"
#include "customers/member_statistics_menu.h"
#include "data/database_backup.h"
#include "data/sql_statement.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/sms_area.h"
#include "sales/TuFmuCustomAddJf.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The main window over account v100 with the member area, the SMS page and the points rule.
class PointsAndListsAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test runs in a process of its own, so the extensions are added once.
        AttachCustomersArea();
        AttachSmsArea();
        AttachSystemCommands();
        AttachPointsRuleSettings();
        // The row id is kept so the counter test can read this member's points back from Custom.
        m_member = InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                             {{QStringLiteral("khmc"), QStringLiteral("张三")},
                              {QStringLiteral("sj"), QStringLiteral("13912345678")},
                              {QStringLiteral("hyjf"), 100}});
    }

    void showWindow(TFmMain &window)
    {
        window.FormCreate();
        window.resize(1100, 760);
        window.show();
        // The session flag and a full set of rights are set by hand, so commands reach their
        // dialogs instead of a refusal.
        Session.SessionStarted = true;
        Session.OperatorRights.fill(true);
    }

    static QString setting(const QString &file, const char *key)
    {
        return IniFile(file).readString(QStringLiteral("system"), QLatin1String(key),
                                        QStringLiteral("<none>"));
    }

    qint64 m_member = 0;
};

TEST_F(PointsAndListsAreaTest, PointsRuleRefusesABadAmountAndSavesEveryKey)
{
    TFmMain window;
    showWindow(window);
    // These start true so the checks after the dialog can see the saved rule turn them off.
    MainWindowState.AutoUpgradeByPoints = true;
    MainWindowState.SystemOptions.UseGoodsDiscount = true;
    MainWindowState.SystemOptions.MemberDiscountForPlainGoods = true;
    auto *command = window.findChild<QPushButton *>(QStringLiteral("bsSkinButton111"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());

    QStringList refusals;
    // Runs while the rule dialog is modal and returns the code it ends with. A form of the wrong
    // type is rejected at once instead of dereferencing null.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *rule = qobject_cast<TxfszJF *>(form);
        EXPECT_NE(rule, nullptr);
        if (!rule)
            return int(QDialog::Rejected);
        // No jfnumst yet: the divisor in force.
        EXPECT_EQ(rule->bsSkinEdit2->text(), QStringLiteral("1"));
        EXPECT_FALSE(rule->bsSkinEdit1->isEnabled());
        EXPECT_TRUE(rule->bsSkinCheckRadioBox2->isChecked());
        // Save is clicked once with amount 0 and once with an empty amount. Each time the last
        // prompt text is kept for the check after the dialog closes.
        for (const char *amount : {"0", ""}) {
            rule->bsSkinEdit2->setText(QString::fromLatin1(amount));
            QueuedClick(rule->bsSkinButton1);
            refusals << m_dialogs.lastText();
        }
        // Only digits get into the amount.
        rule->bsSkinEdit2->clear();
        // Typed key by key, "5a-." leaves just "5", the amount that is saved below.
        QTest::keyClicks(rule->bsSkinEdit2, QStringLiteral("5a-."));
        EXPECT_EQ(rule->bsSkinEdit2->text(), QStringLiteral("5"));
        // The linked boxes follow their partner.
        QueuedClick(rule->bsSkinCheckRadioBox3);
        EXPECT_FALSE(rule->bsSkinCheckRadioBox2->isChecked());
        QueuedClick(rule->bsSkinCheckRadioBox8);
        EXPECT_FALSE(rule->bsSkinCheckRadioBox7->isChecked());
        // Toggling these four boxes, together with the two clicks above, gives the flags checked
        // after the dialog closes.
        for (QCheckBox *box : {rule->bsSkinCheckRadioBox1, rule->bsSkinCheckRadioBox4,
                               rule->bsSkinCheckRadioBox5, rule->bsSkinCheckRadioBox6})
            QueuedClick(box);
        rule->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/points_rule.png"));
        // This save, with amount 5, is the one that stores the rule. result() becomes the dialog's
        // end code.
        QueuedClick(rule->bsSkinButton1);
        return rule->result();
    });
    QueuedClick(command);
    // Both invalid amounts drew the same refusal text, and saving the changed points setting
    // brought the restart prompt.
    EXPECT_EQ(refusals, QStringList(2, QStringLiteral("消费金额必须是大于0的整数！")));
    EXPECT_TRUE(m_dialogs.texts().contains(QStringLiteral("不用积分管理，请保存后重启软件。")));

    const QString config = database_backup::AccountConfigFile();
    EXPECT_EQ(setting(config, "jfnumst"), QStringLiteral("5"));
    EXPECT_EQ(setting(config, "sdmd"), QStringLiteral("1"));
    const std::pair<const char *, const char *> keys[] = {
        {"spzk", "0"}, {"zdhyzk", "0"}, {"xszl", "1"},        {"sjj", "1"},
        {"zdsj", "0"}, {"syjf", "1"},   {"print_jx_nmu", "1"},
    };
    for (const auto &[key, value] : keys)
        EXPECT_EQ(setting(SystemIniPath(), key), QString::fromLatin1(value)) << key;
    // The divisor is the amount 5, and the factor is its reciprocal: 1 / 5 = 0.2.
    EXPECT_EQ(Account.PointsDivisor, 5);
    EXPECT_DOUBLE_EQ(Account.PointsFactor, 0.2);
    EXPECT_TRUE(AccountSettings.ManualPriceEdit);
    EXPECT_FALSE(MainWindowState.SystemOptions.UseGoodsDiscount);
    EXPECT_FALSE(MainWindowState.SystemOptions.MemberDiscountForPlainGoods);
    EXPECT_EQ(MainWindowState.SystemOptions.HideNumbers, QStringLiteral("1"));
    EXPECT_TRUE(MainWindowState.HideNumbers);
    EXPECT_TRUE(MainWindowState.HidePurchasePrice);
    EXPECT_FALSE(MainWindowState.AutoUpgradeByPoints);
    EXPECT_TRUE(MainWindowState.NoPointsSystem);
    EXPECT_EQ(MainWindowState.ScannerOnly, 1);
    // Exactly two log rows are expected: one for the amount of 5 and one for allowing manual price
    // changes.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr IN (?, ?)"),
                     {QStringLiteral("设置5元累积1分"), QStringLiteral("设置允许手动修改消费时价格等")}),
              2);

    // Esc stores nothing.
    m_dialogs.queueModal([](QDialog *form) {
        auto *rule = qobject_cast<TxfszJF *>(form);
        rule->bsSkinEdit2->setText(QStringLiteral("7"));
        // The Escape press is posted and processed while the dialog is still modal, so the form
        // handles it itself, and the 7 typed in must not reach jfnumst.
        QCoreApplication::postEvent(rule, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                        Qt::NoModifier));
        QCoreApplication::processEvents();
        return rule->result();
    });
    QueuedClick(command);
    EXPECT_EQ(setting(config, "jfnumst"), QStringLiteral("5"));

    // An unwritable config.ini is reported; the rule in force stays.
    QFile::remove(config);
    // A folder at config.ini's path makes the write fail, because a directory cannot be opened as
    // that file.
    QDir().mkpath(config);
    m_dialogs.queueModal([](QDialog *form) {
        auto *rule = qobject_cast<TxfszJF *>(form);
        rule->bsSkinEdit2->setText(QStringLiteral("8"));
        QueuedClick(rule->bsSkinButton1);
        return rule->result();
    });
    QueuedClick(command);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("消费积分设置保存失败")));
    // The divisor stays 5, not 8, because the rule in memory changes only after config.ini is
    // written.
    EXPECT_EQ(Account.PointsDivisor, 5);
}

TEST_F(PointsAndListsAreaTest, DeskPointsAndMembersByPointsIntoPersonalisedSms)
{
    TFmMain window;
    showWindow(window);
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    desk->bsSkinEdit1->setText(QStringLiteral("张三"));
    // returnPressed is queued and then delivered by processEvents, as a real Enter would be, so
    // the desk looks up the member typed in.
    QMetaObject::invokeMethod(desk->bsSkinEdit1, &QLineEdit::returnPressed, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    ASSERT_EQ(desk->khmc->text(), QStringLiteral("张三"));

    // "积分管理" on the counter.
    m_dialogs.queueModal([](QDialog *form) {
        auto *points = qobject_cast<TuFmuCustomAddJf *>(form);
        EXPECT_NE(points, nullptr);
        if (!points)
            return int(QDialog::Rejected);
        EXPECT_EQ(points->khmc->text(), QStringLiteral("张三"));
        points->bsSkinEdit1->setText(QStringLiteral("20"));
        points->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/points_add.png"));
        // Accepting with 20 typed in adds to the member's 100 points: 100 + 20 = 120, both on the
        // desk and in Custom.
        return int(QDialog::Accepted);
    });
    QueuedClick(desk->bsSkinButton6);
    EXPECT_EQ(desk->hyjf->text(), QStringLiteral("120"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hyjf FROM Custom WHERE ID = ?"), {m_member}), 120);

    // "会员统计导出" > "根据积分导出": every row into the personalised SMS page.
    auto *menu = window.findChild<TMemberStatisticsMenu *>();
    ASSERT_NE(menu, nullptr);
    m_dialogs.queueModal([](QDialog *form) {
        auto *lists = qobject_cast<Tjfdcform *>(form);
        EXPECT_NE(lists, nullptr);
        if (!lists)
            return int(QDialog::Rejected);
        EXPECT_EQ(lists->windowTitle(), QStringLiteral("根据积分导出客户信息"));
        EXPECT_TRUE(lists->bsSkinPageControl1->isTabVisible(0));
        EXPECT_FALSE(lists->bsSkinPageControl1->isTabVisible(1));
        QueuedClick(lists->bsSkinButton6);
        // MenuItem27 is triggered from the event loop after bsSkinButton6. processEvents runs it
        // before the dialog's result() is returned.
        QMetaObject::invokeMethod(lists->MenuItem27, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        return lists->result();
    });
    // Triggering MenuItem8 through the queue lets the modal callback above answer the export form
    // it opens.
    QMetaObject::invokeMethod(menu->MenuItem8, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    auto *page = window.findChild<TSmsSendPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("gx"));
    EXPECT_FALSE(page->btnSetDsTime->isHidden());
    // The one member inserted in SetUp gives one number and a count of 1.
    ASSERT_EQ(page->lbTelphone->count(), 1);
    EXPECT_EQ(page->lbTelphone->item(0)->text(), QStringLiteral("13912345678"));
    EXPECT_EQ(page->pnlTelStat->text(), QStringLiteral("共 1 条。"));
    EXPECT_EQ(window.bsSkinPageControl1->currentWidget(),
              window.page(QStringLiteral("bsSkinTabSheet3")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("根据积分导出客户")}),
              1);
}

} // namespace

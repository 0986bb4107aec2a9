/*
 * Checks Tjfdcform's three query pages (members by points, by card balance or count, and by recent
 * bills) against a fixed set of seven members and four bills, together with the xlsx export,
 * hidden mobile numbers and the hand-over of numbers to the SMS page. The fixture opens the
 * databases and points dmSMS at the module the form reads from, clearing it again in TearDown.
 * Each test builds the form only after its data is written, since the points list is already
 * filled on construction.
 */
#include "core/main_window_services.h"
#include "customers/Tjfdcform.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/xlsx_contents.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <array>

namespace {

// Members by points, balance and bills: two of them share the name 李四.
class MemberListsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // dmSMS is cleared in TearDown, so it never outlives the fixture's module.
        dmSMS = m_module.get();
        const QSqlDatabase database = m_module->connClient.database();
        struct Member {
            const char *name;
            int points;
            const char *balance;
            const char *kind;
        };
        // Points 0 and 1000 sit on the edges of the points range, and the count-card balances 1, 9
        // and 10 on the edges of 0 to 10.
        const Member members[] = {
            {"零分", 0, "0", "储值卡"},       {"一分", 1, "120", "储值卡"},
            {"九九九", 999, "999.99", "储值卡"}, {"一千", 1000, "1000", "储值卡"},
            {"李四", 50, "1", "计次卡"},       {"李四", 60, "9", "计次卡"},
            {"十次", 70, "10", "计次卡"},
        };
        for (const Member &member : members) {
            InsertRow(database, QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QString::fromUtf8(member.name)},
                       {QStringLiteral("sj"), QStringLiteral("1391234%1").arg(member.points, 4, 10,
                                                                              QLatin1Char('0'))},
                       {QStringLiteral("hyjf"), member.points},
                       {QStringLiteral("knje"),
                        MoneyValue(Money::parse(QString::fromUtf8(member.balance)))},
                       {QStringLiteral("klx"), QString::fromUtf8(member.kind)}});
        }
        // Bills match members by name in czy: two under 李四, one under 一分, and one under a name no
        // member has.
        for (const auto &[name, day] : {std::pair{"李四", 3}, std::pair{"李四", 5},
                                        std::pair{"一分", 4}, std::pair{"路人", 6}}) {
            InsertRow(database, QStringLiteral("xfxx"),
                      {{QStringLiteral("czy"), QString::fromUtf8(name)},
                       {QStringLiteral("xfrq"), QStringLiteral("2026-12-0%1 10:00:00").arg(day)}});
        }
    }

    void TearDown() override
    {
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A column of a grid's rows as shown, in order.
    static QStringList column(QTableView *grid, int index)
    {
        // Reads the displayed text of one column over every row of the grid's model.
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, index).data().toString();
        return texts;
    }
};

TEST_F(MemberListsTest, RangesAreExclusiveAndBillsMatchByName)
{
    Tjfdcform lists;
    // Points between 0 and 1000, both out.
    EXPECT_EQ(column(lists.dbname, 0),
              (QStringList{"一分", "九九九", "李四", "李四", "十次"}));
    // Five members lie strictly between 0 and 1000 points; the two members with 0 and 1000 points
    // and the walk-in customer are left out.
    EXPECT_EQ(lists.lblJiFenCount->text(), QStringLiteral("5"));

    // Count cards from 0 to 10 uses: 1 to 9.
    lists.bsSkinSpinEdit2->setValue(10);
    QueuedClick(lists.RadioButton2);
    EXPECT_EQ(lists.bsSkinStdLabel1->text(), QStringLiteral("次数"));
    QueuedClick(lists.bsSkinButton3);
    EXPECT_EQ(column(lists.bsSkinDBGrid1, 1), (QStringList{"1", "9"}));
    EXPECT_EQ(lists.bsSkinStdLabel3->text(), QStringLiteral("2"));
    QueuedClick(lists.RadioButton1);
    EXPECT_EQ(lists.bsSkinStdLabel1->text(), QStringLiteral("金额"));

    // Each of the two 李四 shows both bills of that name, newest first; then the members
    // without a bill under their name.
    EXPECT_EQ(column(lists.bsSkinDBGrid2, 0),
              (QStringList{"李四", "李四", "一分", "李四", "李四"}));
    // Both 李四 members join both 李四 bills, giving four rows: the two day-5 rows come first, then
    // 一分's day-4 bill, then the two day-3 rows.
    EXPECT_EQ(column(lists.bsSkinDBGrid2, 1).first(), QStringLiteral("2026-12-05 10:00:00"));
    QueuedClick(lists.RadioButton6);
    QueuedClick(lists.bsSkinButton7);
    // The walk-in customer and the four members without a bill under their name.
    EXPECT_EQ(column(lists.bsSkinDBGrid2, 0),
              (QStringList{"零散客户", "零分", "九九九", "一千", "十次"}));
    lists.resize(900, 500);
    lists.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_lists.png"));
}

TEST_F(MemberListsTest, ExportWritesTheFirstTwoColumns)
{
    Tjfdcform lists;
    lists.ShowOnlyPage(1, QStringLiteral("根据卡内金额查询导出"));
    lists.bsSkinSpinEdit1->setValue(100);
    lists.bsSkinSpinEdit2->setValue(200);
    // Between 100 and 200 only 一分's 120 remains.
    QueuedClick(lists.bsSkinButton3);
    const QString path = homePath(QStringLiteral("余额"));
    m_dialogs.queueFileName(path);
    QueuedClick(lists.bsSkinButton4);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功，请手动打开！"));
    // The file name given to the dialog has no extension; the written file carries .xlsx.
    const std::optional<XlsxContents> book = ReadXlsx(path + QStringLiteral(".xlsx"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), QStringList{QStringLiteral("会员卡内余额统计")});
    EXPECT_EQ(book->rows(), (QList<QStringList>{{"姓名", "卡内余额/次数"}, {"一分", "120"}}));
    EXPECT_TRUE(book->cellStyle(QStringLiteral("B1")).bold);

    // An empty list is refused, and a file that cannot be written is reported and left out.
    lists.bsSkinSpinEdit1->setValue(5000);
    lists.bsSkinSpinEdit2->setValue(6000);
    QueuedClick(lists.bsSkinButton3);
    QueuedClick(lists.bsSkinButton4);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("数据为空不能进行保存"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("警告"));
    // The directory does not exist, so the write fails and no file is left behind.
    const QString missing = homePath(QStringLiteral("missing/积分.xlsx"));
    m_dialogs.queueFileName(missing);
    QueuedClick(lists.bsSkinButton1);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("保存失败：")));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(MemberListsTest, HiddenNumbersHideTheMobileColumnsAndTheImports)
{
    MainWindowState.HideNumbers = true;
    Session.SessionStarted = true;
    Session.OperatorRights.fill(true);
    // With HideNumbers set and this one right removed, the mobile columns are hidden in all three
    // grids and the import buttons are disabled.
    Session.OperatorRights[int(Right::DeleteMemberAndShowMobile)] = false;
    QStringList imported;
    Services().AppendNumbersToSmsPage = [&imported](bool, const QStringList &numbers) {
        imported << numbers;
        return true;
    };
    Tjfdcform lists;
    lists.show();
    EXPECT_TRUE(lists.dbname->isColumnHidden(3));
    EXPECT_TRUE(lists.bsSkinDBGrid1->isColumnHidden(4));
    EXPECT_TRUE(lists.bsSkinDBGrid2->isColumnHidden(3));
    for (QPushButton *import : lists.importButtons)
        EXPECT_FALSE(import->isEnabled());
    // Still hidden after a new query.
    QueuedClick(lists.btnRefreshJifen);
    EXPECT_TRUE(lists.dbname->isColumnHidden(3));
    QueuedClick(lists.bsSkinButton6);
    lists.MenuItem25->trigger();
    // Selecting everything and importing hands no numbers over.
    EXPECT_TRUE(imported.isEmpty());
}

// More members than a query model reads at once, each with points, a balance and a bill.
TEST_F(MemberListsTest, SelectAllHandsOverEveryRowOfALongList)
{
    // 600 added members, each in the points range (1 + index % 900 is 1 to 600), with a balance of
    // 10 and one bill under their name.
    constexpr int Added = 600;
    const QSqlDatabase database = m_module->connClient.database();
    // One transaction keeps the 1200 inserts together.
    RunStatement(database, QStringLiteral("BEGIN"));
    QStringList added;
    for (int index = 0; index < Added; ++index) {
        const QString name = QStringLiteral("会员%1").arg(index);
        added << QStringLiteral("1380000%1").arg(index, 4, 10, QLatin1Char('0'));
        InsertRow(database, QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), name},
                   {QStringLiteral("sj"), added.last()},
                   {QStringLiteral("hyjf"), 1 + index % 900},
                   {QStringLiteral("knje"), MoneyValue(Money::parse(QStringLiteral("10")))},
                   {QStringLiteral("klx"), QStringLiteral("储值卡")}});
        InsertRow(database, QStringLiteral("xfxx"),
                  {{QStringLiteral("czy"), name},
                   {QStringLiteral("xfrq"), QStringLiteral("2026-11-01 10:00:00")}});
    }
    RunStatement(database, QStringLiteral("COMMIT"));
    QStringList imported;
    Services().AppendNumbersToSmsPage = [&imported](bool, const QStringList &numbers) {
        imported = numbers;
        return true;
    };

    struct Case {
        int page;
        const char *caption;
        bool byKey; // Ctrl+A in the grid instead of "全选"
    };
    const Case cases[] = {
        {0, "根据积分查询导出", false}, {1, "根据卡内金额查询导出", false},
        {2, "最近会员消费导出", false}, {0, "根据积分查询导出", true},
        {2, "最近会员消费导出", true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(testing::Message() << each.caption << (each.byKey ? " Ctrl+A" : " 全选"));
        imported.clear();
        Tjfdcform lists;
        lists.ShowOnlyPage(each.page, QString::fromUtf8(each.caption));
        lists.show();
        // The page number picks that page's grid and, below, its select-all button.
        QTableView *grid = std::array{lists.dbname, lists.bsSkinDBGrid1,
                                      lists.bsSkinDBGrid2}[each.page];
        if (each.byKey) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        } else {
            QueuedClick(std::array{lists.bsSkinButton6, lists.bsSkinButton105,
                                   lists.bsSkinButton10}[each.page]);
        }
        // The import is queued and then run by processEvents, after the selection made above.
        QMetaObject::invokeMethod(lists.MenuItem25, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        // The five listed members of the fixture and every added one.
        EXPECT_EQ(imported.size(), Added + 5);
        for (const QString &number : added) {
            if (!imported.contains(number)) {
                ADD_FAILURE() << "missing " << number.toStdString();
                break;
            }
        }
    }
}

} // namespace

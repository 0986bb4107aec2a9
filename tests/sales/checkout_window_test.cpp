/*
 * Drives the member checkout window TuFmuCustomXF over the fixture's open account with a member on
 * the desk. Each test inserts goods into spxx and opens a fresh window. It then feeds the window
 * scans, clicks, double clicks and keys through the event loop, and reads tempxf and the count,
 * total and amount-due widgets to check the result. Answers, inputs and modal handlers for the
 * dialogs the window raises are queued on m_dialogs before the action that raises them. The window
 * lives in m_checkout and is destroyed before the fixture tears down.
 */
#include "core/ini_file.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/TuFmspxfMod.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/checkout_totals.h"
#include "sales/goods_choosers.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <tuple>

namespace {

// One tempxf row as lines() reads it; the defaulted operator== compares the four fields in order,
// so a whole list is checked with one EXPECT_EQ.
struct SaleLine {
    QString spmc;
    QString dzl;
    Money sl;
    Money hjje;
    bool operator==(const SaleLine &) const = default;
};

// Posts a press and then a release with no modifiers, so the widget and its event filters see the
// same pair a keystroke gives, not a direct handler call.
void postKey(QWidget *widget, int key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    // postEvent only queues, so the loop runs here to have both events handled before returning.
    QCoreApplication::processEvents();
}

// Double clicks a grid's row, delivered through the event loop.
void doubleClickRow(QTableView *grid, int row)
{
    // The row's index is made current first, so a handler that reads the current row finds this
    // one.
    const QModelIndex index = grid->model()->index(row, 1);
    grid->setCurrentIndex(index);
    // The signal is emitted from a queued call and the loop run once, so the handler runs from the
    // event loop as after a real double click and has finished when this returns.
    QMetaObject::invokeMethod(
        grid, [grid, index] { emit grid->doubleClicked(index); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

} // namespace

// The checkout over an open account with a member on the desk, shown as the counter shows it.
class CheckoutWindowTest : public GoodsEditorFixture {
protected:
    // The fixture's setup runs first, then a member is put on the desk, before any window opens in
    // the test.
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        DeskMember().labels.khmc = QStringLiteral("张三");
        DeskMember().labels.hyid = QStringLiteral("12");
    }
    void TearDown() override
    {
        // The window is destroyed before the fixture's own teardown runs.
        m_checkout.reset();
        GoodsEditorFixture::TearDown();
    }

    // Adds goods under the fixture's group, with sbh set to NO- followed by the name, the price
    // parsed and stored through MoneyValue, and the stock given; for example goods("可乐", "10", 4)
    // stores sbh NO-可乐. Returns the new row's id.
    int goods(const QString &name, const QString &price, int stock)
    {
        return static_cast<int>(InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                                          {{QStringLiteral("pid"), m_groupId},
                                           {QStringLiteral("spmc"), name},
                                           {QStringLiteral("sbh"), QStringLiteral("NO-") + name},
                                           {QStringLiteral("dj"), MoneyValue(Money::parse(price))},
                                           {QStringLiteral("sl"), stock}}));
    }

    // make_unique replaces any earlier window, then FormCreate runs before the bill number is set
    // and the window shown; the reference stays valid until the next open or teardown.
    TuFmuCustomXF &open()
    {
        m_checkout = std::make_unique<TuFmuCustomXF>();
        m_checkout->FormCreate();
        // A fixed bill number lets the employees test expect it back in djbh.
        m_checkout->LabDhao->setText(QStringLiteral("XF20261212093000"));
        m_checkout->resize(1000, 640);
        m_checkout->show();
        return *m_checkout;
    }

    // The box is filled and the scan button clicked; the box is not cleared here, so a test can
    // see whether the window cleared it.
    void scan(const QString &text)
    {
        m_checkout->bsSkinEdit6->setText(text);
        click(m_checkout->btnScan);
    }

    // Rows come back in ID order, so lines added earlier come first, with both amounts read
    // through StoredMoney.
    std::vector<SaleLine> lines()
    {
        QSqlQuery query = run(QStringLiteral("SELECT spmc, dzl, sl, hjje FROM tempxf ORDER BY ID"));
        std::vector<SaleLine> found;
        while (query.next())
            found.push_back({query.value(0).toString(), query.value(1).toString(),
                             StoredMoney(query.value(2)), StoredMoney(query.value(3))});
        return found;
    }

    // The count, total and amount due as the window shows them.
    std::tuple<QString, QString, QString> totals() const
    {
        // Compared as shown text, prefixes and ￥ included, so a change of format fails these tests
        // too.
        return {m_checkout->Label5->text(), m_checkout->Label4->text(),
                m_checkout->bsSkinEdit1->text()};
    }

    void selectLine(int row)
    {
        // Makes the row current without a click; the gift and delete buttons act on the current
        // row.
        m_checkout->bsSkinDBGrid1->setCurrentIndex(m_checkout->bsSkinDBGrid1->model()->index(row, 1));
    }

    // Empty until open is called.
    std::unique_ptr<TuFmuCustomXF> m_checkout;
};

TEST_F(CheckoutWindowTest, OpensEmptyWithItsControlsAndTheSettingsOfTheAccount)
{
    // Leftover rows in both scratch tables, plus one employee with inorout 0 and one with 1, let
    // the test see that opening empties tempxf and yggztemp and loads only the employee with
    // inorout 0.
    run(QStringLiteral("INSERT INTO tempxf (spmc) VALUES ('旧行')"));
    run(QStringLiteral("INSERT INTO yggztemp (ygmc) VALUES ('旧员工')"));
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, Job, inorout) VALUES ('在职', '收银', 0)"));
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, Job, inorout) VALUES ('离职', '收银', 1)"));
    // A factor of 0.1 is expected as the text 当前消费10元获得1积分, one point per 10.
    Account.PointsFactor = 0.1;
    // With manual price edit off the amount-due box opens disabled.
    AccountSettings.ManualPriceEdit = false;
    IniFile ini(homePath(QStringLiteral("system.ini")));
    // kqsw 1 in system.ini is expected to open the window with both rounding boxes ticked.
    ASSERT_TRUE(ini.writeString(QStringLiteral("system"), QStringLiteral("kqsw"), QStringLiteral("1")));
    ASSERT_TRUE(ini.updateFile());

    TuFmuCustomXF &checkout = open();
    EXPECT_EQ(checkout.windowTitle(), QStringLiteral("增加会员消费信息"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);
    EXPECT_EQ(m_module->adotempyg.recordCount(), 1);
    EXPECT_EQ(m_module->adotempyg.text(QStringLiteral("Emp_Name")), QStringLiteral("在职"));
    EXPECT_EQ(checkout.bsSkinCheckRadioBox1->text(), QStringLiteral("当前消费10元获得1积分"));
    EXPECT_FALSE(checkout.bsSkinEdit1->isEnabled());
    EXPECT_TRUE(checkout.bsSkinCheckRadioBox3->isChecked());
    EXPECT_TRUE(checkout.bsSkinCheckRadioBox2->isChecked());
    EXPECT_TRUE(checkout.Action1->isEnabled());
    EXPECT_EQ(checkout.btnAction1->text(), QStringLiteral("确认收款"));
    // Controls are looked up by object name, so a rename fails here with that name in the message.
    for (const char *name :
         {"khmc", "labPhone", "hyjf", "hyje", "labgsmc", "kajb", "Label14", "Label1", "bsSkinLabel6",
          "LabDhao", "bsSkinDateEdit2", "bsSkinEdit6", "bsSkinLabel8", "bsSkinDBGrid1", "Label5",
          "Label4", "bsSkinEdit1", "bsSkinEdit2", "bsSkinCheckRadioBox1", "bsSkinCheckRadioBox6",
          "bsSkinCheckRadioBox2", "bsSkinCheckRadioBox3", "bsSkinDBGrid3", "bsSkinDBGrid2"})
        EXPECT_NE(checkout.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;

    // With the points system off the points text is hidden.
    m_checkout.reset();
    // The old window is destroyed and a new one opened, so the flag is in place before that window
    // is created.
    MainWindowState.NoPointsSystem = true;
    EXPECT_TRUE(open().bsSkinCheckRadioBox1->isHidden());
}

TEST_F(CheckoutWindowTest, ScansMergeGiftsStandApartAndDeletionsAreAsked)
{
    // A rate of 0.8 on a price of 10 gives 8 a scan, so three scans merge into one line: dzl 0.8,
    // 3 and 24.
    DeskMember().MemberDiscountRate = Money::parse(u"0.8");
    goods(QStringLiteral("可乐"), QStringLiteral("10"), 4);
    goods(QStringLiteral("面包"), QStringLiteral("2.5"), 0);
    TuFmuCustomXF &checkout = open();

    for (int count = 0; count < 3; ++count)
        scan(QStringLiteral("可乐"));
    EXPECT_EQ(lines(), (std::vector<SaleLine>{{QStringLiteral("可乐"), QStringLiteral("0.8"),
                                               Money::fromWhole(3), Money::fromWhole(24)}}));
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:3"), QStringLiteral("  共:￥24"),
                                        QStringLiteral("24")));
    // A scan that adds a line clears the box and shows the goods' stock.
    EXPECT_TRUE(checkout.bsSkinEdit6->text().isEmpty());
    EXPECT_EQ(checkout.bsSkinLabel8->text(), QStringLiteral("商品库存：4"));

    // Out of stock: the goods has none, or not enough for one more on its line.
    scan(QStringLiteral("面包"));
    // Stock 0 refuses the scan, and the text stays in the box.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品库存不足，请先进货！"));
    EXPECT_EQ(checkout.bsSkinEdit6->text(), QStringLiteral("面包"));
    // With stock 4 the fourth scan still merges; the fifth is refused with its own text and the
    // line stays at 4.
    scan(QStringLiteral("可乐"));
    scan(QStringLiteral("可乐"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品库存不足，不能增加，请先进货！"));
    EXPECT_EQ(lines().front().sl, Money::fromWhole(4));

    // A gift line is asked for, then refused a second time; a scan then starts a new line.
    selectLine(0);
    // The answer is queued before the click, since the question is asked during it.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(checkout.btnGift);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要赠送商品 【可乐】 吗?"));
    // The gift line gets the (赠) prefix and zero dzl and amount; the count keeps its 4 while the
    // total falls to 0.
    EXPECT_EQ(lines().front(), (SaleLine{QStringLiteral("(赠)可乐"), QStringLiteral("0"),
                                         Money::fromWhole(4), Money()}));
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:4"), QStringLiteral("  共:￥0"),
                                        QStringLiteral("0")));
    // A second gift on the same line is refused with a notice, without a question.
    click(checkout.btnGift);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("该商品已为赠送，若不赠送，请点击 删除商品！"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    // Stock is raised so the next scan is not refused; it starts a second line, priced 0.8 × 10 =
    // 8, instead of merging into the gift.
    run(QStringLiteral("UPDATE spxx SET sl = 9"));
    scan(QStringLiteral("可乐"));
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines().back(),
              (SaleLine{QStringLiteral("可乐"), QStringLiteral("0.8"), Money::fromWhole(1),
                        Money::parse(u"8")}));

    // "删除商品" asks first; No keeps the line.
    selectLine(1);
    // No keeps the line, even though the question is shown.
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(checkout.btnDeleteGoods);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要删除商品 可乐 吗?"));
    EXPECT_EQ(lines().size(), 2u);
    selectLine(1);
    // Yes removes the later line and leaves only the gift.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(checkout.btnDeleteGoods);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front().spmc, QStringLiteral("(赠)可乐"));
}

TEST_F(CheckoutWindowTest, ADoubleClickedLineIsChangedInTheLineEditor)
{
    goods(QStringLiteral("可乐"), QStringLiteral("10"), 5);
    TuFmuCustomXF &checkout = open();
    scan(QStringLiteral("可乐"));
    // Runs when the window opens its line editor modally: it checks the fields it was given, types
    // a new count and total, and returns the result left by the queued click on bsSkinButton1.
    m_dialogs.queueModal([](QDialog *form) {
        auto *changer = qobject_cast<TuFmspxfMod *>(form);
        EXPECT_NE(changer, nullptr);
        // A dialog of another type is rejected, so the failure shows in the EXPECT above without
        // using a null pointer.
        if (!changer)
            return int(QDialog::Rejected);
        EXPECT_EQ(changer->spmc->text(), QStringLiteral("可乐"));
        EXPECT_EQ(changer->sl->text(), QStringLiteral("1"));
        EXPECT_EQ(changer->hj->text(), QStringLiteral("10"));
        changer->show();
        changer->sl->setText(QStringLiteral("2"));
        changer->hj->setText(QStringLiteral("18.5"));
        QueuedClick(changer->bsSkinButton1);
        return changer->result();
    });
    doubleClickRow(checkout.bsSkinDBGrid1, 0);
    // The typed 18.5 is kept as the line's amount, not 2 × 10, and dzl becomes 1.
    EXPECT_EQ(lines(), (std::vector<SaleLine>{{QStringLiteral("可乐"), QStringLiteral("1"),
                                               Money::fromWhole(2), Money::parse(u"18.5")}}));
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:2"),
                                        QStringLiteral("  共:￥18.5"), QStringLiteral("18.5")));
}

TEST_F(CheckoutWindowTest, AScanOfManyOrNoGoodsOpensTheGoodsListBelowTheWindow)
{
    goods(QStringLiteral("绿茶"), QStringLiteral("3"), 5);
    goods(QStringLiteral("红茶"), QStringLiteral("4"), 5);
    TuFmuCustomXF &checkout = open();
    // The window is moved, so the list's place can be checked against it: 140 right and 230 down
    // from its position.
    checkout.move(100, 50);
    m_dialogs.queueModal([&checkout](QDialog *form) {
        auto *list = qobject_cast<TuFmSPshow *>(form);
        EXPECT_NE(list, nullptr);
        EXPECT_EQ(form->pos(), checkout.pos() + QPoint(140, 230));
        // Row 1 of the list is chosen and accepted, and that goods becomes a new line of 1 at its
        // price of 4.
        list->bsSkinDBGrid1->setCurrentIndex(list->bsSkinDBGrid1->model()->index(1, 1));
        return int(QDialog::Accepted);
    });
    scan(QStringLiteral("茶"));
    EXPECT_EQ(lines(), (std::vector<SaleLine>{{QStringLiteral("红茶"), QStringLiteral("1"),
                                               Money::fromWhole(1), Money::fromWhole(4)}}));

    // Quotes and wildcards are only text; no goods and a closed list add nothing.
    m_dialogs.queueModal([](QDialog *) { return int(QDialog::Rejected); });
    // This text with a quote, OR and % finds no goods: the label shows 0 kinds, the box is
    // cleared, and the rejected list adds no line.
    scan(QStringLiteral("%' OR '1'='1"));
    EXPECT_EQ(checkout.bsSkinLabel8->text(), QStringLiteral("商品共：0种"));
    EXPECT_TRUE(checkout.bsSkinEdit6->text().isEmpty());
    EXPECT_EQ(lines().size(), 1u);

    // Spaces alone count as an empty search and only bring a prompt.
    scan(QStringLiteral("  "));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入要查找的内容。"));
}

TEST_F(CheckoutWindowTest, RoundingShowsWholeTotalsAndKeepsTheLastOnAnEmptyList)
{
    goods(QStringLiteral("蛋糕"), QStringLiteral("12.5"), 5);
    TuFmuCustomXF &checkout = open();
    scan(QStringLiteral("蛋糕"));
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:1"),
                                        QStringLiteral("  共:￥12.5"), QStringLiteral("12.5")));

    // "默认开启 【四舍五入】" stores the default and ticks rounding without recomputing.
    click(checkout.bsSkinCheckRadioBox3);
    EXPECT_TRUE(checkout.bsSkinCheckRadioBox2->isChecked());
    // The amount due stays 12.5 until the list next changes.
    EXPECT_EQ(checkout.bsSkinEdit1->text(), QStringLiteral("12.5"));
    // A fresh IniFile reads the file from disk, so the stored value is checked.
    EXPECT_EQ(IniFile(homePath(QStringLiteral("system.ini")))
                  .readString(QStringLiteral("system"), QStringLiteral("kqsw"), QString()),
              QStringLiteral("1"));

    // The next change of the list shows the total rounded: 12.5 gives 13, 12.49 gives 12.
    run(QStringLiteral("UPDATE tempxf SET hjje = ?"), {MoneyValue(Money::parse(u"12.5"))});
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(checkout.btnGift);
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:1"), QStringLiteral("  共:￥13"),
                                        QStringLiteral("13")));
    // 12.49 rounds down to 12.
    run(QStringLiteral("UPDATE tempxf SET hjje = ?"), {MoneyValue(Money::parse(u"12.49"))});
    m_dialogs.queueAnswer(vcl::Answer::No);
    click(checkout.btnGift);
    EXPECT_EQ(checkout.bsSkinEdit1->text(), QStringLiteral("12"));

    // Deleting the last line keeps the values while rounding, and shows 0 without it.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(checkout.btnDeleteGoods);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:1"), QStringLiteral("  共:￥12"),
                                        QStringLiteral("12")));
    // Unticking rounding shows the totals again over the empty list: 0 goods and 0.
    click(checkout.bsSkinCheckRadioBox2);
    EXPECT_EQ(totals(), std::make_tuple(QStringLiteral("  商品数量:0"), QStringLiteral("  共:￥0"),
                                        QStringLiteral("0")));

    // Unticking the default stores it off.
    click(checkout.bsSkinCheckRadioBox3);
    EXPECT_EQ(IniFile(homePath(QStringLiteral("system.ini")))
                  .readString(QStringLiteral("system"), QStringLiteral("kqsw"), QString()),
              QStringLiteral("0"));
}

TEST(CheckoutRounding, RoundsHalfUpToAWholeAmount)
{
    // Each pair is an amount and the expected text after RoundHalfUp: .5 and above go up, so 2.5
    // gives 3, while 2.4999 gives 2 and 99.9999 gives 100.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"2.5", u"3"}, {u"2.49", u"2"}, {u"2.4999", u"2"}, {u"0", u"0"}, {u"7", u"7"},
        {u"12.5", u"13"}, {u"99.9999", u"100"},
    };
    // The failing amount is streamed into the message, so the case is named.
    for (const auto &[amount, rounded] : cases)
        EXPECT_EQ(RoundHalfUp(Money::parse(amount)).toText(), QString::fromUtf16(rounded))
            << QString::fromUtf16(amount).toStdString();
}

TEST_F(CheckoutWindowTest, TypedAmountDueGoesToTheTotalWhenManualPricesAreOn)
{
    // Manual prices on enables the amount-due box.
    AccountSettings.ManualPriceEdit = true;
    TuFmuCustomXF &checkout = open();
    ASSERT_TRUE(checkout.bsSkinEdit1->isEnabled());
    checkout.bsSkinEdit1->clear();
    checkout.bsSkinEdit1->setFocus();
    // Keys go through the box's input handling: the letter a is dropped, 8.5 stays, and the total
    // label follows the typed amount.
    QTest::keyClicks(checkout.bsSkinEdit1, QStringLiteral("8a.5"));
    EXPECT_EQ(checkout.bsSkinEdit1->text(), QStringLiteral("8.5"));
    EXPECT_EQ(checkout.Label4->text(), QStringLiteral("  共:￥8.5"));
}

TEST_F(CheckoutWindowTest, EmployeesAreCreditedOnceChangedAndRemoved)
{
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, Job, xstcl, inorout) "
                       "VALUES ('王五', '导购', '0.05', 0)"));
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, Job, xstcl, inorout) "
                       "VALUES ('赵六', '导购', '0.03', 0)"));
    TuFmuCustomXF &checkout = open();
    // A second double click on the same employee adds nothing; the other employee makes two rows.
    doubleClickRow(checkout.bsSkinDBGrid3, 0);
    doubleClickRow(checkout.bsSkinDBGrid3, 0);
    doubleClickRow(checkout.bsSkinDBGrid3, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 2);
    // The employee's xstcl 0.05 is copied into gzl, and the window's bill number into djbh.
    EXPECT_EQ(text(QStringLiteral("SELECT gzl || '|' || djbh || '|' || createtime FROM yggztemp "
                                  "WHERE ygmc = '王五'")),
              QStringLiteral("0.05|XF20261212093000|2026-12-12 09:30:00"));
    EXPECT_EQ(m_module->adoygtepm.recordCount(), 2);

    // A rate that is no number changes nothing; a number is stored as typed.
    checkout.bsSkinDBGrid2->setCurrentIndex(checkout.bsSkinDBGrid2->model()->index(0, 1));
    // abc leaves gzl unchanged and 0.1 is stored; both inputs bring the same prompt.
    m_dialogs.queueInput(QStringLiteral("abc"));
    click(checkout.btnChangeRate);
    m_dialogs.queueInput(QStringLiteral("0.1"));
    click(checkout.btnChangeRate);
    EXPECT_EQ(m_dialogs.inputPrompts(),
              QStringList({QStringLiteral("修改提成/输入新提成率(小数)："),
                           QStringLiteral("修改提成/输入新提成率(小数)：")}));
    EXPECT_EQ(text(QStringLiteral("SELECT gzl FROM yggztemp WHERE ygmc = '王五'")),
              QStringLiteral("0.1"));

    // Deleting row 1 removes 赵六, and a double click on row 0 of the credited list removes 王五 too,
    // leaving yggztemp empty.
    checkout.bsSkinDBGrid2->setCurrentIndex(checkout.bsSkinDBGrid2->model()->index(1, 1));
    click(checkout.btnDeleteEmployee);
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(ygmc) FROM yggztemp")), QStringLiteral("王五"));
    doubleClickRow(checkout.bsSkinDBGrid2, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);
}

TEST_F(CheckoutWindowTest, KeysOpenThePickerAddAMemberAndEscapeEmptiesTheSale)
{
    goods(QStringLiteral("可乐"), QStringLiteral("3"), 5);
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, inorout) VALUES ('王五', 0)"));
    int membersAdded = 0;
    // AddCustom is set to a counter, so the F5 key and the button are each counted.
    Services().AddCustom = [&membersAdded] { ++membersAdded; };
    TuFmuCustomXF &checkout = open();
    // Rounding is ticked, so the 3.5 set below shows as 4.
    checkout.bsSkinCheckRadioBox2->setChecked(true);
    scan(QStringLiteral("可乐"));
    doubleClickRow(checkout.bsSkinDBGrid3, 0);

    // F2 in any control opens the goods picker; lines it adds show in the totals.
    m_dialogs.queueModal([this](QDialog *form) {
        // The picker runs modally; the handler sets every tempxf amount to 3.5 before accepting.
        EXPECT_NE(qobject_cast<TuFmuAddspXF *>(form), nullptr);
        run(QStringLiteral("UPDATE tempxf SET hjje = ?"), {MoneyValue(Money::parse(u"3.5"))});
        return int(QDialog::Accepted);
    });
    checkout.bsSkinEdit2->setFocus();
    // F2 goes to a box other than the scan box, to show it works from any control.
    postKey(checkout.bsSkinEdit2, Qt::Key_F2);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(checkout.bsSkinEdit1->text(), QStringLiteral("4"));

    // F5 on the grid and the button each call AddCustom once, giving 2.
    postKey(checkout.bsSkinDBGrid1, Qt::Key_F5);
    click(checkout.btnAddCustom);
    EXPECT_EQ(membersAdded, 2);

    // Escape closes the window as Rejected and empties both scratch tables, dropping the scanned
    // line and the employee credit.
    postKey(checkout.bsSkinEdit6, Qt::Key_Escape);
    EXPECT_FALSE(checkout.isVisible());
    EXPECT_EQ(checkout.result(), int(QDialog::Rejected));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);
}

TEST_F(CheckoutWindowTest, CancelEmptiesBothScratchTables)
{
    goods(QStringLiteral("可乐"), QStringLiteral("3"), 5);
    run(QStringLiteral("INSERT INTO E_Emp_Data (Emp_Name, inorout) VALUES ('王五', 0)"));
    TuFmuCustomXF &checkout = open();
    scan(QStringLiteral("可乐"));
    doubleClickRow(checkout.bsSkinDBGrid3, 0);
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 1);
    // Cancel closes the window and empties tempxf and yggztemp, as Escape does.
    click(checkout.btnCancel);
    EXPECT_FALSE(checkout.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tempxf")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yggztemp")), 0);
}

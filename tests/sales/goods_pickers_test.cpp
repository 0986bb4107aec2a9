/*
 * Tests the goods picker, its line editor and line changer, two goods choosers and the gift-line
 * check. The tests drive real controls and read the sale list (tempxf) or purchase list (temppljh)
 * back with SQL. The fixture adds a second data module, published through the DataModule1 global,
 * and a desk member with a 0.8 discount rate. It inserts goods and list lines directly into the
 * tables. chooseRow queues the answer for the editor a double click opens, before posting the
 * click. Covered are merging scans, stock refusals in sales but not purchases, discount capping,
 * quantity checks, searching, group listing and deleting a line.
 */
#include "core/account_state.h"
#include "core/main_window_state.h"
#include "data/TDataModule1.h"
#include "data/desk_member.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/TuFmSPxxmodadd.h"
#include "sales/TuFmspxfMod.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/goods_choosers.h"
#include "sales/goods_lines.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace {

// One list line as read back: name, discount text, quantity and amount.
struct ListLine {
    QString spmc;
    QString dzl;
    Money sl;
    Money hjje;
};

void saveImage(QWidget &widget, const char *name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/")
                                   + QString::fromLatin1(name)));
}

} // namespace

// The picker over an open account: goods are added through its real controls.
class GoodsPickerTest : public GoodsEditorFixture {
protected:
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        // The global points at this module for the forms under test. TearDown undoes this in
        // reverse: the picker is destroyed first, then the global cleared, then the module freed.
        m_module1 = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_module1.get();
        DeskMember().labels.hyid = QStringLiteral("12");
        // With this rate, goods priced 10 give a line amount of 8 per unit.
        DeskMember().MemberDiscountRate = Money::parse(u"0.8");
    }
    void TearDown() override
    {
        m_picker.reset();
        DataModule1 = nullptr;
        m_module1.reset();
        GoodsEditorFixture::TearDown();
    }

    // A goods with that price (text), stock and own discount.
    int goods(const QString &name, const QString &price, int stock,
              const QString &ownDiscount = QString())
    {
        // The number is NO- plus the name, and the cost price is always 2; a purchase line shows
        // it as its price. The price text is parsed into Money.
        return static_cast<int>(InsertRow(
            m_module->connClient.database(), QStringLiteral("spxx"),
            {{QStringLiteral("pid"), m_groupId},
             {QStringLiteral("lidtext"), QStringLiteral("饮料")},
             {QStringLiteral("spmc"), name},
             {QStringLiteral("sbh"), QStringLiteral("NO-") + name},
             {QStringLiteral("dj"), MoneyValue(Money::parse(price))},
             {QStringLiteral("jhdj"), MoneyValue(Money::parse(u"2"))},
             {QStringLiteral("sl"), stock},
             {QStringLiteral("spzk"), ownDiscount}}));
    }

    void addLine(const QString &table, int goodsId, const QString &name, int quantity)
    {
        // Each added line has discount 1 and amount 0, with a whole quantity.
        InsertRow(m_module->connClient.database(), table,
                  {{QStringLiteral("spid"), QString::number(goodsId)},
                   {QStringLiteral("spmc"), name},
                   {QStringLiteral("dzl"), QStringLiteral("1")},
                   {QStringLiteral("sl"), MoneyValue(Money::fromWhole(quantity))},
                   {QStringLiteral("hjje"), MoneyValue(Money())}});
    }

    std::vector<ListLine> lines(const QString &table = QStringLiteral("tempxf"))
    {
        QSqlQuery query = run(QStringLiteral("SELECT spmc, dzl, sl, hjje FROM %1 ORDER BY ID")
                                  .arg(table));
        std::vector<ListLine> found;
        while (query.next())
            found.push_back({query.value(0).toString(), query.value(1).toString(),
                             StoredMoney(query.value(2)), StoredMoney(query.value(3))});
        return found;
    }

    // A new picker replaces the previous one. PurchaseMode is set before show.
    TuFmuAddspXF &openPicker(bool purchaseMode = false)
    {
        m_picker = std::make_unique<TuFmuAddspXF>();
        m_picker->PurchaseMode = purchaseMode;
        m_picker->show();
        return *m_picker;
    }

    // Types the text into the search box and clicks "查询(回车)".
    void search(const QString &text)
    {
        m_picker->edtSearch->setText(text);
        click(m_picker->btnSearch);
    }

    // Double clicks the goods row through the grid's signal after selecting it; the editor
    // that opens runs `step` (none: no editor is expected).
    void chooseRow(int row, std::function<void(TuFmSPxxmodadd &)> step = {})
    {
        // The answer is queued only when an editor is expected, so that an editor opened otherwise
        // shows up in modalCount.
        if (step)
            m_dialogs.queueModal([step](QDialog *form) {
                auto &editor = *static_cast<TuFmSPxxmodadd *>(form);
                editor.show();
                step(editor);
                return editor.result();
            });
        const QModelIndex index = m_picker->bsSkinDBGrid1->model()->index(row, 1);
        m_picker->bsSkinDBGrid1->setCurrentIndex(index);
        // The signal is posted as a queued call and delivered by processEvents, so the picker's
        // handler runs from the event loop as it would for a real double click.
        QMetaObject::invokeMethod(
            m_picker->bsSkinDBGrid1,
            [this, index] { emit m_picker->bsSkinDBGrid1->doubleClicked(index); },
            Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TDataModule1> m_module1;
    std::unique_ptr<TuFmuAddspXF> m_picker;
};

TEST_F(GoodsPickerTest, ScansMergeIntoOneLineUntilTheStockIsUsed)
{
    goods(QStringLiteral("可乐"), QStringLiteral("10"), 3);
    openPicker();
    // Stock 3, three scans: one line with quantity 3 and amount 3 × 10 × 0.8 = 24.
    for (int scan = 0; scan < 3; ++scan)
        search(QStringLiteral("可乐"));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].sl, Money::fromWhole(3));
    EXPECT_EQ(lines()[0].hjje, Money::fromWhole(24));
    EXPECT_EQ(lines()[0].dzl, QStringLiteral("0.8"));
    EXPECT_EQ(m_picker->lblCount->text(), QStringLiteral("共有 1 条。;"));
    EXPECT_FALSE(m_dialogs.wasShown(OutOfStockRefusal));

    // A fourth scan exceeds the stock. It is refused and the line stays as it was.
    search(QStringLiteral("可乐"));
    EXPECT_EQ(m_dialogs.lastText(), OutOfStockRefusal);
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("系统提示"));
    EXPECT_EQ(lines()[0].sl, Money::fromWhole(3));
    EXPECT_EQ(lines()[0].hjje, Money::fromWhole(24));
    saveImage(*m_picker, "goods_picker.png");
}

// In each case the new scan adds its own line instead of merging: quantity 1, amount 1 × 5 × 0.8 =
// 4. The existing lines keep quantity 1.
TEST_F(GoodsPickerTest, AGiftLineOrTwoLinesGetAFurtherLine)
{
    const struct {
        const char *name;
        QStringList existing;
        size_t linesAfter;
    } cases[] = {
        {"lone gift line", {QStringLiteral("(赠)雪碧")}, 2},
        {"two ordinary lines", {QStringLiteral("雪碧"), QStringLiteral("雪碧")}, 3},
        {"gift and ordinary", {QStringLiteral("(赠)雪碧"), QStringLiteral("雪碧")}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, so every case starts from its own lines.
        run(QStringLiteral("DELETE FROM tempxf"));
        run(QStringLiteral("DELETE FROM spxx"));
        const int id = goods(QStringLiteral("雪碧"), QStringLiteral("5"), 9);
        for (const QString &name : c.existing)
            addLine(QStringLiteral("tempxf"), id, name, 1);
        openPicker();
        search(QStringLiteral("雪碧"));
        const std::vector<ListLine> after = lines();
        ASSERT_EQ(after.size(), c.linesAfter);
        for (size_t i = 0; i < size_t(c.existing.size()); ++i)
            EXPECT_EQ(after[i].sl, Money::fromWhole(1));
        EXPECT_EQ(after.back().sl, Money::fromWhole(1));
        EXPECT_EQ(after.back().hjje, Money::fromWhole(4));
    }
}

TEST_F(GoodsPickerTest, NoStockIsRefusedByEveryRoadOfASaleButNotInAPurchase)
{
    // Stock 0: a direct scan is refused and adds no line.
    goods(QStringLiteral("果汁"), QStringLiteral("6"), 0);
    openPicker();
    search(QStringLiteral("果汁"));
    EXPECT_EQ(m_dialogs.lastText(), OutOfStockRefusal);
    EXPECT_TRUE(lines().empty());

    // A search that lists the goods, then the row chosen.
    goods(QStringLiteral("果汁2"), QStringLiteral("6"), 4);
    // Both 果汁 goods match, so they are listed; row 0 is the one without stock.
    search(QStringLiteral("果汁"));
    EXPECT_EQ(m_picker->lblCount->text(), QStringLiteral("共有 2 条。;"));
    chooseRow(0);
    // Choosing it is refused with this other message, before any editor opens.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品库存不足，请先进货。"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    EXPECT_TRUE(lines().empty());

    // The editor itself checks the stock as well.
    const QSqlRecord noStock = m_module->spADOQuery.record(0);
    TuFmSPxxmodadd editor;
    editor.setGoods(noStock);
    editor.edtPrice->setText(QStringLiteral("6"));
    editor.show();
    click(editor.bsSkinButton1);
    EXPECT_EQ(m_dialogs.lastText(), OutOfStockRefusal);
    EXPECT_TRUE(lines().empty());

    // In a purchase the same goods open the editor with the cost price 2 and discount 1. Quantity
    // 5 gives 10 = 5 × 2, stored in temppljh.
    openPicker(true);
    search(QStringLiteral("果汁"));
    chooseRow(0, [this](TuFmSPxxmodadd &editor) {
        EXPECT_EQ(editor.edtPrice->text(), QStringLiteral("2"));
        EXPECT_EQ(editor.edtDiscount->text(), QStringLiteral("1"));
        editor.edtQuantity->setText(QStringLiteral("5"));
        click(editor.bsSkinButton1);
    });
    ASSERT_EQ(lines(QStringLiteral("temppljh")).size(), 1u);
    EXPECT_EQ(lines(QStringLiteral("temppljh"))[0].sl, Money::fromWhole(5));
    EXPECT_EQ(lines(QStringLiteral("temppljh"))[0].hjje, Money::fromWhole(10));
    EXPECT_TRUE(lines().empty());
}

TEST_F(GoodsPickerTest, TheLineEditorCapsTheDiscountAndFollowsItsBoxes)
{
    AccountSettings.ManualPriceEdit = true;
    goods(QStringLiteral("奶茶"), QStringLiteral("10"), 5);
    // Two goods share the search text, so the search lists them and the row opens the editor.
    goods(QStringLiteral("奶茶大杯"), QStringLiteral("10"), 5);
    openPicker();
    search(QStringLiteral("奶茶"));
    chooseRow(0, [this](TuFmSPxxmodadd &editor) {
        EXPECT_EQ(editor.edtDiscount->text(), QStringLiteral("0.8"));
        EXPECT_EQ(editor.edtAmount->text(), QStringLiteral("8"));
        // A discount above 1 is cut to 1. Quantity 2 then gives 2 × 10 × 1 = 20.
        editor.edtDiscount->setText(QStringLiteral("1.5"));
        EXPECT_EQ(editor.edtDiscount->text(), QStringLiteral("1"));
        editor.edtQuantity->setText(QStringLiteral("2"));
        EXPECT_EQ(editor.edtAmount->text(), QStringLiteral("20"));
        // A lone dot leaves the amount unchanged.
        editor.edtDiscount->setText(QStringLiteral("."));
        EXPECT_EQ(editor.edtAmount->text(), QStringLiteral("20"));
        editor.edtDiscount->setText(QStringLiteral("0.5"));
        editor.memRemark->setPlainText(QStringLiteral("少冰"));
        saveImage(editor, "line_editor.png");
        click(editor.bsSkinButton1);
    });
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].dzl, QStringLiteral("0.5"));
    EXPECT_EQ(lines()[0].sl, Money::fromWhole(2));
    // Discount 0.5 on quantity 2 at price 10 gives 2 × 10 × 0.5 = 10.
    EXPECT_EQ(lines()[0].hjje, Money::fromWhole(10));
}

TEST_F(GoodsPickerTest, TheGoodsOwnDiscountOnlyWhenItIsOneOfItsOwn)
{
    MainWindowState.SystemOptions.UseGoodsDiscount = true;
    const struct {
        const char *own;
        const char *expected;
    } cases[] = {{"1", "0.8"}, {"", "0.8"}, {" 0.9 ", "0.9"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.own);
        run(QStringLiteral("DELETE FROM tempxf"));
        run(QStringLiteral("DELETE FROM spxx"));
        goods(QStringLiteral("咖啡"), QStringLiteral("10"), 5, QString::fromUtf8(c.own));
        openPicker();
        search(QStringLiteral("咖啡"));
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].dzl, QString::fromUtf8(c.expected));
        // The amount takes the member's rate in every case.
        EXPECT_EQ(lines()[0].hjje, Money::fromWhole(8));
    }
}

TEST_F(GoodsPickerTest, TheLineChangerRefusesQuantitiesThatAreNotWholeAndAboveZero)
{
    const int id = goods(QStringLiteral("面包"), QStringLiteral("4"), 9);
    addLine(QStringLiteral("tempxf"), id, QStringLiteral("面包"), 2);
    openPicker();
    // Each refused quantity shows the refusal and leaves the line at 2.
    for (const char *quantity : {"1.5", "0", "-2", "abc"}) {
        SCOPED_TRACE(quantity);
        m_dialogs.queueModal([this, quantity](QDialog *form) {
            auto &changer = *static_cast<TuFmspxfMod *>(form);
            changer.show();
            EXPECT_EQ(changer.sl->text(), QStringLiteral("2"));
            changer.sl->setText(QString::fromLatin1(quantity));
            click(changer.bsSkinButton1);
            EXPECT_EQ(m_dialogs.lastText(), WholeQuantityRefusal);
            return changer.result();
        });
        m_picker->bsSkinDBGrid2->setCurrentIndex(m_picker->bsSkinDBGrid2->model()->index(0, 1));
        // N1 opens the changer on the current row of the list grid.
        m_picker->N1->trigger();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].sl, Money::fromWhole(2));
    }

    // A whole quantity within the stock is written back with the other boxes.
    m_dialogs.queueModal([this](QDialog *form) {
        auto &changer = *static_cast<TuFmspxfMod *>(form);
        changer.show();
        changer.sl->setText(QStringLiteral("3"));
        changer.dj->setText(QStringLiteral("4"));
        changer.zk->setText(QStringLiteral("1"));
        changer.hj->setText(QStringLiteral("12"));
        saveImage(changer, "line_changer.png");
        click(changer.bsSkinButton1);
        return changer.result();
    });
    // The grid's current row from the loop above is still row 0.
    m_picker->N1->trigger();
    EXPECT_EQ(lines()[0].sl, Money::fromWhole(3));
    EXPECT_EQ(lines()[0].hjje, Money::fromWhole(12));
}

TEST(GiftMarker, CountsOnlyWithinTheFirstSixBytes)
{
    // The marker counts at the start, after one or two ASCII characters, or after one Chinese
    // character. After three ASCII characters or at the end it does not.
    const struct {
        const char *name;
        bool gift;
    } cases[] = {
        {"(赠)可乐", true},   {"a(赠)可乐", true}, {"ab(赠)可乐", true},
        {"可(赠)乐", true},   {"abc(赠)可乐", false}, {"可乐(赠)", false},
        {"可乐", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsGiftLine(QString::fromUtf8(c.name)), c.gift) << c.name;
}

TEST_F(GoodsPickerTest, TheChoosersSearchCountAndGiveTheCurrentRow)
{
    goods(QStringLiteral("可乐"), QStringLiteral("3"), 2);
    goods(QStringLiteral("可乐 100%"), QStringLiteral("3"), 2);
    goods(QStringLiteral("雪碧"), QStringLiteral("3"), 2);
    Tfchoosesp chooser;
    chooser.show();
    // Blank text is refused before any search.
    chooser.edtSearch->setText(QStringLiteral("  "));
    click(chooser.btnSearch);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入要查找的内容。"));
    // "%" matches itself.
    chooser.edtSearch->setText(QStringLiteral("100%"));
    click(chooser.btnSearch);
    EXPECT_EQ(chooser.Label1->text(), QStringLiteral("共有 1 条。;"));
    chooser.edtSearch->setText(QStringLiteral("可乐"));
    click(chooser.btnSearch);
    EXPECT_EQ(chooser.Label1->text(), QStringLiteral("共有 2 条。;"));
    // Row 1 of the two matches is "可乐 100%", which chosenGoods returns.
    chooser.bsSkinDBGrid1->setCurrentIndex(chooser.bsSkinDBGrid1->model()->index(1, 1));
    ASSERT_TRUE(chooser.chosenGoods());
    EXPECT_EQ(chooser.chosenGoods()->value(QStringLiteral("spmc")).toString(),
              QStringLiteral("可乐 100%"));
    click(chooser.btnOk);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    saveImage(chooser, "goods_chooser.png");

    TuFmSPshow shown;
    shown.show();
    EXPECT_EQ(shown.Label1->text(), QStringLiteral("共 2 种商品"));
    click(shown.btnCancel);
    EXPECT_EQ(shown.result(), QDialog::Rejected);
}

TEST_F(GoodsPickerTest, GroupClickListsItsGoodsAndThePopupDeletesAfterAsking)
{
    const int id = goods(QStringLiteral("绿茶"), QStringLiteral("3"), 2);
    addLine(QStringLiteral("tempxf"), id, QStringLiteral("绿茶"), 1);
    openPicker();
    const QList<QTreeWidgetItem *> nodes =
        m_picker->tvGoodsType->findItems(QStringLiteral("饮料"), Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    m_picker->tvGoodsType->setCurrentItem(nodes.first());
    // The click is delivered from the event loop through a queued call, as in chooseRow. The
    // group's goods, one here, fill spADOQuery.
    QMetaObject::invokeMethod(
        m_picker->tvGoodsType,
        [this, node = nodes.first()] { emit m_picker->tvGoodsType->itemClicked(node, 0); },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_module->spADOQuery.recordCount(), 1);

    m_picker->bsSkinDBGrid2->setCurrentIndex(m_picker->bsSkinDBGrid2->model()->index(0, 1));
    // Answering No keeps the line; the next trigger answers Yes and the line is deleted.
    m_dialogs.queueAnswer(vcl::Answer::No);
    m_picker->N2->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要删除商品 绿茶 吗?"));
    EXPECT_EQ(lines().size(), 1u);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_picker->N2->trigger();
    EXPECT_TRUE(lines().empty());
}

TEST_F(GoodsPickerTest, TheLineEditorsBoxesDropKeysThatAreNoNumber)
{
    AccountSettings.ManualPriceEdit = true;
    TuFmSPxxmodadd editor;
    editor.show();
    // Key presses are posted and processed one at a time, so each passes through the box's key
    // filtering.
    const auto type = [](QWidget *box, const QString &text) {
        for (const QChar c : text) {
            QCoreApplication::postEvent(
                box, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
            QCoreApplication::processEvents();
        }
    };
    editor.edtQuantity->clear();
    // The quantity box drops letters and the dot, so "1a.2" becomes 12.
    type(editor.edtQuantity, QStringLiteral("1a.2"));
    EXPECT_EQ(editor.edtQuantity->text(), QStringLiteral("12"));
    editor.edtPrice->clear();
    // The price box keeps the dot but drops other non-digits, giving 3.5. Amount 12 × 3.5 = 42.
    type(editor.edtPrice, QStringLiteral("x3.5-"));
    EXPECT_EQ(editor.edtPrice->text(), QStringLiteral("3.5"));
    EXPECT_EQ(editor.edtAmount->text(), QStringLiteral("42"));
}

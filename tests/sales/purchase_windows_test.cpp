/*
 * Drives the supplier-return window TspjthForm and the batch purchase window Tsppljh through their
 * controls, over an account with goods and a fixed clock. Goods go straight into spxx. Purchase
 * lines are either written into the working list temppljh or added by scans. written() sums up
 * every table a booking touches, so comparing it before and after a refused or failed save proves
 * nothing was written. m_dialogs answers dialogs from queues and records their texts, and it is
 * cleared before each save.
 */
#include "data/TDataModule1.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "sales/goods_choosers.h"
#include "sales/goods_lines.h"
#include "sales/purchases/Tsppljh.h"
#include "sales/purchases/TspjthForm.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>
#include <optional>

namespace {

// Saves a picture of the widget into the test output directory under the given file name.
void saveImage(QWidget &widget, const char *name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/")
                                   + QString::fromLatin1(name)));
}

// Press and release are posted, then delivered, so shortcuts run through the window's own key
// handling.
void queuedKey(QWidget *widget, int key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

} // namespace

// Both purchase windows over an open account, driven through their controls.
class PurchaseWindowsTest : public GoodsEditorFixture {
protected:
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        m_module1 = std::make_unique<TDataModule1>(nullptr, m_module.get());
        // The windows reach the data module through the global DataModule1.
        DataModule1 = m_module1.get();
        Session.LoginOperatorName = QStringLiteral("店长");
        // Document numbers come from this time: the purchase number label is set to JH and these
        // digits, and a return is numbered THGYS with the same digits.
        m_clock.set(QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)));
    }
    void TearDown() override
    {
        // The windows are destroyed first, then the global is cleared before its module goes.
        m_return.reset();
        m_purchase.reset();
        DataModule1 = nullptr;
        m_module1.reset();
        GoodsEditorFixture::TearDown();
    }

    // A goods with bar code, purchase price (none: NULL) and stock.
    qint64 goods(const QString &name, const QString &barcode, std::optional<QString> price,
                 int stock)
    {
        // A missing price is stored as NULL; the serial number is the bar code with NO- in front.
        return InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                         {{QStringLiteral("pid"), m_groupId},
                          {QStringLiteral("spmc"), name},
                          {QStringLiteral("sbh"), QStringLiteral("NO-") + barcode},
                          {QStringLiteral("txm"), barcode},
                          {QStringLiteral("jhdj"),
                           price ? MoneyValue(Money::parse(*price)) : QVariant()},
                          {QStringLiteral("sl"), stock}});
    }

    qint64 stock(qint64 goodsId)
    {
        return scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {goodsId});
    }

    // Everything a purchase document or a return may write.
    QString written()
    {
        // Header, line, movement and log counts plus the total stock as one string, for example
        // "0/0/0/0/3" for one goods with stock 3.
        return QStringLiteral("%1/%2/%3/%4/%5")
            .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")))
            .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM spjhxx")))
            .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")))
            .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")))
            .arg(scalar(QStringLiteral("SELECT COALESCE(SUM(sl), 0) FROM spxx")));
    }

    TspjthForm &openReturn()
    {
        // Any earlier return window is replaced.
        m_return = std::make_unique<TspjthForm>();
        m_return->show();
        return *m_return;
    }
    void scanReturn(const QString &text)
    {
        // Puts a code or name into the search field and presses the search button.
        m_return->bsSkinEdit6->setText(text);
        click(m_return->bsSkinButton1);
    }
    void saveReturn(const QString &quantity)
    {
        // Clearing the dialogs first leaves texts() with only this save's messages.
        m_return->bsSkinEdit10->setText(quantity);
        m_dialogs.clear();
        click(m_return->bsSkinButton2);
    }

    Tsppljh &openPurchase()
    {
        m_purchase = std::make_unique<Tsppljh>();
        // The number label is set to match the fixed clock.
        m_purchase->LabDhao->setText(QStringLiteral("JH20260314150926"));
        m_purchase->show();
        return *m_purchase;
    }
    void scanPurchase(const QString &text)
    {
        m_purchase->bsSkinEdit6->setText(text);
        // Focus plus a posted Return key, since the window searches on Enter.
        m_purchase->bsSkinEdit6->setFocus();
        queuedKey(m_purchase->bsSkinEdit6, Qt::Key_Return);
    }
    // A line written straight into the list.
    void purchaseLine(qint64 goodsId, const QString &name, int quantity, const QString &total)
    {
        // dj takes the total, not a unit price, and the quantity is stored as money units. The
        // remark is 备 followed by the name; the movement's remark later carries it after the
        // document number.
        InsertRow(m_module->connClient.database(), QStringLiteral("temppljh"),
                  {{QStringLiteral("spid"), QString::number(goodsId)},
                   {QStringLiteral("spmc"), name},
                   {QStringLiteral("dj"), MoneyValue(Money::parse(total))},
                   {QStringLiteral("dzl"), QStringLiteral("1")},
                   {QStringLiteral("sl"), MoneyValue(Money::fromWhole(quantity))},
                   {QStringLiteral("hjje"), MoneyValue(Money::parse(total))},
                   {QStringLiteral("bz"), QStringLiteral("备") + name}});
    }

    std::unique_ptr<TDataModule1> m_module1;
    std::unique_ptr<TspjthForm> m_return;
    std::unique_ptr<Tsppljh> m_purchase;
};

TEST_F(PurchaseWindowsTest, AReturnTakesUpToTheStockAndBooksItsDocument)
{
    // Stock 3 at a purchase price of 3.5.
    const qint64 cola = goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3.5"), 3);
    TspjthForm &form = openReturn();
    saveImage(form, "supplier_return.png");
    scanReturn(QStringLiteral("690001"));
    // A second scan of the same goods raises the quantity from 1 to 2 and clears the field.
    scanReturn(QStringLiteral("690001"));
    EXPECT_EQ(form.bsSkinEdit10->text(), QStringLiteral("2"));
    EXPECT_EQ(form.spmc->text(), QStringLiteral("可乐"));
    EXPECT_TRUE(form.bsSkinEdit6->text().isEmpty());
    saveImage(form, "supplier_return_goods.png");
    // An unknown code clears the field and keeps the chosen goods.
    scanReturn(QStringLiteral("nothing-like-it"));
    EXPECT_TRUE(form.bsSkinEdit6->text().isEmpty());
    EXPECT_EQ(form.spmc->text(), QStringLiteral("可乐"));

    const QString before = written();
    // 4 exceeds the stock of 3, so nothing is written.
    saveReturn(QStringLiteral("4"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("商品库存不足无法退货。")});
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    EXPECT_EQ(written(), before);

    // All 3 units are returned: stock falls to 0, the header and movement carry -3, and the amount
    // is 3 × 3.5 = 10.5.
    saveReturn(QStringLiteral("3"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("退货成功！")});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(stock(cola), 0);
    QSqlQuery header = run(QStringLiteral(
        "SELECT spid, sl, czy, ztype, gys, shr, heje, jhdh, rq FROM spjh"));
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.value(0).toLongLong(), cola);
    EXPECT_EQ(header.value(1).toInt(), -3);
    EXPECT_EQ(header.value(2).toString(), QStringLiteral("收银员"));
    EXPECT_EQ(header.value(3).toString(), QStringLiteral("退货给供应商"));
    EXPECT_EQ(header.value(4).toString(), QStringLiteral("默认供应商"));
    EXPECT_EQ(header.value(5).toString(), QStringLiteral("收银员"));
    EXPECT_EQ(StoredMoney(header.value(6)), Money::parse(u"10.5"));
    const QString number = header.value(7).toString();
    EXPECT_EQ(number, QStringLiteral("THGYS20260314150926"));
    EXPECT_TRUE(header.value(8).toString().startsWith(QStringLiteral("2026-03-14")));
    QSqlQuery line = run(QStringLiteral("SELECT sl, dj, zk, heje, spmc FROM spjhxx WHERE djbh = ?"),
                         {number});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.value(0).toInt(), 3);
    EXPECT_EQ(StoredMoney(line.value(1)), Money::parse(u"3.5"));
    EXPECT_EQ(line.value(2).toString(), QStringLiteral("1"));
    EXPECT_EQ(StoredMoney(line.value(3)), Money::parse(u"10.5"));
    EXPECT_EQ(line.value(4).toString(), QStringLiteral("可乐"));
    QSqlQuery movement = run(QStringLiteral("SELECT sl, sptype, bz, czy FROM spkc"));
    ASSERT_TRUE(movement.next());
    EXPECT_EQ(movement.value(0).toInt(), -3);
    EXPECT_EQ(movement.value(1).toString(), QStringLiteral("商品退货给供应商"));
    EXPECT_EQ(movement.value(2).toString(), number);
    EXPECT_EQ(movement.value(3).toString(), QStringLiteral("收银员"));
    EXPECT_FALSE(movement.next());
    // The log line names the goods and the quantity.
    EXPECT_EQ(text(QStringLiteral("SELECT cznr FROM syslog")), QStringLiteral("商品退货：可乐3"));
}

TEST_F(PurchaseWindowsTest, AReturnRefusesQuantitiesThatAreNoWholeNumberAboveZero)
{
    goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3.5"), 9);
    TspjthForm &form = openReturn();
    scanReturn(QStringLiteral("690001"));
    const QString before = written();
    struct Case {
        const char *quantity;
        const char *message;
        const char *after;
    };
    // A number that is no whole above zero stays in the field, while text that is no number resets
    // it to 0.
    const Case cases[] = {
        {"0", "数量必须是大于0的整数！", "0"},
        {"2.5", "数量必须是大于0的整数！", "2.5"},
        {"-1", "数量必须是大于0的整数！", "-1"},
        {"2a", "请输入数字。", "0"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.quantity);
        saveReturn(QString::fromUtf8(each.quantity));
        EXPECT_EQ(m_dialogs.texts(), QStringList{QString::fromUtf8(each.message)});
        EXPECT_EQ(form.bsSkinEdit10->text(), QString::fromUtf8(each.after));
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(form.isVisible());
    }
    // A scan after letters starts again from 1.
    form.bsSkinEdit10->setText(QStringLiteral("ab"));
    scanReturn(QStringLiteral("690001"));
    EXPECT_EQ(form.bsSkinEdit10->text(), QStringLiteral("1"));
}

TEST_F(PurchaseWindowsTest, AFailedLineLeavesNothingOfTheReturnAndTheWindowOpen)
{
    const qint64 bread = goods(QStringLiteral("面包"), QStringLiteral("690002"), std::nullopt, 5);
    TspjthForm &form = openReturn();
    scanReturn(QStringLiteral("690002"));
    // The trigger aborts the line insert once the header is written, so the whole return must roll
    // back.
    run(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON spjhxx "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString before = written();
    saveReturn(QStringLiteral("2"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("增加失败，请重试！！")});
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(form.isVisible());
    // Result 0 means the window was neither accepted nor rejected.
    EXPECT_EQ(form.result(), 0);

    run(QStringLiteral("DROP TRIGGER refuse_line"));
    saveReturn(QStringLiteral("2"));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("退货成功！")});
    // Stock 5 less the 2 returned.
    EXPECT_EQ(stock(bread), 3);
    // Without a purchase price the amount is 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT heje FROM spjh")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT heje FROM spjhxx")), 0);
}

TEST_F(PurchaseWindowsTest, ScansMakeOneLinePerGoodsAtItsPurchasePrice)
{
    goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3"), 0);
    goods(QStringLiteral("面包"), QStringLiteral("690002"), std::nullopt, 0);
    Tsppljh &form = openPurchase();
    // Three scans of one goods make one line of quantity 3 at price 3, total 9; bread's NULL price
    // gives zero amounts.
    for (int scan = 0; scan < 3; ++scan)
        scanPurchase(QStringLiteral("690001"));
    scanPurchase(QStringLiteral("690002"));
    EXPECT_TRUE(form.bsSkinEdit6->text().isEmpty());
    QSqlQuery lines = run(QStringLiteral("SELECT spmc, sl, dj, hjje, dzl FROM temppljh ORDER BY ID"));
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.value(0).toString(), QStringLiteral("可乐"));
    EXPECT_EQ(StoredMoney(lines.value(1)), Money::fromWhole(3));
    EXPECT_EQ(StoredMoney(lines.value(2)), Money::fromWhole(3));
    EXPECT_EQ(StoredMoney(lines.value(3)), Money::fromWhole(9));
    EXPECT_EQ(lines.value(4).toString(), QStringLiteral("1"));
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.value(0).toString(), QStringLiteral("面包"));
    EXPECT_EQ(StoredMoney(lines.value(2)), Money());
    EXPECT_EQ(StoredMoney(lines.value(3)), Money());
    // Four units in all and a total of 9, which also fills the payable field.
    EXPECT_EQ(form.Label3->text(), QStringLiteral("  商品数量:4"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral("  共:￥9"));
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("9"));
    saveImage(form, "batch_purchase.png");

    // Blank scans are refused.
    m_dialogs.clear();
    // Spaces alone count as blank.
    scanPurchase(QStringLiteral("  "));
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("请输入要查找的内容。")});
}

TEST_F(PurchaseWindowsTest, RoundingMakesTheAmountPayableWhole)
{
    const qint64 cola = goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3"), 0);
    Tsppljh &form = openPurchase();
    // One line with a total of 99.5.
    purchaseLine(cola, QStringLiteral("可乐"), 1, QStringLiteral("99.5"));
    // Turning rounding on rounds 99.5 up to 100, and the total label follows.
    click(form.bsSkinCheckRadioBox2);
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("100"));
    EXPECT_EQ(form.Label4->text(), QStringLiteral("  共:￥100"));
    // 994900 units is 99.49. Turning rounding off shows it as is, and turning it on again gives
    // 99.
    run(QStringLiteral("UPDATE temppljh SET hjje = 994900"));
    click(form.bsSkinCheckRadioBox2);
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("99.49"));
    click(form.bsSkinCheckRadioBox2);
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("99"));
}

TEST_F(PurchaseWindowsTest, ConfirmBooksEveryLineOnceWhereverTheCursorStands)
{
    std::vector<qint64> ids;
    // Five goods with stock 10. Line i has quantity i and total 2i, so the totals sum to 2 + 4 + 6
    // + 8 + 10 = 30.
    for (int index = 1; index <= 5; ++index) {
        ids.push_back(goods(QStringLiteral("商品%1").arg(index), QStringLiteral("69000%1").arg(index),
                            QStringLiteral("2"), 10));
    }
    Tsppljh &form = openPurchase();
    for (int index = 0; index < 5; ++index)
        purchaseLine(ids[index], QStringLiteral("商品%1").arg(index + 1), index + 1,
                     QString::number(2 * (index + 1)));
    form.RefreshBatchTotals();
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("30"));
    // Text in the payable field is refused before anything is booked.
    form.bsSkinEdit2->setText(QStringLiteral("abc"));
    click(form.btnConfirm);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("金额格式不正确！ ")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")), 0);

    form.bsSkinEdit2->setText(QStringLiteral("28.8"));
    form.bsSkinEdit3->setText(QStringLiteral("月初"));
    // The cursor stands on the third line, yet F4 books all five.
    form.bsSkinDBGrid1->setCurrentIndex(form.bsSkinDBGrid1->model()->index(2, 1));
    m_dialogs.clear();
    queuedKey(form.bsSkinDBGrid1, Qt::Key_F4);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("进货成功！")});
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM temppljh")), 0);

    QSqlQuery header = run(QStringLiteral(
        "SELECT sl, czy, ztype, gys, shr, heje, jhdh, bz, rq, spid FROM spjh"));
    ASSERT_TRUE(header.next());
    // The header quantity is 1 + 2 + 3 + 4 + 5 = 15, and its amount is the 28.8 typed in, not the
    // lines' 30.
    EXPECT_EQ(header.value(0).toInt(), 15);
    EXPECT_EQ(header.value(1).toString(), QStringLiteral("店长"));
    EXPECT_EQ(header.value(2).toString(), QStringLiteral("商品进货"));
    EXPECT_EQ(header.value(3).toString(), QStringLiteral("默认供应商"));
    EXPECT_EQ(header.value(4).toString(), QStringLiteral("店长"));
    EXPECT_EQ(StoredMoney(header.value(5)), Money::parse(u"28.8"));
    EXPECT_EQ(header.value(6).toString(), QStringLiteral("JH20260314150926"));
    EXPECT_EQ(header.value(7).toString(), QStringLiteral("月初"));
    EXPECT_TRUE(header.value(8).toString().startsWith(QStringLiteral("2026-03-14")));
    EXPECT_FALSE(header.next());
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        // Stock 10 plus the line's quantity.
        EXPECT_EQ(stock(ids[index]), 10 + index + 1);
        const QVariantList goodsId{QString::number(ids[index])};
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spjhxx WHERE spid = ? AND "
                                        "djbh = 'JH20260314150926' AND czy = '店长'"),
                         goodsId),
                  1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT heje FROM spjhxx WHERE spid = ?"), goodsId),
                  Money::fromWhole(2 * (index + 1)).units());
        // The movement remark is the document number followed by the line's remark.
        EXPECT_EQ(text(QStringLiteral("SELECT sptype || '/' || sl || '/' || bz || '/' || "
                                      "substr(sptime, 1, 10) FROM spkc WHERE spid = ?"),
                       goodsId),
                  QStringLiteral("商品进货/%1/JH20260314150926备商品%1/2026-03-14").arg(index + 1));
    }
}

TEST_F(PurchaseWindowsTest, DeletingTheLastLineKeepsTheTotalsAndConfirmRefuses)
{
    const qint64 cola = goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3"), 0);
    Tsppljh &form = openPurchase();
    purchaseLine(cola, QStringLiteral("可乐"), 2, QStringLiteral("6"));
    form.RefreshBatchTotals();
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // The queued Yes confirms deleting the only line.
    click(form.btnDeleteGoods);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("确认要删除商品 可乐 吗?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM temppljh")), 0);
    // The totals still show the deleted line's 2 units and 6; Confirm checks the list itself,
    // which is now empty.
    EXPECT_EQ(form.Label3->text(), QStringLiteral("  商品数量:2"));
    EXPECT_EQ(form.bsSkinEdit2->text(), QStringLiteral("6"));
    m_dialogs.clear();
    click(form.btnConfirm);
    EXPECT_EQ(m_dialogs.texts(), QStringList{QStringLiteral("您还没选择商品无法付款，请选择商品！")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spjh")), 0);
}

TEST_F(PurchaseWindowsTest, AGoodsDeletedMeanwhileFailsTheWholePurchase)
{
    const qint64 cola = goods(QStringLiteral("可乐"), QStringLiteral("690001"), QStringLiteral("3"), 4);
    const qint64 bread = goods(QStringLiteral("面包"), QStringLiteral("690002"), QStringLiteral("2"), 6);
    Tsppljh &form = openPurchase();
    purchaseLine(cola, QStringLiteral("可乐"), 2, QStringLiteral("6"));
    purchaseLine(bread, QStringLiteral("面包"), 1, QStringLiteral("2"));
    form.RefreshBatchTotals();
    // The second goods disappears after its line is in the list, so booking it fails.
    run(QStringLiteral("DELETE FROM spxx WHERE ID = ?"), {bread});
    const QString before = written();
    click(form.btnConfirm);
    ASSERT_EQ(m_dialogs.texts().size(), 1);
    // The one message names the missing goods, and the first goods' stock and the list stay as
    // they were.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("面包")));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(stock(cola), 4);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM temppljh")), 2);
    EXPECT_EQ(form.bsSkinDBGrid1->model()->rowCount(), 2);

    // Esc closes and empties the list.
    queuedKey(form.bsSkinDBGrid1, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM temppljh")), 0);
}

TEST_F(PurchaseWindowsTest, SeveralHitsAreChosenFromTheListBothWindowsPlaceIt)
{
    goods(QStringLiteral("红茶"), QStringLiteral("690011"), QStringLiteral("1"), 5);
    goods(QStringLiteral("绿茶"), QStringLiteral("690012"), QStringLiteral("2"), 5);
    TspjthForm &back = openReturn();
    back.move(100, 50);
    // Builds a handler that checks the chooser opens at the window's position plus an offset,
    // picks its second row and accepts.
    const auto chooseSecond = [](QWidget &window, QPoint offset) {
        return [&window, offset](QDialog *form) {
            auto *list = qobject_cast<TuFmSPshow *>(form);
            EXPECT_NE(list, nullptr);
            EXPECT_EQ(form->pos(), window.pos() + offset);
            list->bsSkinDBGrid1->setCurrentIndex(list->bsSkinDBGrid1->model()->index(1, 1));
            return int(QDialog::Accepted);
        };
    };
    // Over the return window the list sits 50 to the right and 126 below the window's position.
    m_dialogs.queueModal(chooseSecond(back, QPoint(50, 126)));
    scanReturn(QStringLiteral("茶"));
    EXPECT_EQ(back.spmc->text(), QStringLiteral("绿茶"));
    EXPECT_EQ(back.bsSkinEdit10->text(), QStringLiteral("1"));
    // A closed list clears the field and keeps the goods.
    m_dialogs.queueModal([](QDialog *) { return int(QDialog::Rejected); });
    scanReturn(QStringLiteral("%' OR '1'='1"));
    scanReturn(QStringLiteral("茶"));
    EXPECT_TRUE(back.bsSkinEdit6->text().isEmpty());
    EXPECT_EQ(back.spmc->text(), QStringLiteral("绿茶"));

    Tsppljh &purchase = openPurchase();
    purchase.move(80, 40);
    // Over the purchase window the list sits 150 to the right and 160 below.
    m_dialogs.queueModal(chooseSecond(purchase, QPoint(150, 160)));
    scanPurchase(QStringLiteral("茶"));
    // The chosen 绿茶 costs 2, stored as 20000 units.
    EXPECT_EQ(text(QStringLiteral("SELECT spmc || '/' || hjje FROM temppljh")),
              QStringLiteral("绿茶/20000"));
}

/*
 * Tests the list of points goods Tdhspgl and its entry dialog TaddmodSPDH through queued modal
 * handlers. The fixture holds one goods item, 可乐 numbered K1, with stock 8. An entry taken from
 * stock goes through the goods chooser and writes a row in dhsp, lowers spxx and records a
 * movement in spkc. Removing it may put the quantity back. Hand-made entries touch no stock.
 * Helpers read each table as one joined string, so a whole state can be compared at once.
 */
#include "sales/goods_choosers.h"
#include "sales/points_goods/TaddmodSPDH.h"
#include "sales/points_goods/Tdhspgl.h"
#include "sales/points_goods/points_goods_openers.h"
#include "tests/sales/goods_editor_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The points-goods list and its entry dialog, driven through the event loop.
class PointsGoodsTest : public GoodsEditorFixture {
protected:
    void SetUp() override
    {
        GoodsEditorFixture::SetUp();
        // The operator name is written into each stock movement as czy.
        Session.LoginOperatorName = QStringLiteral("店长");
        m_goods = addGoods(QStringLiteral("可乐"), QStringLiteral("K1"), QString());
        // A stock of 8 is the base every expected amount counts from.
        run(QStringLiteral("UPDATE spxx SET sl = 8"));
        m_list = std::make_unique<Tdhspgl>();
        m_list->show();
    }

    // "增加": the dialog takes the goods from stock through the chooser, then "保存" with
    // the quantity and points typed.
    void addFromStock(const QString &quantity, const QString &points = QStringLiteral("100"))
    {
        // Loads the goods of the group so the chooser has a row to pick.
        m_module->OpenGoodsOfGroup(m_groupId);
        m_dialogs.queueModal([=, this](QDialog *form) {
            auto &dialog = *static_cast<TaddmodSPDH *>(form);
            dialog.show();
            // Queued inside the first handler so it answers the goods chooser that
            // bsSkinSpeedButton1 opens, not the entry dialog; it picks the first row.
            m_dialogs.queueModal([](QDialog *chooser) {
                auto &goods = *static_cast<TFormspxxxs *>(chooser);
                goods.bsSkinDBGrid1->setCurrentIndex(goods.bsSkinDBGrid1->model()->index(0, 1));
                return QDialog::Accepted;
            });
            click(dialog.bsSkinSpeedButton1);
            // Once taken from stock, the number can no longer be edited.
            EXPECT_FALSE(dialog.SPID->isEnabled());
            dialog.sl->setText(quantity);
            dialog.jf->setText(points);
            click(dialog.btnSave);
            return dialog.result();
        });
        click(m_list->btnAdd);
    }
    // "删除" of the first entry with the answer given.
    void removeFirst(vcl::Answer answer)
    {
        // The row is selected and the answer queued before the click, because the confirmation is
        // asked during it.
        m_list->dhspGrid->selectRow(0);
        m_dialogs.queueAnswer(answer);
        click(m_list->btnDelete);
    }
    QString stock() { return value(QStringLiteral("SELECT sl FROM spxx WHERE ID = %1").arg(m_goods)); }
    // Joins the first column of all result rows with ';'; no rows give an empty string.
    QString value(const QString &sql)
    {
        QSqlQuery query = run(sql);
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values.join(u';');
    }
    QString entries()
    {
        // iskc is 1 for an entry taken from stock and 0 for a hand-made one.
        return value(QStringLiteral("SELECT SPID || '|' || SPMC || '|' || sl || '|' || dhjf || '|' "
                                    "|| iskc FROM dhsp ORDER BY ID"));
    }
    QString movements()
    {
        return value(QStringLiteral("SELECT sl || '|' || sptype || '|' || spid || '|' || czy "
                                    "FROM spkc ORDER BY ID"));
    }

    int m_goods = 0;
    std::unique_ptr<Tdhspgl> m_list;
};

TEST_F(PointsGoodsTest, StockMovesOutAndBackWithItsMovements)
{
    const QString id = QString::number(m_goods);
    addFromStock(QStringLiteral("5"));
    // 8 − 5 = 3 left in stock, with one outgoing movement of −5 by 店长.
    EXPECT_EQ(stock(), QStringLiteral("3"));
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|5|100|1"));
    EXPECT_EQ(movements(), QStringLiteral("-5|商品兑换调出|%1|店长").arg(id));
    ASSERT_EQ(m_list->dhspGrid->rowCount(), 1);
    // Column 2 of the list grid shows the quantity.
    EXPECT_EQ(m_list->dhspGrid->item(0, 2)->text(), QStringLiteral("5"));
    m_list->resize(560, 300);
    EXPECT_TRUE(m_list->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/points_goods_list.png")));

    // Cancel keeps all; Yes puts the 5 back.
    removeFirst(vcl::Answer::Cancel);
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|5|100|1"));
    // Yes returns the 5 to stock, 3 + 5 = 8, adds a movement back and deletes the entry. The
    // question offers Yes, No and Cancel, with No preselected.
    removeFirst(vcl::Answer::Yes);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("确认要将这5个可乐存入商品库存")));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("系统提示"));
    EXPECT_EQ(m_dialogs.shown().last().buttons, vcl::Buttons::YesNoCancel);
    EXPECT_EQ(m_dialogs.shown().last().preselected, vcl::Answer::No);
    EXPECT_EQ(stock(), QStringLiteral("8"));
    EXPECT_EQ(entries(), QString());
    EXPECT_EQ(movements().split(u';').last(), QStringLiteral("5|商品兑换调回|%1|店长").arg(id));

    // No deletes the entry only.
    addFromStock(QStringLiteral("5"));
    // No deletes the entry and leaves the 5 out of stock.
    removeFirst(vcl::Answer::No);
    EXPECT_EQ(stock(), QStringLiteral("3"));
    EXPECT_EQ(entries(), QString());

    // Changed from 5 to 2: the stock stays; Yes then brings 2 back.
    run(QStringLiteral("UPDATE spxx SET sl = 8"));
    addFromStock(QStringLiteral("5"));
    m_list->dhspGrid->selectRow(0);
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TaddmodSPDH *>(form);
        dialog.show();
        // When modifying, number and name are locked and the chooser button is hidden.
        EXPECT_FALSE(dialog.SPID->isEnabled());
        EXPECT_FALSE(dialog.spmc->isEnabled());
        EXPECT_FALSE(dialog.bsSkinSpeedButton1->isVisible());
        dialog.sl->setText(QStringLiteral("2"));
        click(dialog.btnSave);
        return dialog.result();
    });
    click(m_list->btnModify);
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|2|100|1"));
    // Modifying leaves stock at 8 − 5 = 3; only removal brings back the entry's current 2, giving
    // 5.
    EXPECT_EQ(stock(), QStringLiteral("3"));
    removeFirst(vcl::Answer::Yes);
    EXPECT_EQ(stock(), QStringLiteral("5"));
    EXPECT_EQ(movements().split(u';').last(), QStringLiteral("2|商品兑换调回|%1|店长").arg(id));

    // Yes after the goods was deleted: refused, the entry kept.
    addFromStock(QStringLiteral("1"));
    // With the goods row gone, the returned quantity has nowhere to go.
    run(QStringLiteral("DELETE FROM spxx"));
    const QString before = movements();
    removeFirst(vcl::Answer::Yes);
    // The refusal names the goods number, and neither the entry nor the movements change.
    EXPECT_TRUE(m_dialogs.lastText().contains(QStringLiteral("K1")));
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|1|100|1"));
    EXPECT_EQ(movements(), before);
}

TEST_F(PointsGoodsTest, BadQuantitiesAndDuplicateNumbersChangeNothing)
{
    const struct {
        const char *quantity;
        const char *points;
        const char *refusal;
    } cases[] = {
        {"0 Where 1=1 or (1=1", "1", "数量必须是大于0的整数！"},
        {"1.5", "1", "数量必须是大于0的整数！"},
        {"-2", "1", "数量必须是大于0的整数！"},
        {"0", "1", "数量必须是大于0的整数！"},
        {"1", "-1", "兑换积分必须是不小于0的整数！"},
        {"1", "x", "兑换积分必须是不小于0的整数！"},
    };
    // Snapshot of all three tables before any case, compared after each refusal.
    const QString emptied = entries() + movements() + stock();
    for (const auto &c : cases) {
        addFromStock(QString::fromUtf8(c.quantity), QString::fromUtf8(c.points));
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf8(c.refusal)) << c.quantity;
        EXPECT_EQ(entries() + movements() + stock(), emptied) << c.quantity;
    }
    // Above the stock of 8.
    addFromStock(QStringLiteral("9"));
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("库存不足！"));
    EXPECT_EQ(entries() + movements() + stock(), emptied);
    // A refusal for low stock leaves no transaction open.
    EXPECT_FALSE(m_module->connClient.inTransaction());

    // A hand-made entry whose number is taken, whatever its case, is refused in the dialog.
    addFromStock(QStringLiteral("1"));
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TaddmodSPDH *>(form);
        dialog.show();
        // Lower-case k1 still clashes with K1, and the dialog stays open after the refusal.
        dialog.SPID->setText(QStringLiteral("k1"));
        dialog.spmc->setText(QStringLiteral("自制礼品"));
        dialog.sl->setText(QStringLiteral("2"));
        click(dialog.btnSave);
        EXPECT_TRUE(dialog.isVisible());
        return dialog.result();
    });
    click(m_list->btnAdd);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("商品编号重复！"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM dhsp")), QStringLiteral("1"));
}

TEST_F(PointsGoodsTest, TheGoodsRowAddsItsEntryAndHandMadeEntriesTouchNoStock)
{
    QWidget window;
    // Without a goods row, the command refuses before any dialog opens.
    AddGoodsToPointsGoods(window, std::nullopt);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请先选中商品。"));
    m_module->OpenGoodsOfGroup(m_groupId);
    m_dialogs.queueModal([this](QDialog *form) {
        auto &dialog = *static_cast<TaddmodSPDH *>(form);
        dialog.show();
        // Opened from a goods row, the entry dialog starts on that goods' number and locks the
        // name.
        EXPECT_EQ(dialog.SPID->text(), QStringLiteral("K1"));
        EXPECT_FALSE(dialog.spmc->isEnabled());
        dialog.sl->setText(QStringLiteral("2"));
        dialog.jf->setText(QStringLiteral("30"));
        click(dialog.btnHelp);
        EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("两种方式：\n1.从库存调拨商品")));
        dialog.resize(360, 200);
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/points_goods_entry.png")));
        click(dialog.btnSave);
        return dialog.result();
    });
    AddGoodsToPointsGoods(window, m_module->spADOQuery.record(0));
    // 8 − 2 = 6.
    EXPECT_EQ(stock(), QStringLiteral("6"));

    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TaddmodSPDH *>(form);
        dialog.show();
        dialog.SPID->setText(QStringLiteral("H1"));
        // Spaces around the name are trimmed, and points left unset are stored as 0.
        dialog.spmc->setText(QStringLiteral(" 雨伞 "));
        dialog.sl->setText(QStringLiteral("4"));
        click(dialog.btnSave);
        return dialog.result();
    });
    click(m_list->btnAdd);
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|2|30|1;H1|雨伞|4|0|0"));
    // A hand-made entry moves no stock.
    EXPECT_EQ(stock(), QStringLiteral("6"));
    m_list->dhspGrid->selectRow(1);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    click(m_list->btnDelete);
    // Deleting a hand-made entry asks a plain confirmation with No preselected and leaves stock at
    // 6.
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要删除兑换商品 雨伞 吗?"));
    EXPECT_EQ(m_dialogs.shown().last().preselected, vcl::Answer::No);
    EXPECT_EQ(entries(), QStringLiteral("K1|可乐|2|30|1"));
    EXPECT_EQ(stock(), QStringLiteral("6"));
}

} // namespace

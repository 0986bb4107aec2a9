/*
 * Tests that the goods import commands refuse to run with no group selected or with the top tree
 * node selected, and that refusals open no modal form and write no import log line. Then the
 * points-goods button opens a Tdhspgl form, and a goods-only menu item asks for goods when none is
 * selected.
 */
#include "sales/points_goods/Tdhspgl.h"
#include "tests/sales/goods_tab_fixture.h"

#include <QPushButton>

#include <functional>

namespace {

using GoodsTabExchangeTest = GoodsTabFixture;

TEST_F(GoodsTabExchangeTest, ImportsAreRefusedWithoutGroupOrOnTheRoot)
{
    TGoodsPage &page = openPage();
    const struct {
        QTreeWidgetItem *node;
        std::function<void()> command;
        const char16_t *refusal;
    } cases[] = {
        {nullptr, [&] { click(page.bsSkinButton57); }, u"请选择一个商品类型。"},
        {page.pmspType->topLevelItem(0), [&] { choose(page.N25); },
         u"请选择一个子商品类型。"},
    };
    for (const auto &example : cases) {
        // Cleared for each case so lastText and modalCount reflect only that case's command.
        m_dialogs.clear();
        page.pmspType->setCurrentItem(example.node);
        example.command();
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(example.refusal));
        EXPECT_EQ(m_dialogs.modalCount(), 0);
    }
    EXPECT_EQ(logCount(QStringLiteral("商品文本导入")) + logCount(QStringLiteral("商品EXCEL导入")), 0);

    // The points-goods list is shown on the tab; the goods popup needs a goods.
    EXPECT_TRUE(page.bsSkinButton59->isVisibleTo(m_window.get()));
    // Checks the form type and rejects it, so the popup does nothing further.
    m_dialogs.queueModal([](QDialog *form) {
        EXPECT_TRUE(dynamic_cast<Tdhspgl *>(form));
        return QDialog::Rejected;
    });
    click(page.bsSkinButton59);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    clickGroup(QStringLiteral("零食"));
    choose(page.N67);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请先选中商品。"));
}

} // namespace

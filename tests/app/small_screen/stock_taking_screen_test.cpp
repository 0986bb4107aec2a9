// 库存盘点 on the 1366×768 screen above a 48-pixel desktop panel, over goods of a shop's real
// names: the names are whole beside their codes, colours, sizes and stocks, and the
// differences to type are in view without scrolling sideways.
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/stock_taking/TFsppd.h"
#include "sales/stock_taking/stock_difference_grid.h"
#include "tests/app/small_screen/counter_sale_fixture.h"
#include "tests/support/cut_grid_texts.h"

#include <QScrollBar>
#include <QTreeWidget>

namespace {

// One goods row is inserted per name, so the grid is expected to hold exactly as many rows as this
// list has entries, four.
const QStringList LongGoodsNames = {
    QStringLiteral("高端定制会员礼品套装特级红茶礼盒"),
    QStringLiteral("云南西双版纳勐海古树普洱生茶饼三百五十七克装"),
    QStringLiteral("福建安溪铁观音清香型特级新茶礼盒装五百克两罐"),
    // 30 characters.
    QStringLiteral("浙江杭州西湖龙井明前特级绿茶手工炒制二百五十克礼盒加赠茶具一套"),
};

class StockTakingOnTheScreen : public CounterSaleOnTheScreen {
protected:
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, 48); }

    // Adds one goods group and files one spxx row per name under it through pid. sbh appends the
    // index, giving codes 6901234567890 to 6901234567893, and sl runs from 123456 to 123459, so
    // every row carries a long code, colour, size and six-digit stock beside its name.
    void prepareData() override
    {
        const int tea = m_module->AddGoodsGroup(0, QStringLiteral("茶叶礼盒"));
        for (int index = 0; index < LongGoodsNames.size(); ++index)
            InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), tea},
                       {QStringLiteral("lidtext"), QStringLiteral("茶叶礼盒")},
                       {QStringLiteral("sbh"), QStringLiteral("690123456789%1").arg(index)},
                       {QStringLiteral("spmc"), LongGoodsNames.at(index)},
                       {QStringLiteral("spys"), QStringLiteral("深咖啡色")},
                       {QStringLiteral("spcm"), QStringLiteral("XXXL")},
                       {QStringLiteral("sl"), 123456 + index}});
    }
};

TEST_F(StockTakingOnTheScreen, LongGoodsNamesAreWholeAndTheDifferencesInView)
{
    showPage("bsSkinTabSheet7");
    TGoodsPage &page = *GoodsPageOf(*m_window);
    bool shown = false;
    // The handler is queued before the click that opens the form. Asserts inside it leave only the
    // lambda, so shown is what proves the form appeared at all.
    m_dialogs.queueModal(Worked<TFsppd>([&](TFsppd &form) {
        shown = true;
        const auto groups =
            form.pmspType->findItems(QStringLiteral("茶叶礼盒"), Qt::MatchRecursive);
        ASSERT_EQ(groups.size(), 1);
        QueuedMouseClick(form.pmspType->viewport(),
                         form.pmspType->visualItemRect(groups.first()).center());
        // Three turns of the event loop let the queued click on the group reach the tree before
        // the grid is read.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QTableView &grid = *form.DBGrid1;
        ASSERT_EQ(grid.model()->rowCount(), LongGoodsNames.size());
        // CutGridTexts, given a filter that skips empty cells, returns the texts it finds cut;
        // each is listed on its own line in the failure message.
        const QStringList cut =
            CutGridTexts(grid, [](const QString &text) { return !text.isEmpty(); });
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // The cast takes the grid's model to be a StockDifferenceModel; the first row's difference
        // cell must lie wholly inside the viewport, and no horizontal scroll bar may show.
        const auto &columns = static_cast<const StockDifferenceModel &>(*grid.model());
        const QRect difference = grid.visualRect(columns.index(0, columns.differenceColumn()));
        EXPECT_TRUE(grid.viewport()->rect().contains(difference));
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        EXPECT_TRUE(screenArea().contains(form.frameGeometry()));
        savePicture(form, QStringLiteral("stock_taking_long_names.png"));
    }));
    QueuedClick(page.bsSkinButton55);
    EXPECT_TRUE(shown);
}

} // namespace

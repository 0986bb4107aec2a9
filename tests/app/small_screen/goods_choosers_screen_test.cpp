// The goods choosers over every goods, with a shop's real names, codes and prices, on a
// 1024×768 screen and on the 1366×768 one above a 48-pixel desktop panel: every value is drawn
// whole, 售价 is in view without scrolling sideways and the chooser lies within the screen.
#include "data/schema/field_text.h"
#include "sales/goods_choosers.h"
#include "tests/app/small_screen/counter_sale_fixture.h"
#include "tests/support/cut_grid_texts.h"

#include <QScrollBar>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The names of the goods rows in order; the test expects one grid row per name, so adding a name
// adds a row.
const QStringList ChooserGoodsNames = {
    QStringLiteral("云南西双版纳勐海古树普洱生茶饼三百五十七克装"),
    QStringLiteral("福建安溪铁观音清香型特级新茶礼盒装五百克两罐"),
    // 30 characters.
    QStringLiteral("浙江杭州西湖龙井明前特级绿茶手工炒制二百五十克礼盒加赠茶具一套"),
};

// One screen the suite runs on: name labels the test instance and the pictures, and panels is the
// room the desktop takes from each edge.
struct ChooserScreen {
    const char *name;
    QMargins panels;
};

// Lets the test framework print this parameter as its name in failure messages, rather than as raw
// bytes.
void PrintTo(const ChooserScreen &screen, std::ostream *out)
{
    *out << screen.name;
}

class GoodsChoosersOnTheScreen : public CounterSaleOnTheScreen,
                                 public ::testing::WithParamInterface<ChooserScreen> {
protected:
    // The fixture takes these margins off its screen area; the first screen's right margin is 1366
    // - 1024 = 342 pixels.
    QMargins desktopPanels() const override { return GetParam().panels; }

    void prepareData() override
    {
        // Each row's codes end in its index, so the three rows get codes ending 0, 1 and 2. The
        // quantities run from 123456 to 123458 and every price is 45678.9, which gives wide values
        // that a narrow column would cut.
        for (int index = 0; index < ChooserGoodsNames.size(); ++index)
            InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                      {{QStringLiteral("lidtext"), QStringLiteral("茶叶礼盒")},
                       {QStringLiteral("sbh"), QStringLiteral("690123456789%1").arg(index)},
                       {QStringLiteral("txm"), QStringLiteral("690987654321%1").arg(index)},
                       {QStringLiteral("spmc"), ChooserGoodsNames.at(index)},
                       {QStringLiteral("sl"), 123456 + index},
                       {QStringLiteral("dj"), MoneyValue(Money::parse(u"45678.9"))}});
    }
};

TEST_P(GoodsChoosersOnTheScreen, EveryValueIsWholeAndThePriceInView)
{
    using Open = std::function<std::unique_ptr<TGoodsChooser>()>;
    // Each chooser is given with its caption, used in the trace and the picture's name, and a
    // function that builds it on the main window.
    const struct {
        const char *name;
        Open open;
    } cases[] = {
        {"查找并选择商品", [&] { return std::make_unique<Tfchoosesp>(m_window.get()); }},
        {"选择商品", [&] { return std::make_unique<TFormspxxxs>(m_window.get()); }},
        // Placed beside the checkout's entry field, as the checkout places it.
        {"商品列表",
         [&] {
             // The list is built in the same way as the other choosers, then moved 140 px right
             // and 230 px down from the window's position.
             auto list = std::make_unique<TuFmSPshow>(m_window.get());
             list->move(m_window->pos() + QPoint(140, 230));
             return list;
         }},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The goods query is reopened for each case, so each chooser is built over a freshly
        // opened result of all rows.
        m_module->spADOQuery.open(QStringLiteral("SELECT * FROM spxx"));
        const std::unique_ptr<TGoodsChooser> chooser = entry.open();
        chooser->show();
        // The columns are fitted a turn of the event loop after the rows arrive.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QTableView &grid = *chooser->bsSkinDBGrid1;
        // Stops the case if the grid lacks any of the rows, since the cut check would pass over an
        // empty grid.
        ASSERT_EQ(grid.model()->rowCount(), ChooserGoodsNames.size());
        const QStringList cut =
            CutGridTexts(grid, [](const QString &text) { return !text.isEmpty(); });
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        int price = -1;
        // Finds the column titled 售价; price stays -1 when no column has that title, and the next
        // assertion stops there.
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            if (grid.model()->headerData(column, Qt::Horizontal).toString() == u"售价")
                price = column;
        }
        ASSERT_GE(price, 0);
        // Row 0's price cell must lie wholly inside the viewport, so a column that is only half in
        // view fails.
        const QRect priceCell = grid.visualRect(grid.model()->index(0, price));
        EXPECT_TRUE(grid.viewport()->rect().contains(priceCell))
            << priceCell.x() << "+" << priceCell.width() << " in " << grid.viewport()->width();
        // A visible sideways scroll bar would mean some column lies past the right edge.
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        // The frame geometry includes the window's title bar and borders, so the whole chooser,
        // not only its client area, must fit the screen area.
        EXPECT_TRUE(screenArea().contains(chooser->frameGeometry()));
        savePicture(*chooser, QStringLiteral("goods_chooser_%1_%2.png")
                                  .arg(QString::fromUtf8(entry.name),
                                       QString::fromLatin1(GetParam().name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoodsChoosersOnTheScreen,
    ::testing::Values(ChooserScreen{"Of1024x768", {0, 0, 1366 - 1024, 0}},
                      ChooserScreen{"Of1366x768WithAPanelOf48", {0, 0, 0, 48}}),
    [](const ::testing::TestParamInfo<ChooserScreen> &info) {
        // The name becomes part of the test's name, so each parameter's name must be a valid
        // identifier, as both of these are.
        return std::string(info.param.name);
    });

} // namespace

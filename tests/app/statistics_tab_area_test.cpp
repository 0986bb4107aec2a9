#include "app/TFmMain.h"
#include "app/login_seam.h"
#include "core/account_state.h"
#include "core/session.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/chart_pages.h"
#include "sales/statistics/statistics_area.h"
#include "sales/statistics/statistics_tab.h"
#include "sales/stock_area.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The main window with the statistics tab and the stock change page that joins it.
class StatisticsTabAreaTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        setLoginProcedure([](TFmMain *) {
            Session.SmsAccount = QStringLiteral("v100");
            return true;
        });
        AttachStatisticsArea();
        AttachStockArea();
    }

    void TearDown() override
    {
        setLoginProcedure(nullptr);
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    static QStringList pageNames(const QTabWidget &control)
    {
        QStringList names;
        for (int index = 0; index < control.count(); ++index)
            names << control.widget(index)->objectName();
        return names;
    }

    static QStringList shownPages(const QTabWidget &control)
    {
        QStringList names;
        for (int index = 0; index < control.count(); ++index) {
            if (control.isTabVisible(index))
                names << control.tabText(index);
        }
        return names;
    }
};

TEST_F(StatisticsTabAreaTest, TheTenPagesStandInOrderWithTheStockChangePageLast)
{
    TFmMain window;
    window.FormCreate();
    TStatisticsTab *tab = StatisticsTabOf(window);
    ASSERT_TRUE(tab);
    EXPECT_EQ(pageNames(*tab->bsSkinPageControl2),
              (QStringList{u"bsSkinTabSheet9"_qs, u"bsSkinTabSheet12"_qs, u"bsSkinTabSheet13"_qs,
                           u"bsSkinTabSheet21"_qs, u"bsSkinTabSheet22"_qs, u"bsSkinTabSheet23"_qs,
                           u"bsSkinTabSheet25"_qs, u"bsSkinTabSheet26"_qs, u"bsSkinTabSheet24"_qs,
                           u"bsSkinTabSheet28"_qs}));
    EXPECT_EQ(shownPages(*tab->bsSkinPageControl2),
              (QStringList{u"商品销售查看"_qs, u"商品销售统计"_qs, u"商品销售分析"_qs,
                           u"进货记录"_qs, u"商品库存变动查询"_qs}));
    EXPECT_EQ(tab->bsSkinPageControl2->currentWidget(), tab->bsSkinTabSheet9);
    // The window's year lists sit on the chart pages.
    EXPECT_EQ(tab->bsSkinTabSheet21->yearList, window.bsSkinComboBox7);
    EXPECT_EQ(tab->bsSkinTabSheet22->yearList, window.bsSkinComboBox10);
    EXPECT_TRUE(tab->bsSkinTabSheet21->isAncestorOf(window.bsSkinComboBox7));
    EXPECT_EQ(tab->stockChangePage(), tab->bsSkinPageControl2->widget(9));
}

} // namespace

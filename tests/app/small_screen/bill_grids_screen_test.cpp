// The bill grids on the 1366×768 screen after a sale through the counter's checkout: the bill a
// click selects is drawn bold, and its time and amounts are drawn whole all the same.
#include "customers/Tkhzlshow.h"
#include "customers/counter_desk.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "platform/vcl/date_time_columns.h"
#include "platform/vcl/scripted_dialogs.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/statistics/bills_page.h"
#include "sales/statistics/statistics_tab.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/cut_grid_texts.h"
#include "tests/support/queued_input.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace {

const QString Card = QStringLiteral("HY-8801");
const QString MemberName = QStringLiteral("钱多多");

bool isTimeOrAmount(const QString &text)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return IsDateTimeText(text) || amount.match(text).hasMatch();
}

// The times and amounts the grid draws cut, or wrapped onto another line; its first row, drawn
// bold, is the selected one.
QStringList cutTimesAndAmounts(QTableView &grid)
{
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(0));
    return CutGridTexts(grid, isTimeOrAmount);
}

// Selects the first row of the grid by a click on it, as the shopkeeper does.
void clickFirstRow(QTableView &grid)
{
    grid.scrollToTop();
    QueuedMouseClick(grid.viewport(), grid.visualRect(grid.model()->index(0, 0)).center());
}

// A modal window of kind Form, shown and worked as `work` does it; its result once it closes.
template <class Form>
vcl::ScriptedDialogs::ModalHandler worked(std::function<void(Form &)> work)
{
    return [work = std::move(work)](QDialog *dialog) {
        auto *form = qobject_cast<Form *>(dialog);
        EXPECT_NE(form, nullptr) << dialog->metaObject()->className();
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        QCoreApplication::processEvents();
        work(*form);
        form->hide();
        return form->result();
    };
}

// The main window on the laptop screen, a stored-value member and goods dear enough for wide
// amounts; the member buys them at the counter.
class BillGridsOnTheScreen : public SmallScreenTest {
protected:
    void prepareData() override
    {
        m_clock.set(QDateTime(QDate(2026, 12, 14), QTime(10, 45, 12)));
        const QSqlDatabase database = m_module->connClient.database();
        InsertRow(database, QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), MemberName},
                   {QStringLiteral("hykh"), Card},
                   {QStringLiteral("klx"), QStringLiteral("储值卡")},
                   {QStringLiteral("knje"), MoneyValue(Money::parse(u"98888.8"))},
                   {QStringLiteral("sj"), QStringLiteral("13800138000")}});
        InsertRow(database, QStringLiteral("spxx"),
                  {{QStringLiteral("spmc"), QStringLiteral("礼品套装")},
                   {QStringLiteral("dj"), MoneyValue(Money::parse(u"8888.88"))},
                   {QStringLiteral("sl"), 10}});
    }

    void showPage(const char *name)
    {
        QTabWidget *pages = m_window->bsSkinPageControl1;
        QWidget *page = m_window->page(QString::fromLatin1(name));
        auto *tabs = pages->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(tabs, nullptr);
        QueuedMouseClick(tabs, tabs->tabRect(pages->indexOf(page)).center());
        ASSERT_EQ(pages->currentWidget(), page);
    }

    // The card number typed at the counter, 查询, the member the list finds confirmed.
    void lookUpTheMember(TCounterDesk &desk)
    {
        desk.bsSkinEdit1->setFocus();
        desk.bsSkinEdit1->clear();
        QueuedTyping(desk.bsSkinEdit1, Card);
        m_dialogs.queueModal(worked<Tkhzlshow>([](Tkhzlshow &list) { QueuedClick(list.btnOk); }));
        QueuedClick(desk.bsSkinButton1);
        ASSERT_EQ(desk.khmc->text(), MemberName);
    }

    // 增加消费 for the desk's member: two of the goods, paid from the card.
    void sellToTheMember(TCounterDesk &desk)
    {
        m_dialogs.queueModal(worked<TuFmuCustomXF>([this](TuFmuCustomXF &checkout) {
            for (int count = 0; count < 2; ++count) {
                checkout.bsSkinEdit6->clear();
                QueuedTyping(checkout.bsSkinEdit6, QStringLiteral("礼品套装"));
                QueuedClick(checkout.btnScan);
            }
            // The payment window opens on the card's balance; 确认 takes it.
            m_dialogs.queueModal(worked<TuFmqrfkxx>(
                [](TuFmqrfkxx &payment) { QueuedClick(payment.bsSkinButton5); }));
            QueuedClick(checkout.btnAction1);
        }));
        QueuedClick(desk.bsSkinButton7);
        ASSERT_TRUE(m_dialogs.wasShown(QStringLiteral("本次消费收款成功！")))
            << m_dialogs.texts().join(u'\n').toStdString();
    }

    TCounterDesk &counterDesk()
    {
        auto *desk = m_window->findChild<TCounterDesk *>();
        EXPECT_NE(desk, nullptr);
        return *desk;
    }
};

TEST_F(BillGridsOnTheScreen, TheCountersRecentBillsShowTheSelectedBillWhole)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    lookUpTheMember(desk);
    sellToTheMember(desk);
    lookUpTheMember(desk);
    auto *grid = m_window->findChild<QTableView *>(QStringLiteral("bsSkinDBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->model()->rowCount(), 1);
    clickFirstRow(*grid);

    const QStringList cut = cutTimesAndAmounts(*grid);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(*grid, QStringLiteral("counter_recent_bills.png"));
}

TEST_F(BillGridsOnTheScreen, TheSalesListShowsTheSelectedBillWhole)
{
    showPage("bsSkinTabSheet1");
    TCounterDesk &desk = counterDesk();
    lookUpTheMember(desk);
    sellToTheMember(desk);
    showPage("bsSkinTabSheet5");
    TStatisticsTab &tab = *StatisticsTabOf(*m_window);
    QueuedClick(tab.bsSkinXFormButton8);
    TBillsPage &bills = *tab.bsSkinTabSheet9;
    ASSERT_EQ(tab.bsSkinPageControl2->currentWidget(), &bills);
    QueuedClick(bills.bsSkinButton81);
    QTableView &grid = *bills.bsSkinDBGrid6;
    ASSERT_TRUE(grid.isVisible());
    ASSERT_EQ(grid.model()->rowCount(), 1);
    clickFirstRow(grid);

    const QStringList cut = cutTimesAndAmounts(grid);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(grid, QStringLiteral("sales_list_selected_bill.png"));
}

} // namespace

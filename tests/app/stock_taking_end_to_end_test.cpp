/*
 * Runs a whole stock-taking through the main window's goods tab. The fixture adds one goods group
 * holding a single item with stock 10, logs in with a named operator and attaches the goods-tab
 * area. A queued modal handler then works the stock-taking form: it picks the group in the tree,
 * opens the difference editor on the one row, types -3 and saves while the editor is still open.
 * Afterwards the item's stock, a stock-movement row and the tab's restored grid model are checked.
 * A second click, with one right withheld, must show only the refusal text.
 */
#include "app/TFmMain.h"
#include "core/rights.h"
#include "data/sql_statement.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "sales/stock_taking/TFsppd.h"
#include "sales/stock_taking/stock_difference_grid.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A queued left click at a point of a widget.
void queuedMouseClick(QWidget *widget, QPoint at)
{
    // The click is posted through a zero-length timer so it arrives from the event loop like a
    // real one. The wait and processEvents that follow deliver it before the helper returns, so
    // the caller can read its effects at once.
    QTimer::singleShot(0, widget, [widget, at] {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    });
    QTest::qWait(0);
    QCoreApplication::processEvents();
}

// The main window's goods tab over an open account with one goods group.
class StockTakingEndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const int drinks = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        // m_cola keeps the new row's ID for stock() and for the movement query; sl starts at 10,
        // so a difference of -3 should leave 7.
        m_cola = InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                           {{QStringLiteral("pid"), drinks},
                            {QStringLiteral("lidtext"), QStringLiteral("饮料")},
                            {QStringLiteral("spmc"), QStringLiteral("可乐")},
                            {QStringLiteral("sl"), 10}});
        // The operator name set here is what the later movement query matches in czy.
        LogInToTestAccount([] { Session.CurrentOperator = QStringLiteral("店长"); });
        AttachGoodsTabArea();
    }

    qint64 stock() { return scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_cola}); }

    qint64 m_cola = 0;
};

} // namespace

TEST_F(StockTakingEndToEndTest, TheGoodsTabCountsAGroupAndRefusesWithoutTheRight)
{
    TFmMain window;
    window.FormCreate();
    window.show();
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
    TGoodsPage *page = GoodsPageOf(window);
    ASSERT_TRUE(page);
    QAbstractItemModel *goodsColumns = page->bsSkinDBGrid3->model();

    // The handler runs when the stock-taking form goes modal, and its return value becomes that
    // form's result. Returning Rejected early skips the rest of the steps when a lookup fails.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFsppd *>(dialog);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_EQ(form->parentWidget(), &window);
        // The tab's grid is detached meanwhile.
        EXPECT_NE(page->bsSkinDBGrid3->model(), goodsColumns);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        const auto nodes =
            form->pmspType->findItems(QStringLiteral("饮料"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(nodes.size(), 1);
        if (nodes.isEmpty())
            return int(QDialog::Rejected);
        // Clicking the group node fills DBGrid1 with that group's goods, so one row is expected
        // for the single item.
        queuedMouseClick(form->pmspType->viewport(),
                         form->pmspType->visualItemRect(nodes.first()).center());
        auto *columns = static_cast<StockDifferenceModel *>(form->DBGrid1->model());
        EXPECT_EQ(columns->rowCount(), 1);
        // A click on the row's difference cell should open a line editor named DifferenceEditor.
        queuedMouseClick(form->DBGrid1->viewport(),
                         form->DBGrid1->visualRect(columns->index(0, columns->differenceColumn()))
                             .center());
        auto *editor = form->DBGrid1->findChild<QLineEdit *>(QStringLiteral("DifferenceEditor"));
        EXPECT_TRUE(editor);
        if (!editor)
            return int(QDialog::Rejected);
        // A press and release pair for each character types "-3"; processEvents delivers them all
        // before the save click.
        for (const auto &[key, text] : {std::pair{int(Qt::Key_Minus), u"-"_qs},
                                        std::pair{int(Qt::Key_3), u"3"_qs}}) {
            QCoreApplication::postEvent(editor,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
        QCoreApplication::processEvents();
        // Saved with the editor still open.
        QueuedClick(form->bsSkinButton1);
        // Whatever result the save left on the form is handed back as the modal's result.
        return form->result();
    });
    // Only what the stock-taking says counts.
    m_dialogs.clear();
    QueuedClick(page->bsSkinButton55);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'|').toStdString();
    // 10 + (-3) = 7. The movement row must record -3, with spid compared as text.
    EXPECT_EQ(stock(), 7);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sl FROM spkc WHERE sptype = '商品库存盘点' AND czy = "
                                    "'店长' AND spid = ?"),
                     {QString::number(m_cola)}),
              -3);
    EXPECT_EQ(page->bsSkinDBGrid3->model(), goodsColumns);

    // Without the operator-administration right the window is not opened.
    Session.SessionStarted = true;
    // Every other right is granted, so a refusal can only come from the withheld one.
    Session.OperatorRights.fill(true);
    Session.OperatorRights[static_cast<int>(Right::OperatorAdministration)] = false;
    m_dialogs.clear();
    QueuedClick(page->bsSkinButton55);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    EXPECT_EQ(m_dialogs.texts(),
              QStringList{QStringLiteral("您没有权限进行商品盘点，请用管理员账号管理。")});
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
}

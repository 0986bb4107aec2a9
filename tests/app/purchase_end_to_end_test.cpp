/*
 * Drives the main window's goods tab through a full purchase and a full return, then checks that
 * both commands refuse without the right. The fixture puts a fresh TDataModule1 in the global
 * DataModule1 and adds one goods row with 4 in stock at a purchase price of 25000. It then logs in
 * and attaches the goods tab area. Each modal form is handled by a queued handler that drives the
 * form's widgets and hands back the form's own result. The test then checks the message boxes, the
 * stock and the stored totals.
 */
#include "app/TFmMain.h"
#include "data/TDataModule1.h"
#include "data/sql_statement.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "sales/purchases/Tsppljh.h"
#include "sales/purchases/TspjthForm.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

// Posts a press and a release, then drains the event loop, so the widget's key handlers have run
// before the call returns.
void queuedKey(QWidget *widget, int key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// A menu item chosen through the event loop.
void choose(QAction *item)
{
    // Triggers the action from the event loop, as a real menu pick would, and drains the events so
    // the handler has finished on return.
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

// The main window's goods tab over an open account with one goods.
class PurchaseEndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The global is set right after the module is made, and before any window is built.
        m_module1 = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_module1.get();
        const int drinks = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        // The stock of 4 and the price of 25000 are the bases for the 7 and 75000 checked after
        // the purchase.
        m_cola = InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                           {{QStringLiteral("pid"), drinks},
                            {QStringLiteral("spmc"), QStringLiteral("可乐")},
                            {QStringLiteral("txm"), QStringLiteral("690001")},
                            {QStringLiteral("jhdj"), 25000},
                            {QStringLiteral("sl"), 4}});
        LogInToTestAccount([] { Session.LoginOperatorName = QStringLiteral("店长"); });
        AttachGoodsTabArea();
    }
    void TearDown() override
    {
        // The global is cleared before the module is freed, so it never points at a destroyed
        // object.
        DataModule1 = nullptr;
        m_module1.reset();
        MainWindowFixture::TearDown();
    }

    TGoodsPage &showGoodsTab(TFmMain &window)
    {
        // FormCreate runs before show, and only then is the goods tab sheet selected and its page
        // looked up.
        window.FormCreate();
        window.show();
        window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
        TGoodsPage *page = GoodsPageOf(window);
        EXPECT_TRUE(page);
        return *page;
    }

    // Reads the stored quantity of the single goods row made in SetUp.
    qint64 stock() { return scalar(QStringLiteral("SELECT sl FROM spxx WHERE ID = ?"), {m_cola}); }

    std::unique_ptr<TDataModule1> m_module1;
    qint64 m_cola = 0;
};

} // namespace

TEST_F(PurchaseEndToEndTest, TheGoodsTabBooksAPurchaseAndAReturn)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    // Scans the barcode three times and presses F4 while the purchase form is modal. Its result
    // becomes the value of the modal call.
    m_dialogs.queueModal([](QDialog *form) {
        auto *purchase = qobject_cast<Tsppljh *>(form);
        EXPECT_TRUE(purchase);
        if (!purchase)
            return int(QDialog::Rejected);
        EXPECT_TRUE(purchase->LabDhao->text().startsWith(QStringLiteral("JH")));
        purchase->show();
        for (int scan = 0; scan < 3; ++scan) {
            purchase->bsSkinEdit6->setText(QStringLiteral("690001"));
            queuedKey(purchase->bsSkinEdit6, Qt::Key_Return);
        }
        queuedKey(purchase->bsSkinEdit6, Qt::Key_F4);
        return purchase->result();
    });
    QueuedClick(page.bsSkinButton52);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("进货成功！"));
    // 4 in stock plus 3 scans gives 7.
    EXPECT_EQ(stock(), 7);
    // 3 scans at 25000 each gives 75000.
    EXPECT_EQ(scalar(QStringLiteral("SELECT heje FROM spjh WHERE ztype = '商品进货'")), 75000);

    m_dialogs.queueModal([](QDialog *form) {
        auto *back = qobject_cast<TspjthForm *>(form);
        EXPECT_TRUE(back);
        if (!back)
            return int(QDialog::Rejected);
        back->show();
        back->bsSkinEdit6->setText(QStringLiteral("可乐"));
        QueuedClick(back->bsSkinButton1);
        back->bsSkinEdit10->setText(QStringLiteral("7"));
        QueuedClick(back->bsSkinButton2);
        return back->result();
    });
    choose(page.N66);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("退货成功！"));
    // All 7 are returned, so the stock falls to 0.
    EXPECT_EQ(stock(), 0);
    // The expected -4 matches 3 bought minus 7 returned.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(SUM(sl), 0) FROM spkc WHERE spid = ?"),
                     {QString::number(m_cola)}),
              -4);

    // Without right 21 both roads to the return refuse, in the words of the refusal rule.
    Session.SessionStarted = true;
    Session.OperatorRights.fill(false);
    // An unchanged modal count shows that neither refusal opened a form.
    const int modals = m_dialogs.modalCount();
    for (const auto &command : {std::function<void()>([&] { QueuedClick(page.bsSkinButton53); }),
                                std::function<void()>([&] { choose(page.N66); })}) {
        m_dialogs.clear();
        command();
        EXPECT_EQ(m_dialogs.texts(),
                  QStringList{QStringLiteral("您没有权限操作商品进退货，请联系管理。")});
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
        EXPECT_EQ(m_dialogs.modalCount(), modals);
    }
}

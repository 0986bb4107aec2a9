#include "app/TFmMain.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

class GoodsImportAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        LogInToTestAccount([] { Session.LoginOperatorName = QStringLiteral("店长"); });
        AttachGoodsTabArea();
    }};

// The text import from the goods tab of the real main window: the wizard on the chosen
// group, the goods with their movement, the log line and the group listed again.
TEST_F(GoodsImportAreaTest, TextImportFromTheGoodsTabListsTheImportedGoods)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("名称,编号,数量\r\n可乐,K001,5\r\n雪碧,,3\r\n").toUtf8());
    file.close();

    TFmMain window;
    window.FormCreate();
    window.show();
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
    TGoodsPage *page = GoodsPageOf(window);
    ASSERT_TRUE(page);
    QTreeWidgetItem *drinks =
        page->pmspType->findItems(QStringLiteral("饮料"), Qt::MatchExactly | Qt::MatchRecursive)
            .first();
    page->pmspType->setCurrentItem(drinks);

    // Right 19 is needed once the session has started, by the button and the menu.
    Session.SessionStarted = true;
    Session.OperatorRights.fill(true);
    Session.OperatorRights[19] = false;
    QueuedClick(page->bsSkinButton56);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限导入商品资料，请联系管理。"));
    m_dialogs.clear();
    QMetaObject::invokeMethod(page->N26, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限导入商品资料，请联系管理。"));
    EXPECT_EQ(m_dialogs.modalCount(), 0);
    Session.OperatorRights[19] = true;

    m_dialogs.queueModal([&](QDialog *form) {
        auto &wizard = *static_cast<TFmspImportTextClient *>(form);
        wizard.show();
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("导入商品信息到 [ 饮料 ] 分类中"));
        m_dialogs.queueFileName(path);
        QueuedClick(wizard.bsSkinSpeedButton1);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.rdoDouHao);
        QueuedClick(wizard.btnNext);
        QueuedClick(wizard.bsSkinButton5);
        QueuedClick(wizard.btnNext);
        EXPECT_EQ(wizard.pages->currentIndex(), 3);
        QueuedClick(wizard.btnImport);
        EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.btnFinish->isEnabled(); }, 5000));
        EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 1 条。"));
        QueuedClick(wizard.btnFinish);
        return wizard.result();
    });
    QueuedClick(page->bsSkinButton56);
    EXPECT_EQ(m_dialogs.modalCount(), 1);
    ASSERT_EQ(m_module->spADOQuery.recordCount(), 1);
    EXPECT_EQ(m_module->spADOQuery.value(0, QStringLiteral("spmc")).toString(), QStringLiteral("可乐"));
    // Mapped automatically: 名称, 编号, then 数量 onto 商品条码, so no stock came in.
    EXPECT_EQ(m_module->spADOQuery.value(0, QStringLiteral("txm")).toString(), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"),
                     {QStringLiteral("商品文本导入")}),
              1);
}

} // namespace

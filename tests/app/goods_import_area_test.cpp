#include "app/TFmMain.h"
#include "calls/call_log.h"
#include "customers/TFmClientManager.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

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

// A large import beside the saves of other windows: a member saved from the editor and a
// call's row are stored between the import's slices, each at once and for good, and the
// import stores every one of its rows.
TEST_F(GoodsImportAreaTest, MemberAndCallSavesDuringALargeImportAreEachKept)
{
    constexpr int Rows = 20000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("goods.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("名称,编号,数量\r\n").toUtf8());
    for (int row = 1; row <= Rows; ++row)
        file.write(QStringLiteral("货%1,G%1,%2\r\n").arg(row).arg(row % 9).toUtf8());
    file.close();
    const int goodsGroup = m_module->AddGoodsGroup(0, QStringLiteral("干货"));
    ASSERT_GT(goodsGroup, 0);
    const qint64 memberGroup = scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                                      {QStringLiteral("默认分组")});
    Session.OperatorRights.fill(true);

    TFmspImportTextClient wizard;
    wizard.setGroup(QString::number(goodsGroup), QStringLiteral("干货"));
    wizard.show();
    m_dialogs.queueFileName(path);
    QueuedClick(wizard.bsSkinSpeedButton1);
    QueuedClick(wizard.btnNext);
    QueuedClick(wizard.rdoDouHao);
    QueuedClick(wizard.btnNext);
    // 名称, 编号 and 数量 onto their goods lines.
    ASSERT_EQ(wizard.lvDbCols->topLevelItem(9)->text(0), QStringLiteral("商品数量"));
    for (const auto &[line, column] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{9, 2}}) {
        wizard.lvDbCols->setCurrentItem(wizard.lvDbCols->topLevelItem(line));
        wizard.lvExcelCols->setCurrentItem(wizard.lvExcelCols->topLevelItem(column));
        QueuedClick(wizard.bsSkinButton3);
    }
    QueuedClick(wizard.btnNext);
    ASSERT_EQ(wizard.pages->currentIndex(), 3);
    QueuedClick(wizard.btnImport);

    int saves = 0;
    QStringList callIds;
    while (wizard.btnStop->isEnabled() && saves < 500) {
        // A card number of its own for each member (it is made from the time).
        m_clock.set(m_clock.now().addSecs(1));
        TFmClientManager editor;
        editor.prepareAdd(QString::number(memberGroup), QStringLiteral("默认分组"));
        editor.show();
        editor.bsSkinEdit1->setText(QStringLiteral("来电会员%1").arg(saves));
        editor.bsSkinEdit2->setText(QStringLiteral("139%1").arg(saves, 8, 10, QChar(u'0')));
        QueuedClick(editor.bsSkinButton1);
        ++saves;
        callIds << InsertCallRecord(QStringLiteral("13800138000"), QStringLiteral("10:00:00"),
                                    QStringLiteral("10:00:30"), m_clock.now(),
                                    QStringLiteral("来电"), QStringLiteral("30"), QString(), false);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard.btnStop->isEnabled(); }, 120000));

    // Several saves fell within the import.
    EXPECT_GE(saves, 3);
    EXPECT_EQ(m_dialogs.texts().count(QStringLiteral("保存成功。")), saves)
        << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc LIKE '来电会员%'")),
              saves);
    EXPECT_FALSE(callIds.contains(QString()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ldxx")), saves);
    EXPECT_EQ(wizard.lblImportStatus->text(), QStringLiteral("已导入 %1 条。").arg(Rows));
    EXPECT_EQ(wizard.mmolog->toPlainText(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx WHERE pid = ?"), {goodsGroup}), Rows);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spkc")), Rows);
    EXPECT_FALSE(m_module->connClient.inTransaction());

    // What was stored is in the file, not only in this connection's view.
    m_module->CloseDatabases();
    m_module->OpenDatabases();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Custom WHERE khmc LIKE '来电会员%'")),
              saves);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ldxx")), saves);
}

} // namespace

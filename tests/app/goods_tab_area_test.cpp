#include "app/TFmMain.h"
#include "data/sql_statement.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/goods_tab/goods_tab_area.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// The main window with its goods tab over an open account: 饮料 with 果汁 below it, 零食.
class GoodsTabAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const int drinks = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        const int juice = m_module->AddGoodsGroup(drinks, QStringLiteral("果汁"));
        const int snacks = m_module->AddGoodsGroup(0, QStringLiteral("零食"));
        const struct {
            int group;
            const char16_t *groupName;
            const char16_t *name;
            const char16_t *initials;
            qint64 price;
            qint64 stock;
        } goods[] = {
            {drinks, u"饮料", u"O'Brien 啤酒", u"OBPJ", 30000, 3},
            {drinks, u"饮料", u"50%果汁饮料", u"GZYL", 45000, 2},
            {juice, u"果汁", u"鲜榨橙汁", u"XZCZ", 125000, 7},
            {snacks, u"零食", u"500克薯片", u"SP", 80000, 12},
        };
        for (const auto &row : goods)
            InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                      {{QStringLiteral("pid"), row.group},
                       {QStringLiteral("lidtext"), QString::fromUtf16(row.groupName)},
                       {QStringLiteral("spmc"), QString::fromUtf16(row.name)},
                       {QStringLiteral("jm"), QString::fromUtf16(row.initials)},
                       {QStringLiteral("dj"), row.price},
                       {QStringLiteral("sl"), row.stock}});
        // A goods outside every group is never listed by the root.
        InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                  {{QStringLiteral("pid"), 0}, {QStringLiteral("spmc"), QStringLiteral("无组")},
                   {QStringLiteral("sl"), 100}});
        AttachGoodsTabArea();
    }

    QStringList listedNames()
    {
        QStringList names;
        for (int row = 0; row < m_module->spADOQuery.recordCount(); ++row)
            names << m_module->spADOQuery.value(row, QStringLiteral("spmc")).toString();
        return names;
    }

    // The goods tab of a window that has logged in and been shown.
    TGoodsPage &showGoodsTab(TFmMain &window)
    {
        window.FormCreate();
        window.resize(1200, 700);
        window.show();
        window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet7")));
        TGoodsPage *page = GoodsPageOf(window);
        EXPECT_TRUE(page);
        return *page;
    }

    // A click on the tree node of that caption, through the event loop.
    static void clickGroup(TGoodsPage &page, const QString &caption)
    {
        const auto found =
            page.pmspType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        QTreeWidget *tree = page.pmspType;
        const QPoint at = tree->visualItemRect(found.first()).center();
        QTimer::singleShot(0, tree, [tree, at] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
};

TEST_F(GoodsTabAreaTest, TheRootListsEveryGroupedGoodsWithTheStockSumAGroupOnlyItsOwn)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    ASSERT_GT(page.pmspType->topLevelItemCount(), 0);
    EXPECT_EQ(page.pmspType->topLevelItem(0)->text(0), QStringLiteral("商品管理"));

    clickGroup(page, QStringLiteral("商品管理"));
    EXPECT_EQ(listedNames().size(), 4);
    EXPECT_EQ(page.Label18->text(), QStringLiteral("当前分类 商品库存数：24。"));
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 4  商品。"));
    EXPECT_TRUE(window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/goods_tab.png")));

    clickGroup(page, QStringLiteral("饮料"));
    EXPECT_EQ(listedNames(), (QStringList{u"O'Brien 啤酒"_qs, u"50%果汁饮料"_qs}));
    EXPECT_EQ(page.Label18->text(), QStringLiteral("当前分类 商品库存数：5。"));
    EXPECT_EQ(page.Label22->text(), QStringLiteral("共有 2  商品。"));
}

TEST_F(GoodsTabAreaTest, SearchFindsTextsLiterallyAndMoneyAndNumbersThroughTheirText)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    const struct {
        const char16_t *text;
        QStringList found;
    } cases[] = {
        {u"O'Brien", {u"O'Brien 啤酒"_qs}},
        {u"50%", {u"50%果汁饮料"_qs}},
        {u"橙汁", {u"鲜榨橙汁"_qs}},
        {u"xzcz", {u"鲜榨橙汁"_qs}},
        {u"12.5", {u"鲜榨橙汁"_qs}},
        {u"7", {u"鲜榨橙汁"_qs}},
        {u"_", {}},
    };
    for (const auto &example : cases) {
        const QString text = QString::fromUtf16(example.text);
        page.bsSkinEdit6->setFocus();
        page.bsSkinEdit6->setText(text);
        QTest::keyClick(page.bsSkinEdit6, Qt::Key_Return);
        EXPECT_EQ(listedNames(), example.found) << text.toStdString();
        // Enter empties the box.
        EXPECT_TRUE(page.bsSkinEdit6->text().isEmpty());
    }
    // The button keeps the text; a blank one is refused.
    page.bsSkinEdit6->setText(QStringLiteral("  "));
    QueuedClick(page.bsSkinButton47);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请输入要查找的内容。"));
    EXPECT_EQ(page.bsSkinEdit6->text(), QStringLiteral("  "));
}

TEST_F(GoodsTabAreaTest, EachCommandIsRefusedWithoutItsRightOnceTheSessionStarted)
{
    TFmMain window;
    TGoodsPage &page = showGoodsTab(window);
    // An operator without the goods rights, once the session has started.
    Session.SessionStarted = true;
    Session.OperatorRights.fill(false);
    clickGroup(page, QStringLiteral("饮料"));
    const int goodsBefore = static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")));
    const int groupsBefore =
        static_cast<int>(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")));

    const struct {
        std::function<void()> command;
        const char16_t *refusal;
    } cases[] = {
        {[&] { QueuedClick(page.bsSkinButton43); }, u"您没有权限增加商品资料，请联系管理。"},
        {[&] { page.N60->trigger(); }, u"您没有权限增加商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton44); }, u"您没有权限修改商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton45); }, u"您没有权限删除商品资料，请联系管理。"},
        {[&] { page.N64->trigger(); }, u"您没有权限删除商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton49); }, u"您没有权限移动商品资料，请联系管理。"},
        {[&] { QueuedClick(page.bsSkinButton40); }, u"您没有权限增加商品分组，请联系管理。"},
        {[&] { page.N22->trigger(); }, u"您没有权限增加商品分组，请联系管理。"},
        {[&] { page.N23->trigger(); }, u"您没有权限修改商品分组，请联系管理。"},
        {[&] { page.N24->trigger(); }, u"您没有权限删除商品分组，请联系管理。"},
        {[&] { page.N76->trigger(); }, u"您没有权限搜索统计商品资料，请联系管理。"},
    };
    for (const auto &example : cases) {
        m_dialogs.clear();
        example.command();
        ASSERT_EQ(m_dialogs.shown().size(), 1) << QString::fromUtf16(example.refusal).toStdString();
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(example.refusal));
        EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示"));
    }
    EXPECT_FALSE(page.N76->isChecked());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spxx")), goodsBefore);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM spgroup")), groupsBefore);
}

} // namespace

#pragma once

#include "core/main_window_state.h"
#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// An open account with a started session and every right, the groups 饮料 (果汁 below it)
// and 零食, and the goods tab on a window of its own, its tree read.
class GoodsTabFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        Session.SessionStarted = true;
        Session.CurrentOperator = QStringLiteral("店长");
        Session.OperatorRights.fill(true);
        m_drinks = m_module->AddGoodsGroup(0, QStringLiteral("饮料"));
        m_juice = m_module->AddGoodsGroup(m_drinks, QStringLiteral("果汁"));
        m_snacks = m_module->AddGoodsGroup(0, QStringLiteral("零食"));
    }

    void TearDown() override
    {
        m_window.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A goods row in the group; its ID.
    int addGoods(int groupId, const QString &groupName, const QString &name, qint64 stock,
                 const std::vector<std::pair<QString, QVariant>> &more = {})
    {
        std::vector<std::pair<QString, QVariant>> values{
            {QStringLiteral("pid"), groupId},
            {QStringLiteral("lidtext"), groupName},
            {QStringLiteral("spmc"), name},
            {QStringLiteral("sl"), stock}};
        values.insert(values.end(), more.begin(), more.end());
        return static_cast<int>(InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                                          values));
    }

    // The tab, shown, with its tree read (every goods listed).
    TGoodsPage &openPage()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 600);
        auto *pageWidget = new QWidget(m_window.get());
        new QVBoxLayout(pageWidget);
        (new QVBoxLayout(m_window.get()))->addWidget(pageWidget);
        m_page = new TGoodsPage(*m_window, *pageWidget);
        m_page->LoadGoodsGroupTree();
        m_window->show();
        // Shortcuts reach the grid only in the active window.
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return *m_page;
    }

    // A click on the tree node of that caption, through the event loop.
    void clickGroup(const QString &caption)
    {
        const auto found =
            m_page->pmspType->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        QTreeWidget *tree = m_page->pmspType;
        tree->scrollToItem(found.first());
        const QPoint at = tree->visualItemRect(found.first()).center();
        QTimer::singleShot(0, tree, [tree, at] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        });
        QTest::qWait(0);
        QCoreApplication::processEvents();
        ASSERT_EQ(tree->currentItem(), found.first());
    }

    // A menu item chosen through the event loop.
    static void choose(QAction *item)
    {
        QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    static void click(QAbstractButton *button) { QueuedClick(button); }

    // Selects exactly those grid rows.
    void selectRows(const std::vector<int> &rows)
    {
        QTableView *grid = m_page->bsSkinDBGrid3;
        grid->clearSelection();
        for (const int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select
                                               | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(rows.back(), 0),
                                                QItemSelectionModel::NoUpdate);
    }

    // The listed goods names, in grid order.
    QStringList listedNames()
    {
        QStringList names;
        const int count = m_module->spADOQuery.recordCount();
        for (int row = 0; row < count; ++row)
            names << m_module->spADOQuery.value(row, QStringLiteral("spmc")).toString();
        return names;
    }

    int logCount(const QString &text)
    {
        return static_cast<int>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE cznr = ?"), {text}));
    }

    int m_drinks = 0;
    int m_juice = 0;
    int m_snacks = 0;
    std::unique_ptr<QWidget> m_window;
    TGoodsPage *m_page = nullptr;
};

/*
 * Tests the member page's add and modify commands over the fixture's open account. Adding depends
 * on the session having started, on right 1, and on a group node below the root being current. A
 * saved member lands in the selected group and updates the count label. Modifying refuses the
 * walk-in customer and a missing right, and view-only mode opens the editor with saving hidden.
 * onEditor queues a handler that runs inside the editor's modal step and returns its result.
 */
#include "core/main_window_state.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"
#include "tests/customers/member_editor_fixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

class MemberPageTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        showRightRefusals();
        new QVBoxLayout(&m_pageWidget);
        m_page = new TMemberPage(m_window, m_pageWidget);
        m_page->reload();
    }

    // The group node of the tree (the root's first child).
    void selectGroup()
    {
        // This relies on the reloaded tree having a root with at least one group under it.
        m_page->tvClientType->setCurrentItem(m_page->tvClientType->topLevelItem(0)->child(0));
    }
    // Runs the editor that the command opens with the given step.
    void onEditor(std::function<void(TFmClientManager &)> step)
    {
        m_dialogs.queueModal([step](QDialog *form) {
            auto &editor = *static_cast<TFmClientManager *>(form);
            editor.show();
            step(editor);
            return editor.result();
        });
    }

    QWidget m_window;
    QWidget m_pageWidget;
    TMemberPage *m_page = nullptr;
};

TEST_F(MemberPageTest, AddNeedsItsRightOnceStartedAndAGroupBelowTheRoot)
{
    struct Case {
        bool started;
        bool right;
        int node; // -1 none, 0 root, 1 group
        const char16_t *message;
    };
    // Once the session has started, the right is checked before the node. Before the session has
    // started, the editor opens even without the right.
    const Case cases[] = {
        {true, false, 1, u"您没有权限增加会员资料，请联系管理。"},
        {true, true, -1, u"请选择一个会员类型。"},
        {true, true, 0, u"请选择一个子会员类型。"},
        {false, false, 1, u""},
    };
    for (const Case &c : cases) {
        Session.SessionStarted = c.started;
        Session.OperatorRights[1] = c.right;
        // Clearing first keeps an earlier case's selection from leaking into a case that wants no
        // node.
        m_page->tvClientType->setCurrentItem(nullptr);
        if (c.node == 0)
            m_page->tvClientType->setCurrentItem(m_page->tvClientType->topLevelItem(0));
        else if (c.node == 1)
            selectGroup();
        m_dialogs.clear();
        const int modals = m_dialogs.modalCount();
        m_page->N48->trigger();
        EXPECT_EQ(m_dialogs.lastText(), QString::fromUtf16(c.message));
        // An empty message means no refusal, so exactly one more modal, the editor, must have
        // opened.
        EXPECT_EQ(m_dialogs.modalCount(), modals + (c.message[0] == 0 ? 1 : 0));
    }
}

TEST_F(MemberPageTest, AddThroughTheButtonSavesIntoTheChosenGroupAndCounts)
{
    selectGroup();
    const QString group = m_page->tvClientType->currentItem()->text(0);
    onEditor([](TFmClientManager &editor) {
        editor.bsSkinEdit1->setText(QStringLiteral("新会员"));
        editor.bsSkinEdit2->setText(QStringLiteral("15800000001"));
        click(editor.bsSkinButton1);
    });
    click(m_page->btnAddClient);
    // The member's group text is the selected node's caption, and with no card entered its card
    // type is 无卡会员.
    EXPECT_EQ(text(QStringLiteral("SELECT lidtext || '/' || klx FROM Custom WHERE khmc = ?"),
                   {QStringLiteral("新会员")}),
              group + QStringLiteral("/无卡会员"));
    EXPECT_EQ(m_handOvers, 0);
    // The label counts every Custom row after the save.
    EXPECT_EQ(m_page->lblClientCount->text(),
              QStringLiteral("共有 %1 个会员。").arg(scalar("SELECT COUNT(*) FROM Custom")));
}

TEST_F(MemberPageTest, ModifyRefusesTheWalkInCustomerAndOpensTheChosenMemberByItsId)
{
    // 老会员 is inserted with iswk = 1 and becomes row 1 once all clients are reopened.
    InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
              {{QStringLiteral("khmc"), QStringLiteral("老会员")},
               {QStringLiteral("sj"), QStringLiteral("13500000001")},
               {QStringLiteral("lid"), m_groupId},
               {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
               {QStringLiteral("iswk"), 1}});
    m_module->OpenAllClients();
    // The grid is pointed at the reopened query so that its rows match qryClient.
    m_page->qryClientType->setModel(m_module->qryClient.model());
    const int walkIn = 0;
    // Row 0 is the walk-in customer, and modify refuses it by message.
    ASSERT_EQ(m_module->qryClient.text(walkIn, QStringLiteral("khmc")), QStringLiteral("零散客户"));
    m_page->qryClientType->setCurrentIndex(m_page->qryClientType->model()->index(walkIn, 0));
    m_page->N8->trigger();
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("默认客户不能修改。"));

    Session.OperatorRights[2] = false;
    click(m_page->btnModifyClient);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限修改会员资料，请联系管理。"));
    Session.OperatorRights[2] = true;

    // Viewing only: the save is hidden and the flag is cleared afterwards.
    MainWindowState.MemberViewOnly = true;
    bool saveVisible = true;
    QString shownName;
    onEditor([&](TFmClientManager &editor) {
        saveVisible = editor.bsSkinButton1->isVisible();
        shownName = editor.bsSkinEdit1->text();
    });
    m_page->qryClientType->setCurrentIndex(m_page->qryClientType->model()->index(1, 0));
    // A double-click on the grid opens the current member in the editor, the same as the modify
    // command.
    emit m_page->qryClientType->doubleClicked(m_page->qryClientType->currentIndex());
    EXPECT_FALSE(saveVisible);
    EXPECT_EQ(shownName, QStringLiteral("老会员"));
    EXPECT_FALSE(MainWindowState.MemberViewOnly);
}

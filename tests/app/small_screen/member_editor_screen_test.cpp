/*
 * Checks the member editor as each of its ways in opens it: adding and modifying from the member
 * page, and modifying from an incoming call's window. Each time it must lie within the screen
 * area, have a minimum size that fits, leave every button reachable, and close on 取消. onEditor
 * queues a handler for the next modal dialog; the handler measures and pictures the editor once
 * exec has shown it, then queues the cancel click. expectFits afterwards checks what the handler
 * recorded, so onEditor must be called before the click that opens the editor.
 */
#include "calls/TFmLdAlert.h"
#include "calls/simulated_call_keypad.h"
#include "customers/TFmClientManager.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The member editor as each of its ways in opens it on the 1366×768 screen.
class MemberEditorScreenTest : public SmallScreenTest {
protected:
    void prepareData() override
    {
        // The id of the default group, so the member's row is filed under it.
        const QVariant group =
            scalar(QStringLiteral("SELECT ID FROM Customergroup WHERE groupName = ?"),
                   {QStringLiteral("默认分组")});
        // The phone 13900139000 is the number the call test types on the keypad, so that call
        // finds this member.
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                  {{QStringLiteral("khmc"), QStringLiteral("王五")},
                   {QStringLiteral("sj"), QStringLiteral("13900139000")},
                   {QStringLiteral("lid"), group},
                   {QStringLiteral("lidtext"), QStringLiteral("默认分组")},
                   {QStringLiteral("iswk"), 1}});
    }

    // What an opened editor showed, and whether its "取消" closed it.
    struct Seen {
        bool opened = false;
        QRect frame;
        QSize minimum;
        QString saveCaption;
        QStringList unreachable;
        bool cancelled = false;
    };

    // The editor's next opening runs modally as the program runs it; once it is on screen it
    // is measured, pictured, and left with a click on "取消".
    void onEditor(Seen &seen, const QString &picture)
    {
        // The handler runs exec itself and returns its result. A non-editor dialog is rejected at
        // once, so an unexpected dialog cannot block the test.
        m_dialogs.queueModal([this, &seen, picture](QDialog *form) {
            auto *editor = qobject_cast<TFmClientManager *>(form);
            EXPECT_NE(editor, nullptr) << form->metaObject()->className();
            if (!editor)
                return int(QDialog::Rejected);
            // A zero-time timer fires inside exec's own event loop, after the editor is shown, so
            // the measures are of the open dialog; the queued click on bsSkinButton2 then ends
            // exec.
            QTimer::singleShot(0, editor, [this, editor, &seen, picture] {
                seen.opened = true;
                seen.frame = editor->frameGeometry();
                seen.minimum = editor->minimumSizeHint();
                seen.saveCaption = editor->bsSkinButton1->text();
                savePicture(*editor, picture);
                seen.unreachable = unreachableButtons(*editor);
                QueuedClick(editor->bsSkinButton2);
            });
            const int result = editor->exec();
            seen.cancelled = result == QDialog::Rejected;
            return result;
        });
    }

    void expectFits(const Seen &seen, const QString &saveCaption)
    {
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.saveCaption, saveCaption);
        EXPECT_TRUE(screenArea().contains(seen.frame))
            << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "×"
            << seen.frame.height();
        // A window manager can make it smaller still.
        EXPECT_LE(seen.minimum.height(), screenArea().height() - 48);
        EXPECT_LE(seen.minimum.width(), screenArea().width() - 16);
        EXPECT_TRUE(seen.unreachable.isEmpty()) << seen.unreachable.join(u", ").toStdString();
        EXPECT_TRUE(seen.cancelled);
    }

    TMemberPage &memberPage()
    {
        bringForward(m_window->page(QStringLiteral("bsSkinTabSheet4")));
        TMemberPage *page = MemberPageOf(*m_window);
        EXPECT_NE(page, nullptr);
        return *page;
    }
};

TEST_F(MemberEditorScreenTest, AddFromTheMemberPageFitsTheScreen)
{
    TMemberPage &page = memberPage();
    // Makes a group below the first top-level item current before adding.
    page.tvClientType->setCurrentItem(page.tvClientType->topLevelItem(0)->child(0));
    Seen seen;
    onEditor(seen, QStringLiteral("member_editor_add_1366x768.png"));
    QueuedClick(page.btnAddClient);
    expectFits(seen, QStringLiteral("增加会员"));
}

TEST_F(MemberEditorScreenTest, ModifyFromTheMemberPageFitsTheScreen)
{
    TMemberPage &page = memberPage();
    // Loads all members, so the inserted one has a row; the loop then finds that row by the text
    // in column 1.
    m_module->OpenAllClients();
    QAbstractItemModel *members = page.qryClientType->model();
    int row = 0;
    while (row < members->rowCount()
           && !members->index(row, 1).data().toString().contains(QStringLiteral("王五")))
        ++row;
    ASSERT_LT(row, members->rowCount());
    page.qryClientType->setCurrentIndex(members->index(row, 1));
    Seen seen;
    onEditor(seen, QStringLiteral("member_editor_modify_1366x768.png"));
    QueuedClick(page.btnModifyClient);
    expectFits(seen, QStringLiteral("会员修改"));
}

TEST_F(MemberEditorScreenTest, ModifyFromTheCallWindowFitsTheScreen)
{
    auto *keypad = m_window->findChild<TSimulatedCallKeypad *>();
    ASSERT_NE(keypad, nullptr);
    QString memberButton;
    // The call window's member button is what opens the editor; its caption, kept here, must be
    // 修改会员, which shows the caller was found as a member.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *call = qobject_cast<TFmLdAlert *>(form);
        EXPECT_NE(call, nullptr) << form->metaObject()->className();
        if (!call)
            return int(QDialog::Rejected);
        call->show();
        QCoreApplication::processEvents();
        memberButton = call->bsSkinButton7->text();
        QueuedClick(call->bsSkinButton7);
        QueuedClick(call->bsSkinButton13);
        call->hide();
        return call->result();
    });
    Seen seen;
    onEditor(seen, QStringLiteral("member_editor_from_call_1366x768.png"));
    QueuedClick(m_window->SpeedButton3);
    // The number typed is the phone of the member inserted in prepareData.
    keypad->bsSkinEdit11->setText(QStringLiteral("13900139000"));
    QueuedClick(keypad->bsSkinButton130);
    EXPECT_EQ(memberButton, QStringLiteral("修改会员"));
    expectFits(seen, QStringLiteral("会员修改"));
}

} // namespace

/*
 * Drives vcl's Confirm, MessageBox and ShowModal through a ScriptedDialogs object, which records
 * each message with its caption, answers from a queue and runs queued handlers in place of modal
 * forms; it also sets the program time through a ManualClock given to setClock.
 */
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/scripted_dialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

TEST(ScriptedDialogs, RecordsMessagesAndAnswersInOrder)
{
    vcl::ScriptedDialogs dialogs;
    dialogs.queueAnswer(vcl::Answer::No);
    // The queued No answers this Confirm; with the queue then empty, the next Confirm returns
    // true.
    EXPECT_FALSE(vcl::Confirm(QStringLiteral("删除吗？")));
    EXPECT_TRUE(vcl::Confirm(QStringLiteral("再删除吗？")));
    vcl::MessageBox(QStringLiteral("保存成功"), vcl::CaptionNotice);

    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown().at(0).caption, QStringLiteral("询问"));
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("保存成功"));
    EXPECT_EQ(dialogs.lastCaption(), QStringLiteral("提示"));
}

TEST(ScriptedDialogs, OpensModalFormsWithoutBlocking)
{
    vcl::ScriptedDialogs dialogs;
    QDialog form;
    EXPECT_EQ(vcl::ShowModal(&form), QDialog::Rejected);
    dialogs.queueModal([](QDialog *dialog) {
        dialog->setObjectName(QStringLiteral("seen"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(vcl::ShowModal(&form), QDialog::Accepted);
    EXPECT_EQ(form.objectName(), QStringLiteral("seen"));
    // Both calls count, including the one made with no handler queued.
    EXPECT_EQ(dialogs.modalCount(), 2);
}

TEST(ManualClock, SetsTheProgramTime)
{
    vcl::ManualClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    vcl::setClock(&clock);
    clock.advanceSeconds(1);
    EXPECT_EQ(vcl::Now(), QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    vcl::setClock(nullptr);
    EXPECT_NE(vcl::Today().year(), 1970);
}

} // namespace

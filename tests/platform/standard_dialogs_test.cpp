/*
 * Checks the Chinese-speaking standard dialogs. It covers Qt's message, input and file dialogs
 * after UseChineseStandardDialogs, the icon each caption picks through a ScriptedDialogs service,
 * the preselected answer of a built message box, and the results of the TFormnews memo form. The
 * Qt checks inspect the live widgets' button texts, icons and named children, and save screenshots
 * into the test output directory. The caption check swaps in a recording dialog service and clears
 * it again before asserting.
 */
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/message_box.h"
#include "platform/vcl/scripted_dialogs.h"
#include "platform/vcl/standard_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// True as soon as one character lies in the CJK Unified Ideographs block, U+4E00 to U+9FFF. A
// label that also holds punctuation or an accelerator still passes; an empty string gives false.
bool isChinese(const QString &text)
{
    for (const QChar character : text) {
        if (character.unicode() >= 0x4E00 && character.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// Collects the text of every push button anywhere under the dialog, so each standard button can be
// required to be translated; tool buttons are not included.
QStringList buttonTexts(QWidget &dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog.findChildren<QPushButton *>())
        texts << button->text();
    return texts;
}

// Qt's own dialogs speak Chinese and the file dialog's buttons carry icons.
TEST(StandardDialogs, SpeakChineseAndShowTheirIcons)
{
    // Every check below depends on the translation being installed, so a false result stops the
    // test instead of failing once per button.
    ASSERT_TRUE(vcl::UseChineseStandardDialogs(*qApp));

    // All four standard buttons are asked for so that each of their labels has to go through the
    // translation.
    QMessageBox box(QMessageBox::Critical, vcl::CaptionError, QStringLiteral("数据库文件已损坏。"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    box.show();
    for (const QString &text : buttonTexts(box))
        EXPECT_TRUE(isChinese(text)) << text.toStdString();
    EXPECT_FALSE(box.iconPixmap().isNull());
    // The screenshot is only for looking at by eye; whether the save succeeds is not checked.
    box.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/message_box.png"));

    QInputDialog input;
    input.setLabelText(QStringLiteral("请输入新密码："));
    input.show();
    for (const QString &text : buttonTexts(input))
        EXPECT_TRUE(isChinese(text)) << text.toStdString();

    QFileDialog files(nullptr, QStringLiteral("选择声音文件"));
    // The widget-based dialog is forced so that the named children looked up below exist at all.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.resize(640, 420);
    files.show();
    const auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_TRUE(isChinese(lookIn->text())) << lookIn->text().toStdString();
    // Each navigation and view-mode tool button must exist and draw a non-empty 16x16 pixmap from
    // its icon.
    for (const char *name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                             "listModeButton", "detailModeButton"}) {
        const auto *button = files.findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().pixmap(16, 16).isNull()) << name;
    }
    files.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/file_dialog.png"));
}

TEST(StandardDialogs, ErrorCaptionShowsTheErrorIcon)
{
    // Records each message instead of showing it; the service is cleared before the assertions, so
    // an early ASSERT return cannot leave it pointing at this local object.
    vcl::ScriptedDialogs dialogs;
    vcl::setDialogService(&dialogs);
    vcl::MessageBox(QStringLiteral("无此账号，请重试！"), vcl::CaptionError);
    vcl::MessageBox(QStringLiteral("增加成功！"), vcl::CaptionNotice);
    vcl::setDialogService(nullptr);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().at(0).icon, vcl::Icon::Error);
    EXPECT_EQ(dialogs.shown().at(1).icon, vcl::Icon::Information);
}

// The shown box's default button, the one Enter presses, is the preselected answer.
TEST(StandardDialogs, MessageBoxPreselectsTheAnswerAsked)
{
    // Both button sets are built with No as the preselected answer.
    for (const vcl::Buttons buttons : {vcl::Buttons::YesNoCancel, vcl::Buttons::YesNo}) {
        const auto box =
            vcl::BuildMessageBox(QStringLiteral("确认要删除吗?"), vcl::CaptionSystem, buttons,
                                 vcl::Icon::Question, vcl::Answer::No, nullptr);
        box->show();
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::No);
        // Return presses the default button, so the clicked button must also be No, which shows
        // the preselection reaches the keyboard.
        QTest::keyClick(box.get(), Qt::Key_Return);
        EXPECT_EQ(box->standardButton(box->clickedButton()), QMessageBox::No);
    }
}

// The memo dialog: its panel stays hidden unless the caller shows it; its buttons give 1 and 2.
TEST(MemoDialog, SaveAndCancelGiveOneAndTwo)
{
    // Save must end the dialog with 1 and Cancel with 2; each round uses a fresh form.
    for (const auto &[save, result] : {std::pair{true, 1}, std::pair{false, 2}}) {
        TFormnews form;
        // isVisibleTo reports the panel's own visibility relative to the form, which means
        // something even before the form is shown.
        EXPECT_FALSE(form.Panel1->isVisibleTo(&form));
        form.Panel1->show();
        form.bsSkinMemo1->setPlainText(QStringLiteral("会员备注"));
        // open() shows the form without blocking, so the queued click is delivered by the
        // processEvents call below while the form is open.
        form.open();
        QMetaObject::invokeMethod(save ? form.btnSave : form.btnCancel, &QPushButton::click,
                                  Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.result(), result);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace

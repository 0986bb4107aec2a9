/*
 * Checks the card settings reached from the member page of the main window. A new level and a
 * stored-value scheme are added through their dialogs, and the member editor opened afterwards
 * must offer both. Each modal dialog is answered by a handler queued on m_dialogs, in the order
 * the dialogs open. Each addition must also leave one syslog row under the operator's name.
 */
#include "app/TFmMain.h"
#include "customers/TFmClientManager.h"
#include "customers/ThyszYhsz.h"
#include "customers/TuFmhysz_add.h"
#include "customers/customers_area.h"
#include "customers/member_page.h"
#include "tests/app/main_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// The member page of the main window over an open account, as the program attaches it.
class CardSettingsAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The session is filled as a logged-in operator with every right, so no right check stops
        // the dialogs.
        LogInToTestAccount([] {
            Session.SmsPassword = QStringLiteral("secret");
            Account.SmsBalance = 9000;
            Account.TriggerSmsBalance = 9000;
            Session.CurrentOperator = QStringLiteral("店长");
            Session.OperatorRights.fill(true);
        });
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
    }

    // Posts the click so it is delivered from the event loop, as a user's click would be.
    // processEvents then delivers it, and any modal dialog the click opens runs inside that call.
    static void clickQueued(QAbstractButton *button)
    {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        QApplication::processEvents();
    }
};

TEST_F(CardSettingsAreaTest, ANewLevelAndSchemeAreOfferedByTheMemberEditorNextTime)
{
    // The test builds its own window instead of m_window, then checks that FormCreate started the
    // session.
    TFmMain window;
    window.FormCreate();
    window.show();
    ASSERT_TRUE(Session.SessionStarted);
    // Selecting tab sheet 4 and running events brings up the member page before it is looked up.
    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet4")));
    QApplication::processEvents();
    TMemberPage *page = MemberPageOf(window);
    ASSERT_NE(page, nullptr);
    // What the start-up said (no voice box here) is not this test's business.
    m_dialogs.clear();

    // "会员卡设置": one level and one stored-value scheme added through their dialogs.
    m_dialogs.queueModal([](QDialog *form) {
        auto *settings = qobject_cast<ThyszYhsz *>(form);
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return 0;
        settings->show();
        clickQueued(settings->bsSkinButton5);
        clickQueued(settings->bsSkinButton2);
        EXPECT_EQ(settings->bsSkinDBGrid1->model()->rowCount(), 5);
        EXPECT_EQ(settings->bsSkinDBGrid9->model()->rowCount(), 5);
        settings->resize(760, 560);
        QApplication::processEvents();
        settings->grab().save(
            QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/card_settings_from_member_page.png"));
        return 0;
    });
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TuFmhysz_add *>(form);
        dialog.show();
        dialog.bsSkinEdit2->setText(QStringLiteral("钻石会员"));
        dialog.bsSkinEdit3->clear();
        // The field is cleared first so keyClicks leaves exactly 0.7 in it.
        QTest::keyClicks(dialog.bsSkinEdit3, QStringLiteral("0.7"));
        clickQueued(dialog.btnSave);
        return dialog.result();
    });
    m_dialogs.queueModal([](QDialog *form) {
        auto &dialog = *static_cast<TuFmhysz_add *>(form);
        dialog.show();
        dialog.bsSkinEdit1->setText(QStringLiteral("存500送600"));
        dialog.Edit6->setText(QStringLiteral("500"));
        dialog.Edit2->setText(QStringLiteral("600"));
        dialog.bsSkinMemo1->setPlainText(QStringLiteral("存款500元，实际存入600元。"));
        clickQueued(dialog.btnSave);
        return dialog.result();
    });
    QTest::mouseClick(page->bsSkinXFormButton20, Qt::LeftButton);
    // Apart from the queued dialogs, nothing should have shown a message. Any text that did appear
    // is printed on failure.
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'\n').toStdString();

    // The member editor's next opening offers both.
    QStringList levels;
    QStringList schemes;
    m_dialogs.queueModal([&](QDialog *form) {
        auto &editor = *static_cast<TFmClientManager *>(form);
        editor.show();
        for (int index = 0; index < editor.bsSkinComboBox2->count(); ++index)
            levels << editor.bsSkinComboBox2->itemText(index);
        // The scheme list is read only after the second item of bsSkinComboBox1 is chosen, because
        // the test expects that choice to decide what bsSkinComboBox5 offers.
        editor.bsSkinComboBox1->setCurrentIndex(1);
        for (int index = 0; index < editor.bsSkinComboBox5->count(); ++index)
            schemes << editor.bsSkinComboBox5->itemText(index);
        return 0;
    });
    // The first child of the type tree's first top-level item is selected before the add button is
    // clicked.
    page->tvClientType->setCurrentItem(page->tvClientType->topLevelItem(0)->child(0));
    QTest::mouseClick(page->btnAddClient, Qt::LeftButton);
    EXPECT_TRUE(levels.contains(QStringLiteral("钻石会员"))) << levels.join(u',').toStdString();
    EXPECT_TRUE(schemes.contains(QStringLiteral("存500送600")))
        << schemes.join(u',').toStdString();
    // Both additions must be logged under the operator's name, so exactly 2 syslog rows match.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE czy = ? AND cznr IN (?, ?)"),
                     {QStringLiteral("店长"), QStringLiteral("增加会员卡设置：钻石会员"),
                      QStringLiteral("增加卡优惠方式：存500送600")}),
              2);
}

} // namespace

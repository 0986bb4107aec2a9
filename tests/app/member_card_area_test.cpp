/*
 * Checks that the IC card read button on the counter desk and the one on the member page both find
 * the member whose card is in the reader, and that the member page shows its own message for a
 * card of another type. The fixture adds the customers area to the main window, stores two members
 * and plugs member A's card image into reader 0 before each test; QueuedClick presses a button and
 * the results are read from the desk fields, the member grid and m_dialogs.
 */
#include "app/TFmMain.h"
#include "customers/counter_desk.h"
#include "customers/customers_area.h"
#include "customers/member_page.h"
#include "data/sql_statement.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/member_cards.h"
#include "tests/support/queued_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// The main window with the customers area over an account with two members, and member A's
// card in the reader of COM1.
class MemberCardAreaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Each test runs in a process of its own, so the extension is added once.
        AttachCustomersArea();
        // Two members, so finding the right one by card number is checked against a second row.
        for (const auto &[name, number] :
             {std::pair{"王芳", "HY-A01"}, std::pair{"李强", "HY-B02"}})
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"),
                      {{QStringLiteral("khmc"), QString::fromUtf8(name)},
                       {QStringLiteral("hykh"), QString::fromUtf8(number)}});
        PlugCardReader(0, MemberCardImage(QStringLiteral("HY-A01")));
    }
};

TEST_F(MemberCardAreaTest, TheCounterAndTheMemberPageFindTheCardsMember)
{
    TFmMain window;
    window.FormCreate();
    window.resize(1100, 760);
    window.show();
    auto *desk = window.findChild<TCounterDesk *>();
    ASSERT_NE(desk, nullptr);
    auto *read = window.findChild<QPushButton *>(QStringLiteral("bsSkinButton136"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(), QStringLiteral("读取IC卡"));
    QueuedClick(read);
    EXPECT_EQ(desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(desk->bsSkinEdit1->text(), QStringLiteral("HY-A01"));
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_card_counter.png"));

    window.bsSkinPageControl1->setCurrentWidget(window.page(QStringLiteral("bsSkinTabSheet4")));
    // Lets the events from the page switch run before the member page is looked up.
    QCoreApplication::processEvents();
    TMemberPage *page = MemberPageOf(window);
    ASSERT_NE(page, nullptr);
    auto *readOnPage = window.findChild<QPushButton *>(QStringLiteral("bsSkinXFormButton25"));
    ASSERT_NE(readOnPage, nullptr);
    EXPECT_EQ(readOnPage->text(), QStringLiteral("读IC卡"));
    QueuedClick(readOnPage);
    const QAbstractItemModel *grid = page->qryClientType->model();
    // Only the card's member may be left in the grid out of the two stored.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(m_module->qryClient.value(0, QStringLiteral("khmc")).toString(),
              QStringLiteral("王芳"));
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edtSearcClientValue"))->text(),
              QStringLiteral("HY-A01"));
    window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/member_card_member_page.png"));

    // Another card type: the member page's own text.
    PlugCardReader(0, QByteArray("4428") + QByteArray(256, '\0'));
    QueuedClick(readOnPage);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请插入IC卡 或者 插入的是非法IC卡。"));
}

} // namespace

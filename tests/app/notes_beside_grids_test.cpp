/*
 * Checks that windows showing details beside a grid follow the highlighted row, whether the mouse
 * or the keyboard moved it. The fixture opens the account and points the dmSMS and DataModule1
 * globals at its own modules. It clears them again before teardown, so no later code reaches a
 * destroyed module. Each case inserts two rows, opens its window, and returns the window, its grid
 * and a function that reads the note. The loop clicks the second row, then presses Ctrl+Home to
 * return to the first, comparing the note after each move.
 */
#include "data/TDataModule1.h"
#include "data/batch_send_records.h"
#include "data/sql_statement.h"
#include "messaging/voice/TFyydxxj.h"
#include "sales/TuFmuAddspXF.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The windows that tell beside a list about one of its rows, over an open account.
class NotesBesideGridsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        m_records = std::make_unique<TDataModule1>(nullptr, m_module.get());
        DataModule1 = m_records.get();
    }
    void TearDown() override
    {
        // The globals are cleared before the module they point to is destroyed.
        DataModule1 = nullptr;
        m_records.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    std::unique_ptr<TDataModule1> m_records;
};

// A window shown with a list of two rows, its grid and what it shows beside it.
struct NoteBesideGrid {
    // Owns the window so it outlives the checks of its case; grid and note point into it.
    std::unique_ptr<QWidget> window;
    QTableView *grid = nullptr;
    // Reads the note afresh on each call, so it reflects whatever row is current at that moment.
    std::function<QString()> note;
};

// The note tells about the highlighted row whether a click or the keys moved the highlight.
TEST_F(NotesBesideGridsTest, FollowTheHighlightedRow)
{
    struct Case {
        const char *window;
        std::function<NoteBesideGrid()> open;
        // The note of the first row and of the second.
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"增加商品: 商品类型 and 商品名称",
         [this] {
             for (const auto &[name, group] : {std::pair{u"可乐", u"饮料"}, {u"薯片", u"零食"}})
                 InsertRow(m_module->connClient.database(), QStringLiteral("spxx"),
                           {{QStringLiteral("pid"), 1},
                            {QStringLiteral("lidtext"), QString::fromUtf16(group)},
                            {QStringLiteral("spmc"), QString::fromUtf16(name)},
                            {QStringLiteral("sl"), 5}});
             auto picker = std::make_unique<TuFmuAddspXF>();
             picker->show();
             m_module->OpenGoodsOfGroup(0);
             TuFmuAddspXF *shown = picker.get();
             // The note joins the type and name labels with '|', so the first row reads 饮料|可乐.
             return NoteBesideGrid{std::move(picker), shown->bsSkinDBGrid1, [shown] {
                                       return shown->lblType->text() + u'|'
                                              + shown->lblName->text();
                                   }};
         },
         QStringLiteral("饮料|可乐"), QStringLiteral("零食|薯片")},
        {"语音短信查看: 号码",
         [this] {
             // The first row's comma-separated numbers are expected in Memo2 one per line.
             for (const char *numbers : {"13900000001,13900000002", "13900000003"})
                 InsertRow(m_module->connWX.database(), QStringLiteral("yysenddetail"),
                           {{QStringLiteral("logId"), 7},
                            {QStringLiteral("phonenum"), 1},
                            {QStringLiteral("PhoneS"), QString::fromLatin1(numbers)}});
             // Opens the details of log 7, the logId given to both inserted rows.
             OpenBatchSendDetails(DataModule1->adoqryYYXJsendlog, VoiceSendTables, 7);
             auto viewer = std::make_unique<TFyydxxj>();
             viewer->show();
             TFyydxxj *shown = viewer.get();
             return NoteBesideGrid{std::move(viewer), shown->bsSkinDBGrid1,
                                   [shown] { return shown->Memo2->toPlainText(); }};
         },
         QStringLiteral("13900000001\n13900000002"), QStringLiteral("13900000003")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.window);
        const NoteBesideGrid shown = each.open();
        QTableView *grid = shown.grid;
        QApplication::processEvents();
        ASSERT_EQ(grid->model()->rowCount(), 2);

        // columnAt(1) is the column under x = 1, so the click lands inside a visible cell of the
        // second row.
        const QModelIndex second = grid->model()->index(1, grid->columnAt(1));
        QueuedMouseClick(grid->viewport(), grid->visualRect(second).center());
        EXPECT_EQ(shown.note(), each.second);
        // Ctrl+Home moves to the first row; releasing Control afterwards leaves no modifier held
        // for the next case.
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyRelease(grid, Qt::Key_Control);
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(shown.note(), each.first);
    }
}

} // namespace

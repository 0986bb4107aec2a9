// Grids on the 1366×768 screen, the call grids after calls of the simulated voice box: every
// cell that holds a date with its time is drawn whole, in the bold of the selected row too.
#include "calls/TFmLdAlert.h"
#include "customers/member_store.h"
#include "data/sql_statement.h"
#include "messaging/send_records/TSendLogPage.h"
#include "platform/voicebox/control_commands.h"
#include "platform/voicebox/simulated_box.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/cut_grid_texts.h"
#include "tests/support/queued_input.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <deque>
#include <functional>

namespace {

bool isDateTime(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid();
}

// Selects the first row of the grid by a click on it, as the shopkeeper does.
void clickFirstRow(QTableView &grid)
{
    // Scrolls to the top first so that row 0's visual rect lies inside the viewport; if the grid
    // were scrolled down, the click point could fall outside it and select nothing.
    grid.scrollToTop();
    QueuedMouseClick(grid.viewport(), grid.visualRect(grid.model()->index(0, 0)).center());
    // A failed ASSERT here returns only from this helper, so the calling test carries on with a
    // wrong selection and fails later.
    ASSERT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    ASSERT_EQ(grid.selectionModel()->selectedRows().first().row(), 0);
}

// The main window on the laptop screen, with or without a desktop panel of 48 pixels at its
// bottom, whose voice box rings for a member; a call window is worked through the script
// until "close", which clicks its 关闭并保存.
class DateTimeGridsOnTheScreen : public SmallScreenTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is the height in pixels of the panel at the bottom, 0 or 48 as instantiated
    // below.
    QMargins desktopPanels() const override { return QMargins(0, 0, 0, GetParam()); }

    void prepareData() override
    {
        // The '+' steps of twoCalls add 5, 10 and 3 seconds, so the simulated clock ends at
        // 23:59:08, still on 2026-12-14.
        m_clock.set(QDateTime(QDate(2026, 12, 14), QTime(23, 58, 50)));
        // The box is reset here and again in TearDown, so no box state carries from one test into
        // the next.
        voicebox::SimulatedBox::instance().reset({1, 2});
        const MemberColumns member{{QStringLiteral("khmc"), QStringLiteral("钱多多")},
                                   {QStringLiteral("sj"), QStringLiteral("13800138000")}};
        InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), member);
        // Any modal window given to the default handler is either a TFmLdAlert, which runWindow
        // works through the script, or is answered Rejected without being shown.
        m_dialogs.setDefaultModal([this](QDialog *form) {
            auto *window = qobject_cast<TFmLdAlert *>(form);
            return window ? runWindow(*window) : int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        SmallScreenTest::TearDown();
        voicebox::SimulatedBox::instance().reset();
    }

    // m_script is shared with runWindow. When a step opens a call window, runWindow takes the
    // following steps from the same deque up to "close", and this loop resumes after them.
    void run(const QStringList &script)
    {
        m_script.assign(script.begin(), script.end());
        while (!m_script.empty()) {
            const QString step = m_script.front();
            m_script.pop_front();
            runStep(step);
        }
    }

    void runStep(const QString &step)
    {
        // A step "+N" moves the simulated clock N seconds; "+5" adds five.
        if (step.startsWith(u'+')) {
            m_clock.advanceSeconds(step.mid(1).toInt());
        } else {
            // Every other step goes to the box as a control command. An answer not starting with
            // "OK" fails the test, but the script goes on.
            const QString answer = voicebox::ExecuteControlCommand(step);
            EXPECT_TRUE(answer.startsWith(QLatin1String("OK")))
                << step.toStdString() << ": " << answer.toStdString();
        }
        // Events are processed after each step so the program reacts, for example by opening the
        // call window on a ring, before the next step runs.
        QCoreApplication::processEvents();
    }

    // Runs nested inside the default modal handler while the outer loop's processEvents is under
    // way, so it drains the script itself until "close" or the end of the script.
    int runWindow(TFmLdAlert &window)
    {
        bool closed = false;
        int result = QDialog::Rejected;
        // Records whether the close click finished the window and with which code; if finished
        // never fires, the result stays Rejected.
        QObject::connect(&window, &QDialog::finished, &window, [&](int code) {
            closed = true;
            result = code;
        });
        window.show();
        QCoreApplication::processEvents();
        while (!m_script.empty()) {
            const QString step = m_script.front();
            m_script.pop_front();
            // "close" is consumed here and ends this window's steps; whatever follows it is run by
            // run's loop.
            if (step == QLatin1String("close"))
                break;
            runStep(step);
        }
        // The hook lets a test inspect the open window just before it is closed.
        if (m_beforeClosing)
            m_beforeClosing(window);
        QueuedClick(window.bsSkinButton13);
        EXPECT_TRUE(closed) << window.ldzt->text().toStdString();
        window.hide();
        return result;
    }

    // Two calls of the member, ten seconds apart, each noted and closed in its call window.
    void twoCalls()
    {
        run({"ring 1 13800138000", "offhook 1", "+5", "onhook 1", "close", "+10",
             "ring 1 13800138000", "offhook 1", "+3", "onhook 1", "close"});
    }

    std::deque<QString> m_script;
    std::function<void(TFmLdAlert &)> m_beforeClosing;
};

// Every test runs twice, once without a panel and once with a 48-pixel panel.
INSTANTIATE_TEST_SUITE_P(DesktopPanel, DateTimeGridsOnTheScreen, ::testing::Values(0, 48));

TEST_P(DateTimeGridsOnTheScreen, TheCallListShowsTheTimesOfCallsWhole)
{
    twoCalls();
    // The window manager maximises the window again once the rows are in.
    m_window->showNormal();
    QCoreApplication::processEvents();
    // Showing the window normal and then maximised again lays the page out anew with both rows
    // loaded.
    m_window->showMaximized();
    QCoreApplication::processEvents();
    QTabWidget *pages = m_window->bsSkinPageControl1;
    QWidget *callsPage = m_window->page(QStringLiteral("bsSkinTabSheet2"));
    auto *tabs = pages->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    QueuedMouseClick(tabs, tabs->tabRect(pages->indexOf(callsPage)).center());
    ASSERT_EQ(pages->currentWidget(), callsPage);
    auto *grid = callsPage->findChild<QTableView *>(QStringLiteral("bsSkinDBGrid14"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    // One row per call of twoCalls.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    clickFirstRow(*grid);

    // Only cells that pass isDateTime are checked; an empty list means each of them is drawn
    // whole.
    const QStringList cut = CutGridTexts(*grid, isDateTime);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(*m_window, QStringLiteral("call_list_after_calls_%1.png").arg(GetParam()));
}

TEST_P(DateTimeGridsOnTheScreen, TheCallWindowShowsTheTimesOfEarlierCallsWhole)
{
    QStringList cut;
    int rows = 0;
    int windows = 0;
    m_beforeClosing = [&](TFmLdAlert &window) {
        // The first call window is skipped. Only the second, opened after the first call was
        // saved, can list an earlier call.
        if (++windows < 2)
            return;
        QTabWidget *pages = window.bsSkinPageControl1;
        auto *tabs = pages->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(tabs, nullptr);
        // Tab 1 of the call window holds its grid of earlier records.
        QueuedMouseClick(tabs, tabs->tabRect(1).center());
        ASSERT_EQ(pages->currentIndex(), 1);
        QTableView &grid = *window.bsSkinDBGrid14;
        ASSERT_NE(grid.model(), nullptr);
        rows = grid.model()->rowCount();
        // With no rows, cut stays empty and the EXPECT_GE on rows below reports the failure.
        if (rows == 0)
            return;
        clickFirstRow(grid);
        cut = CutGridTexts(grid, isDateTime);
        savePicture(window, QStringLiteral("call_window_records_%1.png").arg(GetParam()));
    };
    twoCalls();
    EXPECT_EQ(windows, 2);
    EXPECT_GE(rows, 1);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_P(DateTimeGridsOnTheScreen, TheSendRecordsShowTheirSendTimesWhole)
{
    m_module->InsertSendLog(QStringLiteral("短信"), 2, 2, 0, 0, 0, QStringLiteral("周末特价"));
    auto *records = m_window->findChild<TSendLogPage *>();
    ASSERT_NE(records, nullptr);
    bringForward(records);
    // The search range is the single day to which prepareData set the clock.
    records->dateSendLogBegin->setDate(QDate(2026, 12, 14));
    records->dateSendLogEnd->setDate(QDate(2026, 12, 14));
    QueuedClick(records->btnSearchSendLog);
    QTableView &grid = *records->dbGridSendLog;
    ASSERT_TRUE(grid.isVisible());
    ASSERT_EQ(grid.model()->rowCount(), 1);
    clickFirstRow(grid);

    const QStringList cut = CutGridTexts(grid, isDateTime);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(*m_window, QStringLiteral("send_records_%1.png").arg(GetParam()));
}

} // namespace

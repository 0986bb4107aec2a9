/*
 * Tests the send-record pages of the SMS tab over opened databases. It covers the send log search
 * and its totals, the chart of successes per month, the detail and failed-number dialogs,
 * resending a log or a scheduled send back into the send page, and the text and workbook exports.
 * The fixture builds the tab and puts a log page and a scheduled-send page into notebook pages 1
 * and 4. It writes logs and scheduled sends through the data module at a set clock time and counts
 * each detail whose answer contains the success marker. Dialogs are answered from the fixture's
 * queues, so each test queues callbacks, answers or file names before the click that opens them.
 */
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "data/sql_statement.h"
#include "messaging/send_records/TFmDssendDetail.h"
#include "messaging/send_records/TFmSendDetail.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/send_records/TTimedSendPage.h"
#include "messaging/send_records/send_record_exports.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "tests/support/database_fixture.h"
#include "tests/support/queued_input.h"
#include "tests/support/xlsx_contents.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <string_view>

namespace {

// The helpers count a detail as a success when its answer contains "发送成功。", so Success counts and
// Refused does not.
const QString Success = QStringLiteral("发送成功。条数： 1 条");
const QString Refused = QStringLiteral("包含非法短语");

// The record pages on an SMS tab of their own, over an open account.
class SendRecordsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_module->OpenDatabases();
        // The global dmSMS points at the fixture's module for the whole test. TearDown clears it
        // only after the tab, and the pages using it, are destroyed.
        dmSMS = m_module.get();
        m_tab = std::make_unique<TSmsTab>();
        // The pages are created with notebook pages 1 and 4 as their parents and then added to
        // those pages' layouts. The tab owns them through Qt parenthood, so the raw pointers stay
        // valid until m_tab is reset.
        m_logs = new TSendLogPage(*m_tab, m_tab->bsSkinNotebook1->widget(1));
        m_timed = new TTimedSendPage(*m_tab, m_tab->bsSkinNotebook1->widget(4));
        m_tab->bsSkinNotebook1->widget(1)->layout()->addWidget(m_logs);
        m_tab->bsSkinNotebook1->widget(4)->layout()->addWidget(m_timed);
        m_tab->resize(1000, 560);
        m_tab->show();
        m_page = m_tab->sendPage;
        // Puts the send page into its ordinary mode. The resend tests rely on this when they check
        // which mode the page switches to.
        m_page->actSendSMSExecute();
    }

    void TearDown() override
    {
        m_tab.reset();
        dmSMS = nullptr;
        DatabaseFixture::TearDown();
    }

    // A send log written at `time` with one detail per (number, answer).
    int writeLog(const QDateTime &time, const QString &content, int sendType,
                 const QList<std::pair<QString, QString>> &details)
    {
        // The clock is set before the insert, so the log takes this time as its send time. The
        // counts are written first as all sent and then corrected from the answers. For three
        // answers with one Refused, ok is 2 and the failures are 3 - 2 = 1.
        m_clock.set(time);
        const int id = m_module->InsertSendLog(QStringLiteral("短信"), details.size(),
                                               details.size(), 0, 0, sendType, content);
        int ok = 0;
        for (const auto &[number, answer] : details) {
            m_module->InsertSendDetail(id, number, content, answer);
            ok += answer.contains(QStringLiteral("发送成功。")) ? 1 : 0;
        }
        m_module->UpdateSendLogCounts(id, ok, details.size() - ok);
        return id;
    }

    int writeTimedSend(const QDateTime &scheduled, const QString &content, const QVariant &sendType,
                       const QList<std::pair<QString, QString>> &details)
    {
        // The personalised flag passed to InsertTimedSend is true only for SendType 1. The UPDATE
        // then stores the given variant itself, so a null QVariant leaves the row without a
        // SendType, as rows of older files are.
        const int id = m_module->InsertTimedSend(details.size(), details.size(), scheduled,
                                                 content, sendType.toInt() == 1);
        RunStatement(m_module->connClient.database(),
                     QStringLiteral("UPDATE dssend SET SendType = ? WHERE id = ?"), {sendType, id});
        int ok = 0;
        for (const auto &[number, answer] : details) {
            m_module->InsertTimedSendDetail(id, number, content, answer);
            ok += answer.contains(QStringLiteral("发送成功。")) ? 1 : 0;
        }
        m_module->UpdateTimedSendCounts(id, ok, details.size() - ok);
        // Reopens the scheduled-send query so that the page's grid lists the new row.
        m_module->qrydssend.open();
        return id;
    }

    void search(const QDate &first, const QDate &last, const QString &content)
    {
        // Sets both dates, then retypes the content filter key by key as a user would, and presses
        // search.
        m_logs->dateSendLogBegin->setDate(first);
        m_logs->dateSendLogEnd->setDate(last);
        m_logs->edtUserName->clear();
        QTest::keyClicks(m_logs->edtUserName, content);
        QTest::mouseClick(m_logs->btnSearchSendLog, Qt::LeftButton);
    }

    QStringList listed() const
    {
        QStringList numbers;
        for (int row = 0; row < m_page->lbTelphone->count(); ++row)
            numbers << m_page->lbTelphone->item(row)->text();
        return numbers;
    }

    static int rows(QTableView *grid) { return grid->model()->rowCount(); }

    std::unique_ptr<TSmsTab> m_tab;
    TSendLogPage *m_logs = nullptr;
    TTimedSendPage *m_timed = nullptr;
    TSmsSendPage *m_page = nullptr;
};

TEST_F(SendRecordsTest, SearchTakesTheWholeLastDayAndCountsBatchesAndParts)
{
    // The four logs straddle the range: one a second before the first day, one at the first day's
    // start, one at the last second of the last day, and one at the start of the following day.
    // Searching the range must take the whole last day, giving 2 batches and 2 + 3 = 5 messages.
    writeLog(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), QStringLiteral("十一月"), 0,
             {{QStringLiteral("13900000001"), Success}});
    writeLog(QDateTime(QDate(2026, 12, 1), QTime(0, 0, 0)), QStringLiteral("满100%返现"), 0,
             {{QStringLiteral("13900000001"), Success}, {QStringLiteral("13900000002"), Success}});
    writeLog(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QStringLiteral("年末"), 0,
             {{QStringLiteral("13900000003"), Success}, {QStringLiteral("13900000004"), Refused},
              {QStringLiteral("13900000005"), Success}});
    writeLog(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)), QStringLiteral("新年"), 0,
             {{QStringLiteral("13900000006"), Success}});

    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    EXPECT_EQ(rows(m_logs->dbGridSendLog), 2);
    EXPECT_EQ(m_logs->bsSkinStdLabel29->text(), QStringLiteral("发送 2 批,共发送 5 条信息。"));
    QAbstractItemModel *model = m_logs->dbGridSendLog->model();
    // Row 1 is the log from the last second of the range, shown with its seconds.
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("2026-12-31 23:59:59"));

    // "%" is a character of the text, not a wildcard.
    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("%"));
    // Only the log whose content holds a literal percent sign matches, giving 1 batch of 2
    // messages.
    EXPECT_EQ(rows(m_logs->dbGridSendLog), 1);
    EXPECT_EQ(m_logs->bsSkinStdLabel29->text(), QStringLiteral("发送 1 批,共发送 2 条信息。"));

    // One day alone, and "刷新内容" runs the same search.
    search(QDate(2027, 1, 1), QDate(2027, 1, 1), QString());
    // The search runs on the single later day, then the begin date is moved back without
    // searching. The refresh button must read the current dates, taking in all four logs: 4
    // batches and 1 + 2 + 3 + 1 = 7 messages.
    m_logs->dateSendLogBegin->setDate(QDate(2026, 11, 30));
    QTest::mouseClick(m_logs->bsSkinButton34, Qt::LeftButton);
    EXPECT_EQ(m_logs->bsSkinStdLabel29->text(), QStringLiteral("发送 4 批,共发送 7 条信息。"));

    // The visible titles and widths, in order.
    QHeaderView *header = m_logs->dbGridSendLog->horizontalHeader();
    QStringList titles;
    // Titles are gathered in visual order and hidden sections are skipped, so the check follows
    // what the user sees. The first visible section must be 120 wide.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            titles << model->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({"发送时间", "手机号码数量", "发送数量", "成功数量", "失败数量",
                                   "发送内容"}));
    EXPECT_EQ(header->sectionSize(header->logicalIndex(0)), 120);
}

TEST_F(SendRecordsTest, ChartShowsTheYearsSuccessesPerMonth)
{
    // The year box must end with its last year selected, and the chart-kind box is fixed to the
    // bar chart and disabled.
    EXPECT_EQ(m_logs->cboSendLogByYear->itemText(0), QStringLiteral("2013"));
    EXPECT_EQ(m_logs->cboSendLogByYear->itemText(m_logs->cboSendLogByYear->count() - 1),
              QStringLiteral("2026"));
    EXPECT_EQ(m_logs->cboSendLogByYear->currentText(), QStringLiteral("2026"));
    EXPECT_FALSE(m_logs->bsSkinComboBox3->isEnabled());
    EXPECT_EQ(m_logs->bsSkinComboBox3->currentText(), QStringLiteral("柱状图"));

    // The March log adds 2 successes and the scheduled send adds 3, so March shows 5 and scheduled
    // sends count in the chart. The refused number does not count. The May log at its last second
    // counts in May, and the log from the year before stays out.
    writeLog(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QStringLiteral("三月"), 0,
             {{QStringLiteral("13900000001"), Success}, {QStringLiteral("13900000002"), Success},
              {QStringLiteral("13900000003"), Refused}});
    writeLog(QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59)), QStringLiteral("五月"), 0,
             {{QStringLiteral("13900000001"), Success}});
    writeLog(QDateTime(QDate(2025, 3, 5), QTime(10, 0)), QStringLiteral("去年"), 0,
             {{QStringLiteral("13900000001"), Success}});
    writeTimedSend(QDateTime(QDate(2026, 3, 20), QTime(9, 0)), QStringLiteral("定时三月"), 0,
                   {{QStringLiteral("13900000004"), Success}, {QStringLiteral("13900000005"), Success},
                    {QStringLiteral("13900000006"), Success}});

    m_tab->bsSkinNotebook1->setCurrentIndex(1);
    m_logs->pcSendStat->setCurrentIndex(1);
    QTest::mouseClick(m_logs->bsSkinButton29, Qt::LeftButton);
    const QList<QAbstractSeries *> series = m_logs->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(series.first());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 1);
    QList<qreal> heights;
    for (int month = 0; month < 12; ++month)
        heights << bars->barSets().first()->at(month);
    // Month indexes start at 0, so March is index 2 with 5 and May is index 4 with 1.
    EXPECT_EQ(heights, QList<qreal>({0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // Lets pending events, such as painting, run before the statistics sheet is grabbed.
    QTest::qWait(0);
    EXPECT_TRUE(m_logs->pcSendStat->currentWidget()->grab().save(
        QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/send_statistics_sheet.png")));

    // Choosing another year in the box redraws at once, still as one series.
    m_logs->cboSendLogByYear->setFocus();
    // Key up moves the box to the year before, whose only log is one March success. The redraw
    // must replace the series, not add a second one.
    QTest::keyClick(m_logs->cboSendLogByYear, Qt::Key_Up);
    EXPECT_EQ(m_logs->cboSendLogByYear->currentText(), QStringLiteral("2025"));
    ASSERT_EQ(m_logs->chart()->series().size(), 1);
    bars = qobject_cast<QBarSeries *>(m_logs->chart()->series().first());
    EXPECT_EQ(bars->barSets().first()->at(2), 1);
    EXPECT_EQ(bars->barSets().first()->at(4), 0);
}

TEST_F(SendRecordsTest, DetailsFailedNumbersAndTheirResend)
{
    // Nothing on an empty grid.
    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    // On an empty grid the detail and failed-number buttons open no dialog.
    QTest::mouseClick(m_logs->btnViewSendDetail, Qt::LeftButton);
    QTest::mouseClick(m_logs->bsSkinButton36, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.modalCount(), 0);

    writeLog(QDateTime(QDate(2026, 12, 10), QTime(8, 0)), QStringLiteral("<%联系人.姓名%>您好"), 1,
             {{QStringLiteral("13900000001"), Success}, {QStringLiteral("13900000002"), Refused},
              {QStringLiteral("13900000003"), Success}});
    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    m_tab->bsSkinNotebook1->setCurrentIndex(1);

    int detailRows = -1;
    QString title;
    bool resendShown = true;
    int quotedRows = -1;
    int numberRows = -1;
    // The callback runs while the detail form is modal. It stores what it sees in locals, which
    // the checks after the double click read once the dialog has closed.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmSendDetail *>(dialog);
        form->show();
        title = form->windowTitle();
        detailRows = rows(form->bsSkinDBGrid1);
        resendShown = form->btnResend->isVisible();
        EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("<%联系人.姓名%>您好"));
        // A quote is part of the number looked for, and finds nothing.
        QTest::keyClicks(form->bsSkinEdit3, QStringLiteral("1390' OR '1'='1"));
        // The typed quote is taken as part of the number searched for and matches nothing. The
        // exact number then finds its one detail.
        QTest::mouseClick(form->btnSearchSendLog, Qt::LeftButton);
        quotedRows = rows(form->bsSkinDBGrid1);
        form->bsSkinEdit3->setText(QStringLiteral("13900000003"));
        QTest::mouseClick(form->btnSearchSendLog, Qt::LeftButton);
        numberRows = rows(form->bsSkinDBGrid1);
        form->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/send_detail_window.png"));
        QTest::mouseClick(form->btnExit, Qt::LeftButton);
        // The form's result is passed back as the modal result to the code that opened it.
        return form->result();
    });
    QTableView *grid = m_logs->dbGridSendLog;
    const QPoint firstRow = grid->visualRect(grid->model()->index(0, 2)).center();
    // A click selects the first row and a double click on it opens the form with all 3 details and
    // its resend button hidden.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(title, QStringLiteral("详细发送记录"));
    EXPECT_EQ(detailRows, 3);
    EXPECT_FALSE(resendShown);
    EXPECT_EQ(quotedRows, 0);
    EXPECT_EQ(numberRows, 1);
    // No message box was shown while the details were viewed.
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // The failed numbers of the log go back to the send page in its personalised mode.
    m_page->lbTelphone->addItem(QStringLiteral("13800000000"));
    // The page already lists a number and the send mode is set to personalised. The queued Yes
    // answers the question raised on the way, and afterwards the page must hold only the failed
    // number.
    MainWindowState.SendMode = QStringLiteral("gx");
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    int failedRows = -1;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmSendDetail *>(dialog);
        form->show();
        failedRows = rows(form->bsSkinDBGrid1);
        EXPECT_TRUE(form->btnResend->isVisible());
        QTest::mouseClick(form->btnResend, Qt::LeftButton);
        return form->result();
    });
    // The failed-number button opens the form with only the refused detail, 1 row, and its resend
    // button visible. Resending replaces the list, message and count label on the send page.
    QTest::mouseClick(m_logs->bsSkinButton36, Qt::LeftButton);
    EXPECT_EQ(failedRows, 1);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(listed(), QStringList({"13900000002"}));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("<%联系人.姓名%>您好"));
    EXPECT_EQ(m_page->pnlTelStat->text(), QStringLiteral("共 1 条。"));
}

TEST_F(SendRecordsTest, ResendOfALogFillsThePageInItsMode)
{
    writeLog(QDateTime(QDate(2026, 12, 10), QTime(8, 0)), QStringLiteral("<%联系人.姓名%>您好"), 1,
             {{QStringLiteral("13900000001"), Success}, {QStringLiteral("13900000002"), Refused}});
    writeLog(QDateTime(QDate(2026, 12, 11), QTime(8, 0)), QStringLiteral("周末八折"), 0,
             {{QStringLiteral("13900000003"), Success}});
    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());
    m_tab->bsSkinNotebook1->setCurrentIndex(1);

    // Two rows selected: nothing, not even the question.
    m_logs->dbGridSendLog->selectAll();
    // bsSkinButton53 resends the selected log. With more than one row selected it does nothing.
    QTest::mouseClick(m_logs->bsSkinButton53, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.shown().isEmpty());

    // "No" keeps the page.
    m_logs->dbGridSendLog->selectRow(0);
    m_dialogs.queueAnswer(vcl::Answer::No);
    QTest::mouseClick(m_logs->bsSkinButton53, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("确认要重新发送这批记录吗？"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("询问"));
    // Answering No adds no numbers to the page.
    EXPECT_EQ(m_page->lbTelphone->count(), 0);

    // A template goes back personalised, with every number of the log.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // Yes switches the notebook to page 0. The content holds a template field, so the page becomes
    // personalised with both numbers of the log.
    QTest::mouseClick(m_logs->bsSkinButton53, Qt::LeftButton);
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 0);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(listed(), QStringList({"13900000001", "13900000002"}));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("<%联系人.姓名%>您好"));

    // Declining the switch's question leaves the unsent page as it was.
    m_dialogs.clear();
    // The first Yes confirms the resend. The No declines the question about switching away from
    // unsent personalised messages, so the list stays as it was.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_dialogs.queueAnswer(vcl::Answer::No);
    QTest::mouseClick(m_logs->bsSkinButton53, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？"));
    EXPECT_EQ(listed(), QStringList({"13900000001", "13900000002"}));

    // A plain text keeps the page's mode.
    m_logs->dbGridSendLog->selectRow(1);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QTest::mouseClick(m_logs->bsSkinButton53, Qt::LeftButton);
    // The plain log's number is added after the two already listed and the mode stays
    // personalised, while the message becomes the plain content.
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("周末八折"));
    EXPECT_EQ(listed(), QStringList({"13900000001", "13900000002", "13900000003"}));
}

TEST_F(SendRecordsTest, ScheduledSendsGoBackPersonalisedAndFailedNumbersWithTheirTime)
{
    const QDateTime past(QDate(2026, 12, 1), QTime(9, 30));
    // The first scheduled send is personalised through SendType 1 and has two refused numbers. The
    // next two have no SendType, so their text alone tells whether they are templates.
    writeTimedSend(past, QStringLiteral("<%联系人.姓名%>下午好"), 1,
                   {{QStringLiteral("13900000001"), Success}, {QStringLiteral("13900000002"), Refused},
                    {QStringLiteral("13900000003"), Refused}});
    // Rows of older files have no SendType: the text tells.
    writeTimedSend(past, QStringLiteral("元旦休息"), QVariant(), {{QStringLiteral("13900000004"), Success}});
    writeTimedSend(past, QStringLiteral("<%联系人.姓名%>早"), QVariant(),
                   {{QStringLiteral("13900000005"), Success}});
    m_tab->bsSkinNotebook1->setCurrentIndex(4);
    // Three scheduled sends are listed, and column 6 shows the scheduled time with seconds.
    ASSERT_EQ(rows(m_timed->dbGridDsSend), 3);
    EXPECT_EQ(m_timed->dbGridDsSend->model()->index(0, 6).data().toString(),
              QStringLiteral("2026-12-01 09:30:00"));
    m_tab->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/scheduled_send_page.png"));

    int allRows = -1;
    // The view button opens the form with every detail and the resend button hidden. Returning
    // Rejected closes it without further action.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmDssendDetail *>(dialog);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("定时发送内容查看"));
        EXPECT_TRUE(form->btnReSend->isHidden());
        allRows = rows(form->bsSkinDBGrid1);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_timed->btnTimingTaskView, Qt::LeftButton);
    EXPECT_EQ(allRows, 3);

    // The failed numbers come back personalised, with the stored time although it passed.
    int failedRows = -1;
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmDssendDetail *>(dialog);
        form->show();
        failedRows = rows(form->bsSkinDBGrid1);
        QTest::mouseClick(form->btnReSend, Qt::LeftButton);
        return form->result();
    });
    // The failed-details button opens the form with the two refused numbers. Resending fills the
    // page with them and restores the stored time, which the time label shows with its panel
    // visible.
    QTest::mouseClick(m_timed->bsSkinButton52, Qt::LeftButton);
    EXPECT_EQ(failedRows, 2);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(m_page->ScheduledSendTime, past);
    EXPECT_EQ(m_page->lblDsTime->text(), QStringLiteral("2026-12-01 09:30:00"));
    EXPECT_FALSE(m_page->pnlDsInfo->isHidden());
    EXPECT_EQ(listed(), QStringList({"13900000002", "13900000003"}));

    // "重新发送" always ends personalised. A template goes by way of the ordinary mode, whose
    // question guards the unsent page, and keeps the page's "pt".
    m_dialogs.clear();
    // One Yes confirms the resend and one answers the switch question checked below.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_timed->dbGridDsSend->selectRow(2);
    QueuedClick(m_timed->bsSkinButton56);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？"));
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("pt"));
    // Only the template send's number is listed, so the page was emptied before it was filled.
    EXPECT_EQ(listed(), QStringList({"13900000005"}));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("<%联系人.姓名%>早"));
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 0);

    // A plain text, whatever mode it went out in, goes back personalised on an emptied page.
    m_tab->bsSkinNotebook1->setCurrentIndex(4);
    m_timed->dbGridDsSend->selectRow(1);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(m_timed->bsSkinButton56);
    EXPECT_TRUE(m_page->PersonalisedMode);
    // For a plain text the send mode ends as "gx".
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("gx"));
    EXPECT_EQ(listed(), QStringList({"13900000004"}));
    EXPECT_EQ(m_page->mmoSmsMessage->toPlainText(), QStringLiteral("元旦休息"));
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 0);

    // From an unsent ordinary page the switch asks first; "No" keeps the page and its mode.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_page->actSendSMSExecute();
    m_page->lbTelphone->addItem(QStringLiteral("13900000009"));
    m_tab->bsSkinNotebook1->setCurrentIndex(4);
    m_dialogs.clear();
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    // After a Yes for the resend, No to the switch question keeps the ordinary mode, the listed
    // number and notebook page 4.
    m_dialogs.queueAnswer(vcl::Answer::No);
    QueuedClick(m_timed->bsSkinButton56);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("有未发送的普通短信，确定要切换到发送个性短信模式？"));
    EXPECT_FALSE(m_page->PersonalisedMode);
    EXPECT_EQ(MainWindowState.SendMode, QStringLiteral("pt"));
    EXPECT_EQ(listed(), QStringList({"13900000009"}));
    EXPECT_EQ(m_tab->bsSkinNotebook1->currentIndex(), 4);
    // Answering Yes to both replaces the unsent number with the scheduled send's number, in
    // personalised mode.
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    QueuedClick(m_timed->bsSkinButton56);
    EXPECT_TRUE(m_page->PersonalisedMode);
    EXPECT_EQ(listed(), QStringList({"13900000004"}));
}

TEST_F(SendRecordsTest, ExportsWriteTheirFilesOrSayWhyNot)
{
    // The first number has a leading zero, which the workbook must keep as text.
    writeLog(QDateTime(QDate(2026, 12, 10), QTime(8, 0)), QStringLiteral("周末八折"), 0,
             {{QStringLiteral("013900000001"), Success}, {QStringLiteral("13900000002"), Refused}});
    search(QDate(2026, 12, 1), QDate(2026, 12, 31), QString());

    // The text export's name has no extension, and the file written gets ".txt" appended.
    const QString text = homePath(QStringLiteral("details"));
    const QString workbook = homePath(QStringLiteral("details.xlsx"));
    const QString missing = homePath(QStringLiteral("no/such/folder/details.txt"));
    // Inside the detail form the three exports run in turn: text, workbook, then text into a
    // folder that does not exist. The last one must end with an error message and no file.
    m_dialogs.queueModal([&](QDialog *dialog) {
        auto *form = qobject_cast<TFmSendDetail *>(dialog);
        m_dialogs.queueFileName(text);
        form->N1->trigger();
        m_dialogs.queueFileName(workbook);
        form->Excel1->trigger();
        m_dialogs.queueFileName(missing);
        form->N1->trigger();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(m_logs->btnViewSendDetail, Qt::LeftButton);

    QFile written(text + QStringLiteral(".txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Each detail is written as number, time and answer separated by tabs, then the content, then
    // an empty line. The final newline leaves one more empty item after the split.
    EXPECT_EQ(QString::fromUtf8(written.readAll()).split(u'\n'),
              QStringList({"013900000001\t2026-12-10 08:00:00\t" + Success, "周末八折", "",
                           "13900000002\t2026-12-10 08:00:00\t" + Refused, "周末八折", "", ""}));
    // The send time as a date a spreadsheet sorts, counts as numbers, numbers whole as texts,
    // and each column as wide as its widest text (a wide character takes two). Kinds: d a
    // date, n a number, t a text.
    const double sent = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 10)) + 8 / 24.0;
    // Checks the title row and its style, then each cell of the second row. Date columns must be
    // numeric cells with the date-time format and the serial value. Other columns must hold their
    // text, with a numeric cell type only where kinds has 'n'. Each width must lie between the
    // widest text and four more.
    const auto expectSheet = [sent](const XlsxContents &book, const QStringList &titles,
                                    std::string_view kinds, const QStringList &texts,
                                    const QList<int> &widest) {
        const QList<QStringList> rows = book.rows();
        ASSERT_GE(rows.size(), 2);
        EXPECT_EQ(rows[0], titles);
        EXPECT_TRUE(book.firstRowStyled());
        const QMap<int, double> widths = book.columnWidths();
        for (int column = 0; column < titles.size(); ++column) {
            const QString cell = QChar(u'A' + column) + QStringLiteral("2");
            SCOPED_TRACE(cell.toStdString());
            if (kinds[column] == 'd') {
                EXPECT_EQ(book.cellType(cell), QStringLiteral("n"));
                EXPECT_EQ(book.cellStyle(cell).numberFormat,
                          QStringLiteral("yyyy-mm-dd hh:mm:ss"));
                EXPECT_NEAR(rows[1].value(column).toDouble(), sent, 1e-9);
            } else {
                EXPECT_EQ(rows[1].value(column), texts[column]);
                EXPECT_EQ(book.cellType(cell) == QStringLiteral("n"), kinds[column] == 'n');
            }
            EXPECT_GE(widths.value(column), widest[column]);
            EXPECT_LE(widths.value(column), widest[column] + 4);
        }
    };
    const std::optional<XlsxContents> details = ReadXlsx(workbook);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->rows().size(), 3);
    // Widths count a wide character as two. The number has 12 digits and the time 19 characters.
    // The success answer has 8 wide characters and 5 narrow ones, 8 * 2 + 5 = 21, and the
    // four-character content is 8 wide.
    expectSheet(*details, {"手机号", "发送时间", "发送状态", "信息"}, "tdtt",
                {"013900000001", {}, Success, "周末八折"}, {12, 19, 21, 8});
    // A2 carries a text style, so the leading zero stays.
    EXPECT_TRUE(details->cellStyle(QStringLiteral("A2")).text);
    // The last message comes from the failed third export, and the missing path must not have been
    // created.
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("保存失败：")));
    EXPECT_FALSE(QFile::exists(missing));

    const QString logs = homePath(QStringLiteral("logs.xlsx"));
    m_dialogs.queueFileName(logs);
    // The page's log export reports that it finished in a message box with a warning icon.
    QTest::mouseClick(m_logs->bsSkinButton106, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("导出完毕!"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Warning);
    const std::optional<XlsxContents> sheet = ReadXlsx(logs);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows().size(), 2);
    // The log counts are numeric cells: 2 numbers, 2 sent, 1 success and 1 failure. The second
    // title has five wide characters, so its column is at least 10 wide, and each four-character
    // title is 8.
    expectSheet(*sheet, {"发送时间", "手机号码数", "发送数量", "成功数量", "失败数量", "发送内容"},
                "dnnnnt", {{}, "2", "2", "1", "1", "周末八折"}, {19, 10, 8, 8, 8, 8});

    // A file that cannot be written is reported and not left half written.
    m_dialogs.queueFileName(homePath(QStringLiteral("no/such/folder/logs.xlsx")));
    QTest::mouseClick(m_logs->bsSkinButton106, Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.lastText().startsWith(QStringLiteral("保存失败：")));
    // The failed save is reported with the error caption.
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("错误"));
}

} // namespace

/*
 * Tests the call list page over CallListFixture, whose clock is fixed at a morning of one day and
 * whose call log each test fills through addCall. They cover the kind filters and the day query,
 * the colours CallRowDelegate gives by kind, column widths for a selected row, sending callers'
 * numbers to the SMS page, editing a known caller's member under the rights, and opening a
 * recording's folder. Rows are made current by id or selected by index, menu items fire through
 * the event loop, and dialog answers or modal handlers must be set up before the action that needs
 * them.
 */
#include "calls/call_row_delegate.h"
#include "core/main_window_state.h"
#include "core/session.h"
#include "customers/TFmClientManager.h"
#include "tests/calls/call_list_fixture.h"
#include "tests/support/queued_input.h"

#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class CallListPageTest : public CallListFixture {};

TEST_F(CallListPageTest, KindFiltersAndTheDayQueryCountTheirRows)
{
    // Five calls straddle the fixture's day: one second before it, its first and last seconds,
    // noon, and the next day's first second.
    addCall(QStringLiteral("2026-12-11 23:59:59"), QStringLiteral("13500000001"),
            QStringLiteral("来电"));
    addCall(QStringLiteral("2026-12-12 00:00:00"), QStringLiteral("13500000002"),
            QStringLiteral("未接"));
    addCall(QStringLiteral("2026-12-12 12:00:00"), QStringLiteral("13500000003"),
            QStringLiteral("去电"));
    addCall(QStringLiteral("2026-12-12 23:59:59"), QStringLiteral("13500000004"),
            QStringLiteral("来电"));
    addCall(QStringLiteral("2026-12-13 00:00:00"), QStringLiteral("13500000005"),
            QStringLiteral("未接"));
    // The page opens with the all-kinds box checked and both dates on the fixture's day.
    EXPECT_TRUE(m_page->bsSkinCheckRadioBox1->isChecked());
    EXPECT_EQ(m_page->bsSkinDateEdit1->date(), QDate(2026, 12, 12));
    EXPECT_EQ(m_page->bsSkinDateEdit2->date(), QDate(2026, 12, 12));

    // Each kind box lists only its kind over all days, newest first, and Label13 counts the rows
    // shown; the all-kinds box lists all five.
    const struct {
        QRadioButton *box;
        QStringList phones;
    } kinds[] = {
        {m_page->bsSkinCheckRadioBox6, {"13500000005", "13500000002"}},
        {m_page->bsSkinCheckRadioBox7, {"13500000004", "13500000001"}},
        {m_page->bsSkinCheckRadioBox8, {"13500000003"}},
        {m_page->bsSkinCheckRadioBox1,
         {"13500000005", "13500000004", "13500000003", "13500000002", "13500000001"}},
    };
    for (const auto &kind : kinds) {
        click(kind.box);
        EXPECT_EQ(listed(), kind.phones) << kind.box->text().toStdString();
        EXPECT_EQ(m_page->Label13->text(),
                  QStringLiteral("当前电话信息：%1条").arg(kind.phones.size()));
    }

    // One day: from its 00:00:00 to its 23:59:59, not the next day's 00:00:00.
    click(m_page->bsSkinButton13);
    EXPECT_EQ(listed(), (QStringList{"13500000004", "13500000003", "13500000002"}));
    EXPECT_EQ(m_page->Label13->text(), QStringLiteral("当前电话信息：3条"));
    // The day query keeps the checked kind, so only the missed call inside the day stays.
    click(m_page->bsSkinCheckRadioBox6);
    click(m_page->bsSkinButton13);
    EXPECT_EQ(listed(), QStringList{"13500000002"});
    // A three-day range catches both incoming calls.
    m_page->bsSkinDateEdit1->setDate(QDate(2026, 12, 11));
    m_page->bsSkinDateEdit2->setDate(QDate(2026, 12, 13));
    click(m_page->bsSkinCheckRadioBox7);
    click(m_page->bsSkinButton13);
    EXPECT_EQ(listed(), (QStringList{"13500000004", "13500000001"}));

    // Select all, then invert: nothing left selected.
    click(m_page->bsSkinCheckRadioBox1);
    // Select all picks the five rows, and inverting that selection leaves none.
    click(m_page->bsSkinXFormButton14);
    EXPECT_EQ(m_page->bsSkinDBGrid14->selectionModel()->selectedRows().size(), 5);
    click(m_page->bsSkinButton18);
    EXPECT_TRUE(m_page->bsSkinDBGrid14->selectionModel()->selectedRows().isEmpty());
}

TEST_F(CallListPageTest, RowsAreColouredByKind)
{
    addCall(QStringLiteral("2026-12-12 09:00:00"), QStringLiteral("13500000001"),
            QStringLiteral("未接"), QStringLiteral("回电"));
    addCall(QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("13500000002"),
            QStringLiteral("来电"));
    addCall(QStringLiteral("2026-12-12 07:00:00"), QStringLiteral("13500000003"),
            QStringLiteral("去电"));
    // With the list newest first, rows 0 to 2 are the missed, incoming and outgoing calls, in the
    // order the expected colours are listed.
    click(m_page->bsSkinCheckRadioBox1);
    QTableView *grid = m_page->bsSkinDBGrid14;
    auto *delegate = qobject_cast<CallRowDelegate *>(grid->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int phoneColumn = m_module->ldxxADOQuery.model()->record().indexOf("phone");
    const int remarkColumn = m_module->ldxxADOQuery.model()->record().indexOf("bz");
    // Builds the style option the view would paint with, marked selected when asked, so colours
    // and font can be read without drawing.
    const auto paint = [&](CallRowDelegate &painter, QTableView *view, int row, int column,
                           bool selected) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        if (selected)
            option.state |= QStyle::State_Selected;
        painter.initStyleOption(&option, view->model()->index(row, column));
        return option;
    };
    const QColor expected[] = {Qt::red, QColor(0, 128, 0), Qt::blue};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(paint(*delegate, grid, row, phoneColumn, false).palette.color(QPalette::Text),
                  expected[row]);
    // The remark column of the missed row is blue, not the row's red.
    EXPECT_EQ(paint(*delegate, grid, 0, remarkColumn, false).palette.color(QPalette::Text),
              QColor(Qt::blue));
    // A selected row takes its kind's colour as the highlight, with white bold text over it.
    const QStyleOptionViewItem selected = paint(*delegate, grid, 1, phoneColumn, true);
    EXPECT_EQ(selected.palette.color(QPalette::Active, QPalette::Highlight), QColor(0, 128, 0));
    EXPECT_EQ(selected.palette.color(QPalette::Active, QPalette::HighlightedText),
              QColor(Qt::white));
    EXPECT_TRUE(selected.font.bold());

    // The counter's list of today's calls: the text colours only.
    auto *counter = m_window->findChild<QTableView *>(QStringLiteral("bsSkinDBGrid2"));
    ASSERT_NE(counter, nullptr);
    auto *counterDelegate = qobject_cast<CallRowDelegate *>(counter->itemDelegate());
    ASSERT_NE(counterDelegate, nullptr);
    // Opened with all calls newest first, so its three rows line up with the expected colours.
    m_module->ldxx2ADOQuery.open(QStringLiteral("SELECT * FROM ldxx ORDER BY ctime DESC"));
    ASSERT_EQ(counter->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QStyleOptionViewItem option = paint(*counterDelegate, counter, row, 1, true);
        EXPECT_EQ(option.palette.color(QPalette::Text), expected[row]);
        EXPECT_FALSE(option.font.bold());
    }

    m_window->resize(1100, 600);
    m_window->bsSkinPageControl1->setCurrentWidget(m_window->page(QStringLiteral("bsSkinTabSheet2")));
    m_window->show();
    grid->selectRow(1);
    savePicture(*m_window, QStringLiteral("call_list_page.png"));
}

// Every column of the list as wide as its texts, in the bold of the row a click selected too.
TEST_F(CallListPageTest, SelectedRowShowsItsTextsWhole)
{
    addCall(QStringLiteral("2026-12-14 23:58:58"), QStringLiteral("13500000001"),
            QStringLiteral("未接"), QStringLiteral("回电"));
    addCall(QStringLiteral("2026-12-14 08:00:00"), QStringLiteral("13500000002"),
            QStringLiteral("来电"));
    m_window->resize(1100, 600);
    m_window->bsSkinPageControl1->setCurrentWidget(m_window->page(QStringLiteral("bsSkinTabSheet2")));
    click(m_page->bsSkinCheckRadioBox1);
    QTableView *grid = m_page->bsSkinDBGrid14;
    // A real click on row 0's second column, queued through the event loop, selects that row as a
    // user's click does.
    QueuedMouseClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    ASSERT_EQ(grid->selectionModel()->selectedRows().first().row(), 0);

    // The focus frame's margin plus one pixel on each side of the text.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QFont bold = grid->font();
    bold.setBold(true);
    QHeaderView *header = grid->horizontalHeader();
    // The last column shown stretches to the grid's edge.
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            last = header->logicalIndex(visual);
    }
    QStringList cut;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (grid->isColumnHidden(column) || column == last)
            continue;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString text = grid->model()->index(row, column).data().toString();
            // Row 0 is the selected row and is painted bold, so its texts are measured in the bold
            // font.
            const QFont font = row == 0 ? bold : grid->font();
            if (QFontMetrics(font).horizontalAdvance(text) + margins > grid->columnWidth(column))
                cut << QStringLiteral("%1 %2: %3").arg(row).arg(column).arg(text);
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    savePicture(*m_window, QStringLiteral("call_list_selected_row.png"));
}

TEST_F(CallListPageTest, SelectedNumbersGoToTheOrdinarySmsPage)
{
    // Two calls share a number, to show that selected duplicates are not merged.
    for (const auto &[time, phone] :
         {std::pair{"2026-12-12 09:00:00", "13500000001"},
          std::pair{"2026-12-12 08:00:00", "13500000002"},
          std::pair{"2026-12-12 07:00:00", "13500000001"},
          std::pair{"2026-12-12 06:00:00", "13500000004"}})
        addCall(QString::fromLatin1(time), QString::fromLatin1(phone), QStringLiteral("来电"));
    click(m_page->bsSkinCheckRadioBox1);

    // Nothing selected: nothing happens.
    click(m_page->bsSkinButton37);
    EXPECT_TRUE(smsNumbers().isEmpty());

    // From personalised mode with content: the switch asks first, then the numbers go in.
    m_sms->actSendCustomSMS->trigger();
    m_sms->mmoSmsMessage->setPlainText(QStringLiteral("<%联系人.姓名%>您好"));
    m_dialogs.queueAnswer(vcl::Answer::Yes);
    selectRows({0, 1, 2});
    click(m_page->bsSkinButton37);
    EXPECT_EQ(m_dialogs.lastText(),
              QStringLiteral("有未发送的个性短信，确定切换到发送普通短信模式？"));
    EXPECT_FALSE(m_sms->PersonalisedMode);
    // All three selected rows arrive in row order, the repeated number twice, and the page and its
    // notebook come to the front.
    EXPECT_EQ(smsNumbers(), (QStringList{"13500000001", "13500000002", "13500000001"}));
    EXPECT_EQ(m_sms->pnlTelStat->text(), QStringLiteral("共 3 条。"));
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet3")));
    EXPECT_EQ(m_window->findChild<TSmsTab *>()->bsSkinNotebook1->currentIndex(), 0);

    // Again, in ordinary mode: appended to what is there.
    selectRows({3});
    // Already in ordinary mode, the button asks nothing and appends the fourth number to the
    // three.
    click(m_page->bsSkinButton37);
    EXPECT_EQ(smsNumbers().size(), 4);
    EXPECT_EQ(m_sms->pnlTelStat->text(), QStringLiteral("共 4 条。"));
}

TEST_F(CallListPageTest, SendSmsTakesTheCallersNumberAndRemark)
{
    // A phone field that is not a number, which N76 refuses with a question-icon message and no
    // number added.
    const qint64 missed = addCall(QStringLiteral("2026-12-12 09:00:00"),
                                  QStringLiteral("闪电号码，号码无"), QStringLiteral("未接"));
    // Spaces around the number and the remark are trimmed: the number goes to the list and the
    // remark becomes the message.
    const qint64 good = addCall(QStringLiteral("2026-12-12 08:00:00"),
                                QStringLiteral(" 13500000002 "), QStringLiteral("来电"),
                                QStringLiteral("  明天送货 "));
    click(m_page->bsSkinCheckRadioBox1);
    makeCurrent(missed);
    choose(m_page->N76);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("错误的号码！"));
    EXPECT_EQ(m_dialogs.shown().last().icon, vcl::Icon::Question);
    EXPECT_TRUE(smsNumbers().isEmpty());

    makeCurrent(good);
    choose(m_page->N76);
    EXPECT_EQ(smsNumbers(), QStringList{"13500000002"});
    EXPECT_EQ(m_sms->mmoSmsMessage->toPlainText(), QStringLiteral("明天送货"));
    EXPECT_EQ(m_sms->pnlTelStat->text(), QStringLiteral("共 1 条。"));
    EXPECT_EQ(m_window->bsSkinPageControl1->currentWidget(),
              m_window->page(QStringLiteral("bsSkinTabSheet3")));
}

TEST_F(CallListPageTest, KnownCallerChangesOnlyThatMemberUnderItsRight)
{
    // The caller's member is found by the dh number the call came from; a second member is added
    // to show it stays untouched.
    const int other = addMember({{QStringLiteral("khmc"), QStringLiteral("王五")},
                                 {QStringLiteral("sj"), QStringLiteral("13500000009")}});
    const int caller = addMember({{QStringLiteral("khmc"), QStringLiteral("李四")},
                                  {QStringLiteral("sj"), QStringLiteral("13500000008")},
                                  {QStringLiteral("hykh"), QStringLiteral("HY0001")},
                                  {QStringLiteral("dh"), QStringLiteral("02087654321")}});
    const qint64 call = addCall(QStringLiteral("2026-12-12 09:00:00"),
                                QStringLiteral("02087654321"), QStringLiteral("来电"));
    const qint64 stranger = addCall(QStringLiteral("2026-12-12 08:00:00"),
                                    QStringLiteral("13600000000"), QStringLiteral("来电"));
    click(m_page->bsSkinCheckRadioBox1);

    // Refused without the rights once the session started.
    Session.SessionStarted = true;
    // With every right off, a known caller gets the refusal to change a member and a stranger the
    // refusal to add one, and no form opens in either case.
    Session.OperatorRights.fill(false);
    makeCurrent(call);
    choose(m_page->N32);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限修改会员资料，请联系管理。"));
    makeCurrent(stranger);
    choose(m_page->N32);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("您没有权限增加会员资料，请联系管理。"));
    EXPECT_EQ(m_otherModals, 0);

    // With the right: the caller's own member, by the double click.
    Session.OperatorRights[static_cast<int>(Right::ChangeMember)] = true;
    // The handler renames the member in the editor and presses save, returning the editor's result
    // so the double click sees it.
    m_otherModal = [&](QDialog *form) {
        auto *editor = qobject_cast<TFmClientManager *>(form);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        EXPECT_EQ(editor->bsSkinEdit1->text(), QStringLiteral("李四"));
        editor->bsSkinEdit1->clear();
        type(editor->bsSkinEdit1, QStringLiteral("李四四"));
        click(editor->bsSkinButton1);
        editor->hide();
        return editor->result();
    };
    makeCurrent(call);
    QTableView *grid = m_page->bsSkinDBGrid14;
    // The double click is emitted queued so the modal editor runs inside the event loop, as from a
    // real double click.
    QMetaObject::invokeMethod(
        grid,
        [grid] { emit grid->doubleClicked(grid->currentIndex()); },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_otherModals, 1);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("保存成功。"));
    // Only the caller's row changed; the other member keeps the name it had.
    EXPECT_EQ(text(QStringLiteral("SELECT khmc FROM Custom WHERE ID = ?"), {caller}),
              QStringLiteral("李四四"));
    EXPECT_EQ(text(QStringLiteral("SELECT khmc FROM Custom WHERE ID = ?"), {other}),
              QStringLiteral("王五"));
}

TEST_F(CallListPageTest, OpenFolderOnlyForRecordingsUnderWavfile)
{
    // The recording folder for the call day exists, but not the older month's folder used by the
    // gone call.
    const QString folder = Session.AppPath + QStringLiteral("wavfile/202612/12");
    ASSERT_TRUE(QDir().mkpath(folder));
    const qint64 none = addCall(QStringLiteral("2026-12-12 09:00:00"),
                                QStringLiteral("13500000001"), QStringLiteral("来电"));
    const qint64 outside = addCall(QStringLiteral("2026-12-12 08:00:00"),
                                   QStringLiteral("13500000002"), QStringLiteral("来电"),
                                   QString(), QStringLiteral("/etc/x.wav"));
    const qint64 gone = addCall(QStringLiteral("2026-12-12 07:00:00"),
                                QStringLiteral("13500000003"), QStringLiteral("来电"), QString(),
                                Session.AppPath + QStringLiteral("wavfile/202601/01/a.wav"));
    const qint64 good = addCall(QStringLiteral("2026-12-12 06:00:00"),
                                QStringLiteral("13500000004"), QStringLiteral("来电"), QString(),
                                folder + QStringLiteral("/093000_13500000004.wav"));
    click(m_page->bsSkinCheckRadioBox1);
    // No recording, a file outside wavfile and a file whose folder does not exist each give the
    // same message and open nothing.
    for (const qint64 id : {none, outside, gone}) {
        m_dialogs.clear();
        makeCurrent(id);
        choose(m_page->N75);
        EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("无录音文件！")) << id;
    }
    EXPECT_TRUE(m_dialogs.openedDocuments().isEmpty());
    makeCurrent(good);
    choose(m_page->N75);
    // For a recording under wavfile, the folder is opened, not the file.
    EXPECT_EQ(m_dialogs.openedDocuments(), QStringList{folder});
}

} // namespace

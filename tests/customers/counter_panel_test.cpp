/*
 * Tests the counter desk inside a layout with its lookup box, its bill and call grids, the browse
 * popup and the remark panel, over four members. Input is posted as key and mouse events and
 * delivered through the event loop, so the desk reacts through its own handlers as it would to
 * real input. Each modal popup is answered by the oldest handler queued on m_dialogs, which either
 * records the popup's search text or inspects its grid. member() adds initials, the group and a
 * stored-value card kind. bill() and call() write dated rows so the grids' newest-first order can
 * be checked.
 */
#include "core/main_window_state.h"
#include "customers/Tkhzlshow.h"
#include "customers/counter_desk.h"
#include "customers/desk_grids.h"
#include "customers/recent_bills_delegate.h"
#include "data/desk_member.h"
#include "data/pinyin.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"
#include "tests/customers/member_editor_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A key typed into a widget, delivered through the event loop.
void postKey(QWidget *widget, int key)
{
    // Both a press and a release are posted, and processEvents delivers them before this returns.
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

// A left click released over a grid row, through the event loop.
void postRowClick(QTableView *grid, int row)
{
    QWidget *viewport = grid->viewport();
    // The centre of the row's column 1 cell, in viewport coordinates, which is why the events go
    // to the viewport.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            viewport, new QMouseEvent(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                       : Qt::NoButton,
                                      Qt::NoModifier));
    }
    QCoreApplication::processEvents();
}

} // namespace

// The counter's desk with its lists over an open account: members, their bills and calls.
class CounterPanelTest : public MemberEditorFixture {
protected:
    void SetUp() override
    {
        MemberEditorFixture::SetUp();
        m_wang = member({{QStringLiteral("khmc"), QStringLiteral("王芳")},
                         {QStringLiteral("hykh"), QStringLiteral("HY-1001")},
                         {QStringLiteral("sj"), QStringLiteral("13912345678")},
                         {QStringLiteral("zmm"), QStringLiteral("爱喝绿茶")}});
        m_li = member({{QStringLiteral("khmc"), QStringLiteral("李强")},
                       {QStringLiteral("hykh"), QStringLiteral("HY-1002")},
                       {QStringLiteral("sj"), QStringLiteral("13800001111")}});
        // The apostrophe in this name must survive the lookup's query.
        m_obrien = member({{QStringLiteral("khmc"), QStringLiteral("O'Brien")},
                           {QStringLiteral("hykh"), QStringLiteral("C-5000")}});
        // The keyword's "%" must match literally, so typing "50%" finds this member and not the
        // card number "C-5000".
        m_percent = member({{QStringLiteral("khmc"), QStringLiteral("赵六")},
                            {QStringLiteral("gjz"), QStringLiteral("打50%折")}});
        m_desk = new TCounterDesk(m_window, &m_window);
        (new QVBoxLayout(&m_window))->addWidget(m_desk);
        m_window.resize(900, 640);
        m_window.show();
    }

    // A member with its initials, as the member editor stores them.
    int member(std::vector<std::pair<QString, QVariant>> columns)
    {
        // Initials are taken from the first column's value, so callers must list the name first;
        // the "WF" lookup depends on this.
        columns.emplace_back(QStringLiteral("jm"), PinyinInitials(columns.front().second.toString()));
        columns.emplace_back(QStringLiteral("lid"), m_groupId);
        columns.emplace_back(QStringLiteral("klx"), QStringLiteral("储值卡"));
        return static_cast<int>(
            InsertRow(m_module->connClient.database(), QStringLiteral("Custom"), columns));
    }

    void bill(int memberId, const QString &billId, int day, bool onAccount)
    {
        // hykh holds the member's ID as text. The day sets the bill time, so a higher day means a
        // newer bill.
        InsertRow(m_module->connClient.database(), QStringLiteral("xfxx"),
                  {{QStringLiteral("hykh"), QString::number(memberId)},
                   {QStringLiteral("fdid"), billId},
                   {QStringLiteral("xffs"), QStringLiteral("商品消费")},
                   {QStringLiteral("xfrq"), QStringLiteral("2026-11-%1 10:00:00")
                                                .arg(day, 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("xfje"), MoneyValue(Money::parse(u"12.5"))},
                   {QStringLiteral("isqk"), YesNoValue(onAccount)}});
    }

    void call(const QString &phone, int day)
    {
        // Calls link to a member only through the phone number.
        InsertRow(m_module->connClient.database(), QStringLiteral("ldxx"),
                  {{QStringLiteral("phone"), phone},
                   {QStringLiteral("ldxm"), QStringLiteral("来电%1").arg(day)},
                   {QStringLiteral("ctime"), QStringLiteral("2026-12-%1 09:00:00")
                                                 .arg(day, 2, 10, QLatin1Char('0'))}});
    }

    // Enter in the lookup box with that text, through the event loop.
    void lookUp(const QString &text)
    {
        m_desk->bsSkinEdit1->setText(text);
        postKey(m_desk->bsSkinEdit1, Qt::Key_Return);
    }

    // The next popup records its search text and is cancelled.
    void cancelNextPopup()
    {
        // This handler returns Rejected, so the popup counts as cancelled. A form that is not a
        // Tkhzlshow is recorded as "?".
        m_dialogs.queueModal([this](QDialog *form) {
            auto *popup = qobject_cast<Tkhzlshow *>(form);
            m_popupTexts << (popup ? popup->edtSearcClientValue->text() : QStringLiteral("?"));
            return int(QDialog::Rejected);
        });
    }

    int rows(QTableView *grid) const { return grid->model()->rowCount(); }

    QWidget m_window;
    TCounterDesk *m_desk = nullptr;
    QStringList m_popupTexts;
    int m_wang = 0;
    int m_li = 0;
    int m_obrien = 0;
    int m_percent = 0;
};

TEST_F(CounterPanelTest, EnterLoadsTheOneMemberItFindsAndOtherwiseSearchesWithTheText)
{
    const struct {
        const char16_t *typed;
        // A non-null value names the member that should load without a popup.
        const char16_t *loaded; // nullptr: the search popup opens with the text
    } cases[] = {
        {u"李强", u"李强"},
        {u"HY-100", nullptr},         // two members
        {u"没有这个人", nullptr},     // none
        {u"13800001111", u"李强"},    // 11 digits: also the mobile number
        {u"3800001111", nullptr},     // 10 digits: not by the mobile number
        {u"O'Brien", u"O'Brien"},
        {u"50%", u"赵六"},            // not "C-5000"
        {u"WF", u"王芳"},             // initials
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // The desk is cleared for each case, so a name left from an earlier case cannot pass the
        // khmc check.
        DeskMember().clear();
        m_popupTexts.clear();
        // A handler is queued in every case, but a case that loads a member never uses its
        // handler.
        cancelNextPopup();
        // The count is taken before the lookup, so a loading case can show that no popup opened.
        const int modals = m_dialogs.modalCount();
        lookUp(typed);
        if (c.loaded) {
            EXPECT_EQ(m_dialogs.modalCount(), modals);
            EXPECT_EQ(m_desk->khmc->text(), QString::fromUtf16(c.loaded));
            EXPECT_TRUE(m_desk->bsSkinEdit1->text().isEmpty());
        } else {
            // A popup case leaves the desk empty and the typed text in the box.
            EXPECT_EQ(m_popupTexts, QStringList{typed});
            EXPECT_TRUE(m_desk->khmc->text().isEmpty());
            EXPECT_EQ(m_desk->bsSkinEdit1->text(), typed);
        }
    }
    // The unused popup handler of the loading cases is still queued: an empty box browses.
    m_popupTexts.clear();
    // With an empty box, Enter still opens the popup, with an empty search text.
    lookUp(QString());
    EXPECT_EQ(m_popupTexts, QStringList{QString()});
}

TEST_F(CounterPanelTest, AMaskedNumberListsNoCallsButTheDeskKeepsTheRealOne)
{
    // 22 calls to the second member's number and one to the first member's, so only 20 of the 22
    // fit in the list.
    for (int day = 1; day <= 22; ++day)
        call(QStringLiteral("13800001111"), day);
    call(QStringLiteral("13912345678"), 3);

    MainWindowState.SystemOptions.HideNumbers = QStringLiteral("1");
    // The number is masked and the operator cannot see it, so no calls are listed even though the
    // record keeps the mobile.
    Session.OperatorRights[static_cast<int>(Right::DeleteMemberAndShowMobile)] = false;
    lookUp(QStringLiteral("李强"));
    EXPECT_EQ(m_desk->labPhone->text(), QStringLiteral("***********"));
    EXPECT_EQ(DeskMember().DeskMemberMobile, QStringLiteral("13800001111"));
    EXPECT_EQ(rows(m_desk->grids->bsSkinDBGrid2), 0);

    // Shown, the number lists its 20 newest calls, newest first.
    MainWindowState.SystemOptions.HideNumbers = QStringLiteral("0");
    lookUp(QStringLiteral("李强"));
    QTableView *calls = m_desk->grids->bsSkinDBGrid2;
    // Only 20 of the 22 calls are listed. The top row is from day 22, the newest.
    ASSERT_EQ(rows(calls), 20);
    EXPECT_EQ(calls->model()->index(0, 1).data().toString(), QStringLiteral("来电22"));
    EXPECT_EQ(calls->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("来电号码"));

    // A member without a mobile number lists no calls, not those without a caller number.
    call(QStringLiteral(""), 5);
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET sj = '' WHERE ID = ?"), {m_percent});
    lookUp(QStringLiteral("50%"));
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("赵六"));
    EXPECT_EQ(rows(calls), 0);
}

TEST_F(CounterPanelTest, ACancelledSearchLeavesTheDeskMembersPassword)
{
    // Only the password column changes; the test needs the desk to load this stored value.
    UpdateRow(m_module->connClient.database(), QStringLiteral("Custom"), m_wang,
              {{QStringLiteral("khmm"), QStringLiteral("stored-hash")}});
    lookUp(QStringLiteral("王芳"));
    ASSERT_EQ(DeskMember().MemberPassword, QStringLiteral("stored-hash"));

    cancelNextPopup();
    // Two members match, so the popup opens and is cancelled; the desk keeps the first member and
    // that member's password.
    lookUp(QStringLiteral("HY-100"));
    EXPECT_EQ(m_popupTexts.size(), 1);
    EXPECT_EQ(m_desk->khmc->text(), QStringLiteral("王芳"));
    EXPECT_EQ(DeskMember().MemberPassword, QStringLiteral("stored-hash"));
}

TEST_F(CounterPanelTest, BillsListTheNewestAfterALookupAndAllAfterBrowsingPaintedByState)
{
    // 25 bills for the first member, with only day 24 on account, and one newer bill for the
    // second member.
    for (int day = 1; day <= 25; ++day)
        bill(m_wang, QStringLiteral("XF%1").arg(day), day, day == 24);
    bill(m_li, QStringLiteral("XF-LI"), 26, false);
    m_module->ExecSql(QStringLiteral("UPDATE xfxx SET bz = ? WHERE fdid = ?"),
                      {QStringLiteral("自带杯"), QStringLiteral("XF25")});
    QTableView *bills = m_desk->grids->bsSkinDBGrid1;

    lookUp(QStringLiteral("王芳"));
    // A lookup lists only the 20 newest of the 25 bills.
    EXPECT_EQ(rows(bills), 20);
    // Browsing, even cancelled, lists every bill of the member on the desk.
    cancelNextPopup();
    // The browse button opens the popup with an empty search. Even though it is cancelled, the
    // grid then lists all 25 bills of the member on the desk and not the other member's bill.
    QueuedClick(m_desk->btnShowkh);
    EXPECT_EQ(m_popupTexts, QStringList{QString()});
    ASSERT_EQ(rows(bills), 25);

    // The visible column titles in display order; the other columns are hidden.
    const QStringList titles{QStringLiteral("消费方式"), QStringLiteral("会员名称"),
                             QStringLiteral("消费时间"), QStringLiteral("消费金额"),
                             QStringLiteral("实收金额"), QStringLiteral("储值卡支付"),
                             QStringLiteral("现金金额"), QStringLiteral("找补"),
                             QStringLiteral("备注")};
    QStringList shown;
    for (int column = 0; column < bills->model()->columnCount(); ++column) {
        if (!bills->isColumnHidden(column))
            shown << bills->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(shown, titles);
    EXPECT_EQ(bills->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Newest first: row 1 is the bill of day 24, on account.
    RecentBillsDelegate *delegate = m_desk->grids->billsDelegate;
    ASSERT_NE(delegate, nullptr);
    // Builds a cell's style option the way the view would. initFrom may set Selected, so it is
    // cleared first and set again only when asked. The delegate then fills in the text and
    // colours.
    const auto optionOf = [&](int row, int column, bool selected) {
        QStyleOptionViewItem option;
        option.initFrom(bills);
        option.state &= ~QStyle::State_Selected;
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate->initStyleOption(&option, bills->model()->index(row, column));
        return option;
    };
    // Row 1 is the day 24 bill, on account, so column 2 shows the on-account state in red. Row 0
    // is the settled day 25 bill, shown in green (0, 128, 0).
    const QStyleOptionViewItem onAccount = optionOf(1, 2, false);
    EXPECT_EQ(onAccount.text, QStringLiteral("欠款"));
    EXPECT_EQ(onAccount.palette.color(QPalette::Text), QColor(Qt::red));
    const QStyleOptionViewItem settled = optionOf(0, 2, false);
    EXPECT_EQ(settled.text, QStringLiteral("完成"));
    EXPECT_EQ(settled.palette.color(QPalette::Text), QColor(0, 128, 0));
    // Column 4 shows the amount 12.5. Column 9 shows the remark, and a bill with no remark shows a
    // padded placeholder.
    EXPECT_EQ(optionOf(0, 4, false).text, QStringLiteral("12.5"));
    EXPECT_EQ(optionOf(0, 9, false).text, QStringLiteral("自带杯"));
    EXPECT_EQ(optionOf(1, 9, false).text, QStringLiteral("  无"));
    // A selected cell is highlighted in green with white text in bold.
    const QStyleOptionViewItem selected = optionOf(1, 4, true);
    EXPECT_EQ(selected.palette.color(QPalette::Highlight), QColor(0, 128, 0));
    EXPECT_EQ(selected.palette.color(QPalette::HighlightedText), QColor(Qt::white));
    EXPECT_TRUE(selected.font.bold());

    // A click loads every line of the bill list's current bill, once that list is open (the
    // statistics page's list, opened here by hand: its row 2 is XF24).
    for (int line = 0; line < 25; ++line) {
        // 25 lines for bill XF24, so the count below shows that every line is loaded.
        InsertRow(m_module->connClient.database(), QStringLiteral("xfsp"),
                  {{QStringLiteral("xfid"), QStringLiteral("XF24")},
                   {QStringLiteral("spmc"), QStringLiteral("商品%1").arg(line)}});
    }
    postRowClick(bills, 0);
    // Before the statistics list is open, a click loads no lines.
    EXPECT_FALSE(m_module->spxfshowXJ.active());
    // This list holds every bill, newest first: row 0 is the other member's day 26 bill, row 1 is
    // XF25 and row 2 is XF24.
    m_module->spxfshowADOQuery.open(
        QStringLiteral("SELECT * FROM xfxx ORDER BY xfrq DESC"));
    m_module->spxfshowADOQuery.setCurrentRow(2);
    postRowClick(bills, 0);
    // Every one of XF24's 25 lines is loaded.
    EXPECT_EQ(m_module->spxfshowXJ.recordCount(), 25);
    EXPECT_EQ(m_module->spxfshowXJ.text(QStringLiteral("xfid")), QStringLiteral("XF24"));
    EXPECT_TRUE(m_window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/counter_panel.png")));

    // Browsing with nobody on the desk lists nothing.
    QueuedClick(m_desk->bsSkinButton4);
    cancelNextPopup();
    QueuedClick(m_desk->btnShowkh);
    EXPECT_EQ(rows(bills), 0);
}

// 浏览(F8) lists the members with every column in view and every text whole.
TEST_F(CounterPanelTest, BrowseListShowsEveryColumnWhole)
{
    // Long values are written into every member row so that both column widths and clipped text
    // are tested.
    m_module->ExecSql(QStringLiteral("UPDATE Custom SET ctime = ?, lidtext = ?, xb = ?, kmc = ?"),
                      {QStringLiteral("2026-12-14 23:58:58"), QStringLiteral("默认分组"),
                       QStringLiteral("女"), QStringLiteral("金卡会员")});
    int overflow = -1;
    QStringList cut;
    m_dialogs.queueModal([&](QDialog *form) {
        auto *popup = qobject_cast<Tkhzlshow *>(form);
        if (!popup)
            return int(QDialog::Rejected);
        popup->show();
        QCoreApplication::processEvents();
        QTableView *grid = popup->dbGridClient;
        // The header's total length minus the visible width; a value above zero means the columns
        // spill past the view.
        overflow = grid->horizontalHeader()->length() - grid->viewport()->width();
        // A text counts as cut when its width plus the focus-frame margin and one pixel on each
        // side is wider than its column.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString text = grid->model()->index(row, column).data().toString();
                if (grid->fontMetrics().horizontalAdvance(text) + margins
                    > grid->columnWidth(column))
                    cut << text;
            }
        }
        EXPECT_TRUE(popup->grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/browse_list.png")));
        // The popup is hidden before Rejected is returned, because this handler takes the place of
        // running the popup.
        popup->hide();
        return int(QDialog::Rejected);
    });
    QueuedClick(m_desk->btnShowkh);
    EXPECT_LE(overflow, 0);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u' ').toStdString();
}

TEST_F(CounterPanelTest, TheRemarkReachesOnlyTheDeskMember)
{
    // bsSkinButton5 opens the remark panel in place of the bills grid.
    QueuedClick(m_desk->bsSkinButton5);
    TDeskGrids &grids = *m_desk->grids;
    ASSERT_TRUE(grids.bsSkinPanel50->isVisible());
    EXPECT_FALSE(grids.bsSkinDBGrid1->isVisible());
    // Saving with nobody on the desk shows a prompt and moves focus back to the lookup box.
    QueuedClick(grids.bsSkinButton8);
    EXPECT_EQ(m_dialogs.lastText(), QStringLiteral("请先选择会员"));
    EXPECT_EQ(m_dialogs.lastCaption(), QStringLiteral("提示信息"));
    EXPECT_EQ(QApplication::focusWidget(), m_desk->bsSkinEdit1);
    // bsSkinButton9 closes the panel without saving.
    QueuedClick(grids.bsSkinButton9);
    EXPECT_FALSE(grids.bsSkinPanel50->isVisible());

    lookUp(QStringLiteral("王芳"));
    // Loading a member fills the memo with that member's stored remark.
    EXPECT_EQ(grids.bsSkinMemo1->toPlainText(), QStringLiteral("爱喝绿茶"));
    // The log row count is taken before saving; saving a remark must not add a log line.
    const qint64 logLines = scalar(QStringLiteral("SELECT COUNT(*) FROM syslog"));
    QueuedClick(m_desk->bsSkinButton5);
    grids.bsSkinMemo1->setPlainText(QStringLiteral("改喝红茶"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window.grab().save(QStringLiteral(TELVORO_TEST_OUTPUT_DIR "/counter_remark.png")));
    // Saving closes the panel, shows the bills grid again and writes only to the loaded member's
    // row.
    QueuedClick(grids.bsSkinButton8);
    EXPECT_FALSE(grids.bsSkinPanel50->isVisible());
    EXPECT_TRUE(grids.bsSkinDBGrid1->isVisible());
    const auto remarkOf = [this](int id) {
        return text(QStringLiteral("SELECT zmm FROM Custom WHERE ID = ?"), {id});
    };
    EXPECT_EQ(remarkOf(m_wang), QStringLiteral("改喝红茶"));
    // The second member's remark still reads as "<null>": the save did not touch it.
    EXPECT_EQ(remarkOf(m_li), QStringLiteral("<null>"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM syslog")), logLines);

    // Clearing the desk keeps the remark on the panel.
    QueuedClick(m_desk->bsSkinButton4);
    EXPECT_EQ(grids.bsSkinMemo1->toPlainText(), QStringLiteral("改喝红茶"));
}

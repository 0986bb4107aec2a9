/*
 * Implements the bills page's handlers for the filters, the two grids and their menus, all working
 * on the data module dmSMS. spxfshowADOQuery holds the bills and spxfshowXJ the lines of one bill;
 * qryClient and spADOQuery hold the member or goods row opened for a menu. Every handler returns
 * at once without a data module. Database errors are shown in a message box and not passed on.
 */
#include "sales/statistics/bills_page.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "customers/TFmClientManager.h"
#include "customers/member_page.h"
#include "data/database_error.h"
#include "data/desk_lists.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"
#include "sales/goods_editor_openers.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/statistics/grid_mouse_up.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/remark_view.h"
#include "sales/statistics/sales_summary.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <memory>

namespace {

// What the current row of `source` names in `field` (a member or a goods ID), opened as the
// one row of `table` in `target`. Nothing without a current row or when the statement
// failed (which is said); else whether the row exists.
std::optional<bool> openNamedRow(TDataset &source, const QString &field, TDataset &target,
                                 const QString &table)
{
    // No valid current row gives nullopt without any message; a failed statement gives nullopt
    // after the error is shown.
    const int row = source.currentRow();
    if (row < 0 || row >= source.recordCount())
        return std::nullopt;
    try {
        // The target is closed first, so the new one-row statement replaces whatever it held.
        target.close();
        target.open(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table),
                    {source.value(row, field)});
        // True when a row with that ID exists, false when none does.
        return !target.isEmpty();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return std::nullopt;
    }
}

std::optional<bool> openBillMember()
{
    return openNamedRow(dmSMS->spxfshowADOQuery, QStringLiteral("hykh"), dmSMS->qryClient,
                        QStringLiteral("Custom"));
}

std::optional<bool> openLineGoods()
{
    return openNamedRow(dmSMS->spxfshowXJ, QStringLiteral("spid"), dmSMS->spADOQuery,
                        QStringLiteral("spxx"));
}

void viewOnly(const std::function<void()> &command)
{
    // The flag is set only while the command runs, so whatever the command opens treats the member
    // or goods as view-only.
    MainWindowState.MemberViewOnly = true;
    command();
    MainWindowState.MemberViewOnly = false;
}

} // namespace

void TBillsPage::bsSkinComboBox5Click()
{
    SetPeriodDates(*bsSkinComboBox5, *bsSkinDateEdit4, *bsSkinDateEdit3);
}

void TBillsPage::bsSkinButton82Click()
{
    ChooseMemberInto(window(), *bsSkinEdit5);
}

void TBillsPage::bsSkinButton81Click()
{
    if (!dmSMS)
        return;
    ShowOnlyListPage(*this);
    showBillList(std::nullopt);
}

void TBillsPage::showBillList(const std::optional<ListOrder> &order)
{
    if (!dmSMS)
        return;
    TDataset &bills = dmSMS->spxfshowADOQuery;
    try {
        OpenBillList(bills,
                     {bsSkinDateEdit4->date(), bsSkinDateEdit3->date(), bsSkinEdit5->text(),
                      bsSkinEdit10->text()},
                     order);
        // The summary label changes only when the period list gives a prefix; otherwise Label30
        // keeps its previous text.
        const QString prefix = ChosenPeriodPrefix(*bsSkinComboBox5);
        if (!prefix.isEmpty())
            Label30->setText(SalesSummaryText(prefix, SummariseSales(BillFiguresOfAll(bills))));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    // This runs after the catch as well, so the grid shows whatever the dataset holds even after a
    // failed open.
    ShowDatasetInGrid(bsSkinDBGrid6, bills, BillColumns());
}

void TBillsPage::bsSkinDBGrid6MouseUp()
{
    if (!dmSMS)
        return;
    try {
        // Only a successful load redraws the line grid; a false result leaves it as it was.
        if (LoadCurrentBillLines(*dmSMS))
            ShowDatasetInGrid(bsSkinDBGrid7, dmSMS->spxfshowXJ, BillLineColumns());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TBillsPage::showHighlightedBillLines()
{
    if (!dmSMS)
        return;
    try {
        // When the highlighted bill's lines don't load, the lines dataset is closed, so the grid
        // shows none rather than the previous bill's lines.
        if (!LoadCurrentBillLines(*dmSMS))
            dmSMS->spxfshowXJ.close();
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    ShowDatasetInGrid(bsSkinDBGrid7, dmSMS->spxfshowXJ, BillLineColumns());
}

void TBillsPage::sortBillList(const std::function<void()> &reopen)
{
    // Rows are matched by the ID column across the reload, so the selection survives the new
    // order.
    if (dmSMS)
        ReloadKeepingSelectedRows(*bsSkinDBGrid6, *dmSMS->spxfshowADOQuery.model(),
                                  QStringLiteral("ID"), reopen);
}

void TBillsPage::attachBillLinesMouseUp(QTableView *grid)
{
    RunOnGridMouseUp(*grid, [this] { bsSkinDBGrid6MouseUp(); });
}

void TBillsPage::MenuItem36Click()
{
    // The member page shows what was found, an empty list for a member that is gone.
    if (dmSMS && openBillMember().has_value() && Services().ShowPage)
        Services().ShowPage(MainWindowPage::Members);
}

void TBillsPage::N111Click()
{
    // nullopt covers no data module, no current row and a failed statement; the last has already
    // shown its error.
    const std::optional<bool> found = dmSMS ? openBillMember() : std::nullopt;
    if (!found)
        return;
    if (!*found) {
        vcl::MessageBox(QStringLiteral("该会员不存在，请查询是否被删除了。"), vcl::CaptionNotice);
        return;
    }
    QWidget &owner = *window();
    viewOnly([&owner] {
        // An open member page does the editing itself. Otherwise a modal client editor is created,
        // owned by the unique_ptr, and deleted once ShowModal returns.
        if (TMemberPage *members = MemberPageOf(owner)) {
            members->btnModifyClientClick();
            return;
        }
        const auto editor = std::make_unique<TFmClientManager>(&owner);
        // The ID comes from the member row that openBillMember has just opened in qryClient.
        editor->prepareModify(dmSMS->qryClient.value(QStringLiteral("ID")).toInt(), true);
        vcl::ShowModal(editor.get());
    });
}

void TBillsPage::N109Click()
{
    if (dmSMS && openLineGoods().has_value() && Services().ShowPage)
        Services().ShowPage(MainWindowPage::Goods);
}

void TBillsPage::N110Click()
{
    const std::optional<bool> found = dmSMS ? openLineGoods() : std::nullopt;
    if (!found)
        return;
    if (!*found) {
        vcl::MessageBox(QStringLiteral("该商品不存在，请查询是否被删除了。"), vcl::CaptionNotice);
        return;
    }
    QWidget &owner = *window();
    viewOnly([&owner] {
        // As with members, an open goods page handles the edit; otherwise the goods editor opens
        // for the ID just loaded into spADOQuery.
        if (TGoodsPage *goodsPage = GoodsPageOf(owner)) {
            goodsPage->bsSkinButton44Click();
            return;
        }
        OpenGoodsEditorToChange(&owner, dmSMS->spADOQuery.value(QStringLiteral("ID")).toInt());
    });
}

void TBillsPage::bsSkinDBGrid6DblClick()
{
    // A double click shows the bill's remark from xfxx; on the line grid the remark comes from
    // xfsp.
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid6, dmSMS->spxfshowADOQuery, QStringLiteral("xfxx"));
}

void TBillsPage::bsSkinDBGrid7DblClick()
{
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid7, dmSMS->spxfshowXJ, QStringLiteral("xfsp"));
}

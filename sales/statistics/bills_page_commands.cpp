#include "sales/statistics/bills_page.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "customers/TFmClientManager.h"
#include "customers/member_page.h"
#include "data/database_error.h"
#include "data/desk_lists.h"
#include "data/TdmSMS.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_editor_openers.h"
#include "sales/goods_tab/TGoodsPage.h"
#include "sales/statistics/list_page_commands.h"
#include "sales/statistics/remark_view.h"
#include "sales/statistics/sales_summary.h"
#include "sales/statistics/statistics_grids.h"
#include "sales/statistics/statistics_queries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <memory>

namespace {

// Runs an action when a mouse button is released over the watched widget.
class MouseUpFilter : public QObject {
public:
    MouseUpFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The value of a field in the current row of an open dataset with rows.
std::optional<QVariant> currentValue(TDataset &dataset, const QString &field)
{
    const int row = dataset.currentRow();
    if (row < 0 || row >= dataset.recordCount())
        return std::nullopt;
    return dataset.value(row, field);
}

// Opens the one row of the table with that ID in the dataset; true when it exists.
bool openById(TDataset &dataset, const QString &table, const QVariant &id)
{
    dataset.close();
    dataset.open(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table), {id});
    return !dataset.isEmpty();
}

void viewOnly(const std::function<void()> &command)
{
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
    TDataset &bills = dmSMS->spxfshowADOQuery;
    try {
        OpenBillList(bills, {bsSkinDateEdit4->date(), bsSkinDateEdit3->date(),
                             bsSkinEdit5->text(), bsSkinEdit10->text()});
        // The prefix follows the period list, not the dates; without an item the line stays.
        const QString prefix = PeriodPrefix(
            bsSkinComboBox5->currentIndex() >= 0 ? bsSkinComboBox5->currentText() : QString());
        if (!prefix.isEmpty())
            Label30->setText(SalesSummaryText(prefix, SummariseSales(BillFiguresOfAll(bills))));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    ShowDatasetInGrid(bsSkinDBGrid6, bills, BillColumns());
}

void TBillsPage::bsSkinDBGrid6MouseUp()
{
    if (!dmSMS)
        return;
    try {
        if (LoadCurrentBillLines(*dmSMS))
            ShowDatasetInGrid(bsSkinDBGrid7, dmSMS->spxfshowXJ, BillLineColumns());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TBillsPage::attachBillLinesMouseUp(QTableView *grid)
{
    grid->viewport()->installEventFilter(
        new MouseUpFilter(grid, [this] { bsSkinDBGrid6MouseUp(); }));
}

void TBillsPage::MenuItem36Click()
{
    if (!dmSMS)
        return;
    const std::optional<QVariant> member =
        currentValue(dmSMS->spxfshowADOQuery, QStringLiteral("hykh"));
    if (!member)
        return;
    try {
        openById(dmSMS->qryClient, QStringLiteral("Custom"), *member);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    if (Services().ShowPage)
        Services().ShowPage(MainWindowPage::Members);
}

void TBillsPage::N111Click()
{
    if (!dmSMS)
        return;
    const std::optional<QVariant> member =
        currentValue(dmSMS->spxfshowADOQuery, QStringLiteral("hykh"));
    if (!member)
        return;
    bool found = false;
    try {
        found = openById(dmSMS->qryClient, QStringLiteral("Custom"), *member);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    if (!found) {
        vcl::MessageBox(QStringLiteral("该会员不存在，请查询是否被删除了。"), vcl::CaptionNotice);
        return;
    }
    QWidget &owner = *window();
    viewOnly([&owner] {
        if (TMemberPage *members = MemberPageOf(owner)) {
            members->btnModifyClientClick();
            return;
        }
        const auto editor = std::make_unique<TFmClientManager>(&owner);
        editor->prepareModify(dmSMS->qryClient.value(QStringLiteral("ID")).toInt(), true);
        vcl::ShowModal(editor.get());
    });
}

void TBillsPage::N109Click()
{
    if (!dmSMS)
        return;
    const std::optional<QVariant> goods = currentValue(dmSMS->spxfshowXJ, QStringLiteral("spid"));
    if (!goods)
        return;
    try {
        openById(dmSMS->spADOQuery, QStringLiteral("spxx"), *goods);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    if (Services().ShowPage)
        Services().ShowPage(MainWindowPage::Goods);
}

void TBillsPage::N110Click()
{
    if (!dmSMS)
        return;
    const std::optional<QVariant> goods = currentValue(dmSMS->spxfshowXJ, QStringLiteral("spid"));
    if (!goods)
        return;
    bool found = false;
    try {
        found = openById(dmSMS->spADOQuery, QStringLiteral("spxx"), *goods);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    if (!found) {
        vcl::MessageBox(QStringLiteral("该商品不存在，请查询是否被删除了。"), vcl::CaptionNotice);
        return;
    }
    QWidget &owner = *window();
    viewOnly([&owner] {
        if (TGoodsPage *goodsPage = GoodsPageOf(owner)) {
            goodsPage->bsSkinButton44Click();
            return;
        }
        OpenGoodsEditorToChange(&owner, dmSMS->spADOQuery.value(QStringLiteral("ID")).toInt());
    });
}

void TBillsPage::bsSkinDBGrid6DblClick()
{
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid6, dmSMS->spxfshowADOQuery, QStringLiteral("xfxx"));
}

void TBillsPage::bsSkinDBGrid7DblClick()
{
    if (dmSMS)
        ShowGridRemark(bsSkinDBGrid7, dmSMS->spxfshowXJ, QStringLiteral("xfsp"));
}

// The goods tab's list: the tree, group click, search, selection and the orderings.
#include "sales/goods_tab/TGoodsPage.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "customers/group_tree_items.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "data/schema/schema_query_model.h"
#include "data/text_search.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The columns a search text is looked for in, in order.
const QStringList &searchColumns()
{
    static const QStringList columns = {
        QStringLiteral("spmc"), QStringLiteral("createtime"), QStringLiteral("txm"),
        QStringLiteral("sbh"),  QStringLiteral("jm"),         QStringLiteral("spdw"),
        QStringLiteral("sgg"),  QStringLiteral("dj"),         QStringLiteral("jhdj"),
        QStringLiteral("zdkc"), QStringLiteral("zgkc"),       QStringLiteral("sl"),
        QStringLiteral("lidtext"),
    };
    return columns;
}

} // namespace

// Rebuilds pmspType from the group tree dmSMS reads: one top item captioned with the root, its
// children added beneath it, then expanded. With no connection nothing changes, not even the
// count. A DatabaseError from the read comes before clear(), so the old tree stays while the error
// is shown. showGoodsCount runs after success and after failure alike.
void TGoodsPage::LoadGoodsGroupTree()
{
    if (!dmSMS || !dmSMS->connClient.connected())
        return;
    try {
        const TreeNode root = dmSMS->LoadGoodsGroupTree();
        pmspType->clear();
        auto *item = new QTreeWidgetItem(pmspType, QStringList(root.caption));
        AddGroupTreeChildren(item, root);
        item->setExpanded(true);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    showGoodsCount();
}

// Opens the group's goods in dmSMS and shows the stock total that OpenGoodsOfGroup returns, then
// refreshes the goods count.
void TGoodsPage::listGroup(int groupId)
{
    int stock = 0;
    // The grid reads the rows once, after they are all there.
    bsSkinDBGrid3->setUpdatesEnabled(false);
    try {
        stock = dmSMS->OpenGoodsOfGroup(groupId);
    } catch (const DatabaseError &failure) {
        // Updates are turned back on before returning, or the grid would stay frozen after a
        // failed read.
        bsSkinDBGrid3->setUpdatesEnabled(true);
        vcl::ShowError(failure.message());
        return;
    }
    Label18->setText(QStringLiteral("当前分类 商品库存数：%1。").arg(stock));
    showGoodsCount();
    bsSkinDBGrid3->setUpdatesEnabled(true);
}

void TGoodsPage::pmspTypeClick()
{
    // With no current item there is no group to list, so the grid keeps its rows.
    if (!pmspType->currentItem() || !dmSMS)
        return;
    listGroup(selectedGroupId());
}

void TGoodsPage::search(const QString &text)
{
    // Text of only spaces is refused with a notice before any query runs.
    if (text.trimmed().isEmpty()) {
        vcl::MessageBox(QStringLiteral("请输入要查找的内容。"), vcl::CaptionNotice);
        return;
    }
    if (!dmSMS)
        return;
    // The condition keeps its SQL and its bound values apart, so the typed text reaches the query
    // only as a value.
    const TextSearchCondition condition =
        AnyColumnContains(QStringLiteral("spxx"), searchColumns(), text);
    openGoods(QStringLiteral("SELECT * FROM spxx WHERE ") + condition.sql, condition.values);
}

void TGoodsPage::bsSkinButton47Click()
{
    search(bsSkinEdit6->text());
}

// The box is emptied before the search runs, so its text is read first.
void TGoodsPage::bsSkinEdit6KeyPress()
{
    const QString text = bsSkinEdit6->text();
    bsSkinEdit6->clear();
    search(text);
}

void TGoodsPage::bsSkinButton50Click()
{
    SelectAllGridRows(*bsSkinDBGrid3);
}

void TGoodsPage::bsSkinButton51Click()
{
    InvertGridRows(*bsSkinDBGrid3);
}

void TGoodsPage::bsSkinDBGrid3MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_rangeSelection.mouseUp(*bsSkinDBGrid3, button, modifiers);
}

// Re-sorts the current query by the clicked column's field. The first "order by" (any case) and
// all after it are cut, then the new order is added with the direction from
// TakeTitleSortDirection. For example, "SELECT * FROM spxx WHERE … ORDER BY sbh desc" clicked on
// the spmc column becomes "SELECT * FROM spxx WHERE …  order by  spmc" plus that direction. The
// rows that were selected are matched again by ID after the reload.
void TGoodsPage::bsSkinDBGrid3TitleClick(int column)
{
    if (!dmSMS || !dmSMS->spADOQuery.active() || !m_columns)
        return;
    // "序号" numbers the rows and has no field.
    const int source = m_columns->sourceColumn(column);
    // A negative source is a grid column with no field behind it, which cannot be sorted.
    if (source < 0)
        return;
    const QString field = dmSMS->spADOQuery.model()->record().fieldName(source);
    QString sql = dmSMS->spADOQuery.sql();
    const int order = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (order >= 0)
        sql.truncate(order);
    sql += QStringLiteral("  order by  ") + field + TakeTitleSortDirection();
    // The current query's bound values go with the new SQL, so a search result stays filtered
    // after sorting.
    const QVariantList values = dmSMS->spADOQuery.values();
    ReloadKeepingSelectedRows(*bsSkinDBGrid3, *dmSMS->spADOQuery.model(), QStringLiteral("ID"),
                              [&] { openGoods(sql, values); });
}

// Lists all goods ordered by column, then writes logText. The order is ascending when the action
// was ticked before the click and descending otherwise. Without the right, the tick is put back
// and nothing is read.
void TGoodsPage::sortBy(QAction *item, const QString &column, const QString &logText)
{
    if (!Services().CheckRight(Right::MemberAnalysisExport,
                               QStringLiteral("您没有权限搜索统计商品资料，请联系管理。"))) {
        // The tick stays as it was.
        item->setChecked(!item->isChecked());
        return;
    }
    if (!dmSMS)
        return;
    // The action ticked itself on the way in: the tick before the click chose the order.
    const bool wasTicked = !item->isChecked();
    const QString order = QStringLiteral("Select *  from spxx     order by     ") + column;
    // Example: N74 unticked, a click ticks it, wasTicked is false, and the query ends "order by
    // sbh desc".
    openGoods(wasTicked ? order : order + QStringLiteral(" desc"));
    writeLog(logText);
}

// Each menu item passes itself, so its own tick sets the direction of the next click.
void TGoodsPage::N74Click()
{
    sortBy(N74, QStringLiteral("sbh"), QStringLiteral("根据编号排序查询"));
}

void TGoodsPage::N75Click()
{
    sortBy(N75, QStringLiteral("txm"), QStringLiteral("根据条形码排序查询"));
}

void TGoodsPage::N76Click()
{
    sortBy(N76, QStringLiteral("sl"), QStringLiteral("根据库存数排序查询"));
}

void TGoodsPage::N77Click()
{
    sortBy(N77, QStringLiteral("id"), QStringLiteral("根据商品序号排序查询"));
}

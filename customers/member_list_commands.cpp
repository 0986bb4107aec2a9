/*
 * Adds a second row of buttons and more context-menu actions to the member page, and wires each
 * button and its matching menu action to one handler. Every handler works on the shared member
 * query dmSMS->qryClient. Most check a right through Services() first. They then read the
 * highlighted or selected grid rows, turn them into member IDs from the query's ID column and,
 * after a confirmation, call the member_list_writes functions. Each ends by reopening the query
 * through openClients, which also refreshes the shown count. The hidden-column flags are applied
 * again on every reset of the grid's model, so they outlast each new statement.
 */
#include "customers/member_list_commands.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "customers/TchoosembForm1.h"
#include "customers/Tcustomgl_Form.h"
#include "customers/member_list_writes.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/numbered_columns_model.h"
#include "data/sql_statement.h"
#include "data/tree_roles.h"
#include "platform/vcl/TFormnews.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/grid_row_selection.h"
#include "platform/vcl/named_widget.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace {

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
}

// True only for a Yes answer; any other answer counts as no.
bool ask(const QString &text)
{
    return vcl::MessageBox(text, vcl::CaptionQuestion, vcl::Buttons::YesNo, vcl::Icon::Question)
           == vcl::Answer::Yes;
}

// Gives the action the same object name as the member field that holds it.
QAction *addAction(QMenu &menu, const QString &caption, const char *name)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Guards the commands on one row. It is false when the data module is absent, the query is closed
// or the query has no rows, so the row 0 that currentRow falls back to always exists.
bool gridOpen()
{
    return dmSMS && dmSMS->qryClient.active() && !dmSMS->qryClient.isEmpty();
}

} // namespace

// Parented to the page, so it is destroyed with it.
TMemberListCommands::TMemberListCommands(QWidget &window, TMemberPage &page)
    : QObject(&page), m_window(window), m_page(page)
{
    // MemberListCommandsOf finds this object by this name; renaming it breaks that lookup.
    setObjectName(QStringLiteral("MemberListCommands"));
    QTableView *grid = page.qryClientType;
    // Several rows must be selectable for the many-member delete and move in selectedRows.
    AllowSelectingManyRows(*grid);
    grid->horizontalHeader()->setSectionsClickable(true);
    // Mouse releases on the viewport reach eventFilter, which passes them to the range selection.
    grid->viewport()->installEventFilter(this);

    // A second row of buttons under the page's first.
    QWidget *holder = page.btnAddClient->parentWidget();
    // The buttons are parented to the first row's holder, but the row is placed in the layout only
    // when the button bar sits in a box layout; otherwise the buttons are not laid out.
    auto *row = new QHBoxLayout;
    btnDeleteClient = vcl::addButton(*row, QStringLiteral("删除会员"), "btnDeleteClient", holder);
    bsSkinButton22 = vcl::addButton(*row, QStringLiteral("移动会员到.."), "bsSkinButton22", holder);
    bsSkinButton24 = vcl::addButton(*row, QStringLiteral("过滤重复信息"), "bsSkinButton24", holder);
    bsSkinButton54 = vcl::addButton(*row, QStringLiteral("会员充值"), "bsSkinButton54", holder);
    btnExportClient = vcl::addButton(*row, QStringLiteral("会员备注"), "btnExportClient", holder);
    bsSkinXFormButton13 = vcl::addButton(*row, QStringLiteral("全选"), "bsSkinXFormButton13", holder);
    bsSkinButton42 = vcl::addButton(*row, QStringLiteral("反选"), "bsSkinButton42", holder);
    row->addStretch();
    if (auto *column = qobject_cast<QBoxLayout *>(page.buttonBar->parent()))
        column->insertLayout(column->indexOf(page.buttonBar) + 1, row);
    // The recharge form comes with its own area; until then the button waits for it.
    bsSkinButton54->setEnabled(bool(Services().OpenMemberRecharge));

    QMenu &menu = *page.gridMenu;
    // An existing name is kept; a name is given only to an unnamed menu.
    if (menu.objectName().isEmpty())
        menu.setObjectName(QStringLiteral("bsSkinPopupMenu2"));
    menu.addSeparator();
    N57 = addAction(menu, QStringLiteral("删除会员"), "N57");
    N57->setShortcut(QKeySequence(Qt::Key_Delete));
    N59 = addAction(menu, QStringLiteral("移动会员到..."), "N59");
    N108 = addAction(menu, QStringLiteral("查看会员备注"), "N108");
    menu.addSeparator();
    N61 = addAction(menu, QStringLiteral("全选"), "N61");
    N61->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    N62 = addAction(menu, QStringLiteral("反选"), "N62");
    menu.addSeparator();
    N82 = addAction(menu, QStringLiteral("按积分排序（降）"), "N82");
    N83 = addAction(menu, QStringLiteral("按积分排序（升）"), "N83");
    N87 = addAction(menu, QStringLiteral("按会员卡进行排序（降）"), "N87");
    N86 = addAction(menu, QStringLiteral("按会员卡进行排序（升）"), "N86");
    N100 = addAction(menu, QStringLiteral("按会员序号排序（降）"), "N100");
    N101 = addAction(menu, QStringLiteral("按会员序号排序（升）"), "N101");
    // The shortcuts work while the grid has the focus.
    for (QAction *action : {N57, N61}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(action);
    }

    using Self = TMemberListCommands;
    // Each button and its menu action share one handler, so both run the same checks.
    connect(btnDeleteClient, &QPushButton::clicked, this, &Self::btnDeleteClientClick);
    connect(N57, &QAction::triggered, this, &Self::btnDeleteClientClick);
    connect(bsSkinButton22, &QPushButton::clicked, this, &Self::bsSkinButton22Click);
    connect(N59, &QAction::triggered, this, &Self::bsSkinButton22Click);
    connect(bsSkinButton24, &QPushButton::clicked, this, &Self::bsSkinButton24Click);
    connect(bsSkinButton54, &QPushButton::clicked, this, &Self::bsSkinButton54Click);
    connect(btnExportClient, &QPushButton::clicked, this, &Self::btnExportClientClick);
    connect(N108, &QAction::triggered, this, &Self::btnExportClientClick);
    connect(bsSkinXFormButton13, &QPushButton::clicked, this, &Self::bsSkinXFormButton13Click);
    connect(N61, &QAction::triggered, this, &Self::bsSkinXFormButton13Click);
    connect(bsSkinButton42, &QPushButton::clicked, this, &Self::bsSkinButton42Click);
    connect(N62, &QAction::triggered, this, &Self::bsSkinButton42Click);
    connect(N82, &QAction::triggered, this, &Self::N82Click);
    connect(N83, &QAction::triggered, this, &Self::N83Click);
    connect(N87, &QAction::triggered, this, &Self::N87Click);
    connect(N86, &QAction::triggered, this, &Self::N86Click);
    connect(N100, &QAction::triggered, this, &Self::N100Click);
    connect(N101, &QAction::triggered, this, &Self::N101Click);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Self::qryClientTypeTitleClick);
    // Only a model present at construction is connected; a model set later does not trigger
    // applyHiddenColumns on reset.
    if (grid->model())
        connect(grid->model(), &QAbstractItemModel::modelReset, this, &Self::applyHiddenColumns);
}

// A negative result from HighlightedGridRow becomes 0, so the command falls back to the first row.
int TMemberListCommands::currentRow() const
{
    return std::max(0, HighlightedGridRow(*m_page.qryClientType));
}

// Empty when the grid has no selection model.
std::vector<int> TMemberListCommands::selectedRows() const
{
    std::vector<int> rows;
    if (const QItemSelectionModel *selection = m_page.qryClientType->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows.push_back(index.row());
    }
    return rows;
}

// Each grid row number is used directly as the query's record index.
std::vector<int> TMemberListCommands::memberIds(const std::vector<int> &rows) const
{
    std::vector<int> ids;
    for (const int row : rows)
        ids.push_back(dmSMS->qryClient.value(row, QStringLiteral("ID")).toInt());
    return ids;
}

// Opening errors are shown rather than thrown, and the count is refreshed either way.
void TMemberListCommands::openClients(const QString &sql, const QVariantList &values)
{
    try {
        dmSMS->qryClient.open(sql, values);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    m_page.showClientCount();
}

// Deletes the highlighted member, or every selected member when more than one row is selected, and
// then reloads the group shown in the tree.
void TMemberListCommands::btnDeleteClientClick()
{
    if (!Services().CheckRight(Right::DeleteMemberAndShowMobile,
                               QStringLiteral("您没有权限删除会员资料，请联系管理。")))
        return;
    if (!gridOpen())
        return;
    const int row = currentRow();
    const QString name = dmSMS->qryClient.value(row, QStringLiteral("khmc")).toString();
    // Only the highlighted row's name is checked here; a walk-in row among several selected ones
    // is skipped by the write's own condition.
    if (name == WalkInCustomerName) {
        notice(QStringLiteral("默认会员不能删除。"));
        return;
    }
    const std::vector<int> rows = selectedRows();
    std::vector<int> ids;
    // With zero or one selected row, only the highlighted row is deleted, even if it is not the
    // selected one.
    if (rows.size() > 1) {
        if (!ask(QStringLiteral("请注意，你正在删除%1条会员信息，确认要删除吗?").arg(rows.size())))
            return;
        ids = memberIds(rows);
    } else {
        if (!ask(QStringLiteral("确定要删除会员 ") + name + QStringLiteral(" 吗？")))
            return;
        ids = memberIds({row});
    }
    // A failure is shown and the grid is still reloaded below.
    try {
        DeleteListedMembers(*dmSMS, ids);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("删除会员失败：") + failure.message());
    }
    const QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    // Only a child node carries a group ID; with no node or a top-level node, group 0 is opened.
    const int groupId = node && node->parent() ? node->data(0, TreeNodeIdRole).toInt() : 0;
    try {
        dmSMS->OpenClientsOfGroup(groupId);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
    m_page.showClientCount();
}

// Moves the highlighted or selected members to a subgroup chosen from a copy of the page's tree,
// and keeps the same rows on screen.
void TMemberListCommands::bsSkinButton22Click()
{
    if (!Services().CheckRight(Right::MoveMemberGroup,
                               QStringLiteral("您没有权限移动会员资料，请联系管理。")))
        return;
    if (!gridOpen())
        return;
    const int row = currentRow();
    const QString name = dmSMS->qryClient.value(row, QStringLiteral("khmc")).toString();
    if (name.isEmpty())
        return;
    if (name == WalkInCustomerName) {
        notice(QStringLiteral("默认会员不能移动分组。"));
        return;
    }
    std::optional<ChosenGroup> group;
    {
        // The chooser is destroyed at the end of this block, before the confirmation box appears.
        const std::unique_ptr<TchoosembForm1> chooser(new TchoosembForm1(&m_window));
        chooser->copyTree(*m_page.tvClientType);
        group = ChooseSubGroup(*chooser);
    }
    // No group means the chooser was left without a choice, so nothing is moved.
    if (!group)
        return;
    const std::vector<int> rows = selectedRows();
    std::vector<int> ids;
    QString logText;
    if (rows.size() > 1) {
        if (!ask(QStringLiteral("请注意，你正在移动%1条会员信息，确认要移动吗?").arg(rows.size())))
            return;
        ids = memberIds(rows);
    } else {
        if (!ask(QStringLiteral("确定要移动客户 ") + name + QStringLiteral("到") + group->name
                 + QStringLiteral(" 吗？")))
            return;
        ids = memberIds({row});
        // Only a single move gets a log line; for several members logText stays empty and
        // MoveMembers writes none.
        logText = QStringLiteral("移动客户：") + name + QStringLiteral("到") + group->name;
    }
    // The grid keeps its rows, in their order, showing them with their new group.
    std::vector<int> shown;
    // For example, with shown IDs 7, 3 and 9, MembersInOrderStatement returns those three rows in
    // that order, even if the old statement filtered by the old group.
    const int count = dmSMS->qryClient.recordCount();
    for (int index = 0; index < count; ++index)
        shown.push_back(dmSMS->qryClient.value(index, QStringLiteral("ID")).toInt());
    try {
        MoveMembers(*dmSMS, ids, group->id.toInt(), group->name, logText);
    } catch (const DatabaseError &failure) {
        vcl::ShowError(QStringLiteral("移动会员失败：") + failure.message());
        // Unlike delete, a failed move leaves the grid as it was, without a reload.
        return;
    }
    openClients(MembersInOrderStatement(), {MemberIdList(shown)});
    QAbstractItemModel *model = m_page.qryClientType->model();
    // The highlighted row is restored only while it is still within the reloaded rows.
    if (row < model->rowCount())
        m_page.qryClientType->setCurrentIndex(model->index(row, 0));
}

// Finds members whose mobile number is repeated by a later member, lists them in a dialog and
// deletes them only when the dialog is accepted.
void TMemberListCommands::bsSkinButton24Click()
{
    if (!Services().CheckRight(Right::FilterDuplicateMembers,
                               QStringLiteral("您没有权限过滤重复会员资料，请联系管理。")))
        return;
    if (!dmSMS)
        return;
    const QString failed = QStringLiteral("删除重复会员失败，请重试！");
    try {
        const std::vector<int> ids = DuplicateMemberIds(*dmSMS);
        if (ids.empty()) {
            vcl::ShowMessage(QStringLiteral("没有重复的会员资料"));
            return;
        }
        {
            const std::unique_ptr<Tcustomgl_Form> form(new Tcustomgl_Form(*dmSMS, ids, &m_window));
            // Closing the dialog any way other than accept deletes nothing.
            if (vcl::ShowModal(form.get()) != QDialog::Accepted)
                return;
        }
        // Exactly the members the dialog listed.
        DeleteDuplicateMembers(*dmSMS, ids);
    } catch (const DatabaseError &) {
        // Any database error while finding or deleting gives the same general message, and the
        // grid is not reloaded.
        vcl::ShowMessage(failed);
        return;
    }
    // The reload shows every member, dropping any group filter the grid had.
    openClients(QStringLiteral("Select *  from Custom  "));
}

// After the recharge form closes, the current member is cleared through Services().
void TMemberListCommands::bsSkinButton54Click()
{
    if (!Services().CheckRight(Right::MemberRecharge,
                               QStringLiteral("您没有权限给会员充值，请联系管理。")))
        return;
    // Nothing happens while no recharge form has been registered.
    if (!Services().OpenMemberRecharge)
        return;
    Services().OpenMemberRecharge(m_window);
    Services().ClearCurrentMember();
}

// Shows the highlighted member's remark (bz) in an editor and writes back the trimmed text.
void TMemberListCommands::btnExportClientClick()
{
    if (!gridOpen())
        return;
    const int row = currentRow();
    const QString name = dmSMS->qryClient.value(row, QStringLiteral("khmc")).toString();
    const int memberId = dmSMS->qryClient.value(row, QStringLiteral("ID")).toInt();
    QString remark;
    {
        const std::unique_ptr<TFormnews> form(new TFormnews(&m_window));
        form->setWindowTitle(name + QStringLiteral("的 备注信息查看"));
        form->Panel1->show();
        form->bsSkinMemo1->setPlainText(
            dmSMS->qryClient.value(row, QStringLiteral("bz")).toString().trimmed());
        // Any other result leaves the remark unchanged.
        if (vcl::ShowModal(form.get()) != 1)
            return;
        remark = form->bsSkinMemo1->toPlainText().trimmed();
    }
    try {
        // Only the bz field of this member's row is written.
        UpdateRow(dmSMS->connClient.database(), QStringLiteral("Custom"), memberId,
                  {{QStringLiteral("bz"), remark}});
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
        return;
    }
    // The same statement and bound values are reopened, so the grid keeps its filter and order.
    openClients(dmSMS->qryClient.sql(), dmSMS->qryClient.values());
    QAbstractItemModel *model = m_page.qryClientType->model();
    if (row < model->rowCount())
        m_page.qryClientType->setCurrentIndex(model->index(row, 0));
}

void TMemberListCommands::bsSkinXFormButton13Click()
{
    SelectAllGridRows(*m_page.qryClientType);
}

void TMemberListCommands::bsSkinButton42Click()
{
    InvertGridRows(*m_page.qryClientType);
}

void TMemberListCommands::qryClientTypeMouseUp(Qt::MouseButton button,
                                               Qt::KeyboardModifiers modifiers)
{
    m_rangeSelection.mouseUp(*m_page.qryClientType, button, modifiers);
}

// The base result is returned, so the release still reaches the grid.
bool TMemberListCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && watched == m_page.qryClientType->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        qryClientTypeMouseUp(mouse->button(), mouse->modifiers());
    }
    return QObject::eventFilter(watched, event);
}

// Reopens all members ordered by points (hyjf) and logs the query; any group filter is dropped.
void TMemberListCommands::sortByPoints(bool descending)
{
    if (!Services().CheckRight(Right::MemberAnalysisExport,
                               QStringLiteral("您没有权限搜索统计会员资料，请联系管理。")))
        return;
    if (!dmSMS)
        return;
    openClients(QStringLiteral("SELECT * FROM Custom ")
                + (descending ? QStringLiteral(" order by  hyjf desc")
                              : QStringLiteral(" order by  hyjf ")));
    // The log is written after the reload, so a logging error leaves the list sorted.
    try {
        dmSMS->WriteOperationLog(descending ? QStringLiteral("根据积分排序（降）查询")
                                            : QStringLiteral("根据积分排序（升）查询"));
    } catch (const DatabaseError &failure) {
        vcl::ShowError(failure.message());
    }
}

void TMemberListCommands::N82Click()
{
    sortByPoints(true);
}

void TMemberListCommands::N83Click()
{
    sortByPoints(false);
}

// Members with an empty card number (hykh) are left out of both card sorts.
void TMemberListCommands::N87Click()
{
    if (dmSMS)
        openClients(QStringLiteral("Select *  from Custom WHERE  hykh<>''   order by  hykh  desc"));
}

void TMemberListCommands::N86Click()
{
    if (dmSMS)
        openClients(QStringLiteral("Select *  from Custom WHERE  hykh<>''   order by  hykh "));
}

void TMemberListCommands::N100Click()
{
    if (dmSMS)
        openClients(QStringLiteral("Select *  from Custom   order by  id  desc"));
}

void TMemberListCommands::N101Click()
{
    if (dmSMS)
        openClients(QStringLiteral("Select *  from Custom   order by  id "));
}

void TMemberListCommands::qryClientTypeTitleClick(int column)
{
    if (!dmSMS || !dmSMS->qryClient.active())
        return;
    // Maps the view column to a column of the query; without a numbered model the two are the
    // same.
    const auto *numbered = qobject_cast<const NumberedColumnsModel *>(m_page.qryClientType->model());
    // The first column "系号" numbers the rows and has no field.
    const int source = numbered ? numbered->sourceColumn(column) : column;
    // A negative source column, such as the numbering column, gives no sort.
    if (source < 0)
        return;
    // For example, "SELECT * FROM Custom WHERE lid = ? order by hyjf desc" with source 2 becomes
    // "SELECT * FROM Custom WHERE lid = ?  order by  3" followed by the direction. The match is
    // case-insensitive and cuts at the first "order by" found.
    QString sql = dmSMS->qryClient.sql();
    const int order = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (order >= 0)
        sql.truncate(order);
    // The column by its place in the statement: a joined statement may repeat a name (ID).
    sql += QStringLiteral("  order by  ") + QString::number(source + 1) + TakeTitleSortDirection();
    // The bound values are copied so the reordered statement keeps the same parameters.
    const QVariantList values = dmSMS->qryClient.values();
    // The selected rows are found again by their ID values after the reload.
    ReloadKeepingSelectedRows(*m_page.qryClientType, *dmSMS->qryClient.model(),
                              QStringLiteral("ID"), [&] { openClients(sql, values); });
}

void TMemberListCommands::hideNumberColumns(bool hidden)
{
    m_numbersHidden = hidden;
    applyHiddenColumns();
}

// Applies the stored flags to the columns whose source field is sj, sj2 or hyjf, matching names
// without regard to case.
void TMemberListCommands::applyHiddenColumns()
{
    QTableView *grid = m_page.qryClientType;
    const auto *numbered = qobject_cast<const NumberedColumnsModel *>(grid->model());
    // Without a numbered model nothing is hidden until a later reset brings one.
    if (!numbered || !dmSMS)
        return;
    const QSqlRecord fields = dmSMS->qryClient.model()->record();
    // Starts at column 1 because column 0 is the numbering column, which has no field.
    for (int column = 1; column < numbered->columnCount(); ++column) {
        const QString field = fields.fieldName(numbered->sourceColumn(column));
        if (field.compare(QLatin1String("sj"), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1String("sj2"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(column, m_numbersHidden);
        else if (field.compare(QLatin1String("hyjf"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(column, m_pointsHidden);
    }
}

void TMemberListCommands::hidePointsColumn(bool hidden)
{
    m_pointsHidden = hidden;
    applyHiddenColumns();
}

// findChild searches the window's whole object tree for the name set in the constructor.
TMemberListCommands *MemberListCommandsOf(QWidget &window)
{
    return window.findChild<TMemberListCommands *>(QStringLiteral("MemberListCommands"));
}

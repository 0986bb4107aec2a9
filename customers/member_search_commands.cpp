/*
 * Adds the member page's search controls: the box, "查找" and "高级查找" in the first button row after
 * "修改会员", "读IC卡" on a row of its own, and "增加子组" in the tree menu. Each search reopens
 * dmSMS->qryClient with a WHERE condition built from the input, and the page's grid shows the
 * result. A click on a group opens that group's members and appends their card totals to the count
 * label. The page's widgets must already exist when this is constructed.
 */
#include "customers/member_search_commands.h"

#include "core/main_window_services.h"
#include "customers/TFmAdvSearchClient.h"
#include "customers/group_node_add.h"
#include "customers/member_page.h"
#include "data/TdmSMS.h"
#include "data/card_number.h"
#include "data/database_error.h"
#include "data/member_card_reading.h"
#include "data/member_search.h"
#include "data/tree_roles.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <memory>

namespace {

// Prefixes "WHERE " to the condition's SQL and binds its values. It does not check dmSMS, so each
// caller does that first.
void openClientsWhere(const MemberSearchCondition &condition)
{
    dmSMS->OpenClientsWhere(QStringLiteral("WHERE ") + condition.sql, condition.values);
}

} // namespace

TMemberSearchCommands::TMemberSearchCommands(QWidget &window, TMemberPage &page)
    : QObject(&page), m_window(window), m_page(page)
{
    setObjectName(QStringLiteral("MemberSearchCommands"));
    QWidget *bar = page.btnAddClient->parentWidget();
    edtSearcClientValue = new QLineEdit(bar);
    edtSearcClientValue->setObjectName(QStringLiteral("edtSearcClientValue"));
    // However narrow the row, a whole card number shows in the box.
    edtSearcClientValue->setMinimumWidth(
        edtSearcClientValue->fontMetrics().horizontalAdvance(QString(CardNumberLength, u'8'))
        + 2 * edtSearcClientValue->fontMetrics().averageCharWidth());
    bsSkinXFormButton11 = new QPushButton(QStringLiteral("查找"), bar);
    bsSkinXFormButton11->setObjectName(QStringLiteral("bsSkinXFormButton11"));
    bsSkinXFormButton25 = new QPushButton(QStringLiteral("读IC卡"), bar);
    bsSkinXFormButton25->setObjectName(QStringLiteral("bsSkinXFormButton25"));
    bsSkinButton80 = new QPushButton(QStringLiteral("高级查找"), bar);
    bsSkinButton80->setObjectName(QStringLiteral("bsSkinButton80"));
    // After the member buttons, before the count.
    const int after = page.buttonBar->indexOf(page.btnModifyClient) + 1;
    page.buttonBar->insertWidget(after, edtSearcClientValue);
    page.buttonBar->insertWidget(after + 1, bsSkinXFormButton11);
    page.buttonBar->insertWidget(after + 2, bsSkinButton80);
    // The first row is full.
    page.addButtonRow({bsSkinXFormButton25});
    N39 = page.treeMenu->addAction(QStringLiteral("增加子组"));
    N39->setObjectName(QStringLiteral("N39"));

    connect(bsSkinXFormButton11, &QPushButton::clicked, this,
            &TMemberSearchCommands::bsSkinXFormButton11Click);
    connect(edtSearcClientValue, &QLineEdit::returnPressed, this,
            &TMemberSearchCommands::edtSearcClientValueReturn);
    connect(bsSkinXFormButton25, &QPushButton::clicked, this,
            &TMemberSearchCommands::bsSkinXFormButton25Click);
    connect(bsSkinButton80, &QPushButton::clicked, this,
            &TMemberSearchCommands::bsSkinButton80Click);
    connect(page.tvClientType, &QTreeWidget::itemClicked, this,
            &TMemberSearchCommands::tvClientTypeClick);
    connect(N39, &QAction::triggered, this, &TMemberSearchCommands::N39Click);
}

void TMemberSearchCommands::bsSkinXFormButton11Click()
{
    if (!dmSMS)
        return;
    // A failed search shows the error; the count is refreshed either way.
    try {
        openClientsWhere(FreeTextCondition(edtSearcClientValue->text()));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
    m_page.showClientCount();
}

void TMemberSearchCommands::edtSearcClientValueReturn()
{
    bsSkinXFormButton11Click();
    // The box is cleared only after the search has read its text.
    edtSearcClientValue->clear();
}

void TMemberSearchCommands::bsSkinXFormButton25Click()
{
    // Returns without searching when no number is read.
    const std::optional<QString> number = ReadMemberCard(MemberWrongCardText);
    if (!number)
        return;
    edtSearcClientValue->setText(*number);
    edtSearcClientValueReturn();
    // Set again because the Enter handler clears the box after searching.
    edtSearcClientValue->setText(*number);
}

void TMemberSearchCommands::bsSkinButton80Click()
{
    std::vector<std::pair<QString, QString>> terms;
    {
        const std::unique_ptr<TFmAdvSearchClient> dialog(new TFmAdvSearchClient(&m_window));
        // Cancelling the dialog or choosing no terms searches nothing; the dialog is destroyed
        // before the query runs.
        if (vcl::ShowModal(dialog.get()) != QDialog::Accepted)
            return;
        terms = dialog->searchTerms();
    }
    if (terms.empty() || !dmSMS)
        return;
    try {
        openClientsWhere(AllTermsCondition(terms));
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}

void TMemberSearchCommands::tvClientTypeClick()
{
    const QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    if (!node || !dmSMS)
        return;
    CardTotals totals;
    try {
        // The group's ID is read from TreeNodeIdRole.
        dmSMS->OpenClientsOfGroup(node->data(0, TreeNodeIdRole).toInt());
        // The totals cover the rows just opened for this group. On an error the message is shown
        // and the label is left as it was.
        totals = SumCardBalances(dmSMS->qryClient);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // showClientCount rewrites the label first, so the totals are appended once rather than piling
    // up over clicks.
    m_page.showClientCount();
    m_page.lblClientCount->setText(m_page.lblClientCount->text()
                                   + QStringLiteral("    合计：") + totals.total.toText()
                                   + QStringLiteral("    计次卡：") + totals.countCards.toText()
                                   + QStringLiteral("    储值卡：")
                                   + totals.storedValueCards.toText()
                                   + QStringLiteral("    其他：") + totals.others.toText());
    QAbstractItemModel *grid = m_page.qryClientType->model();
    // The first row is made current, so "修改会员" acts on it.
    if (grid && grid->rowCount() > 0)
        m_page.qryClientType->setCurrentIndex(grid->index(0, 0));
}

void TMemberSearchCommands::N39Click()
{
    if (!Services().CheckRight(Right::AddMemberGroup,
                               QStringLiteral("您没有权限增加会员分组，请联系管理。")))
        return;
    QTreeWidgetItem *node = m_page.tvClientType->currentItem();
    // Needs a loaded tree, a current item and a data module.
    if (m_page.tvClientType->topLevelItemCount() == 0 || !node || !dmSMS)
        return;
    // After the group is added, the callback reruns the group click to reload the current group's
    // members and totals.
    AskAndAddGroupNode(*m_page.tvClientType, *node, node->data(0, TreeNodeIdRole).toInt(),
                       [this] { tvClientTypeClick(); });
}

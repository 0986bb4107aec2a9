/*
 * Builds the phrase page of the SMS tab: a category tree on the left and the module's qryPharse
 * results in a grid, both reached through dmSMS. Choosing a tree node runs SearchPhrases on that
 * node's path and shows the count. The search button reruns the query with the typed filter. Using
 * a phrase either puts its text into the send page's message box on notebook page 0, or hands a
 * saved web message's two texts to the UseWebMessagePhrase service. Category commands write to the
 * database first and then change the tree in place. Phrase commands open TFmPharseManger or
 * delete, and then list the node again.
 */
#include "messaging/phrases/TPhrasePage.h"

#include "core/main_window_services.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "messaging/phrases/TFmPharseManger.h"
#include "platform/vcl/data_grid.h"
#include "messaging/phrases/phrase_library_writes.h"
#include "messaging/phrases/phrase_selection.h"
#include "messaging/phrases/phrase_tree.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "platform/vcl/dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shared by showPhrases; %1 takes the record count.
const QString CountText = QStringLiteral("共 %1 条记录。");
// The refusal that rename and delete show when there is no selection or the selection is a
// top-level node.
const QString NotModifiable = QStringLiteral("该分类不能修改。");

// Adds a menu action with a Latin-1 object name and returns it for wiring.
QAction *menuItem(QMenu *menu, const QString &caption, const char *name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A category name as the user typed it: trimmed; nothing when cancelled or empty.
QString askCategoryName(const QString &caption, const QString &defaultText)
{
    const std::optional<QString> answer =
        vcl::InputBox(caption, QStringLiteral("输入新分类名称："), defaultText);
    return answer ? answer->trimmed() : QString();
}

void showCategoryExists()
{
    vcl::MessageBox(QStringLiteral("该分类名称已存在。"), vcl::CaptionError, vcl::Buttons::Ok,
                    vcl::Icon::Error);
}

} // namespace

TPhrasePage::TPhrasePage(TSmsTab &tab, QWidget *parent) : QWidget(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("PhrasePage"));
    auto *layout = new QHBoxLayout(this);

    tvPharseType = new QTreeWidget(this);
    tvPharseType->setObjectName(QStringLiteral("tvPharseType"));
    tvPharseType->setHeaderHidden(true);
    tvPharseType->setMaximumWidth(200);
    // As on the grid, right-clicking shows the tree's own actions, copied below from pmPharseType.
    tvPharseType->setContextMenuPolicy(Qt::ActionsContextMenu);
    pmPharseType = new QMenu(tvPharseType);
    pmPharseType->setObjectName(QStringLiteral("pmPharseType"));
    N54 = menuItem(pmPharseType, QStringLiteral("增加分组"), "N54");
    N55 = menuItem(pmPharseType, QStringLiteral("修改分组"), "N55");
    N56 = menuItem(pmPharseType, QStringLiteral("删除分组"), "N56");
    tvPharseType->addActions(pmPharseType->actions());
    layout->addWidget(tvPharseType);

    auto *right = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("搜索："), this));
    edtSearchPharse = new QLineEdit(this);
    edtSearchPharse->setObjectName(QStringLiteral("edtSearchPharse"));
    search->addWidget(edtSearchPharse, 1);
    bsSkinButton26 = new QPushButton(QStringLiteral("查找"), this);
    bsSkinButton26->setObjectName(QStringLiteral("bsSkinButton26"));
    search->addWidget(bsSkinButton26);
    right->addLayout(search);

    bsSkinDBGrid4 = NewGrid(QStringLiteral("bsSkinDBGrid4"), this);
    pmPharse = new QMenu(bsSkinDBGrid4);
    pmPharse->setObjectName(QStringLiteral("pmPharse"));
    mnuUsePharse = menuItem(pmPharse, QStringLiteral("使用短语"), "mnuUsePharse");
    N97 = menuItem(pmPharse, QStringLiteral("导入到网信"), "N97");
    N98 = menuItem(pmPharse, QStringLiteral("导入到语音短信"), "N98");
    N12 = menuItem(pmPharse, QStringLiteral("增加常用短语"), "N12");
    N13 = menuItem(pmPharse, QStringLiteral("修改常用短语"), "N13");
    N14 = menuItem(pmPharse, QStringLiteral("删除常用短语"), "N14");
    // The voice and web-message pages attach these when they come.
    N97->setEnabled(false);
    N98->setEnabled(false);
    bsSkinDBGrid4->setContextMenuPolicy(Qt::ActionsContextMenu);
    bsSkinDBGrid4->addActions(pmPharse->actions());
    right->addWidget(bsSkinDBGrid4, 1);

    auto *bottom = new QHBoxLayout;
    lblPharseCount = new QLabel(this);
    lblPharseCount->setObjectName(QStringLiteral("lblPharseCount"));
    bottom->addWidget(lblPharseCount);
    bottom->addStretch();
    btnUsePharse = new QPushButton(QStringLiteral("使用短语"), this);
    btnUsePharse->setObjectName(QStringLiteral("btnUsePharse"));
    bottom->addWidget(btnUsePharse);
    right->addLayout(bottom);
    layout->addLayout(right, 1);

    // Because this is wired to currentItemChanged, keyboard moves and code-driven selection
    // changes also reload the grid. LoadPhraseTree blocks this signal while it refills the tree.
    connect(tvPharseType, &QTreeWidget::currentItemChanged, this,
            &TPhrasePage::tvPharseTypeClick);
    connect(bsSkinButton26, &QPushButton::clicked, this, &TPhrasePage::bsSkinButton26Click);
    connect(btnUsePharse, &QPushButton::clicked, this, &TPhrasePage::btnUsePharseClick);
    // A double-click and the menu item run the same handler as the 使用短语 button.
    connect(bsSkinDBGrid4, &QTableView::doubleClicked, this, &TPhrasePage::btnUsePharseClick);
    connect(mnuUsePharse, &QAction::triggered, this, &TPhrasePage::btnUsePharseClick);
    connect(N54, &QAction::triggered, this, &TPhrasePage::N54Click);
    connect(N55, &QAction::triggered, this, &TPhrasePage::N55Click);
    connect(N56, &QAction::triggered, this, &TPhrasePage::N56Click);
    connect(N12, &QAction::triggered, this, &TPhrasePage::N12Click);
    connect(N13, &QAction::triggered, this, &TPhrasePage::N13Click);
    connect(N14, &QAction::triggered, this, &TPhrasePage::N14Click);
}

void TPhrasePage::LoadPhraseTree()
{
    if (!dmSMS)
        return;
    ShowGridColumns(bsSkinDBGrid4, dmSMS->qryPharse.model(),
                    {{QStringLiteral("ID"), QStringLiteral("序号")},
                     {QStringLiteral("conn"), QStringLiteral("短语")}});
    // Blocks currentItemChanged during the refill, so filling the tree runs no search; the grid
    // keeps its contents until a node is chosen.
    const QSignalBlocker blocker(tvPharseType);
    FillPhraseTree(tvPharseType, dmSMS->LoadPhraseTypeTree());
}

void TPhrasePage::tvPharseTypeClick()
{
    if (!dmSMS)
        return;
    // An empty search text lists every phrase under the node, and the count SearchPhrases returns
    // goes to the label.
    showPhrases(dmSMS->SearchPhrases(PhraseNodePath(tvPharseType->currentItem()), QString()));
}

void TPhrasePage::showPhrases(int count)
{
    lblPharseCount->setText(CountText.arg(count));
    if (count > 0)
        bsSkinDBGrid4->setCurrentIndex(bsSkinDBGrid4->model()->index(0, 0));
}

void TPhrasePage::bsSkinButton26Click()
{
    if (!dmSMS)
        return;
    // Reruns the node's query with the trimmed search text; only the selection of the first row
    // follows.
    dmSMS->SearchPhrases(PhraseNodePath(tvPharseType->currentItem()),
                         edtSearchPharse->text().trimmed());
    if (dmSMS->qryPharse.recordCount() > 0)
        bsSkinDBGrid4->setCurrentIndex(bsSkinDBGrid4->model()->index(0, 0));
}

int TPhrasePage::currentRow() const
{
    // Returns -1 when no phrase can be used. An open, non-empty query with no valid grid index
    // falls back to row 0.
    if (!dmSMS || !dmSMS->qryPharse.active() || dmSMS->qryPharse.recordCount() == 0)
        return -1;
    const QModelIndex current = bsSkinDBGrid4->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TPhrasePage::btnUsePharseClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString text = dmSMS->qryPharse.value(row, QStringLiteral("conn")).toString();
    // Text containing WebMessageMarker is a saved web message, and its conn2 column goes with it.
    if (text.contains(WebMessageMarker)) {
        // A saved web message never enters the SMS box; the web-message page opens it.
        if (Services().UseWebMessagePhrase)
            Services().UseWebMessagePhrase(
                text, dmSMS->qryPharse.value(row, QStringLiteral("conn2")).toString());
        return;
    }
    // Switches the tab's notebook to page 0, then replaces the send page's message text with the
    // phrase.
    m_tab.bsSkinNotebook1->setCurrentIndex(0);
    m_tab.sendPage->mmoSmsMessage->setPlainText(text);
}

QString TPhrasePage::selectedCategory(const QString &refusal) const
{
    const QTreeWidgetItem *item = tvPharseType->currentItem();
    // No selection is refused, and so is a top-level node. Only child nodes count as categories;
    // the caller receives an empty string after the refusal is shown.
    if (!item || !item->parent()) {
        vcl::MessageBox(refusal, vcl::CaptionError, vcl::Buttons::Ok, vcl::Icon::Error);
        return QString();
    }
    // The category name is the node's column-0 text.
    return item->text(0);
}

void TPhrasePage::N54Click()
{
    // The selected name is used only as a check. Any child node allows an add, but the new
    // category always goes under the first top-level item.
    if (!dmSMS || selectedCategory(QStringLiteral("该分类不能添加同级组。")).isEmpty())
        return;
    const QString name = askCategoryName(QStringLiteral("添加分类"), QString());
    if (name.isEmpty())
        return;
    // The module is asked about the name with '@' in front, and a taken name is refused before any
    // write.
    if (!dmSMS->IsNewPhraseCategory(u'@' + name)) {
        showCategoryExists();
        return;
    }
    try {
        AddPhraseCategory(*dmSMS, name);
    } catch (const DatabaseError &) {
        vcl::ShowError(QStringLiteral("增加组失败！"));
        return;
    }
    // The tree gets the new child of the first top-level item only after the database write
    // succeeded.
    new QTreeWidgetItem(tvPharseType->topLevelItem(0), QStringList(name));
}

void TPhrasePage::N55Click()
{
    if (!dmSMS)
        return;
    const QString oldName = selectedCategory(NotModifiable);
    if (oldName.isEmpty())
        return;
    const QString newName = askCategoryName(QStringLiteral("修改分类"), oldName);
    // Cancel, a blank answer or the unchanged name leaves everything as it was.
    if (newName.isEmpty() || newName == oldName)
        return;
    // A change of case only keeps the category's own row.
    const bool sameCategory = newName.compare(oldName, Qt::CaseInsensitive) == 0;
    // Renaming "Work" to "WORK" skips the existence check, because the only match would be this
    // category's own row.
    if (!sameCategory && !dmSMS->IsNewPhraseCategory(u'@' + newName)) {
        showCategoryExists();
        return;
    }
    try {
        RenamePhraseCategory(*dmSMS, oldName, newName);
    } catch (const DatabaseError &) {
        vcl::ShowError(QStringLiteral("修改分组失败！"));
        return;
    }
    // The node is renamed only after the write succeeded, and the list reloads so it queries the
    // new path.
    tvPharseType->currentItem()->setText(0, newName);
    tvPharseTypeClick();
}

void TPhrasePage::N56Click()
{
    if (!dmSMS)
        return;
    const QString name = selectedCategory(NotModifiable);
    if (name.isEmpty())
        return;
    // Only Ok proceeds; Cancel or closing the box keeps the category.
    if (vcl::MessageBox(QStringLiteral("确认将删除分组 ") + name + QStringLiteral(" 吗?"),
                        vcl::CaptionSystem, vcl::Buttons::OkCancel, vcl::Icon::Warning)
        != vcl::Answer::Ok)
        return;
    try {
        DeletePhraseCategory(*dmSMS, name);
    } catch (const DatabaseError &) {
        vcl::ShowError(QStringLiteral("删除分组失败"));
        return;
    }
    // Deleting the item removes it from the tree, and this runs only after the database delete
    // succeeded.
    delete tvPharseType->currentItem();
}

void TPhrasePage::N12Click()
{
    // id 0 opens the form for a new phrase.
    if (dmSMS && CheckPhraseCategorySelected(tvPharseType))
        editPhrase(0);
}

void TPhrasePage::N13Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Saved web messages are not edited in the phrase form.
    if (dmSMS->qryPharse.value(row, QStringLiteral("conn")).toString().contains(WebMessageMarker))
        return;
    // The category check runs after the row check, so with no current phrase nothing is shown.
    if (CheckPhraseCategorySelected(tvPharseType))
        editPhrase(dmSMS->qryPharse.value(row, QStringLiteral("ID")).toLongLong());
}

void TPhrasePage::editPhrase(qint64 id)
{
    TFmPharseManger form(*dmSMS, id, window());
    // The form saves under this path, so it is set before the dialog is shown.
    form.bsSkinDBEdit1->setText(PhraseNodePath(tvPharseType->currentItem()));
    // For an existing phrase, the memo is filled again from the current row's text.
    if (id != 0)
        form.bsSkinDBMemo1->setPlainText(
            dmSMS->qryPharse.value(currentRow(), QStringLiteral("conn")).toString());
    // Only an accepted form lists the node again.
    if (vcl::ShowModal(&form) == QDialog::Accepted)
        tvPharseTypeClick();
}

void TPhrasePage::N14Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The phrase is deleted only on an explicit Yes.
    if (vcl::MessageBox(QStringLiteral("确定要删除该常用短语吗？"), vcl::CaptionNotice,
                        vcl::Buttons::YesNo, vcl::Icon::Question)
        != vcl::Answer::Yes)
        return;
    try {
        DeletePhrase(*dmSMS, dmSMS->qryPharse.value(row, QStringLiteral("ID")).toLongLong());
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
        return;
    }
    // Lists the node again so the deleted row and the count disappear.
    tvPharseTypeClick();
}

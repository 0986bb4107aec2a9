/*
 * Adds two menu buttons above the member grid. They copy the selected members' mobile or spare
 * mobile numbers into the ordinary or personalised SMS page, the voice number list or the
 * web-message list. The constructor builds the buttons, their menus and their actions, maps each
 * action to a target and a field, and inserts the buttons into the layout that holds the grid. An
 * action runs importNumbers, which dispatches to importToSmsPage or importToVoiceWebList. Both
 * read the numbers through selectedNumbers from dmSMS's client query and then bring the chosen
 * page forward. The object is parented to the grid and holds both target tabs through guarded
 * pointers.
 */
#include "messaging/voice/member_number_imports.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "data/TdmSMS.h"
#include "messaging/number_lists/number_list_commands.h"
#include "messaging/sms_page/TSmsSendPage.h"
#include "messaging/sms_page/TSmsTab.h"
#include "messaging/voice/TVoicePage.h"
#include "messaging/voice/TVoiceWebTab.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

const QString MobileField = QStringLiteral("sj");
const QString SpareMobileField = QStringLiteral("sj2");

// The layout that holds the widget directly, searched from the top layout down.
QBoxLayout *layoutHolding(QLayout *layout, QWidget *widget, int *position)
{
    // Recurses through nested layouts; an item that is a widget rather than a layout yields
    // nullptr and is skipped. The result is also nullptr when the holding layout is not a box
    // layout.
    if (!layout)
        return nullptr;
    const int index = layout->indexOf(widget);
    if (index >= 0) {
        *position = index;
        return qobject_cast<QBoxLayout *>(layout);
    }
    for (int item = 0; item < layout->count(); ++item) {
        if (QBoxLayout *found = layoutHolding(layout->itemAt(item)->layout(), widget, position))
            return found;
    }
    return nullptr;
}

QAction *item(QMenu *menu, const QString &caption, const char *name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

TMemberNumberImports::TMemberNumberImports(QTableView &memberGrid, TSmsTab *smsTab,
                                           TVoiceWebTab *voiceWebTab)
    : QObject(&memberGrid), m_grid(memberGrid), m_smsTab(smsTab), m_voiceWebTab(voiceWebTab)
{
    // conference_area finds this object by this name, so the two must match.
    setObjectName(QStringLiteral("MemberNumberImports"));
    QWidget *holder = memberGrid.parentWidget();
    bsSkinMenuButton8 = new QToolButton(holder);
    bsSkinMenuButton8->setObjectName(QStringLiteral("bsSkinMenuButton8"));
    bsSkinMenuButton8->setText(QStringLiteral("导入手机号码"));
    bsSkinMenuButton9 = new QToolButton(holder);
    bsSkinMenuButton9->setObjectName(QStringLiteral("bsSkinMenuButton9"));
    bsSkinMenuButton9->setText(QStringLiteral("导入备用手机号码"));
    bsSkinPopupMenu3 = new QMenu(bsSkinMenuButton8);
    bsSkinPopupMenu3->setObjectName(QStringLiteral("bsSkinPopupMenu3"));
    bsSkinPopupMenu4 = new QMenu(bsSkinMenuButton9);
    bsSkinPopupMenu4->setObjectName(QStringLiteral("bsSkinPopupMenu4"));

    const QString toOrdinary = QStringLiteral("导入号码到普通短信");
    const QString toPersonalised = QStringLiteral("导入号码到个性短信");
    const QString toVoice = QStringLiteral("导入号码到语音短信");
    const QString toWeb = QStringLiteral("导入号码到网信");
    N84 = item(bsSkinPopupMenu3, toOrdinary, "N84");
    N85 = item(bsSkinPopupMenu3, toPersonalised, "N85");
    N89 = item(bsSkinPopupMenu3, toVoice, "N89");
    N90 = item(bsSkinPopupMenu3, toWeb, "N90");
    MenuItem9 = item(bsSkinPopupMenu4, toOrdinary, "MenuItem9");
    MenuItem18 = item(bsSkinPopupMenu4, toPersonalised, "MenuItem18");
    N95 = item(bsSkinPopupMenu4, toVoice, "N95");
    N94 = item(bsSkinPopupMenu4, toWeb, "N94");
    // field refers to a namespace constant that outlives the loop, and the lambda below copies it
    // by value.
    const struct {
        QAction *action;
        Target target;
        const QString &field;
    } items[] = {
        {N84, Target::OrdinarySms, MobileField},
        {N85, Target::PersonalisedSms, MobileField},
        {N89, Target::VoiceList, MobileField},
        {N90, Target::WebMessageList, MobileField},
        {MenuItem9, Target::OrdinarySms, SpareMobileField},
        {MenuItem18, Target::PersonalisedSms, SpareMobileField},
        {N95, Target::VoiceList, SpareMobileField},
        {N94, Target::WebMessageList, SpareMobileField},
    };
    for (const auto &each : items) {
        connect(each.action, &QAction::triggered, this,
                [this, target = each.target, field = each.field] { importNumbers(target, field); });
    }
    for (QToolButton *button : {bsSkinMenuButton8, bsSkinMenuButton9}) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(button == bsSkinMenuButton8 ? bsSkinPopupMenu3 : bsSkinPopupMenu4);
    }

    // The member grid takes several rows; the buttons sit in a row right above it.
    memberGrid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // position receives the grid's index in its layout. Inserting the row at that index puts it
    // directly before the grid. When no box layout holds the grid, the buttons stay unplaced in
    // the holder.
    int position = -1;
    if (QBoxLayout *column = layoutHolding(holder->layout(), &memberGrid, &position)) {
        auto *row = new QHBoxLayout;
        row->addWidget(bsSkinMenuButton8);
        row->addWidget(bsSkinMenuButton9);
        row->addStretch();
        column->insertLayout(position, row);
    }
}

void TMemberNumberImports::hideNumbers(bool hidden)
{
    bsSkinMenuButton8->setEnabled(!hidden);
    bsSkinMenuButton9->setEnabled(!hidden);
}

QStringList TMemberNumberImports::selectedNumbers(const QString &field) const
{
    // Returns an empty list when the database, the client query or the grid's selection model is
    // missing. Each selected grid row number is used as the query row, so the grid must show
    // qryClient's rows in the same order.
    QStringList numbers;
    if (!dmSMS || !dmSMS->qryClient.active() || !m_grid.selectionModel())
        return numbers;
    // The stored number, never the masked text a hidden column would show.
    for (const QModelIndex &row : m_grid.selectionModel()->selectedRows())
        numbers << dmSMS->qryClient.value(row.row(), field).toString();
    return numbers;
}

void TMemberNumberImports::importNumbers(Target target, const QString &field)
{
    switch (target) {
    case Target::OrdinarySms:
        importToSmsPage(false, field);
        break;
    case Target::PersonalisedSms:
        importToSmsPage(true, field);
        break;
    case Target::VoiceList:
        importToVoiceWebList(true, field);
        break;
    case Target::WebMessageList:
        importToVoiceWebList(false, field);
        break;
    }
}

void TMemberNumberImports::importToSmsPage(bool personalised, const QString &field)
{
    if (!m_smsTab)
        return;
    TSmsSendPage *page = m_smsTab->sendPage;
    // An ordinary import with no selection changes nothing, not even the send mode.
    const QStringList numbers = selectedNumbers(field);
    // The personalised import switches the page even when no member is selected.
    if (!personalised && numbers.isEmpty())
        return;
    // The send-mode action may ask the operator and be refused. The mode check after it stops the
    // import when the page did not switch.
    MainWindowState.SendMode = personalised ? QStringLiteral("gx") : QStringLiteral("PT");
    // The mode first, so that its question can never empty the numbers added below.
    if (personalised)
        page->actSendCustomSMSExecute();
    else
        page->actSendSMSExecute();
    if (page->PersonalisedMode != personalised)
        return;
    m_smsTab->bsSkinNotebook1->setCurrentIndex(0);
    page->telList->AppendNumbers(numbers);
    page->ShowTelCount();
    if (personalised) {
        page->btnSetDsTime->setVisible(true);
        // SendMode is written as gx again after the page action and the list update have run.
        MainWindowState.SendMode = QStringLiteral("gx");
    }
    Services().ShowPage(MainWindowPage::Sms);
}

void TMemberNumberImports::importToVoiceWebList(bool voice, const QString &field)
{
    // A missing voice/web tab or an empty selection leaves everything unchanged.
    if (!m_voiceWebTab)
        return;
    const QStringList numbers = selectedNumbers(field);
    if (numbers.isEmpty())
        return;
    if (voice) {
        // Voice numbers go to the voice page's list, and web-message numbers to webNumbers. Each
        // then shows its own page inside the tab.
        m_voiceWebTab->bsSkinTabSheet29->numbers.commands->AppendNumbers(numbers);
        m_voiceWebTab->showVoicePage();
    } else {
        m_voiceWebTab->webNumbers.commands->AppendNumbers(numbers);
        m_voiceWebTab->showWebMessagePage();
    }
    Services().ShowPage(MainWindowPage::WebSms);
}

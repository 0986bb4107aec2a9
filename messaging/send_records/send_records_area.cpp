/*
 * Installs the send-log and scheduled-send pages into the SMS tab's notebook, and adds a side-menu
 * button for each page that switches the notebook to it. AttachSendRecordsArea only registers
 * AttachToWindow as a main-window extension, so the work happens when that extension runs. Nothing
 * is attached unless the SMS page from Services() holds a TSmsTab.
 */
#include "messaging/send_records/send_records_area.h"

#include "core/main_window_services.h"
#include "messaging/send_records/TSendLogPage.h"
#include "messaging/send_records/TTimedSendPage.h"
#include "messaging/sms_page/TSmsTab.h"

#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int SendLogPageIndex = 1;
constexpr int TimedSendPageIndex = 4;

// Reparents page into the notebook page already at index, then adds it to that holder's layout
// with zero margins so it fills the holder.
void placeOnPage(TSmsTab &tab, int index, QWidget *page)
{
    QWidget *holder = tab.bsSkinNotebook1->widget(index);
    page->setParent(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    holder->layout()->addWidget(page);
}

// A side button under "发送个性短信" that shows a page to operators with right 25.
QPushButton *addSideButton(TSmsTab &tab, const QString &caption, const char *name, int index,
                           int position)
{
    auto *side = tab.findChild<QWidget *>(QStringLiteral("SmsSideMenu"));
    auto *layout = side ? qobject_cast<QVBoxLayout *>(side->layout()) : nullptr;
    if (!layout)
        return nullptr;
    auto *button = new QPushButton(caption, side);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(36);
    // Inserts position slots after bsSkinXFormButton15. With that button at layout index 3,
    // position 1 lands at 4 and position 2 at 5, so the second button follows the first.
    layout->insertWidget(layout->indexOf(tab.bsSkinXFormButton15) + position, button);
    QObject::connect(button, &QPushButton::clicked, &tab, [notebook = tab.bsSkinNotebook1, index] {
        // The right is checked on every click, so the page is shown only when CheckRight returns
        // true at that moment.
        if (Services().CheckRight(Right::QuerySendRecords, SendRecordsRefusal))
            notebook->setCurrentIndex(index);
    });
    return button;
}

void AttachToWindow(QWidget &)
{
    QWidget *smsPage = Services().Page(MainWindowPage::Sms);
    auto *tab = smsPage ? smsPage->findChild<TSmsTab *>() : nullptr;
    if (!tab)
        return;
    placeOnPage(*tab, SendLogPageIndex, new TSendLogPage(*tab));
    placeOnPage(*tab, TimedSendPageIndex, new TTimedSendPage(*tab));
    addSideButton(*tab, QStringLiteral("发送记录"), "bsSkinXFormButton4", SendLogPageIndex, 1);
    addSideButton(*tab, QStringLiteral("定时记录"), "bsSkinXFormButton12", TimedSendPageIndex, 2);
}

} // namespace

void AttachSendRecordsArea()
{
    AddMainWindowExtension(AttachToWindow);
}

/*
 * Builds the reminders page into the main window's events page once the window exists.
 * AddMainWindowExtension hands the window to AttachToWindow, which creates the page and publishes
 * ShowReminderOptions as a service. It also wires four expiry links to the page and installs a
 * one-time filter for the window's first show. Both filters hold the page through a QPointer, so
 * they do nothing once the page is destroyed.
 */
#include "messaging/reminders/reminders_area.h"

#include "core/main_window_services.h"
#include "core/main_window_state.h"
#include "core/rights.h"
#include "core/session.h"
#include "messaging/reminders/TRemindersPage.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The first show hides the numbers of the lists from an operator who may not see them.
class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget &window, TRemindersPage *page) : QObject(&window), m_page(page) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a show of the window itself counts, and only once an SMS account and password
        // exist; until then the filter stays installed and waits for a later show.
        if (event->type() == QEvent::Show && watched == parent() && m_page
            && !Session.SmsAccount.isEmpty() && !Session.SmsPassword.isEmpty()) {
            watched->removeEventFilter(this);
            if (MainWindowState.HideNumbers && !HasRight(Right::DeleteMemberAndShowMobile))
                m_page->HideNumbers();
            // deleteLater rather than delete, because the object is still running its own
            // eventFilter.
            deleteLater();
        }
        // Returning false lets the show event go on to the window as usual.
        return false;
    }

private:
    QPointer<TRemindersPage> m_page;
};

// A click on one of the counter page's expiry links.
class ExpiryLinkFilter : public QObject {
public:
    ExpiryLinkFilter(QObject *link, TRemindersPage *page, int rangeCode)
        : QObject(link), m_page(page), m_rangeCode(rangeCode)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_page)
            m_page->ExpiryLinkClick(m_rangeCode);
        return false;
    }

private:
    QPointer<TRemindersPage> m_page;
    int m_rangeCode;
};

void AttachToWindow(QWidget &window)
{
    QWidget *eventsPage = Services().Page(MainWindowPage::Events);
    if (!eventsPage)
        return;
    // The events page may have no layout, so one is created for addWidget to use.
    if (!eventsPage->layout())
        new QVBoxLayout(eventsPage);
    auto *page = new TRemindersPage(eventsPage);
    eventsPage->layout()->addWidget(page);
    // The callback holds a QPointer, so calling it after the page is gone does nothing; BindLists
    // runs before ShowOptions so the options see bound lists.
    Services().ShowReminderOptions = [page = QPointer<TRemindersPage>(page)] {
        if (page) {
            page->BindLists();
            page->ShowOptions();
        }
    };
    // Range codes 1 to 4 go to the labels bsSkinURLEdit6 to bsSkinURLEdit9, and a missing label is
    // skipped. Each filter is parented to its link, so it lives exactly as long as the link.
    for (int rangeCode = 1; rangeCode <= 4; ++rangeCode) {
        auto *link = window.findChild<QLabel *>(QStringLiteral("bsSkinURLEdit%1").arg(5 + rangeCode));
        if (!link)
            continue;
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(new ExpiryLinkFilter(link, page, rangeCode));
    }
    window.installEventFilter(new FirstShowFilter(window, page));
}

} // namespace

void AttachRemindersArea()
{
    AddMainWindowExtension(AttachToWindow);
}

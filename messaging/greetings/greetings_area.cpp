/*
 * Installs the greetings extension on each main window. It puts the hint panel on the notices page
 * and registers the daily check and the reminder in Services. It clears both when that window is
 * destroyed.
 */
#include "messaging/greetings/greetings_area.h"

#include "core/main_window_services.h"
#include "messaging/greetings/day_alert_check.h"
#include "messaging/greetings/TNoticeHintPanel.h"

#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

void AttachToWindow(QWidget &window)
{
    QWidget *noticesPage = Services().Page(MainWindowPage::Notices);
    if (!noticesPage)
        return;
    // A page without a layout gets a vertical one, so the panel can be added to it.
    if (!noticesPage->layout())
        new QVBoxLayout(noticesPage);
    auto *hints = new TNoticeHintPanel(noticesPage);
    noticesPage->layout()->addWidget(hints);
    noticesPage->layout()->setAlignment(hints, Qt::AlignTop);
    QPointer<QWidget> owner(&window);
    // QPointer guards both captures: if the panel is deleted first, the check does nothing. The
    // owner may be null by the time it reaches the alert window.
    Services().DayAlertCheck = [hints = QPointer<TNoticeHintPanel>(hints), owner] {
        if (hints)
            DayAlertCheck(*hints, owner);
    };
    Services().SendCSAlertMsg = SendCSAlertMsg;
    QObject::connect(&window, &QObject::destroyed, [] {
        Services().DayAlertCheck = nullptr;
        Services().SendCSAlertMsg = nullptr;
    });
}

} // namespace

void AttachGreetingsArea()
{
    AddMainWindowExtension(AttachToWindow);
}

/*
 * Puts, for each main window, a toast bound to that window and the triggered-SMS sender into the
 * shared Services. When the window is destroyed, both are replaced with no-ops, so later calls
 * never reach the destroyed window.
 */
#include "messaging/triggered_sms/triggered_sms_area.h"

#include "core/main_window_services.h"
#include "messaging/toast/TFmTextAlert.h"
#include "messaging/triggered_sms/triggered_sms_sender.h"

#include <QWidget>

void AttachTriggeredSmsToWindow(QWidget &window)
{
    QWidget *owner = &window;
    Services().ShowToast = [owner](const QString &title, const QString &text, int tag) {
        ShowTextAlert(owner, title, text, tag);
    };
    Services().SendTriggeredSms = SendTriggeredSms;
    QObject::connect(&window, &QObject::destroyed, [] {
        Services().ShowToast = [](const QString &, const QString &, int) {};
        Services().SendTriggeredSms = [](const QString &, const QString &) {};
    });
}

void AttachTriggeredSmsArea()
{
    AddMainWindowExtension(AttachTriggeredSmsToWindow);
}

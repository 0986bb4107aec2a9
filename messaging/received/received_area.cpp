/*
 * Registers a main-window extension. It finds page 5 of the notebook and the receive timer, check
 * box and interval by object name, then puts a TReceivedPage on that page.
 */
#include "messaging/received/received_area.h"

#include "core/main_window_services.h"
#include "messaging/received/TReceivedPage.h"

#include <QCheckBox>
#include <QLayout>
#include <QSpinBox>
#include <QTimer>

namespace {

void AttachToWindow(QWidget &window)
{
    auto *page = window.findChild<QWidget *>(QStringLiteral("bsSkinNotebook1Page5"));
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrRcvMsg"));
    auto *automatic = window.findChild<QCheckBox *>(QStringLiteral("chkAutoRcvMsg"));
    auto *interval = window.findChild<QSpinBox *>(QStringLiteral("edtRcvMsgInterval"));
    // If any of the four is missing, the window is left unchanged.
    if (!page || !timer || !automatic || !interval)
        return;
    auto *received = new TReceivedPage(timer, automatic, interval, page);
    // Without a layout, the page still owns the new widget but does not arrange it.
    if (page->layout())
        page->layout()->addWidget(received);
}

} // namespace

void AttachReceivedMessagesArea()
{
    AddMainWindowExtension(AttachToWindow);
}

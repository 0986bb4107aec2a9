/*
 * Registers a main-window extension that builds the simulated-call keypad and publishes it through
 * Services().ShowSimulatedCall. It also colours the counter grid's call rows and puts a
 * TCallListPage over dmSMS->ldxxADOQuery on the calls page, moving the hang-up SMS button into
 * that page.
 */
#include "calls/call_list_area.h"

#include "calls/call_list_page.h"
#include "calls/call_row_delegate.h"
#include "calls/simulated_call_keypad.h"
#include "core/main_window_services.h"
#include "data/TdmSMS.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {

void AttachToWindow(QWidget &window)
{
    auto *keypad = new TSimulatedCallKeypad(window);
    // The QPointer makes a call after the keypad is destroyed do nothing.
    Services().ShowSimulatedCall = [keypad = QPointer<TSimulatedCallKeypad>(keypad)](
                                       QWidget &page) {
        if (keypad)
            keypad->showInFront(page);
    };
    // The keypad is set up even without a data module, but the grids need one.
    if (!dmSMS)
        return;
    if (auto *counterCalls = window.findChild<QTableView *>(QStringLiteral("bsSkinDBGrid2")))
        counterCalls->setItemDelegate(new CallRowDelegate(
            dmSMS->ldxx2ADOQuery, CallRowDelegate::Style::TextColoursOnly, counterCalls));
    QWidget *callsPage = Services().Page(MainWindowPage::Calls);
    if (!callsPage || !callsPage->layout())
        return;
    auto *page = new TCallListPage(dmSMS->ldxxADOQuery, callsPage);
    callsPage->layout()->addWidget(page);
    if (auto *hangupSms = callsPage->findChild<QPushButton *>(QStringLiteral("bsSkinButton79")))
        page->placeHangupSmsButton(hangupSms);
}

} // namespace

void AttachCallListArea()
{
    AddMainWindowExtension(AttachToWindow);
}

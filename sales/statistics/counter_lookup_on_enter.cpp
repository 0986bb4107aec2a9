/*
 * Connects Enter in an edit to the member lookup of the counter desk found in the edit's window.
 */
#include "sales/statistics/counter_lookup_on_enter.h"

#include "customers/counter_desk.h"

#include <QLineEdit>

void RunCounterLookupOnEnter(QLineEdit &edit)
{
    QObject::connect(&edit, &QLineEdit::returnPressed, &edit, [&edit] {
        // The desk is looked up on each press. If the window has none, Enter does nothing.
        if (auto *desk = edit.window()->findChild<TCounterDesk *>())
            desk->bsSkinEdit1Return();
    });
}

// The main window's function keys and the counter desk's buttons for the same commands.
#include "app/TFmMain.h"

#include "customers/counter_desk.h"
#include "platform/vcl/key_preview.h"
#include "sales/points_command.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>

// Installs the key preview that hands every key to FormKeyDown, then wires the counter desk's
// buttons to trigger the same actions, so a button and its function key run one code path; with no
// TCounterDesk child only the keys are bound.
void TFmMain::bindCounterKeys()
{
    new KeyPreview(*this, [this](QKeyEvent &key) { return FormKeyDown(key); });
    if (auto *desk = findChild<TCounterDesk *>()) {
        connect(desk->bsSkinButton7, &QPushButton::clicked, addxf, &QAction::trigger);
        connect(desk->btnAddCustom, &QPushButton::clicked, addCustom, &QAction::trigger);
        connect(desk->bsSkinButton6, &QPushButton::clicked, this,
                [this] { StartPointsCommand(*this); });
    }
}

bool TFmMain::FormKeyDown(QKeyEvent &key)
{
    // Any modifier, such as Shift+F5 or Ctrl+F2, declines so the key goes on to the focused
    // widget.
    if (key.modifiers() != Qt::NoModifier)
        return false;
    QAction *command = nullptr;
    switch (key.key()) {
    case Qt::Key_F5:
        command = addCustom;
        break;
    case Qt::Key_F8:
        // F8 needs the desk's showkh action; with no desk the command stays null and the key is
        // declined.
        if (auto *desk = findChild<TCounterDesk *>())
            command = desk->showkh;
        break;
    case Qt::Key_F2:
        command = addxf;
        break;
    default:
        break;
    }
    if (!command)
        return false;
    command->trigger();
    return true;
}

#include "app/window_forward.h"

#include "app/TFmLogin.h"
#include "app/TFmMain.h"

#include <QApplication>

void BringProgramWindowForward()
{
    if (FmMain && (FmMain->isVisible() || FmMain->hiddenInTray())) {
        FmMain->bringToFront();
        return;
    }
    // Before the main window is shown, the login window is the program's window.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *login = qobject_cast<TFmLogin *>(window);
        if (!login || !login->isVisible())
            continue;
        if (login->isMinimized())
            login->setWindowState(login->windowState() & ~Qt::WindowMinimized);
        login->raise();
        login->activateWindow();
        return;
    }
}

// The program as it runs, left by its user: once the main window shows, the SMS page's
// number list is filled, then "退出系统" and "直接退出" arrive through the event loop. The
// list and the main window say on standard error when they are destroyed, which the normal
// end never does: it ends the process without taking the windows down. With
// LEAVING_BACKUP_FOLDER set, the schedule backs up on every exit into that folder.
#include "app/startup.h"
#include "core/backup_schedule.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int Numbers = 600;

enum class Step { WaitForTheWindow, OpenTheExitPrompt, LeaveDirectly, Done };

void say(const char *text)
{
    std::fprintf(stderr, "leaving: %s\n", text);
    std::fflush(stderr);
}

QWidget *mainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QAction *>(QStringLiteral("N37")))
            return window;
    return nullptr;
}

void step()
{
    static Step next = Step::WaitForTheWindow;
    switch (next) {
    case Step::WaitForTheWindow: {
        QWidget *window = mainWindow();
        auto *list = window ? window->findChild<QListWidget *>(QStringLiteral("lbTelphone"))
                            : nullptr;
        if (!list)
            return;
        QStringList numbers;
        for (int row = 0; row < Numbers; ++row)
            numbers << QString::number(13900000000LL + row);
        list->addItems(numbers);
        const QString backups = qEnvironmentVariable("LEAVING_BACKUP_FOLDER");
        if (!backups.isEmpty()) {
            BackupSchedule.dbfs = 0;
            BackupSchedule.dbps = backups;
        }
        QObject::connect(list, &QObject::destroyed, [] { say("number list destroyed"); });
        QObject::connect(window, &QObject::destroyed, [] { say("main window destroyed"); });
        say("numbers listed");
        next = Step::OpenTheExitPrompt;
        return;
    }
    case Step::OpenTheExitPrompt:
    {
        // Its own event: the prompt's loop runs inside it, and this timer goes on meanwhile.
        next = Step::LeaveDirectly;
        QAction *leave = mainWindow()->findChild<QAction *>(QStringLiteral("N37"));
        QTimer::singleShot(0, leave, &QAction::trigger);
        return;
    }
    case Step::LeaveDirectly:
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *button = window->findChild<QPushButton *>(QStringLiteral("btnExit")))
                if (button->isVisible()) {
                    next = Step::Done;
                    say("leaving directly");
                    button->click();
                    return;
                }
        return;
    case Step::Done:
        return;
    }
}

void startLeaving()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, step);
    timer->start(100);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startLeaving)

int main(int argc, char *argv[])
{
    RunTelvoro(argc, argv);
}

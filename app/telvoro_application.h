#pragma once

#include <QApplication>

// The program's application object. An exception that reaches the event dispatch stops there:
// what is open on the main connection is rolled back, the error is logged and shown in the
// error box, and the program runs on.
class TelvoroApplication : public QApplication {
    Q_OBJECT
public:
    TelvoroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// What the dispatch does with an exception that a handler let through (also for tests).
void ReportUnhandledError(const QString &text);

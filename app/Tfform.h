#pragma once

#include <QMainWindow>

// The main window's own empty base form.
class Tfform : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
};

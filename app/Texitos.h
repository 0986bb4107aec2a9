#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The exit prompt: leave with a backup, leave, or stay.
class Texitos : public QDialog {
    Q_OBJECT
public:
    // The prompt's results; closing it by its own close button leaves like ExitDirectly.
    enum Result { CancelExit = 1, BackupAndExit = 2, ExitDirectly = 3 };

    explicit Texitos(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *btnBackupAndExit = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnCancelExit = nullptr;
};

#pragma once

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The backup dialog: the backup folder, the schedule of backups on leaving, a backup by hand
// and restoring a backup.
class Tdatabakform : public QDialog {
    Q_OBJECT
public:
    // Closed after a backup by hand; closed otherwise.
    enum Result { BackedUp = 1, Closed = 2 };

    explicit Tdatabakform(QWidget *parent = nullptr);

    // Reads the schedule of the account's config.ini into the controls and the globals.
    void FormShow();

    void btnChooseFolderClick();
    void btnBackupNowClick();
    void btnSaveScheduleClick();
    void btnRestoreClick();

    QLineEdit *edtCardNo = nullptr;
    QPushButton *btnChooseFolder = nullptr;
    QGroupBox *bsSkinRadioGroup1 = nullptr;
    QButtonGroup *modeButtons = nullptr;
    std::array<QCheckBox *, 7> chkWeekdays{};
    QListWidget *lstDays = nullptr;
    QCheckBox *chkDoubleBackup = nullptr;
    QLabel *lblDoubleBackupHint = nullptr;
    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *btnBackupNow = nullptr;
    QPushButton *btnSaveSchedule = nullptr;
    QPushButton *btnRestore = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

// Page 3 of the SMS tab: the holiday list with its kind and month filters and its upkeep.
class THolidayPage : public QWidget {
    Q_OBJECT
public:
    explicit THolidayPage(QWidget *parent);

    // Shows the list as the login opened it.
    void ShowHolidays();

    void btnAllHolidaysClick();
    void btnNongLiHolidaysClick();
    void btnGongLiHolidaysClick();
    void btnXiFangHolidaysClick();
    void cboHolidayMonthCloseUp();
    void mnuAddHolidayClick();
    void mnuModifyHolidayClick();
    void mnuDeleteHolidayClick();

    QComboBox *cboHolidayMonth = nullptr;
    QPushButton *btnAllHolidays = nullptr;
    QPushButton *btnNongLiHolidays = nullptr;
    QPushButton *btnGongLiHolidays = nullptr;
    QPushButton *btnXiFangHolidays = nullptr;
    QLabel *lblHolidayCount = nullptr;
    QTableView *bsSkinDBGrid5 = nullptr;
    QMenu *pmHoliday = nullptr;
    QAction *mnuAddHoliday = nullptr;
    QAction *mnuModifyHoliday = nullptr;
    QAction *mnuDeleteHoliday = nullptr;

private:
    void filterByKind(const QString &kind);
    void showCount(int count);
    // Reads the list again under the filter in force.
    void reloadHolidays();
    int currentRow() const;
    void editHoliday(bool existing);
};

#pragma once

#include <QWidget>

class QPushButton;
class QTableView;
class TSmsTab;

// Page "P5" of the SMS tab: the scheduled sends with their details, failed numbers and
// resend.
class TTimedSendPage : public QWidget {
    Q_OBJECT
public:
    explicit TTimedSendPage(TSmsTab &tab, QWidget *parent = nullptr);

    void btnTimingTaskViewClick();
    void bsSkinButton51Click();
    void bsSkinButton52Click();
    void bsSkinButton56Click();

    QTableView *dbGridDsSend = nullptr;
    QPushButton *btnTimingTaskView = nullptr;
    QPushButton *bsSkinButton51 = nullptr;
    QPushButton *bsSkinButton52 = nullptr;
    QPushButton *bsSkinButton56 = nullptr;
    QPushButton *btnClearDsSend = nullptr;
    QPushButton *btnDeleteDsSend = nullptr;

private:
    // The details window on the current scheduled send: mode 0 all rows, -1 the failures.
    void showDetails(int mode);

    TSmsTab &m_tab;
};

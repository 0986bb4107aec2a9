#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

// Page 5 of the SMS tab: the received messages, their fetch on demand and export, and the
// main window's receive timer (automatic every N minutes, or one fetch).
class TReceivedPage : public QWidget {
    Q_OBJECT
public:
    // The timer, the check box and the interval are the main window's.
    TReceivedPage(QTimer *tmrRcvMsg, QCheckBox *chkAutoRcvMsg, QSpinBox *edtRcvMsgInterval,
                  QWidget *parent = nullptr);

    void tmrRcvMsgTimer();
    void bsSkinButton116Click();
    void bsSkinButton117Click();
    // Fetches and stores the replies; a toast and the grid reopened when rows were stored.
    void GetMessages(bool ShowEmpty, bool ShowError, QString &Text);

    QTableView *bsSkinDBGrid19 = nullptr;
    QPushButton *bsSkinButton116 = nullptr;
    QPushButton *bsSkinButton117 = nullptr;

private:
    void showColumns();

    QTimer *m_tmrRcvMsg;
    QCheckBox *m_chkAutoRcvMsg;
    QSpinBox *m_edtRcvMsgInterval;
};

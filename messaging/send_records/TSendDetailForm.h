#pragma once

#include "messaging/send_records/send_record_grid.h"
#include "messaging/send_records/send_record_resend.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TDataset;
class TSmsSendPage;

// The layout both detail windows share: the content, the number search, the detail grid,
// the resend of failed numbers, the exports and "关闭". Made for one showing.
class TSendDetailForm : public QDialog {
    Q_OBJECT
public:
    // What tells the two windows apart.
    struct Kind {
        QString caption;
        QString objectName;
        // The time column of the exports (CTime or SendTime).
        QString timeField;
        QList<RecordColumn> columns;
        QString resendCaption;
        QString resendName;
    };

    TSendDetailForm(const Kind &kind, TDataset &details, QWidget *parent);

    // The record the window shows: its id decides what the number search lists.
    void setRecord(const SendRecordHeader &header);
    // Shows the resend button (the failed-numbers window) for this send page.
    void allowResend(TSmsSendPage *sendPage);

    void N1Click();
    void Excel1Click();
    void btnSearchSendLogClick();
    void btnExitClick();

    int RecordId = 0;
    QPlainTextEdit *Memo1 = nullptr;
    QTableView *bsSkinDBGrid1 = nullptr;
    QLineEdit *bsSkinEdit3 = nullptr;
    QPushButton *btnSearchSendLog = nullptr;
    QToolButton *btnExport = nullptr;
    QAction *N1 = nullptr;
    QAction *Excel1 = nullptr;
    QPushButton *btnExit = nullptr;

protected:
    // Reopens the details of RecordId, narrowed to the number when it is not empty.
    virtual void searchNumber(const QString &number) = 0;
    // Fills the send page with the numbers of the grid and closes.
    void resendFailedNumbers();

    QPushButton *m_resendButton = nullptr;

private:
    TDataset &m_details;
    Kind m_kind;
    SendRecordHeader m_header;
    TSmsSendPage *m_sendPage = nullptr;
};

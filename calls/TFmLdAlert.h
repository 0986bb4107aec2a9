#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

// The call window ("来电"): number, region, status, start time and duration of the call that
// the device events follow. It is opened modally while the events of its call go on arriving.
class TFmLdAlert final : public QDialog {
    Q_OBJECT
public:
    explicit TFmLdAlert(QWidget *owner = nullptr);
    ~TFmLdAlert() override;

    void FormCreate();
    // Shows the call's connected seconds.
    void Timer1Timer();

    QLabel *ldphone = nullptr;
    QLabel *ld_dq = nullptr;
    QLabel *ldzt = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *time_len_labl = nullptr;
    // "模拟接听电话": a simulated call only.
    QPushButton *bsSkinButton2 = nullptr;
    QTimer *Timer1 = nullptr;

    int CallSeconds = 0;
    // Id of the call's ldxx row; empty until the row is written.
    QString CallRecordId;
    // Closed by "强制关闭": the call is not logged.
    bool ForceClose = false;
};

// The open call window; when a newer window closes it names the one under it again.
inline QPointer<TFmLdAlert> FmLdAlert;

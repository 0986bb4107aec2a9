#pragma once

#include "messaging/send_records/TSendDetailForm.h"

class TdmSMS;

// "详细发送记录": the detail rows of one send log (qrySendDetail).
class TFmSendDetail : public TSendDetailForm {
    Q_OBJECT
public:
    TFmSendDetail(TdmSMS &module, QWidget *parent = nullptr);

    void btnResendClick() { resendFailedNumbers(); }

    QPushButton *btnResend = nullptr;

protected:
    void searchNumber(const QString &number) override;

private:
    TdmSMS &m_module;
};

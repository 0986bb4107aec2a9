#pragma once

#include "messaging/send_records/TSendDetailForm.h"

class TdmSMS;

// "定时发送内容查看": the detail rows of one scheduled send (qrydssenddetail).
class TFmDssendDetail : public TSendDetailForm {
    Q_OBJECT
public:
    TFmDssendDetail(TdmSMS &module, QWidget *parent = nullptr);

    void btnReSendClick() { resendFailedNumbers(); }

    QPushButton *btnReSend = nullptr;

protected:
    void searchNumber(const QString &number) override;

private:
    TdmSMS &m_module;
};

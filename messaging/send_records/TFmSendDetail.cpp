/*
 * Configures the shared detail window for send logs. CTime is the exports' time column, and the
 * grid shows the number, the response and the content. The number search goes to the data module's
 * send-detail search for the record shown.
 */
#include "messaging/send_records/TFmSendDetail.h"

#include "data/TdmSMS.h"

namespace {

TSendDetailForm::Kind SendDetailKind()
{
    return {QStringLiteral("详细发送记录"),
            QStringLiteral("FmSendDetail"),
            QStringLiteral("CTime"),
            {{QStringLiteral("PhoneNum"), QStringLiteral("手机号码"), 140},
             {QStringLiteral("Response"), QStringLiteral("返回信息"), 300},
             {QStringLiteral("sendconn"), QStringLiteral("发送内容"), 250}},
            QStringLiteral("重新发送失败记录"),
            QStringLiteral("btnResend")};
}

} // namespace

TFmSendDetail::TFmSendDetail(TdmSMS &module, QWidget *parent)
    : TSendDetailForm(SendDetailKind(), module.qrySendDetail, parent), m_module(module)
{
    // Exposes the base class's resend button under the name this window's handler uses.
    btnResend = m_resendButton;
}

void TFmSendDetail::searchNumber(const QString &number)
{
    m_module.SearchSendDetailNumber(RecordId, number);
}

/*
 * Configures the shared detail window for scheduled sends. Its Kind sets the caption, SendTime as
 * the exports' time column, the grid columns and the resend button. The number search goes to the
 * data module's scheduled-send search for the record shown.
 */
#include "messaging/send_records/TFmDssendDetail.h"

#include "data/TdmSMS.h"

namespace {

TSendDetailForm::Kind DssendDetailKind()
{
    return {QStringLiteral("定时发送内容查看"),
            QStringLiteral("FmDssendDetail"),
            QStringLiteral("SendTime"),
            {{QStringLiteral("PhoneNum"), QStringLiteral("手机号码"), 140},
             {QStringLiteral("Response"), QStringLiteral("返回信息"), 300},
             {QStringLiteral("sendconn"), QStringLiteral("发送内容"), 200}},
            QStringLiteral("重新发送失败号码"),
            QStringLiteral("btnReSend")};
}

} // namespace

TFmDssendDetail::TFmDssendDetail(TdmSMS &module, QWidget *parent)
    : TSendDetailForm(DssendDetailKind(), module.qrydssenddetail, parent), m_module(module)
{
    // Exposes the base class's resend button under the name this window's handler uses.
    btnReSend = m_resendButton;
}

void TFmDssendDetail::searchNumber(const QString &number)
{
    m_module.SearchTimedSendDetailNumber(RecordId, number);
}

/*
 * Implements the gateway wrapper. Every send first asks the account service's CheckBkey about the
 * exact text, then calls BatchSend and turns the code into a message. After the first accepted
 * send of the run, it records the time through the recorder. The balance, received-message, top-up
 * and password calls each wrap one gateway call and turn any exception into a fixed code, with a
 * message box where asked. The shared GatewayState.FirstSendSaved flag limits the time record to
 * one attempt while the flag stays set. RecordFirstSendTime, the default recorder, writes the
 * current time into OtherPara.
 */
#include "messaging/TWsReqObject.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "messaging/provider_settings.h"
#include "messaging/qlbkeyserver.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// Returned when the content check refuses the text. SendResultText maps no -10, but send returns
// before that lookup anyway.
constexpr int ContentRefused = -10;
// The result when the check or BatchSend throws. It is the same value as the gateway's own "other
// error" code.
constexpr int RequestFailed = -2;

} // namespace

// Uses the non-WSDL proxy at the default address, resolved once at construction.
TWsReqObject::TWsReqObject() : TWsReqObject(GetLinkWSSoap(false)) {}

// The recorder defaults to RecordFirstSendTime. setFirstSendRecorder can replace it, or empty it
// so that nothing is written.
TWsReqObject::TWsReqObject(std::shared_ptr<LinkWSSoap> gateway)
    : m_gateway(std::move(gateway)), m_firstSendRecorder(RecordFirstSendTime)
{
}

// For example, code 1 gives SendSuccessText, -5 gives the low-balance text, and -10 or 3 give a
// null QString, so send leaves Msg as it was.
QString TWsReqObject::SendResultText(int code)
{
    switch (code) {
    case 0:
    case 1:
        return SendSuccessText;
    case -2:
        return QStringLiteral("其他错误。");
    case -3:
        return QStringLiteral("帐号或者密码错误。");
    case -4:
        return QStringLiteral("一次提交信息不能超过600个手机号码。");
    case -5:
        return QStringLiteral("企业号帐户余额不足，请先充值再提交短信息！");
    case -6:
        return QStringLiteral("定时发送时间不是有效的时间格式。");
    case -7:
        return QStringLiteral("发送短信内容包含黑字典关键字。");
    case -8:
        return QStringLiteral("发送内容需在3到250个字之间。");
    case -9:
        return QStringLiteral("发送号码为空。");
    default:
        return QString();
    }
}

// Here is a trace. If the check replies anything but "ok", Msg becomes the prefix plus that reply
// and the result is -10, with no gateway call. If BatchSend returns 1 with oneMeansZero, Msg is
// the success text and the result is 0. Without oneMeansZero, the result stays 1.
int TWsReqObject::send(const QString &account, const QString &password, const QString &Mobile,
                       const QString &Content, const QString &Cell, const QString &SendTime,
                       QString &Msg, bool oneMeansZero)
{
    int result = RequestFailed;
    try {
        // The check is asked again for every send, with the text exactly as it goes out.
        const QString check = GetService1Soap(false)->CheckBkey(Content);
        // The comparison is exact and case-sensitive; "OK" would count as a refusal.
        if (check != u"ok") {
            Msg = ForbiddenPhrasePrefix + check;
            return ContentRefused;
        }
        result = m_gateway->BatchSend(account, password, Mobile, Content, Cell, SendTime);
        const QString text = SendResultText(result);
        // A null text is an unmapped code, and the caller's Msg stays as it was.
        if (!text.isNull())
            Msg = text;
        if (oneMeansZero && result == 1)
            result = 0;
    } catch (...) {
        // If CheckBkey or BatchSend threw, result is still -2. An exception after BatchSend
        // returned keeps the gateway's code.
        Msg = NetworkErrorText;
        return result;
    }
    // The send is done: failing to record its time must not turn an accepted message into a
    // failure that would be sent again.
    if (Msg == SendSuccessText && !GatewayState.FirstSendSaved) {
        try {
            SaveFirstSendTime();
        } catch (const std::exception &error) {
            qWarning("first send time not recorded: %s", error.what());
        } catch (...) {
            qWarning("first send time not recorded");
        }
    }
    return result;
}

int TWsReqObject::SendSmsBatch(const QString &Mobile, const QString &Content, const QString &Cell,
                               const QString &SendTime, QString &Msg)
{
    return send(Session.SmsAccount, Session.SmsPassword, Mobile, Content, Cell, SendTime, Msg,
                false);
}

int TWsReqObject::SendSms(const QString &Mobile, const QString &Content, const QString &Cell,
                          const QString &SendTime, QString &Msg)
{
    return send(Session.SmsAccount, Session.SmsPassword, Mobile, Content, Cell, SendTime, Msg,
                true);
}

int TWsReqObject::SendTriggerSms(const QString &Mobile, const QString &Content, const QString &Cell,
                                 const QString &SendTime, QString &Msg)
{
    return send(GatewayState.TriggerAccount, GatewayState.TriggerPassword, Mobile, Content, Cell,
                SendTime, Msg, true);
}

// SelSum's integer is returned as a double. Any failed request gives -4, a negative value, which
// callers treat as failure.
double TWsReqObject::QueryBalance(const QString &CorpID, const QString &Pwd, bool ShowError)
{
    try {
        return m_gateway->SelSum(CorpID, Pwd);
    } catch (...) {
        if (ShowError)
            vcl::MessageBox(QStringLiteral("查询余额失败。"), vcl::CaptionError, vcl::Buttons::Ok,
                            vcl::Icon::Error);
        return -4;
    }
}

// QueryBalance already turns a failed request into -4. A 0 here comes only from an exception that
// escapes it.
double TWsReqObject::GetBalance(bool ShowError)
{
    try {
        return QueryBalance(Session.SmsAccount, Session.SmsPassword, ShowError);
    } catch (...) {
        return 0;
    }
}

void TWsReqObject::ReceiveMessages(bool ShowEmpty, bool ShowError, QString &Text)
{
    try {
        // Text is assigned only when Get returns. On failure it keeps whatever the caller passed
        // in.
        Text = m_gateway->Get(Session.SmsAccount, Session.SmsPassword);
    } catch (...) {
        if (ShowError)
            vcl::MessageBox(QStringLiteral("获取新信息失败。"), vcl::CaptionNotice,
                            vcl::Buttons::Ok, vcl::Icon::Error);
        return;
    }
    if (Text.isEmpty() && ShowEmpty)
        vcl::MessageBox(QStringLiteral("没有新信息。"), vcl::CaptionNotice, vcl::Buttons::Ok,
                        vcl::Icon::Information);
}

// The failure code is the same -2 that the gateway uses for "other error", so TFmCharge shows one
// text for both.
int TWsReqObject::ChargeAccount(const QString &CardNo, const QString &CardPwd)
{
    try {
        return m_gateway->ChargeUp(Session.SmsAccount, Session.SmsPassword, CardNo, CardPwd);
    } catch (...) {
        return -2;
    }
}

int TWsReqObject::ChangePassword(const QString &OldPwd, const QString &NewPwd,
                                 bool *requestFailed)
{
    // The flag is cleared first, so a reused variable never carries over a stale true.
    if (requestFailed)
        *requestFailed = false;
    try {
        return m_gateway->UpdPwd(Session.SmsAccount, OldPwd, NewPwd);
    } catch (...) {
        if (requestFailed)
            *requestFailed = true;
        return -1;
    }
}

void TWsReqObject::SaveFirstSendTime()
{
    // Set first, so a failing database is not tried again in this run.
    GatewayState.FirstSendSaved = true;
    // With an empty recorder the flag is still set, so no recording is attempted later.
    if (m_firstSendRecorder)
        m_firstSendRecorder();
}

void RecordFirstSendTime()
{
    // This throw is caught and logged by send, so the send's result is unaffected.
    if (!dmSMS || !dmSMS->connClient.connected())
        throw std::runtime_error("the main connection is not open");
    QSqlDatabase connection = dmSMS->connClient.database();
    QSqlQuery query(connection);
    // The subquery picks a single rowid, so only one row is updated however many the table holds.
    query.prepare(QStringLiteral("update OtherPara set sendcc = ? "
                                 "where rowid = (select rowid from OtherPara limit 1)"));
    // Written as local time text, for example "2024-01-05 09:30:00".
    query.addBindValue(vcl::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    // An empty table updates nothing without an SQL error. This check reports it as a failure.
    if (query.numRowsAffected() < 1)
        throw std::runtime_error("OtherPara has no row");
}

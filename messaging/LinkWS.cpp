/*
 * Turns each operation of LinkWSSoap into one call on a shared SoapClient. The proxy names the
 * operation by a literal equal to the method's name and lists every argument as a name–value pair,
 * in argument order. Methods declared to return int go through InvokeInteger; all the others go
 * through Invoke, whose text answer is returned untouched. GetLinkWSSoap is the only way in from
 * outside this file: it has PrepareSoapClient set up the client for FirstHostEndpoint() plus
 * GatewayPath, then wraps it. The proxy holds no state but the client, so its calls may come in
 * any order.
 */
#include "messaging/LinkWS.h"

#include "messaging/provider_settings.h"

namespace {

// Every operation is one request of the same shape.
class LinkWSSoapProxy final : public LinkWSSoap {
public:
    // Shares ownership of the prepared client, so the client stays alive as long as this proxy
    // does, even if the caller drops its own pointer.
    explicit LinkWSSoapProxy(std::shared_ptr<SoapClient> client) : m_client(std::move(client)) {}

    // Exactly eight declarations return int: BatchSend, Reg, UpdPwd, UpdReg, SelSum, Send, UnReg
    // and ChargeUp. Their definitions below are the only ones that use InvokeInteger.
    QString HelloWorld() override;
    int BatchSend(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                  const QString &Content, const QString &Cell, const QString &SendTime) override;
    QString GetReportFail(const QString &CorpID, const QString &Pwd, const QString &cell) override;
    int Reg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
            const QString &LinkMan, const QString &Tel, const QString &Mobile, const QString &Email,
            const QString &Memo) override;
    int UpdPwd(const QString &CorpID, const QString &Pwd, const QString &NewPwd) override;
    int UpdReg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
               const QString &LinkMan, const QString &Tel, const QString &Mobile,
               const QString &Email, const QString &Memo) override;
    int SelSum(const QString &CorpID, const QString &Pwd) override;
    int Send(const QString &CorpID, const QString &Pwd, const QString &Mobile,
             const QString &Content, const QString &Cell, const QString &SendTime) override;
    QString Get(const QString &CorpID, const QString &Pwd) override;
    int UnReg(const QString &CorpID, const QString &Pwd) override;
    int ChargeUp(const QString &CorpID, const QString &Pwd, const QString &CardNo,
                 const QString &CardPwd) override;
    // The only operation with non-text arguments; its two balances are turned into decimal text in
    // the definition.
    QString AgentChangeAccount(const QString &LoginName, const QString &LoginPwd,
                               const QString &CorpID, int SmsBalance, int MmsBalance) override;
    QString BalanceMMS(const QString &CorpID, const QString &Pwd) override;
    QString SendMMS(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                    const QString &Base64Content, const QString &Title, const QString &ExtCode,
                    const QString &SendTime) override;
    QString BatchSendMMS(const QString &CorpID, const QString &Pwd, const QString &Mobiles,
                         const QString &Base64Content, const QString &Title, const QString &ExtCode,
                         const QString &SendTime) override;
    QString GetReportFailMMS(const QString &CorpID, const QString &Pwd,
                             const QString &cell) override;
    QString GetMMS(const QString &CorpID, const QString &Pwd) override;
    QString ChargeUpMMS(const QString &CorpID, const QString &Pwd, const QString &CardNo,
                        const QString &CardPwd) override;
    QString AgentMakeAccount(const QString &LoginName, const QString &LoginPwd,
                             const QString &CorpName, const QString &LinkMan, const QString &Tel,
                             const QString &Mobile, const QString &Email, const QString &Memo,
                             const QString &CorpID, const QString &Pass) override;
    QString GetReportSMS(const QString &CorpID, const QString &Pwd) override;
    QString GetReportMMS(const QString &CorpID, const QString &Pwd) override;
    QString Send2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                  const QString &Content, const QString &Cell, const QString &SendTime) override;
    QString SendMMS2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                     const QString &Base64Content, const QString &Title, const QString &ExtCode,
                     const QString &SendTime) override;
    QString BatchSend2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                       const QString &Content, const QString &Cell,
                       const QString &SendTime) override;
    QString BatchSendMMS2(const QString &CorpID, const QString &Pwd, const QString &Mobiles,
                          const QString &Base64Content, const QString &Title,
                          const QString &ExtCode, const QString &SendTime) override;

private:
    // Set once by the constructor and never reassigned. Every operation dereferences it, so it
    // needs a non-null client from PrepareSoapClient.
    std::shared_ptr<SoapClient> m_client;
};

// The empty braces send the operation with no parameters at all, the only one of its kind here.
QString LinkWSSoapProxy::HelloWorld()
{
    return m_client->Invoke(QStringLiteral("HelloWorld"), {});
}

// Sends six pairs in the method's own order. Content and SendTime go out exactly as the caller
// formed them, with no encoding or date formatting here, and the int from InvokeInteger is the
// result.
int LinkWSSoapProxy::BatchSend(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                               const QString &Content, const QString &Cell, const QString &SendTime)
{
    return m_client->InvokeInteger(QStringLiteral("BatchSend"),
                                   {{QStringLiteral("CorpID"), CorpID},
                                    {QStringLiteral("Pwd"), Pwd},
                                    {QStringLiteral("Mobile"), Mobile},
                                    {QStringLiteral("Content"), Content},
                                    {QStringLiteral("Cell"), Cell},
                                    {QStringLiteral("SendTime"), SendTime}});
}

// The third pair goes out under the lower-case name cell, not Cell as in Send. Names are sent as
// written, so changing that literal changes the request.
QString LinkWSSoapProxy::GetReportFail(const QString &CorpID, const QString &Pwd,
                                       const QString &cell)
{
    return m_client->Invoke(QStringLiteral("GetReportFail"), {{QStringLiteral("CorpID"), CorpID},
                                                              {QStringLiteral("Pwd"), Pwd},
                                                              {QStringLiteral("cell"), cell}});
}

// Sends eight registration pairs in declaration order, with CorpID and Pwd first as in the other
// account operations here. The list always holds all eight pairs, whatever their values, including
// empty strings.
int LinkWSSoapProxy::Reg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
                         const QString &LinkMan, const QString &Tel, const QString &Mobile,
                         const QString &Email, const QString &Memo)
{
    return m_client->InvokeInteger(QStringLiteral("Reg"), {{QStringLiteral("CorpID"), CorpID},
                                                           {QStringLiteral("Pwd"), Pwd},
                                                           {QStringLiteral("CorpName"), CorpName},
                                                           {QStringLiteral("LinkMan"), LinkMan},
                                                           {QStringLiteral("Tel"), Tel},
                                                           {QStringLiteral("Mobile"), Mobile},
                                                           {QStringLiteral("Email"), Email},
                                                           {QStringLiteral("Memo"), Memo}});
}

// The current Pwd and NewPwd travel in the same request. Nothing here checks that they differ or
// are non-empty.
int LinkWSSoapProxy::UpdPwd(const QString &CorpID, const QString &Pwd, const QString &NewPwd)
{
    return m_client->InvokeInteger(QStringLiteral("UpdPwd"), {{QStringLiteral("CorpID"), CorpID},
                                                              {QStringLiteral("Pwd"), Pwd},
                                                              {QStringLiteral("NewPwd"), NewPwd}});
}

// Carries the same eight pairs in the same order as Reg; only the operation name differs.
int LinkWSSoapProxy::UpdReg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
                            const QString &LinkMan, const QString &Tel, const QString &Mobile,
                            const QString &Email, const QString &Memo)
{
    return m_client->InvokeInteger(QStringLiteral("UpdReg"),
                                   {{QStringLiteral("CorpID"), CorpID},
                                    {QStringLiteral("Pwd"), Pwd},
                                    {QStringLiteral("CorpName"), CorpName},
                                    {QStringLiteral("LinkMan"), LinkMan},
                                    {QStringLiteral("Tel"), Tel},
                                    {QStringLiteral("Mobile"), Mobile},
                                    {QStringLiteral("Email"), Email},
                                    {QStringLiteral("Memo"), Memo}});
}

// Sends only the two credentials. The int InvokeInteger gives is returned with no check or mapping
// in this proxy.
int LinkWSSoapProxy::SelSum(const QString &CorpID, const QString &Pwd)
{
    return m_client->InvokeInteger(QStringLiteral("SelSum"), {{QStringLiteral("CorpID"), CorpID},
                                                              {QStringLiteral("Pwd"), Pwd}});
}

// Same six pairs as BatchSend and Send2. Send and BatchSend answer through InvokeInteger, while
// Send2 and BatchSend2 use Invoke and return text.
int LinkWSSoapProxy::Send(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                          const QString &Content, const QString &Cell, const QString &SendTime)
{
    return m_client->InvokeInteger(QStringLiteral("Send"),
                                   {{QStringLiteral("CorpID"), CorpID},
                                    {QStringLiteral("Pwd"), Pwd},
                                    {QStringLiteral("Mobile"), Mobile},
                                    {QStringLiteral("Content"), Content},
                                    {QStringLiteral("Cell"), Cell},
                                    {QStringLiteral("SendTime"), SendTime}});
}

// Sends the two credentials only; the answer text is returned as Invoke gives it.
QString LinkWSSoapProxy::Get(const QString &CorpID, const QString &Pwd)
{
    return m_client->Invoke(QStringLiteral("Get"),
                            {{QStringLiteral("CorpID"), CorpID}, {QStringLiteral("Pwd"), Pwd}});
}

// Credentials only, like SelSum, with an integer answer.
int LinkWSSoapProxy::UnReg(const QString &CorpID, const QString &Pwd)
{
    return m_client->InvokeInteger(QStringLiteral("UnReg"), {{QStringLiteral("CorpID"), CorpID},
                                                             {QStringLiteral("Pwd"), Pwd}});
}

// The card number and card password follow the account credentials. ChargeUpMMS below sends the
// same four pairs, but returns text through Invoke.
int LinkWSSoapProxy::ChargeUp(const QString &CorpID, const QString &Pwd, const QString &CardNo,
                              const QString &CardPwd)
{
    return m_client->InvokeInteger(QStringLiteral("ChargeUp"),
                                   {{QStringLiteral("CorpID"), CorpID},
                                    {QStringLiteral("Pwd"), Pwd},
                                    {QStringLiteral("CardNo"), CardNo},
                                    {QStringLiteral("CardPwd"), CardPwd}});
}

// Takes LoginName and LoginPwd ahead of CorpID. The two int balances are written by
// QString::number in base 10: for example, SmsBalance 500 goes out as "500" and MmsBalance -3 as
// "-3".
QString LinkWSSoapProxy::AgentChangeAccount(const QString &LoginName, const QString &LoginPwd,
                                            const QString &CorpID, int SmsBalance, int MmsBalance)
{
    return m_client->Invoke(QStringLiteral("AgentChangeAccount"),
                            {{QStringLiteral("LoginName"), LoginName},
                             {QStringLiteral("LoginPwd"), LoginPwd},
                             {QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("SmsBalance"), QString::number(SmsBalance)},
                             {QStringLiteral("MmsBalance"), QString::number(MmsBalance)}});
}

// Credentials only; unlike SelSum, the answer stays text.
QString LinkWSSoapProxy::BalanceMMS(const QString &CorpID, const QString &Pwd)
{
    return m_client->Invoke(QStringLiteral("BalanceMMS"),
                            {{QStringLiteral("CorpID"), CorpID}, {QStringLiteral("Pwd"), Pwd}});
}

// Base64Content is passed exactly as the caller gives it. Nothing here encodes or checks it, so
// any encoding is the caller's. The same holds for Title, ExtCode and SendTime.
QString LinkWSSoapProxy::SendMMS(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                                 const QString &Base64Content, const QString &Title,
                                 const QString &ExtCode, const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("SendMMS"),
                            {{QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("Pwd"), Pwd},
                             {QStringLiteral("Mobile"), Mobile},
                             {QStringLiteral("Base64Content"), Base64Content},
                             {QStringLiteral("Title"), Title},
                             {QStringLiteral("ExtCode"), ExtCode},
                             {QStringLiteral("SendTime"), SendTime}});
}

// Differs from SendMMS only in the operation name and the plural parameter name Mobiles. This
// proxy puts no separator or format on the numbers inside that string.
QString LinkWSSoapProxy::BatchSendMMS(const QString &CorpID, const QString &Pwd,
                                      const QString &Mobiles, const QString &Base64Content,
                                      const QString &Title, const QString &ExtCode,
                                      const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("BatchSendMMS"),
                            {{QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("Pwd"), Pwd},
                             {QStringLiteral("Mobiles"), Mobiles},
                             {QStringLiteral("Base64Content"), Base64Content},
                             {QStringLiteral("Title"), Title},
                             {QStringLiteral("ExtCode"), ExtCode},
                             {QStringLiteral("SendTime"), SendTime}});
}

// Keeps the lower-case name cell used by GetReportFail, sent with the same three pairs in the same
// order.
QString LinkWSSoapProxy::GetReportFailMMS(const QString &CorpID, const QString &Pwd,
                                          const QString &cell)
{
    return m_client->Invoke(QStringLiteral("GetReportFailMMS"), {{QStringLiteral("CorpID"), CorpID},
                                                                 {QStringLiteral("Pwd"), Pwd},
                                                                 {QStringLiteral("cell"), cell}});
}

// Credentials only, with a text answer, in the same shape as Get.
QString LinkWSSoapProxy::GetMMS(const QString &CorpID, const QString &Pwd)
{
    return m_client->Invoke(QStringLiteral("GetMMS"),
                            {{QStringLiteral("CorpID"), CorpID}, {QStringLiteral("Pwd"), Pwd}});
}

// Same four pairs as ChargeUp, in the same order, but the answer is the text from Invoke instead
// of an int.
QString LinkWSSoapProxy::ChargeUpMMS(const QString &CorpID, const QString &Pwd,
                                     const QString &CardNo, const QString &CardPwd)
{
    return m_client->Invoke(QStringLiteral("ChargeUpMMS"), {{QStringLiteral("CorpID"), CorpID},
                                                            {QStringLiteral("Pwd"), Pwd},
                                                            {QStringLiteral("CardNo"), CardNo},
                                                            {QStringLiteral("CardPwd"), CardPwd}});
}

// Sends ten pairs, the most of any operation here. LoginName and LoginPwd come first, then the
// registration fields in Reg's order, and last CorpID and Pass. So CorpID comes after the fields
// here, instead of leading the list as elsewhere.
QString LinkWSSoapProxy::AgentMakeAccount(const QString &LoginName, const QString &LoginPwd,
                                          const QString &CorpName, const QString &LinkMan,
                                          const QString &Tel, const QString &Mobile,
                                          const QString &Email, const QString &Memo,
                                          const QString &CorpID, const QString &Pass)
{
    return m_client->Invoke(QStringLiteral("AgentMakeAccount"),
                            {{QStringLiteral("LoginName"), LoginName},
                             {QStringLiteral("LoginPwd"), LoginPwd},
                             {QStringLiteral("CorpName"), CorpName},
                             {QStringLiteral("LinkMan"), LinkMan},
                             {QStringLiteral("Tel"), Tel},
                             {QStringLiteral("Mobile"), Mobile},
                             {QStringLiteral("Email"), Email},
                             {QStringLiteral("Memo"), Memo},
                             {QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("Pass"), Pass}});
}

// Same two pairs as GetReportMMS below; only the operation name tells the two requests apart.
QString LinkWSSoapProxy::GetReportSMS(const QString &CorpID, const QString &Pwd)
{
    return m_client->Invoke(QStringLiteral("GetReportSMS"),
                            {{QStringLiteral("CorpID"), CorpID}, {QStringLiteral("Pwd"), Pwd}});
}

// Credentials only; the text answer is returned as is.
QString LinkWSSoapProxy::GetReportMMS(const QString &CorpID, const QString &Pwd)
{
    return m_client->Invoke(QStringLiteral("GetReportMMS"),
                            {{QStringLiteral("CorpID"), CorpID}, {QStringLiteral("Pwd"), Pwd}});
}

// Same six pairs in the same order as Send, but the answer is the text from Invoke instead of an
// int.
QString LinkWSSoapProxy::Send2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                               const QString &Content, const QString &Cell, const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("Send2"), {{QStringLiteral("CorpID"), CorpID},
                                                      {QStringLiteral("Pwd"), Pwd},
                                                      {QStringLiteral("Mobile"), Mobile},
                                                      {QStringLiteral("Content"), Content},
                                                      {QStringLiteral("Cell"), Cell},
                                                      {QStringLiteral("SendTime"), SendTime}});
}

// Same seven pairs as SendMMS, using the singular Mobile, whereas BatchSendMMS2 below uses
// Mobiles.
QString LinkWSSoapProxy::SendMMS2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                                  const QString &Base64Content, const QString &Title,
                                  const QString &ExtCode, const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("SendMMS2"),
                            {{QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("Pwd"), Pwd},
                             {QStringLiteral("Mobile"), Mobile},
                             {QStringLiteral("Base64Content"), Base64Content},
                             {QStringLiteral("Title"), Title},
                             {QStringLiteral("ExtCode"), ExtCode},
                             {QStringLiteral("SendTime"), SendTime}});
}

// Same six pairs as BatchSend, keeping the singular name Mobile, but with a text answer instead of
// an int.
QString LinkWSSoapProxy::BatchSend2(const QString &CorpID, const QString &Pwd,
                                    const QString &Mobile, const QString &Content,
                                    const QString &Cell, const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("BatchSend2"), {{QStringLiteral("CorpID"), CorpID},
                                                           {QStringLiteral("Pwd"), Pwd},
                                                           {QStringLiteral("Mobile"), Mobile},
                                                           {QStringLiteral("Content"), Content},
                                                           {QStringLiteral("Cell"), Cell},
                                                           {QStringLiteral("SendTime"), SendTime}});
}

// Mirrors BatchSendMMS pair for pair, including the plural Mobiles; only the operation name
// differs.
QString LinkWSSoapProxy::BatchSendMMS2(const QString &CorpID, const QString &Pwd,
                                       const QString &Mobiles, const QString &Base64Content,
                                       const QString &Title, const QString &ExtCode,
                                       const QString &SendTime)
{
    return m_client->Invoke(QStringLiteral("BatchSendMMS2"),
                            {{QStringLiteral("CorpID"), CorpID},
                             {QStringLiteral("Pwd"), Pwd},
                             {QStringLiteral("Mobiles"), Mobiles},
                             {QStringLiteral("Base64Content"), Base64Content},
                             {QStringLiteral("Title"), Title},
                             {QStringLiteral("ExtCode"), ExtCode},
                             {QStringLiteral("SendTime"), SendTime}});
}

} // namespace

// FirstHostEndpoint() is called each time a proxy is made, not once, and GatewayPath is appended
// to its result. UseWSDL, Addr and HTTPRIO pass to PrepareSoapClient unchanged.
std::shared_ptr<LinkWSSoap> GetLinkWSSoap(bool UseWSDL, const QString &Addr,
                                          std::shared_ptr<SoapClient> HTTPRIO)
{
    return std::make_shared<LinkWSSoapProxy>(
        PrepareSoapClient(UseWSDL, Addr, FirstHostEndpoint() + GatewayPath, std::move(HTTPRIO)));
}

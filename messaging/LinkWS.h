/*
 * Declares the abstract interface of the SMS gateway's SOAP operations, and GetLinkWSSoap, which
 * builds a proxy for it. Callers hold the proxy as a shared_ptr<LinkWSSoap> and call its pure
 * virtual methods. Each method takes the account ID and password, or an agent login, as text. Each
 * returns either an integer result code or a text reply. Because every method is pure virtual,
 * another implementation can be passed in, as TWsReqObject's second constructor allows.
 */
#pragma once

#include "messaging/soap_client.h"

#include <QString>

#include <memory>

// The SMS gateway service. Only BatchSend, UpdPwd, SelSum, Get and ChargeUp are called by the
// system; the others belong to the service's interface.
class LinkWSSoap {
public:
    // Virtual, so an implementation can be destroyed through a LinkWSSoap pointer.
    virtual ~LinkWSSoap() = default;

    virtual QString HelloWorld() = 0;
    // The result code is decoded by TWsReqObject::SendResultText. 0 and 1 mean accepted, and -2 to
    // -9 each have their own refusal text. For example, -4 means more than 600 numbers were given
    // in Mobile. Any other code leaves the caller's message unchanged.
    virtual int BatchSend(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                          const QString &Content, const QString &Cell, const QString &SendTime) = 0;
    virtual QString GetReportFail(const QString &CorpID, const QString &Pwd,
                                  const QString &cell) = 0;
    virtual int Reg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
                    const QString &LinkMan, const QString &Tel, const QString &Mobile,
                    const QString &Email, const QString &Memo) = 0;
    // ChangePassword returns this code unchanged. ChangePassword also returns -1 when the request
    // itself fails, so a gateway -1 can only be told apart through its requestFailed flag.
    virtual int UpdPwd(const QString &CorpID, const QString &Pwd, const QString &NewPwd) = 0;
    virtual int UpdReg(const QString &CorpID, const QString &Pwd, const QString &CorpName,
                       const QString &LinkMan, const QString &Tel, const QString &Mobile,
                       const QString &Email, const QString &Memo) = 0;
    // The balance comes back as an integer. The account dialog reads any negative value as a
    // rejected name or password. QueryBalance adds its own -4 for a request that fails, so a
    // failed request looks like a rejected login there.
    virtual int SelSum(const QString &CorpID, const QString &Pwd) = 0;
    // Takes the same arguments as BatchSend but is not called. Every send goes through BatchSend.
    virtual int Send(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                     const QString &Content, const QString &Cell, const QString &SendTime) = 0;
    // All received messages come back as one text. ReceiveMessages reports an empty reply as
    // "没有新信息。" when asked to.
    virtual QString Get(const QString &CorpID, const QString &Pwd) = 0;
    virtual int UnReg(const QString &CorpID, const QString &Pwd) = 0;
    // 0 means the card was accepted. TFmCharge maps -7, -3, -2 and -1 to their own refusal texts
    // and any other nonzero code to a general one. ChargeAccount also returns -2 when the request
    // fails, so that code covers both cases.
    virtual int ChargeUp(const QString &CorpID, const QString &Pwd, const QString &CardNo,
                         const QString &CardPwd) = 0;
    virtual QString AgentChangeAccount(const QString &LoginName, const QString &LoginPwd,
                                       const QString &CorpID, int SmsBalance, int MmsBalance) = 0;
    virtual QString BalanceMMS(const QString &CorpID, const QString &Pwd) = 0;
    virtual QString SendMMS(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                            const QString &Base64Content, const QString &Title,
                            const QString &ExtCode, const QString &SendTime) = 0;
    virtual QString BatchSendMMS(const QString &CorpID, const QString &Pwd, const QString &Mobiles,
                                 const QString &Base64Content, const QString &Title,
                                 const QString &ExtCode, const QString &SendTime) = 0;
    virtual QString GetReportFailMMS(const QString &CorpID, const QString &Pwd,
                                     const QString &cell) = 0;
    virtual QString GetMMS(const QString &CorpID, const QString &Pwd) = 0;
    virtual QString ChargeUpMMS(const QString &CorpID, const QString &Pwd, const QString &CardNo,
                                const QString &CardPwd) = 0;
    virtual QString AgentMakeAccount(const QString &LoginName, const QString &LoginPwd,
                                     const QString &CorpName, const QString &LinkMan,
                                     const QString &Tel, const QString &Mobile,
                                     const QString &Email, const QString &Memo,
                                     const QString &CorpID, const QString &Pass) = 0;
    virtual QString GetReportSMS(const QString &CorpID, const QString &Pwd) = 0;
    virtual QString GetReportMMS(const QString &CorpID, const QString &Pwd) = 0;
    // The "2" variants return text rather than an integer code, so SendResultText cannot read
    // their replies.
    virtual QString Send2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                          const QString &Content, const QString &Cell, const QString &SendTime) = 0;
    virtual QString SendMMS2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                             const QString &Base64Content, const QString &Title,
                             const QString &ExtCode, const QString &SendTime) = 0;
    virtual QString BatchSend2(const QString &CorpID, const QString &Pwd, const QString &Mobile,
                               const QString &Content, const QString &Cell,
                               const QString &SendTime) = 0;
    virtual QString BatchSendMMS2(const QString &CorpID, const QString &Pwd, const QString &Mobiles,
                                  const QString &Base64Content, const QString &Title,
                                  const QString &ExtCode, const QString &SendTime) = 0;
};

// Makes a gateway proxy. With an empty Addr it posts to the first host's endpoint chosen now
// (host name, or address while UseIpEndpoint is set); with UseWSDL the address names the
// service's WSDL document and the proxy posts to the service beside it. A given client is
// used as it is apart from its URL; otherwise the proxy owns a new one.
std::shared_ptr<LinkWSSoap> GetLinkWSSoap(bool UseWSDL = false, const QString &Addr = QString(),
                                          std::shared_ptr<SoapClient> HTTPRIO = nullptr);

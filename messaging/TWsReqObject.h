#pragma once

#include "messaging/LinkWS.h"

#include <QString>

#include <functional>
#include <memory>

// The one object through which the program talks to the SMS gateway: sends (each behind a
// content check of the account service), balances, received messages, top-up and password
// change. Failures of the services never escape; they come back as codes and texts.
class TWsReqObject {
public:
    // Records the time of the run's first successful send; throws when it cannot.
    using FirstSendRecorder = std::function<void()>;

    // Takes the gateway proxy now, so it keeps the host-name endpoint for the whole run.
    TWsReqObject();
    // For tests: a given gateway.
    explicit TWsReqObject(std::shared_ptr<LinkWSSoap> gateway);

    // Main account; gateway code 1 stays 1.
    int SendSmsBatch(const QString &Mobile, const QString &Content, const QString &Cell,
                     const QString &SendTime, QString &Msg);
    // Main account; gateway code 1 becomes 0.
    int SendSms(const QString &Mobile, const QString &Content, const QString &Cell,
                const QString &SendTime, QString &Msg);
    // The triggered-SMS account; gateway code 1 becomes 0.
    int SendTriggerSms(const QString &Mobile, const QString &Content, const QString &Cell,
                       const QString &SendTime, QString &Msg);

    // SelSum of the account; -4 when the request fails ("查询余额失败。" with ShowError).
    double QueryBalance(const QString &CorpID, const QString &Pwd, bool ShowError);
    // QueryBalance of the main account; 0 on any failure that escapes.
    double GetBalance(bool ShowError);
    // The gateway's received messages of the main account into Text.
    void ReceiveMessages(bool ShowEmpty, bool ShowError, QString &Text);
    // ChargeUp of the main account; -2 when the request fails.
    int ChargeAccount(const QString &CardNo, const QString &CardPwd);
    // UpdPwd of the main account; -1 when the request fails, and then requestFailed is set.
    int ChangePassword(const QString &OldPwd, const QString &NewPwd,
                       bool *requestFailed = nullptr);

    // Marks the first send as saved and records its time through the recorder.
    void SaveFirstSendTime();
    void setFirstSendRecorder(FirstSendRecorder recorder)
    {
        m_firstSendRecorder = std::move(recorder);
    }

    // The text a send code leaves in Msg; a null text for codes that leave Msg alone.
    static QString SendResultText(int code);

private:
    int send(const QString &account, const QString &password, const QString &Mobile,
             const QString &Content, const QString &Cell, const QString &SendTime, QString &Msg,
             bool oneMeansZero);

    std::shared_ptr<LinkWSSoap> m_gateway;
    FirstSendRecorder m_firstSendRecorder;
};

// Writes the current time into OtherPara.sendcc through dmSMS's connClient.
void RecordFirstSendTime();

// Made at program start before the main window and the login; freed at the end.
inline TWsReqObject *WsReqObject = nullptr;

inline const QString SendSuccessText = QStringLiteral("发送成功。");
inline const QString NetworkErrorText = QStringLiteral("网络错误。");
inline const QString ForbiddenPhrasePrefix = QStringLiteral("包含非法短语：");

#pragma once

#include "messaging/soap_client.h"

#include <QString>

#include <memory>

// The account service: the content check of a text and the account information.
class Service1Soap {
public:
    virtual ~Service1Soap() = default;

    // "ok" (exactly) when the text holds no forbidden phrase, else the phrases found.
    virtual QString CheckBkey(const QString &sendtxt) = 0;
    // "balance,partLength,0,0,0,longPartLength,signatureFlag,signature".
    virtual QString getuserinfo(const QString &userid, const QString &userpsw) = 0;
    virtual QString getnewsinfo(int hownews) = 0;
};

// Makes an account-service proxy; the endpoint follows UseIpEndpoint at this moment.
std::shared_ptr<Service1Soap> GetService1Soap(bool UseWSDL = false, const QString &Addr = QString(),
                                              std::shared_ptr<SoapClient> HTTPRIO = nullptr);

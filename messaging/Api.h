#pragma once

#include "messaging/soap_client.h"

#include <QString>

#include <memory>

// The command service: one operation that carries an XML command and answers XML.
class ApiSoap {
public:
    virtual ~ApiSoap() = default;
    virtual QString Execute(const QString &Command) = 0;
};

// Makes a command-service proxy for the command host's only endpoint.
std::shared_ptr<ApiSoap> GetApiSoap(bool UseWSDL = false, const QString &Addr = QString(),
                                    std::shared_ptr<SoapClient> HTTPRIO = nullptr);

#pragma once

#include "messaging/soap_client.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The command service: one operation that carries an XML command and answers XML.
class ApiSoap {
public:
    virtual ~ApiSoap() = default;
    virtual QString Execute(const QString &Command) = 0;
    // The command `head` + `payload` (Latin-1, nothing to escape) + `tail`, the payload sent
    // without a copy of its own.
    virtual QString Execute(const QString &head, const QByteArray &payload,
                            const QString &tail) = 0;
};

// Makes a command-service proxy for the command host's only endpoint.
std::shared_ptr<ApiSoap> GetApiSoap(bool UseWSDL = false, const QString &Addr = QString(),
                                    std::shared_ptr<SoapClient> HTTPRIO = nullptr);

/*
 * Adapts a SoapClient to the command service. Both Execute overloads send the Execute operation
 * with a single Command parameter. The second overload lets InvokeWithPayload carry head, payload
 * and tail as separate parts rather than one joined string. GetApiSoap passes UseWSDL, Addr and
 * HTTPRIO unchanged to PrepareSoapClient, aimed at ProviderSettings.CommandEndpoint plus
 * CommandServicePath.
 */
#include "messaging/Api.h"

#include "messaging/provider_settings.h"

namespace {

class ApiSoapProxy final : public ApiSoap {
public:
    explicit ApiSoapProxy(std::shared_ptr<SoapClient> client) : m_client(std::move(client)) {}

    QString Execute(const QString &Command) override
    {
        return m_client->Invoke(QStringLiteral("Execute"), {{QStringLiteral("Command"), Command}});
    }

    QString Execute(const QString &head, const QByteArray &payload, const QString &tail) override
    {
        return m_client->InvokeWithPayload(
            QStringLiteral("Execute"),
            SoapPayloadParameter{QStringLiteral("Command"), head, payload, tail});
    }

private:
    std::shared_ptr<SoapClient> m_client;
};

} // namespace

std::shared_ptr<ApiSoap> GetApiSoap(bool UseWSDL, const QString &Addr,
                                    std::shared_ptr<SoapClient> HTTPRIO)
{
    return std::make_shared<ApiSoapProxy>(
        PrepareSoapClient(UseWSDL, Addr, ProviderSettings.CommandEndpoint + CommandServicePath, std::move(HTTPRIO)));
}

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

private:
    std::shared_ptr<SoapClient> m_client;
};

} // namespace

std::shared_ptr<ApiSoap> GetApiSoap(bool UseWSDL, const QString &Addr,
                                    std::shared_ptr<SoapClient> HTTPRIO)
{
    QString address = Addr;
    if (address.isEmpty())
        address = ProviderSettings.CommandEndpoint + CommandServicePath;
    else if (UseWSDL && address.endsWith(QStringLiteral("?wsdl"), Qt::CaseInsensitive))
        address.chop(5);
    if (!HTTPRIO)
        HTTPRIO = std::make_shared<SoapClient>();
    HTTPRIO->setUrl(address);
    HTTPRIO->setBeforeExecute(SoapBeforeExecute);
    return std::make_shared<ApiSoapProxy>(std::move(HTTPRIO));
}

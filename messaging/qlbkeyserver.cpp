/*
 * Implements the account-service interface over a SoapClient. Each method invokes the operation of
 * the same name, passes its arguments as named string parameters, and returns the raw reply.
 * GetService1Soap prepares the client for the account-service path on the first-host endpoint.
 */
#include "messaging/qlbkeyserver.h"

#include "messaging/provider_settings.h"

namespace {

class Service1SoapProxy final : public Service1Soap {
public:
    explicit Service1SoapProxy(std::shared_ptr<SoapClient> client) : m_client(std::move(client)) {}

    QString CheckBkey(const QString &sendtxt) override
    {
        return m_client->Invoke(QStringLiteral("CheckBkey"),
                                {{QStringLiteral("sendtxt"), sendtxt}});
    }

    QString getuserinfo(const QString &userid, const QString &userpsw) override
    {
        return m_client->Invoke(
            QStringLiteral("getuserinfo"),
            {{QStringLiteral("userid"), userid}, {QStringLiteral("userpsw"), userpsw}});
    }

    QString getnewsinfo(int hownews) override
    {
        // hownews is sent as its decimal text.
        return m_client->Invoke(QStringLiteral("getnewsinfo"),
                                {{QStringLiteral("hownews"), QString::number(hownews)}});
    }

private:
    std::shared_ptr<SoapClient> m_client;
};

} // namespace

std::shared_ptr<Service1Soap> GetService1Soap(bool UseWSDL, const QString &Addr,
                                              std::shared_ptr<SoapClient> HTTPRIO)
{
    // The endpoint is composed at each call, so later settings changes reach only newly made
    // proxies.
    return std::make_shared<Service1SoapProxy>(
        PrepareSoapClient(UseWSDL, Addr, FirstHostEndpoint() + AccountServicePath, std::move(HTTPRIO)));
}

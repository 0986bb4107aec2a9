/*
 * Starts the provider simulator from a fixed JSON table of accounts, API logins, cards and
 * forbidden phrases before each test, then points the gateway trigger credentials and the
 * session's SMS credentials at two of its accounts. Teardown stops the simulator before the home
 * fixture's own teardown. logOf filters the simulator's log by each entry's "op" field, and
 * shortenTimeouts lowers the shared provider time-outs.
 */
#include "tests/messaging/simulator_fixture.h"

#include "tests/support/provider_under_test.h"

#include <QJsonDocument>

void SimulatorFixture::SetUp()
{
    HomeFixture::SetUp();
    // The credentials set below name accounts of testConfig(), so each password must match that
    // account's "pwd" field.
    m_simulator = StartProviderUnderTest(testConfig());
    GatewayState.TriggerAccount = TriggerAccountName;
    GatewayState.TriggerPassword = TriggerAccountPassword;
    Session.SmsAccount = MainAccount;
    Session.SmsPassword = MainPassword;
}

void SimulatorFixture::TearDown()
{
    // The simulator is stopped before the base teardown, the reverse of the order used in SetUp.
    m_simulator.reset();
    HomeFixture::TearDown();
}

QJsonObject SimulatorFixture::testConfig()
{
    return QJsonDocument::fromJson(R"({
        "accounts": {
            "v100": {"pwd": "pass 100", "balance": 100, "partLen": 70, "longPartLen": 67,
                     "sigFlag": "1", "signature": "测试店"},
            "v200": {"pwd": "pass200", "balance": 20, "sigFlag": "1", "signature": "提醒"},
            "v300": {"pwd": "pass300", "registered": false, "balance": 5}
        },
        "apiLogins": {"api": {"password": "apipass", "sms": 10, "voice": 10}},
        "cards": {"C1": {"pwd": "card1", "value": 50},
                  "C2": {"pwd": "card2", "value": 50, "used": true}},
        "phrases": ["违禁词"]
    })")
        .object();
}

QJsonArray SimulatorFixture::logOf(const QString &operation) const
{
    QJsonArray entries;
    // An entry without an "op" field yields an empty string, so it matches only an empty operation
    // name.
    for (const QJsonValue &entry : m_simulator->log()) {
        if (entry.toObject().value(u"op").toString() == operation)
            entries.append(entry);
    }
    return entries;
}

void SimulatorFixture::shortenTimeouts()
{
    ProviderSettings.ConnectTimeoutMilliseconds = 200;
    ProviderSettings.SendTimeoutMilliseconds = 200;
    ProviderSettings.ReceiveTimeoutMilliseconds = 300;
}

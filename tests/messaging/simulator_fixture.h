#pragma once

#include "messaging/provider_settings.h"
#include "tests/support/home_fixture.h"
#include "tools/provider-sim/provider_simulator.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// A home fixture with the provider simulator on free loopback ports and the provider
// settings pointing at it. Main account v100, trigger account v200 (both signed), one unused
// and one used card, the forbidden phrase "违禁词".
class SimulatorFixture : public HomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static QJsonObject testConfig();
    // Log entries of one operation, in order.
    QJsonArray logOf(const QString &operation) const;
    // Short time-outs, so a delayed reply fails fast.
    static void shortenTimeouts();

    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
};

inline const QString MainAccount = QStringLiteral("v100");
inline const QString MainPassword = QStringLiteral("pass 100");
inline const QString TriggerAccountName = QStringLiteral("v200");
inline const QString TriggerAccountPassword = QStringLiteral("pass200");

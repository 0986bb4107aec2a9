/*
 * Starts the simulator with an empty first argument; a failed start is reported with its error,
 * yet the endpoints are still set and the simulator returned for the caller to keep alive.
 */
#include "tests/support/provider_under_test.h"

#include "messaging/provider_settings.h"

#include <gtest/gtest.h>

std::unique_ptr<providersim::ProviderSimulator> StartProviderUnderTest(const QJsonObject &config)
{
    auto simulator = std::make_unique<providersim::ProviderSimulator>(config);
    QString error;
    EXPECT_TRUE(simulator->start({}, &error)) << error.toStdString();
    ProviderSettings.HostEndpoint = simulator->gatewayHostEndpoint();
    ProviderSettings.AddressEndpoint = simulator->gatewayAddressEndpoint();
    ProviderSettings.CommandEndpoint = simulator->commandEndpoint();
    return simulator;
}

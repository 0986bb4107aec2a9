#pragma once

#include "tools/provider-sim/provider_simulator.h"

#include <QJsonObject>

#include <memory>

// Starts the provider simulator on free loopback ports and points the provider's endpoints
// at it (the home fixture has put the rest of the provider state back); fails the test when
// it cannot start.
std::unique_ptr<providersim::ProviderSimulator> StartProviderUnderTest(const QJsonObject &config);

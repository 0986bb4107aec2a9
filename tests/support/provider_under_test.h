#pragma once

#include "tools/provider-sim/provider_simulator.h"

#include <QJsonObject>

#include <memory>

// Starts the provider simulator on free loopback ports and points the provider settings
// (endpoints, time-outs, gateway state) at it; fails the test when it cannot start.
std::unique_ptr<providersim::ProviderSimulator> StartProviderUnderTest(const QJsonObject &config);
// Puts the provider settings and the gateway state back to their defaults.
void ResetProviderSettings();

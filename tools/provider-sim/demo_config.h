#pragma once

#include <QJsonObject>

namespace providersim {

// The ports the demo listens on; Telvoro's default provider endpoints point at them.
inline constexpr int DemoGatewayHostPort = 18101;
inline constexpr int DemoGatewayAddressPort = 18102;
inline constexpr int DemoCommandPort = 18103;
inline constexpr int DemoControlPort = 18104;
inline constexpr int DemoTimePort = 18105;

// A main account, a triggered-SMS account, a command-service login and two top-up cards,
// so that a newcomer can log in and try every SMS page.
QJsonObject demoConfig();

} // namespace providersim

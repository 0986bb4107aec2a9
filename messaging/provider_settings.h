#pragma once

#include "core/provider_state.h"

#include <QString>

inline const QString GatewayPath = QStringLiteral("/sdk/LinkWS.asmx");
inline const QString AccountServicePath = QStringLiteral("/qlbkeyserver.asmx");
inline const QString CommandServicePath = QStringLiteral("/API.asmx");
inline const QString PartnerUploadPath = QStringLiteral("/Partner/FileUpload");

// Reads the endpoints from system.ini (keys HostEndpoint, AddressEndpoint, CommandEndpoint of
// section "system"); missing keys keep the defaults.
void LoadProviderEndpoints(const QString &systemIniPath);

// The first host's endpoint that proxies made now use.
QString FirstHostEndpoint();

/*
 * Reads the provider endpoints and picks among them. Loading overwrites three endpoints in the
 * shared ProviderSettings from system.ini, falling back to each current value. FirstHostEndpoint
 * chooses the address or host endpoint from UseIpEndpoint.
 */
#include "messaging/provider_settings.h"

#include "core/ini_file.h"

QString FirstHostEndpoint()
{
    // UseIpEndpoint is read on every call, so a later change affects every proxy built after it.
    return ProviderSettings.UseIpEndpoint ? ProviderSettings.AddressEndpoint
                                          : ProviderSettings.HostEndpoint;
}

void LoadProviderEndpoints(const QString &systemIniPath)
{
    const IniFile ini(systemIniPath);
    const QString section = QStringLiteral("system");
    ProviderSettings.HostEndpoint = ini.readString(section, QStringLiteral("HostEndpoint"),
                                                   ProviderSettings.HostEndpoint);
    ProviderSettings.AddressEndpoint = ini.readString(
        section, QStringLiteral("AddressEndpoint"), ProviderSettings.AddressEndpoint);
    ProviderSettings.CommandEndpoint = ini.readString(
        section, QStringLiteral("CommandEndpoint"), ProviderSettings.CommandEndpoint);
}

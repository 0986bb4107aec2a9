#include "messaging/provider_settings.h"

QString FirstHostEndpoint()
{
    return ProviderSettings.UseIpEndpoint ? ProviderSettings.AddressEndpoint
                                          : ProviderSettings.HostEndpoint;
}

#pragma once

#include <QString>

// Where the SMS provider's services live and how long a request may take. The defaults
// point at the provider simulator's demo ports on this machine.
struct SmsProviderSettings {
    // Host-name endpoint of the first provider host (gateway and account service).
    QString HostEndpoint = QStringLiteral("http://localhost:18101");
    // Address endpoint of the same host.
    QString AddressEndpoint = QStringLiteral("http://127.0.0.1:18102");
    // The second host: command service and picture upload.
    QString CommandEndpoint = QStringLiteral("http://localhost:18103");
    // "IP版登陆": proxies made while it is set use the address endpoint.
    bool UseIpEndpoint = false;

    int ConnectTimeoutMilliseconds = 5000;
    int SendTimeoutMilliseconds = 5000;
    int ReceiveTimeoutMilliseconds = 10000;
    // A reply longer than this, or whose text would read longer (in characters), is refused
    // as a failure of the provider.
    int MaximumReplyBytes = 4 * 1024 * 1024;
};

inline SmsProviderSettings ProviderSettings;

// The second gateway account (triggered SMS only) and the run's first-send flag.
struct SmsGatewayState {
    QString TriggerAccount;
    QString TriggerPassword;
    // The command service's login.
    QString ApiLoginName;
    QString ApiPassword;
    // True once the first successful send of this run has been recorded.
    bool FirstSendSaved = false;
};

inline SmsGatewayState GatewayState;

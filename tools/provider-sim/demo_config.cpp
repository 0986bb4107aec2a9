/*
 * Builds the simulator's demo configuration by parsing one fixed JSON text on each call: two
 * gateway accounts, one command-service login, two prepaid cards, blocked phrases and one queued
 * inbox record.
 */
#include "tools/provider-sim/demo_config.h"

#include <QJsonDocument>

namespace providersim {

QJsonObject demoConfig()
{
    static const char *const text = R"({
        "accounts": {
            "v10001": {"pwd": "demo10001", "balance": 10000, "partLen": 70, "longPartLen": 67,
                       "sigFlag": "1", "signature": "演示商店"},
            "v10002": {"pwd": "demo10002", "balance": 5000, "partLen": 70, "longPartLen": 67,
                       "sigFlag": "1", "signature": "演示提醒"}
        },
        "apiLogins": {"demo": {"password": "demoapi", "sms": 1000, "voice": 1000}},
        "cards": {"9000000001": {"pwd": "card0001", "value": 1000},
                  "9000000002": {"pwd": "card0002", "value": 5000}},
        "phrases": ["发票", "代开"],
        "inbox": {"v10001": ["13800138000#收到，谢谢#2026-12-12 09:00:00"]}
    })";
    // A text that failed to parse would give an empty object here.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace providersim

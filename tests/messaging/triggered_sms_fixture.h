/*
 * Sets up what a triggered SMS send reads: a simulated provider, an open database module, a
 * request object and the account settings. Each is registered in a global for the code under test
 * and reset in TearDown. Toasts are caught through the ShowToast service, and the sent messages
 * are read back from the simulator's record.
 */
#pragma once

#include "core/account_state.h"
#include "core/main_window_services.h"
#include "core/provider_state.h"
#include "messaging/TWsReqObject.h"
#include "messaging/triggered_sms/triggered_sms_sender.h"
#include "tests/support/database_fixture.h"
#include "tests/support/provider_under_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// An open account with the provider simulator behind the request object: main account v100
// signed "测试店", trigger account v200 signed "提醒". Toasts are recorded, not shown.
class TriggeredSmsFixture : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // The phrase list makes the simulator refuse any text that contains "违禁词", which the
        // refusal test relies on.
        m_simulator = StartProviderUnderTest(QJsonDocument::fromJson(R"({
            "accounts": {
                "v100": {"pwd": "pass100", "balance": 100, "sigFlag": "1", "signature": "测试店"},
                "v200": {"pwd": "pass200", "balance": 20, "sigFlag": "1", "signature": "提醒"}
            },
            "phrases": ["违禁词"]
        })")
                                                     .object());
        Session.SmsPassword = QStringLiteral("pass100");
        GatewayState.TriggerAccount = QStringLiteral("v200");
        GatewayState.TriggerPassword = QStringLiteral("pass200");
        Account.SmsSignature = QStringLiteral("测试店");
        Account.TriggerSignature = QStringLiteral("提醒");
        m_module->OpenDatabases();
        dmSMS = m_module.get();
        m_requests = std::make_unique<TWsReqObject>();
        WsReqObject = m_requests.get();
        // A zero pause keeps the sends from waiting, and TearDown puts back 100.
        TriggeredSmsPauseMilliseconds = 0;
        Services().ShowToast = [this](const QString &title, const QString &text, int tag) {
            m_toasts.append({title, text, tag});
        };
    }

    void TearDown() override
    {
        // Globals are cleared before the objects they point at are destroyed, so none is left
        // pointing at a freed object.
        WsReqObject = nullptr;
        m_requests.reset();
        dmSMS = nullptr;
        TriggeredSmsPauseMilliseconds = 100;
        m_simulator.reset();
        DatabaseFixture::TearDown();
    }

    // The SMS the provider took, as (account, mobile, content).
    QList<QStringList> sentMessages() const
    {
        QList<QStringList> messages;
        // Only messages the provider accepted are in this record, so a refused send leaves the
        // list empty.
        for (const QJsonValue &entry : m_simulator->sent()) {
            const QJsonObject sent = entry.toObject();
            messages.append({sent.value(u"account").toString(), sent.value(u"mobile").toString(),
                             sent.value(u"content").toString()});
        }
        return messages;
    }

    struct Toast {
        QString title;
        QString text;
        int tag = 0;
    };

    std::unique_ptr<providersim::ProviderSimulator> m_simulator;
    std::unique_ptr<TWsReqObject> m_requests;
    QList<Toast> m_toasts;
};

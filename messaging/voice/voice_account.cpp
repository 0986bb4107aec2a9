/*
 * Asks the provider for the account balances and returns either the SMS figure or the voice
 * figure. ReadVoiceAccount parses the number from the reply and reports any failure as an empty
 * optional. ShowVoiceAccount maps that empty result to 0.
 */
#include "messaging/voice/voice_account.h"

#include "core/provider_state.h"
#include "data/text_routines.h"
#include "messaging/Api.h"
#include "messaging/api_commands.h"

#include <exception>

int ShowVoiceAccount(int kind)
{
    return ReadVoiceAccount(kind).value_or(0);
}

std::optional<int> ReadVoiceAccount(int kind)
{
    try {
        const QString reply = GetApiSoap()->Execute(
            ShowAccountCommand(GatewayState.ApiLoginName, GatewayState.ApiPassword));
        // Only kind 1 selects the SMS element; any other kind reads Voice.
        const QString text =
            kind == 1 ? ExtractBetween(QStringLiteral("<SMS>"), QStringLiteral("</SMS>"), reply)
                      : ExtractBetween(QStringLiteral("<Voice>"), QStringLiteral("</Voice>"), reply);
        bool ok = false;
        const int balance = text.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        return balance;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

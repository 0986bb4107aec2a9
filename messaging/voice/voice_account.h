#pragma once

#include <optional>

// The command service's balances: 1 the SMS balance, 2 the voice balance. Any failure of the
// request or of the number reads as 0.
int ShowVoiceAccount(int kind);
// The same balance, or nothing when the request or its number fails.
std::optional<int> ReadVoiceAccount(int kind);

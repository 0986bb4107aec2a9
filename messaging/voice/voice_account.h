#pragma once

// The command service's balances: 1 the SMS balance, 2 the voice balance. Any failure of the
// request or of the number reads as 0.
int ShowVoiceAccount(int kind);

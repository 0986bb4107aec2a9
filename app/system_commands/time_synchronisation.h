#pragma once

// How long the time query waits for the connection and for the answer; tests shorten it.
inline int TimeQueryTimeoutMilliseconds = 3000;

// "手动校正系统时间": asks the time server of system.ini, shows its time and the difference
// from the local clock, and sets the clock only after the user's Yes. Success is reported only
// once the clock was set; a refusal or any error says why.
void SynchroniseSystemTime();

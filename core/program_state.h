#pragma once

// Puts the whole program state back to its start: the session, the account and its settings,
// the main window's state, the account and installation configs, the provider state, the
// call state, the receipt summary and the main window's services and areas. Tests call it
// between runs.
void ResetProgramState();

#pragma once

#include <functional>

class TFmMain;

// The login that the main window's creation runs modally; true when it ends with OK.
using LoginProcedure = std::function<bool(TFmMain *mainWindow)>;

void setLoginProcedure(LoginProcedure procedure);
bool runLogin(TFmMain *mainWindow);

// The login ended on a failure the program cannot go on from (an account database it cannot
// use): the program then ends with a non-zero code. Cleared by each login and each new
// procedure.
void noteFatalLoginFailure();
bool loginFailedFatally();

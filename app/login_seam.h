#pragma once

#include <functional>

class TFmMain;

// The login that the main window's creation runs modally; true when it ends with OK.
using LoginProcedure = std::function<bool(TFmMain *mainWindow)>;

void setLoginProcedure(LoginProcedure procedure);
bool runLogin(TFmMain *mainWindow);

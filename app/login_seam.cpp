/*
 * Holds one replaceable login procedure and a fatal-failure flag in function-local statics.
 * runLogin clears the flag and then calls the procedure, counting a missing procedure as success.
 */
#include "app/login_seam.h"

namespace {

LoginProcedure &procedure()
{
    static LoginProcedure instance;
    return instance;
}

bool &fatalFailure()
{
    static bool failed = false;
    return failed;
}

} // namespace

void setLoginProcedure(LoginProcedure newProcedure)
{
    procedure() = std::move(newProcedure);
    fatalFailure() = false;
}

bool runLogin(TFmMain *mainWindow)
{
    fatalFailure() = false;
    // Without a login procedure there is nothing to refuse.
    if (!procedure())
        return true;
    return procedure()(mainWindow);
}

void noteFatalLoginFailure()
{
    fatalFailure() = true;
}

bool loginFailedFatally()
{
    return fatalFailure();
}

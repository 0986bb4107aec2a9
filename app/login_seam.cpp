#include "app/login_seam.h"

namespace {

LoginProcedure &procedure()
{
    static LoginProcedure instance;
    return instance;
}

} // namespace

void setLoginProcedure(LoginProcedure newProcedure)
{
    procedure() = std::move(newProcedure);
}

bool runLogin(TFmMain *mainWindow)
{
    // Without a login procedure there is nothing to refuse.
    if (!procedure())
        return true;
    return procedure()(mainWindow);
}

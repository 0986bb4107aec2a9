/*
 * Registers a main-window extension that installs the services' member-recharge opener.
 */
#include "sales/recharge_area.h"

#include "core/main_window_services.h"
#include "sales/Thycz.h"

void AttachRechargeArea()
{
    AddMainWindowExtension([](QWidget &) {
        Services().OpenMemberRecharge = [](QWidget &window) { OpenMemberRecharge(window); };
    });
}

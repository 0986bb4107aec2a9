#include "sales/employees_area.h"

#include "core/main_window_services.h"
#include "sales/employee_list_openers.h"

// Registers a main-window extension that sets the OpenEmployeeList service to open the staff list
// over the given window.
void AttachEmployeesArea()
{
    AddMainWindowExtension([](QWidget &) {
        Services().OpenEmployeeList = [](QWidget &window) { OpenEmployeeList(window); };
    });
}

#pragma once

// Attaches the staff list to the main window's command "员工管理".
void AttachEmployeesArea();

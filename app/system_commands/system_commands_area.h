#pragma once

// Attaches the system commands to the main window: the management buttons and command
// balances of the system page, the help menu and the notice area of the counter page.
void AttachSystemCommands();

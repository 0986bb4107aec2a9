#pragma once

// A later start's request to come forward: the main window when it is shown or hidden in the
// tray, else the login window while it is up, brought to the front (restored when minimised,
// shown again from the tray).
void BringProgramWindowForward();

#pragma once

// Attaches the calls area to the main window: the device settings on the call-management
// page, the voice box opened at the window's creation and closed at its exit, the handling of
// the box's events, the digit prompts in the home folder and the simulated box's control
// socket.
void AttachCallsArea();

#pragma once

// Attaches the SMS tab to the main window: its side menu, its notebook with the send page,
// the custom-field menu's placeholders and the ordinary mode at the window's first show.
void AttachSmsArea();

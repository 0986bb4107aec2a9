#pragma once

// Attaches the call list to the main window: the page "来电管理" over the call log, the
// colours of the counter's calls and the keypad of simulated calls. Joins after the customers
// area, whose counter grid it colours.
void AttachCallListArea();

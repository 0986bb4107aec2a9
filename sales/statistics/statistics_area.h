#pragma once

// Builds the statistics tab on the main window when the window is made.
void AttachStatisticsArea();

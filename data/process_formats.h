#pragma once

// Fixes the process's own number and date formats ("." decimal separator, "-" in dates),
// whatever the machine's locale says. Changes no system-wide setting.
void FixProcessFormats();

#pragma once

#include "core/main_window_state.h"

#include <QString>

// The installation options of system.ini (section "system") that the main window reads and
// writes directly. Each call opens the file, does its work and closes it; a missing file or
// key gives the key's default.

// The path of system.ini in the program's home folder.
QString SystemIniPath();

// print_jhdyj: 1 full, 2 simple receipts.
int LoadReceiptStyle();
// print_jx_nmu: 1 means goods in and out only by the bar-code scanner.
int LoadScannerOnlyOption();

SystemOptionValues ReadSystemOptionValues();

PrinterSettingValues LoadPrinterSettingValues();

// A switch key such as sjj, zdsj or syjf: trimmed, "0" when empty; "0" and "false" are
// off, any other number and "true" on; any other text counts as off.
bool ReadSystemSwitch(const QString &key);
// The same reading of a switch's text.
bool SwitchValue(const QString &text);
// One key's trimmed text; empty when missing.
QString ReadSystemValue(const QString &key);
// Writes one key; false when system.ini cannot be written.
bool WriteSystemValue(const QString &key, const QString &value);

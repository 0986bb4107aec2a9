#pragma once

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

struct SystemOptionValues {
    // "1" hides members' numbers and addresses.
    QString HideNumbers = QStringLiteral("0");
    bool UseGoodsDiscount = false;
    bool MemberDiscountForPlainGoods = false;
    // Receipt copies: count-card use, recharge, consumption, bar-code labels; at least 1.
    int CountCardCopies = 1;
    int RechargeCopies = 1;
    int ConsumptionCopies = 1;
    int LabelCopies = 1;
    // COM port index of the member-card reader.
    int CardReaderPort = 0;
};
SystemOptionValues ReadSystemOptionValues();

struct PrinterSettingValues {
    QString ReceiptPrinterName;
    QString LabelPrinterName;
    QString CountryPrefix = QStringLiteral("690");
    QString CompanyCode = QStringLiteral("0001");
    QString LabelWidth = QStringLiteral("300");
    QString LabelHeight = QStringLiteral("100");
    QString LabelPrintMode = QStringLiteral("1");
};
PrinterSettingValues LoadPrinterSettingValues();

// A switch key such as sjj, zdsj or syjf: trimmed, "0" when empty; "0" and "false" are
// off, any other number and "true" on; any other text counts as off.
bool ReadSystemSwitch(const QString &key);
// One key's trimmed text; empty when missing.
QString ReadSystemValue(const QString &key);
// Writes one key; false when system.ini cannot be written.
bool WriteSystemValue(const QString &key, const QString &value);

/*
 * Reads and writes the "system" section of system.ini in the program's folder. Each function opens
 * its own IniFile on SystemIniPath, so no state is kept between calls. The grouped reads fill
 * SystemOptionValues and PrinterSettingValues and fall back to each key's default, and switch keys
 * go through SwitchValue.
 */
#include "app/system_options.h"

#include "core/ini_file.h"
#include "core/session.h"

namespace {

const QString Section = QStringLiteral("system");

// "0" or empty gives one copy, and so does a text that is no positive number.
int copyCount(const IniFile &ini, const char *key)
{
    bool ok = false;
    // " 3 " gives 3, while "-2", "abc" and a missing key give 1.
    const int count = ini.readString(Section, QLatin1String(key), QString()).trimmed().toInt(&ok);
    return ok && count > 0 ? count : 1;
}

} // namespace

bool SwitchValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    // "" and "FALSE" are off and "True" is on; "0.0" is off, "2" and "-1" are on, and "yes" is off
    // because it is no number.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    return ok && number != 0;
}

QString SystemIniPath()
{
    return Session.AppPath + QStringLiteral("system.ini");
}

int LoadReceiptStyle()
{
    return IniFile(SystemIniPath()).readInteger(Section, QStringLiteral("print_jhdyj"), 2);
}

int LoadScannerOnlyOption()
{
    return IniFile(SystemIniPath()).readInteger(Section, QStringLiteral("print_jx_nmu"), 0);
}

SystemOptionValues ReadSystemOptionValues()
{
    const IniFile ini(SystemIniPath());
    SystemOptionValues values;
    values.HideNumbers = ini.readString(Section, QStringLiteral("xszl"), QString()).trimmed();
    // An unset xszl reads as "0", so HideNumbers is never empty.
    if (values.HideNumbers.isEmpty())
        values.HideNumbers = QStringLiteral("0");
    const auto flag = [&ini](const char *key) {
        const QString text = ini.readString(Section, QLatin1String(key), QString()).trimmed();
        // Unlike SwitchValue, any non-empty text other than exactly "0" sets these flags,
        // including "false".
        return !text.isEmpty() && text != QLatin1String("0");
    };
    values.UseGoodsDiscount = flag("spzk");
    values.MemberDiscountForPlainGoods = flag("zdhyzk");
    values.CountCardCopies = copyCount(ini, "p1");
    values.RechargeCopies = copyCount(ini, "p2");
    values.ConsumptionCopies = copyCount(ini, "p3");
    values.LabelCopies = copyCount(ini, "p4");
    values.CardReaderPort = ini.readInteger(Section, QStringLiteral("I1"), 0);
    return values;
}

PrinterSettingValues LoadPrinterSettingValues()
{
    const IniFile ini(SystemIniPath());
    PrinterSettingValues values;
    const auto read = [&ini](const char *key, const QString &defaultValue) {
        return ini.readString(Section, QLatin1String(key), defaultValue);
    };
    // Each default is the struct's own initial value, so a missing key keeps it.
    values.ReceiptPrinterName = read("print_name", values.ReceiptPrinterName);
    values.LabelPrinterName = read("print_name_tm", values.LabelPrinterName);
    values.CountryPrefix = read("print_name_tmgm", values.CountryPrefix);
    values.CompanyCode = read("print_name_tmgsm", values.CompanyCode);
    values.LabelWidth = read("print_name_tmw", values.LabelWidth);
    values.LabelHeight = read("print_name_tmh", values.LabelHeight);
    values.LabelPrintMode = read("print_name_setp", values.LabelPrintMode);
    return values;
}

bool ReadSystemSwitch(const QString &key)
{
    return SwitchValue(IniFile(SystemIniPath()).readString(Section, key, QString()));
}

bool WriteSystemValue(const QString &key, const QString &value)
{
    IniFile ini(SystemIniPath());
    // true only when both steps succeed; when writeString fails, && skips updateFile.
    return ini.writeString(Section, key, value) && ini.updateFile();
}

QString ReadSystemValue(const QString &key)
{
    const IniFile ini(SystemIniPath());
    return ini.readString(QStringLiteral("system"), key, QString()).trimmed();
}

/*
 * Builds the account's config.ini path by plain concatenation, so accountFolder must already end
 * in a separator.
 */
#include "data/account_settings_reader.h"

#include "core/ini_file.h"

QString ReadAccountSystemSetting(const QString &accountFolder, const QString &key,
                                 const QString &defaultValue)
{
    const IniFile ini(accountFolder + QStringLiteral("config.ini"));
    return ini.readString(QStringLiteral("system"), key, defaultValue);
}

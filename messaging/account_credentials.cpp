/*
 * Reads and writes the trigger account and the command-service login in a config file's "system"
 * section. Both passwords pass through DecryptText or EncryptText under one CipherKey.
 */
#include "messaging/account_credentials.h"

#include "core/ini_file.h"
#include "data/string_cipher.h"

namespace {

const QString Section = QStringLiteral("system");

} // namespace

AccountCredentials LoadAccountCredentials(const QString &configFile)
{
    // Missing keys read as empty strings, and each value is trimmed; the passwords are trimmed
    // before they are deciphered.
    const IniFile ini(configFile);
    const QString key = CipherKey();
    AccountCredentials credentials;
    credentials.TriggerAccount =
        ini.readString(Section, QStringLiteral("TriggerAccount"), QString()).trimmed();
    credentials.TriggerPassword = DecryptText(
        ini.readString(Section, QStringLiteral("TriggerPassword"), QString()).trimmed(), key);
    credentials.ApiLoginName =
        ini.readString(Section, QStringLiteral("ApiLoginName"), QString()).trimmed();
    credentials.ApiPassword = DecryptText(
        ini.readString(Section, QStringLiteral("ApiPassword"), QString()).trimmed(), key);
    return credentials;
}

bool SaveAccountCredentials(const QString &configFile, const AccountCredentials &credentials)
{
    IniFile ini(configFile);
    const QString key = CipherKey();
    // The writes are chained with &&, so writing stops at the first key that fails, and updateFile
    // runs only after all four have succeeded.
    const bool written =
        ini.writeString(Section, QStringLiteral("TriggerAccount"), credentials.TriggerAccount)
        && ini.writeString(Section, QStringLiteral("TriggerPassword"),
                           EncryptText(credentials.TriggerPassword, key))
        && ini.writeString(Section, QStringLiteral("ApiLoginName"), credentials.ApiLoginName)
        && ini.writeString(Section, QStringLiteral("ApiPassword"),
                           EncryptText(credentials.ApiPassword, key));
    return written && ini.updateFile();
}

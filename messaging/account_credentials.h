#pragma once

#include <QString>

// The account's second gateway account (triggered SMS) and its command-service login, kept
// in the account's config.ini, section "system"; the passwords enciphered with EncryptText.
struct AccountCredentials {
    QString TriggerAccount;
    QString TriggerPassword;
    QString ApiLoginName;
    QString ApiPassword;
};

AccountCredentials LoadAccountCredentials(const QString &configFile);
// False when the file cannot be written. The file stays owner-only.
bool SaveAccountCredentials(const QString &configFile, const AccountCredentials &credentials);

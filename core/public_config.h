#pragma once

#include <QString>

class IniFile;

// The few installation-wide settings of system.ini (section "system") that the program
// keeps in memory. A new object holds false, empty texts and 0.
class TPublicConfig {
public:
    bool AutoLogin = false;
    QString Username;
    // The SMS password as enciphered by EncryptText.
    QString Password;
    int RunTimes = 0;

    // A missing file leaves every field as it was.
    void LoadFromFile(const QString &fileName);
    void LoadFromIni(const IniFile *ini);
    // False when the file cannot be written.
    bool SaveToFile(const QString &fileName);
    // Password is written only when it was changed here since the last load or save, so a
    // password that the account dialogs wrote directly is never put back to an older one.
    void SaveToIni(IniFile *ini);

    // True when the autostart entry starts this very program.
    bool IsAutoStart() const;
    // Writes the entry for this program or removes it. False on failure.
    bool SetAutoStart(bool flag);

private:
    QString m_storedPassword;
};

inline TPublicConfig PublicConfig;

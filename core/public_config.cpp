/*
 * Reads and writes the few installation settings of section "system" through IniFile and turns the
 * program's autostart entry on or off. Loading records the password it read in m_storedPassword.
 * Saving compares Password against that record, so the key is rewritten only when the password
 * changed since the last load or save, or when the key is absent.
 */
#include "core/public_config.h"

#include "core/autostart.h"
#include "core/ini_file.h"
#include "core/session.h"

#include <QCoreApplication>

namespace {

const QString Section = QStringLiteral("system");

} // namespace

void TPublicConfig::LoadFromFile(const QString &fileName)
{
    const IniFile ini(fileName);
    if (ini.wasRead())
        LoadFromIni(&ini);
}

void TPublicConfig::LoadFromIni(const IniFile *ini)
{
    if (!ini)
        return;
    AutoLogin = ini->readBool(Section, QStringLiteral("AutoLogin"), false);
    Username = ini->readString(Section, QStringLiteral("Username"), QString());
    Password = ini->readString(Section, QStringLiteral("Password"), QString());
    RunTimes = ini->readInteger(Section, QStringLiteral("RunTimes"), 1);
    // Records the value as read, so an unchanged Password is later left alone by SaveToIni.
    m_storedPassword = Password;
}

bool TPublicConfig::SaveToFile(const QString &fileName)
{
    IniFile ini(fileName);
    SaveToIni(&ini);
    return ini.updateFile();
}

void TPublicConfig::SaveToIni(IniFile *ini)
{
    if (!ini)
        return;
    ini->writeBool(Section, QStringLiteral("AutoLogin"), AutoLogin);
    ini->writeString(Section, QStringLiteral("Username"), Username);
    // Example: "a" was loaded and is unchanged, and the key exists, so the file keeps whatever
    // Password it holds now.
    if (Password != m_storedPassword
        || !ini->valueExists(Section, QStringLiteral("Password"))) {
        ini->writeString(Section, QStringLiteral("Password"), Password);
        m_storedPassword = Password;
    }
    ini->writeInteger(Section, QStringLiteral("RunTimes"), RunTimes);
}

bool TPublicConfig::IsAutoStart() const
{
    return AutostartEntryStarts(QCoreApplication::applicationFilePath());
}

bool TPublicConfig::SetAutoStart(bool flag)
{
    if (!flag)
        return RemoveAutostartEntry();
    // Turning autostart on records this executable's path together with the session's home folder.
    return WriteAutostartEntry(QCoreApplication::applicationFilePath(), Session.AppPath);
}

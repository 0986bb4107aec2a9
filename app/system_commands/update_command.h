#pragma once

#include <QString>

// "在线升级": reads the newest version from the place system.ini names (UpdateVersionFile).
// Newer: says so; equal or older: "您当前使用的已是最新版本。"; unset or unreadable: the
// missing-updater error. Nothing is downloaded or started and the program stays.
void RunOnlineUpdate();

// The notice of a newer version, shared with the login.
QString NewerVersionText(const QString &version);

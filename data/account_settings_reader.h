#pragma once

#include <QString>

// Reads one key of section "system" of the account's config.ini, with its default when the
// key or the file is missing.
QString ReadAccountSystemSetting(const QString &accountFolder, const QString &key,
                                 const QString &defaultValue);

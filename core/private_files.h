#pragma once

#include <QString>

// Makes the folder and each missing folder above it, owner-only (0700). A folder that exists
// keeps its mode: it may be the user's own. False when a folder cannot be made.
bool MakePrivateFolder(const QString &path);
// Makes a file readable and writable by its owner only (0600).
bool MakeOwnerOnly(const QString &filePath);

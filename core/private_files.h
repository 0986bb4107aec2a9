#pragma once

#include <QString>

// Makes the folder and each missing folder above it, owner-only (0700); an existing folder
// is made owner-only too. False when a folder cannot be made.
bool MakePrivateFolder(const QString &path);
// Makes a file readable and writable by its owner only (0600).
bool MakeOwnerOnly(const QString &filePath);

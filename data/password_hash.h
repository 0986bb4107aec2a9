#pragma once

#include <QString>

// Passwords kept as salted PBKDF2-SHA256 hashes; compared only through VerifyPassword.
// The stored form is "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &password, const QString &stored);
bool IsPasswordHash(const QString &stored);
// A password that may be unset: an empty stored one takes only an empty typed one.
bool StoredPasswordMatches(const QString &typed, const QString &stored);

/*
 * Turns a password into a '$'-joined string of scheme, iteration count, salt and PBKDF2-SHA256
 * hash, and checks a typed password against such a string. HashPassword draws a fresh 16-byte salt
 * and derives with the current Iterations. VerifyPassword re-derives with the salt and count found
 * in the stored string and compares every byte through sameBytes. StoredPasswordMatches adds the
 * rule for an unset password.
 */
#include "data/password_hash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Each stored string carries its own count, so raising this changes only new hashes; older ones
// still verify with the count they were made with.
constexpr int Iterations = 120000;
constexpr int HashLength = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, HashLength);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &left, const QByteArray &right)
{
    if (left.size() != right.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype index = 0; index < left.size(); ++index)
        difference |= static_cast<unsigned char>(left[index] ^ right[index]);
    return difference == 0;
}

} // namespace

QString HashPassword(const QString &password)
{
    // The 16 salt bytes give 24 Base64 characters and the 32-byte hash gives 44. Base64 never uses
    // '$', so VerifyPassword's split finds exactly four parts in any string made here.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = derive(password, salt, Iterations);
    return Scheme + u'$' + QString::number(Iterations) + u'$' + QString::fromLatin1(salt.toBase64())
           + u'$' + QString::fromLatin1(hash.toBase64());
}

bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts.at(0) == Scheme;
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return false;
    bool numberOk = false;
    const int iterations = parts.at(1).toInt(&numberOk);
    if (!numberOk || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.size() != HashLength)
        return false;
    return sameBytes(derive(password, salt, iterations), expected);
}

// A non-empty stored value that is not in the pbkdf2-sha256 form fails in VerifyPassword, so it
// never matches.
bool StoredPasswordMatches(const QString &typed, const QString &stored)
{
    return stored.isEmpty() ? typed.isEmpty() : VerifyPassword(typed, stored);
}

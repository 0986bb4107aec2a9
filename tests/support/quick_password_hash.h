#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QString>

// A stored password in the program's hash form with few rounds, so that checking it is quick.
inline QString QuickPasswordHash(const QString &password)
{
    const QByteArray salt("telvoro-tests-16");
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                               password.toUtf8(), salt, 10, 32);
    return QStringLiteral("pbkdf2-sha256$10$") + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(hash.toBase64());
}

#pragma once

#include "core/private_files.h"
#include "core/session.h"
#include "data/card_number.h"
#include "platform/cardreader/card_cipher.h"
#include "platform/cardreader/card_image.h"

#include <QFile>

// Card readers and cards in the test's home folder, as the card tool makes them.

inline QString CardReaderFile(int port)
{
    return cardreader::CardImagePath(Session.AppPath + QStringLiteral("cardreader"), port);
}

// A reader on the port, holding the image when one is given.
inline void PlugCardReader(int port, const QByteArray &image = {})
{
    MakePrivateFolder(Session.AppPath + QStringLiteral("cardreader"));
    QFile file(CardReaderFile(port));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(image);
}

inline void UnplugCardReader(int port)
{
    QFile::remove(CardReaderFile(port));
}

// An SLE4442 card whose number block holds the bytes, enciphered with the key.
inline QByteArray MemberCardImage(const QByteArray &block,
                                  const QByteArray &key = DefaultIcCardKey)
{
    return cardreader::ComposeCardImage(cardreader::Sle4442Type, cardreader::Sle4442MemorySize,
                                        CardNumberAddress,
                                        cardreader::EncipherBytes(key, block).value_or(block));
}

inline QByteArray MemberCardImage(const QString &number)
{
    return MemberCardImage(BlockForCardNumber(number).block);
}

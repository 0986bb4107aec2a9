// Simulates the serial member-card readers of a home folder, so that a person or a test can
// read member cards without hardware:
//
//   cardtool [--home DIR] plug PORT
//   cardtool [--home DIR] insert PORT NUMBER [--other-card]
//   cardtool [--home DIR] remove PORT
//   cardtool [--home DIR] unplug PORT
//
// PORT is 0 to 3 (COM1 to COM4). The card number is enciphered with the home's "IcCardKey".

#include "core/app_path.h"
#include "core/private_files.h"
#include "core/session.h"
#include "data/card_number.h"
#include "platform/cardreader/card_cipher.h"
#include "platform/cardreader/card_image.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

// Another memory card type that the reader accepts but the program does not read.
constexpr char OtherCardType[] = "4428";
// Memory size written into the image of the other card type.
constexpr int OtherCardMemorySize = 1024;

const char Usage[] = "用法：cardtool [--home DIR] plug 端口 | unplug 端口 | "
                     "insert 端口 卡号 [--other-card] | remove 端口\n"
                     "端口为 0 到 3（COM1 到 COM4）。\n";

// Error text goes to stderr with exit code 1, while done prints to stdout with 0; a malformed
// command exits with 2 instead.
int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

int done(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    return 0;
}

std::optional<int> portIndex(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // Accepts only a whole number from 0 to PortCount - 1; text such as "x" or "-1" yields
    // nullopt.
    if (!ok || port < 0 || port >= cardreader::PortCount)
        return std::nullopt;
    return port;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Counts as written only when every byte got out; an empty array counts as written, which plug
    // and remove rely on.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // The file is narrowed to its owner after writing; if that fails, the write counts as failed.
    return written && MakeOwnerOnly(path);
}

// The image of a card holding the number's enciphered block; empty when the key is unusable.
QByteArray cardImage(const QByteArray &block, bool otherCard)
{
    // Enciphered under the home's IcCardKey; nullopt becomes an empty image, which main reports as
    // an unusable key.
    const std::optional<QByteArray> enciphered =
        cardreader::EncipherBytes(IcCardKey().toLatin1(), block);
    if (!enciphered)
        return {};
    // The enciphered block goes at CardNumberAddress either way; only the card type and memory
    // size differ.
    return otherCard ? cardreader::ComposeCardImage(OtherCardType, OtherCardMemorySize,
                                                    CardNumberAddress, *enciphered)
                     : cardreader::ComposeCardImage(cardreader::Sle4442Type,
                                                    cardreader::Sle4442MemorySize,
                                                    CardNumberAddress, *enciphered);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QStringList command = ProgramParameters(arguments);
    // "--other-card" is removed wherever it stands, so the remaining words are the verb, the port
    // and, for insert, the number.
    const bool otherCard = command.removeAll(QStringLiteral("--other-card")) > 0;
    const QString verb = command.value(0);
    const bool insert = verb == QLatin1String("insert");
    // insert needs three words, and plug, unplug and remove need two; the flag is allowed only
    // with insert; anything else prints the usage and exits 2.
    if (!(insert ? command.size() == 3
                 : command.size() == 2
                       && (verb == QLatin1String("plug") || verb == QLatin1String("unplug")
                           || verb == QLatin1String("remove")))
        || (otherCard && !insert)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::optional<int> port = portIndex(command.at(1));
    if (!port)
        return fail(QStringLiteral("端口必须是 0 到 3 的数字：%1").arg(command.at(1)));

    Session.AppPath = ResolveAppPath(arguments);
    const QString folder = Session.AppPath + QStringLiteral("cardreader");
    const QString path = cardreader::CardImagePath(folder, *port);
    const QString com = QStringLiteral("COM%1").arg(*port + 1);
    // An existing image file is a plugged reader; an empty one holds no card.
    const bool plugged = QFileInfo(path).isFile();

    if (verb == QLatin1String("plug")) {
        // Plugging twice succeeds without touching the file, so an inserted card stays.
        if (plugged)
            return done(QStringLiteral("%1 已经接着读卡器。").arg(com));
        if (!MakePrivateFolder(folder) || !writePrivateFile(path, {}))
            return fail(QStringLiteral("无法写入 %1。").arg(path));
        return done(QStringLiteral("%1 接上了读卡器。").arg(com));
    }
    if (verb == QLatin1String("unplug")) {
        // Unplugging a port that has no reader also succeeds.
        if (plugged && !QFile::remove(path))
            return fail(QStringLiteral("无法删除 %1。").arg(path));
        return done(QStringLiteral("%1 上没有读卡器了。").arg(com));
    }
    // remove and insert both need a plugged reader.
    if (!plugged)
        return fail(QStringLiteral("%1 上没有读卡器，请先执行 cardtool plug %2。")
                        .arg(com)
                        .arg(*port));
    if (verb == QLatin1String("remove")) {
        // Removing a card writes an empty image in place of the card's image.
        if (!writePrivateFile(path, {}))
            return fail(QStringLiteral("无法写入 %1。").arg(path));
        return done(QStringLiteral("%1 的读卡器里没有卡了。").arg(com));
    }
    const CardNumberBlock number = BlockForCardNumber(command.at(2));
    // A refused number is reported with its refusal text.
    if (!number.refusal.isEmpty())
        return fail(number.refusal);
    const QByteArray image = cardImage(number.block, otherCard);
    if (image.isEmpty())
        return fail(QStringLiteral("system.ini 的 IcCardKey 必须是 8 位数字。"));
    if (!writePrivateFile(path, image))
        return fail(QStringLiteral("无法写入 %1。").arg(path));
    return done(otherCard ? QStringLiteral("%1 插入了一张其他类型的卡。").arg(com)
                          : QStringLiteral("%1 插入了卡号为 %2 的会员卡。").arg(com, command.at(2)));
}

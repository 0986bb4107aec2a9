/*
 * Reads a member's card number through the serial IC reader and probes which ports have a reader.
 * Both share the handle in MainWindowState.CardReaderHandle. ReadMemberCard opens the handle only
 * when it is not positive and then keeps it open for later readings. ProbeCardReaderPorts closes
 * it and sets it to a non-positive value so the next reading opens the configured port again. Each
 * failed step of a reading shows its own notice and gives nothing.
 */
#include "data/member_card_reading.h"

#include "core/main_window_state.h"
#include "core/session.h"
#include "data/card_number.h"
#include "platform/cardreader/card_cipher.h"
#include "platform/cardreader/card_image.h"
#include "platform/cardreader/card_reader.h"
#include "platform/vcl/dialogs.h"

#include <QByteArray>

namespace {

constexpr std::int32_t LineSpeed = 9600;
// Any value of zero or below makes ReadMemberCard open the reader again.
constexpr int NoReaderHandle = -100;

void useHomeReaders()
{
    // The image folder is set again before every reader call path.
    cardreader::SetCardImageFolder(Session.AppPath + QStringLiteral("cardreader/"));
}

std::nullopt_t fail(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNotice, vcl::Buttons::Ok, vcl::Icon::Information);
    return std::nullopt;
}

} // namespace

std::optional<QString> ReadMemberCard(const QString &wrongCardText)
{
    useHomeReaders();
    int &handle = MainWindowState.CardReaderHandle;
    // A positive handle is reused, so the port opens only once across readings.
    if (handle <= 0)
        handle = cardreader::auto_init(
            static_cast<std::int16_t>(MainWindowState.SystemOptions.CardReaderPort), LineSpeed);
    if (handle <= 0)
        return fail(
            QStringLiteral("串口打开失败,确认IC读卡器是否打开？或请把读卡器线接到串口1上！"));
    std::int16_t status = 0;
    // A non-zero status result is reported as an empty reader.
    if (cardreader::get_status(handle, &status) != 0)
        return fail(QStringLiteral("当前读卡器里面无IC卡。"));
    if (cardreader::chk_4442(handle) != 0)
        return fail(wrongCardText);
    QByteArray enciphered(CardNumberLength, '\0');
    if (cardreader::srd_4442(handle, CardNumberAddress, CardNumberLength,
                             reinterpret_cast<unsigned char *>(enciphered.data()))
        != 0)
        return fail(QStringLiteral("读取卡号错误。"));
    QByteArray block(CardNumberLength, '\0');
    const QByteArray key = IcCardKey().toLatin1();
    const bool deciphered =
        cardreader::ic_decrypt(key.constData(),
                               reinterpret_cast<const unsigned char *>(enciphered.constData()),
                               CardNumberLength, reinterpret_cast<unsigned char *>(block.data()))
        == 0;
    // The number exists only when ic_decrypt returned 0 and the block holds a number
    // CardNumberFromBlock accepts. Either failure gets the same notice.
    const std::optional<QString> number =
        deciphered ? CardNumberFromBlock(block) : std::optional<QString>();
    if (!number)
        return fail(QStringLiteral("解密错误。"));
    return number;
}

QStringList ProbeCardReaderPorts()
{
    useHomeReaders();
    int &handle = MainWindowState.CardReaderHandle;
    // The kept handle is closed first so its port can be opened again while probing.
    if (handle > 0)
        cardreader::close_reader(handle);
    QStringList lines;
    // Ports are counted from 0 here but shown from 1, so port 0 gives "com1 OK" or "COM1失败".
    for (int port = 0; port < cardreader::PortCount; ++port) {
        const std::int32_t opened =
            cardreader::auto_init(static_cast<std::int16_t>(port), LineSpeed);
        if (opened > 0) {
            lines << QStringLiteral("com%1 OK").arg(port + 1);
            cardreader::close_reader(opened);
        } else {
            lines << QStringLiteral("COM%1失败").arg(port + 1);
        }
    }
    handle = NoReaderHandle;
    return lines;
}

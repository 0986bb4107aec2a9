/*
 * Answers the serial card reader's calls from image files. Each port's file is read again on every
 * call through ReadPort, so a change on disk shows at once. A function-local Readers value holds
 * the folder and the open handles. SetCardImageFolder must set a folder before auto_init can open
 * a port. The other calls need a handle that auto_init returned and close_reader has not yet
 * closed.
 */
#include "platform/cardreader/card_reader.h"

#include "platform/cardreader/card_image.h"

#include <QByteArray>

#include <cstring>
#include <map>

namespace cardreader {

namespace {

constexpr std::int32_t LineSpeed = 9600;
constexpr std::int32_t OpenFailed = -1;
// NoCard and WrongCard both equal 1; only the function that returned the value tells which one is
// meant.
constexpr std::int16_t NoCard = 1;
constexpr std::int16_t WrongCard = 1;
constexpr std::int16_t BadHandle = -1;
constexpr std::int16_t NoReader = -2;
constexpr std::int16_t BadRange = -3;

struct Readers {
    QString folder;
    // Open handles and their port indexes.
    std::map<std::int32_t, int> ports;
    // Handles count up from 1, and a closed handle is not handed out again.
    std::int32_t nextHandle = 1;
};

Readers &readers()
{
    static Readers state;
    return state;
}

// The port of an open handle; -1 for any other value.
int portOf(std::int32_t handle)
{
    const auto found = readers().ports.find(handle);
    return found == readers().ports.end() ? -1 : found->second;
}

PortContents contentsOf(int port)
{
    return ReadPort(CardImagePath(readers().folder, port));
}

} // namespace

void SetCardImageFolder(const QString &folder)
{
    if (folder == readers().folder)
        return;
    readers().folder = folder;
    // Handles opened under the old folder's files are dropped; setting the same folder again keeps
    // them.
    readers().ports.clear();
}

std::int32_t auto_init(std::int16_t port, std::int32_t baud)
{
    Readers &state = readers();
    if (port < 0 || port >= PortCount || baud != LineSpeed || state.folder.isEmpty())
        return OpenFailed;
    // A port already open under another handle is refused until close_reader frees it.
    for (const auto &[handle, open] : state.ports) {
        if (open == port)
            return OpenFailed;
    }
    if (!contentsOf(port).readerPresent)
        return OpenFailed;
    const std::int32_t handle = state.nextHandle++;
    state.ports[handle] = port;
    return handle;
}

std::int16_t get_status(std::int32_t handle, std::int16_t *status)
{
    const int port = portOf(handle);
    if (port < 0 || !status)
        return BadHandle;
    const PortContents contents = contentsOf(port);
    *status = contents.image.isEmpty() ? 0 : 1;
    if (!contents.readerPresent)
        return NoReader;
    return contents.image.isEmpty() ? NoCard : 0;
}

std::int16_t chk_4442(std::int32_t handle)
{
    const int port = portOf(handle);
    if (port < 0)
        return BadHandle;
    const PortContents contents = contentsOf(port);
    if (!contents.readerPresent)
        return NoReader;
    return contents.image.startsWith(QByteArrayView(Sle4442Type, CardTypeSize)) ? 0
                                                                                 : WrongCard;
}

std::int16_t srd_4442(std::int32_t handle, std::int16_t offset, std::int16_t length,
                      unsigned char *buffer)
{
    const int port = portOf(handle);
    if (port < 0)
        return BadHandle;
    const PortContents contents = contentsOf(port);
    if (!contents.readerPresent)
        return NoReader;
    // This type check also ensures the image has at least 4 bytes, so the memory size computed
    // below is never negative.
    if (!contents.image.startsWith(QByteArrayView(Sle4442Type, CardTypeSize)))
        return WrongCard;
    // Only the memory the image holds, and never more than an SLE4442 card has.
    const qsizetype memory = qMin<qsizetype>(contents.image.size() - CardTypeSize,
                                             Sle4442MemorySize);
    // The int16 values are promoted to int before adding, so the sum cannot wrap. With a full
    // 256-byte image, offset 250 and length 10 give 260 > 256 and are refused. A zero length needs
    // no buffer.
    if (offset < 0 || length < 0 || offset + length > memory || (length > 0 && !buffer))
        return BadRange;
    if (length > 0)
        std::memcpy(buffer, contents.image.constData() + CardTypeSize + offset,
                    static_cast<size_t>(length));
    return 0;
}

std::int16_t close_reader(std::int32_t handle)
{
    // erase reports how many entries it removed, so an unknown or already closed handle gives
    // BadHandle.
    return readers().ports.erase(handle) == 1 ? 0 : BadHandle;
}

} // namespace cardreader

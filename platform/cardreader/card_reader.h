#pragma once

#include <QString>

#include <cstdint>

// The serial card reader's functions, with their arguments and results. A handle above 0 is
// an open reader; every other result is 0 on success.
namespace cardreader {

// The folder whose port files stand for the readers. Changing it forgets every open handle.
void SetCardImageFolder(const QString &folder);

// Opens the reader on a port index (0 to 3) at 9600 baud: a handle above 0 when its file is
// there and the port is not open yet, else -1.
std::int32_t auto_init(std::int16_t port, std::int32_t baud);
// 0 when a card is in the reader; the status word then holds 1, else 0.
std::int16_t get_status(std::int32_t handle, std::int16_t *status);
// 0 when the card in the reader is an SLE4442 card.
std::int16_t chk_4442(std::int32_t handle);
// Reads `length` bytes of card memory from `offset` into the buffer; a range past the card's
// memory is refused.
std::int16_t srd_4442(std::int32_t handle, std::int16_t offset, std::int16_t length,
                      unsigned char *buffer);
// Closes an open handle; the port may be opened again.
std::int16_t close_reader(std::int32_t handle);

} // namespace cardreader

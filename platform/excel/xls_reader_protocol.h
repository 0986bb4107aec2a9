#pragma once

#include <cstdint>

// What the sandboxed .xls reader program writes to its parent on standard output: a magic,
// then tagged items in the machine's byte order, then the end tag. Counts and indexes are 32
// bits, rows and columns 16.
//   'S' count bytes              a worksheet's name (UTF-8), in order (names mode)
//   'T' index count bytes        a shared text (UTF-8), before the first cell showing it
//   's' row column index         a cell showing a shared text
//   't' row column count bytes   a text cell (UTF-8)
//   'i' row column int32         a whole number cell
//   'd' row column double        a number cell
//   'D' row column double        a date cell (a serial of the 1900 date system)
//   'b' row column byte          a Boolean cell
//   'P'                          the workbook is encrypted
//   'E'                          the end: nothing written is trusted without it
// Usage: telvoro-xls-reader FILE (the names) or telvoro-xls-reader FILE SHEET (its cells).
// Exit status 0 when it read, ReaderTooLarge when the file holds more than a reading takes
// (a text over the limit of a cell, memory), anything else when the file is damaged.
namespace excel::xls {

inline constexpr char ReaderMagic[] = "TXLS2";
inline constexpr int ReaderMagicSize = 5;
inline constexpr int ReaderTooLarge = 3;

// The largest sheet an .xls holds, and the longest text of a cell in UTF-8: the 65,535
// characters a text's 16-bit count allows, of up to 3 bytes each.
inline constexpr std::uint32_t ReaderRowLimit = 65536;
inline constexpr std::uint32_t ReaderColumnLimit = 256;
inline constexpr std::uint32_t ReaderTextLimit = 65535 * 3;

// The reader's processor time, in whole seconds. The reading is linear in the file: here
// about 0.006 s a MB (the largest sheet, 65,536 x 256 numbers in 101 MB: 0.6 s). 2 s and
// 0.08 s a MB (10 s for it) leave a machine four times slower room several times over, and
// stop anything that runs away within 10 s here, whatever the file.
inline constexpr std::uint64_t ReaderProcessorSeconds(std::uint64_t fileSize)
{
    const std::uint64_t seconds = 2 + fileSize * 8 / (100 * 1024 * 1024);
    return seconds < 10 ? seconds : 10;
}

} // namespace excel::xls

#pragma once

#include <cstdint>

// What the sandboxed .xls reader program writes to its parent on standard output: a magic,
// then tagged items in the machine's byte order, then the end tag. Counts are 32 bits.
//   'S' count bytes          a worksheet's name (UTF-8), in order (names mode)
//   'i' row column int32     a whole number cell
//   'd' row column double    a number cell
//   'D' row column double    a date cell (a serial of the 1900 date system)
//   't' row column count bytes   a text cell (UTF-8)
//   'b' row column byte      a Boolean cell
//   'P'                      the workbook is encrypted
//   'E'                      the end: nothing written is trusted without it
// Usage: telvoro-xls-reader FILE (the names) or telvoro-xls-reader FILE SHEET (its cells).
// Exit status 0 when it read, anything else when the file is damaged.
namespace excel::xls {

inline constexpr char ReaderMagic[] = "TXLS1";
inline constexpr int ReaderMagicSize = 5;

// The largest sheet an .xls holds, and the longest text of a cell in UTF-8 (32,767
// characters of up to 3 bytes), with room to spare.
inline constexpr std::uint32_t ReaderRowLimit = 65536;
inline constexpr std::uint32_t ReaderColumnLimit = 256;
inline constexpr std::uint32_t ReaderTextLimit = 131072;

} // namespace excel::xls

#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Unicode text that arrives in pieces, a character possibly split between two of them.
namespace excel {

// Whether the bytes are UTF-8: every character written in the fewest bytes, no surrogate, none
// past U+10FFFF.
class Utf8Check {
public:
    // False at the first byte that makes the bytes so far no UTF-8.
    bool pass(QByteArrayView bytes);
    // The bytes so far end with a whole character.
    bool whole() const { return m_needed == 0; }

private:
    // The bytes the character begun still needs, and the range the next of them is in.
    int m_needed = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// UTF-16 of either byte order read as UTF-8; a surrogate out of its pair is no character.
class Utf16Reading {
public:
    explicit Utf16Reading(bool bigEndian) : m_bigEndian(bigEndian) {}
    // Appends the characters of the bytes to *utf8; false at a surrogate out of its pair.
    bool add(QByteArrayView bytes, QByteArray *utf8);
    // The bytes so far end with a whole character.
    bool whole() const { return !m_odd && m_high == 0; }

private:
    bool m_bigEndian;
    // The first byte of a unit the bytes ended inside, and a high surrogate that waits for its
    // low one.
    bool m_odd = false;
    unsigned char m_oddByte = 0;
    char16_t m_high = 0;
};

} // namespace excel

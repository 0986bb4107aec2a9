// UTF-8 checked and UTF-16 read as they arrive.
#include "platform/excel/utf_pieces.h"

#include <cstring>

namespace excel {

// Checks bytes across calls: m_needed, m_low and m_high carry a character split between pieces, so
// a later call goes on with its continuation bytes.
bool Utf8Check::pass(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = at + bytes.size();
    while (at < end) {
        if (m_needed > 0) {
            // Only the first continuation byte gets the narrowed range; the range goes back to 80
            // to BF for the rest. For example, after E0 the next byte must be A0 to BF, and the
            // one after that may be any of 80 to BF.
            if (*at < m_low || *at > m_high)
                return false;
            ++at;
            --m_needed;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        // ASCII eight bytes at a time.
        while (end - at >= 8) {
            quint64 word;
            // memcpy reads the eight bytes whatever their alignment. Any byte with its high bit
            // set breaks out so that it is handled one byte at a time.
            std::memcpy(&word, at, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            at += 8;
        }
        // The fast loop can consume the whole rest of the piece.
        if (at == end)
            break;
        const unsigned char lead = *at++;
        if (lead < 0x80)
            continue;
        // A continuation byte first, or a character of two bytes written longer than it needs.
        if (lead < 0xC2)
            return false;
        if (lead < 0xE0) {
            m_needed = 1;
        } else if (lead < 0xF0) {
            m_needed = 2;
            // Shorter written in two bytes; a surrogate, D800 to DFFF.
            if (lead == 0xE0)
                m_low = 0xA0;
            else if (lead == 0xED)
                m_high = 0x9F;
        } else if (lead < 0xF5) {
            m_needed = 3;
            // Shorter written in three bytes; past U+10FFFF.
            if (lead == 0xF0)
                m_low = 0x90;
            else if (lead == 0xF4)
                m_high = 0x8F;
        } else {
            return false;
        }
    }
    return true;
}

bool Utf16Reading::add(QByteArrayView bytes, QByteArray *utf8)
{
    const qsizetype start = utf8->size();
    // Three bytes for a unit at most, four for a pair.
    utf8->resize(start + (bytes.size() / 2 + 1) * 3 + 1);
    char *out = utf8->data() + start;
    const auto put = [&](char32_t character) {
        if (character < 0x80) {
            *out++ = static_cast<char>(character);
        } else if (character < 0x800) {
            *out++ = static_cast<char>(0xC0 | character >> 6);
            *out++ = static_cast<char>(0x80 | (character & 0x3F));
        } else if (character < 0x10000) {
            *out++ = static_cast<char>(0xE0 | character >> 12);
            *out++ = static_cast<char>(0x80 | (character >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (character & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | character >> 18);
            *out++ = static_cast<char>(0x80 | (character >> 12 & 0x3F));
            *out++ = static_cast<char>(0x80 | (character >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (character & 0x3F));
        }
    };
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = at + bytes.size();
    bool sound = true;
    while (at < end) {
        unsigned char first = 0;
        if (m_odd) {
            first = m_oddByte;
            m_odd = false;
        } else {
            first = *at++;
            // A lone last byte waits for its partner in the next call.
            if (at == end) {
                m_odd = true;
                m_oddByte = first;
                break;
            }
        }
        const unsigned char second = *at++;
        // The byte order was fixed at construction; m_oddByte is always the earlier byte of the
        // unit.
        const char16_t unit = m_bigEndian ? static_cast<char16_t>(first << 8 | second)
                                          : static_cast<char16_t>(second << 8 | first);
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        const bool low = unit >= 0xDC00 && unit < 0xE000;
        if (m_high != 0) {
            if (!low) {
                sound = false;
                break;
            }
            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            put(0x10000 + (static_cast<char32_t>(m_high - 0xD800) << 10) + (unit - 0xDC00));
            m_high = 0;
        } else if (high) {
            m_high = unit;
        } else if (low) {
            sound = false;
            break;
        } else {
            put(unit);
        }
    }
    // Trims the reserve to what was written; characters before a failure stay appended.
    utf8->resize(out - utf8->data());
    return sound;
}

} // namespace excel

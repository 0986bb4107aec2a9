/*
 * Keeps a string in one owned heap buffer. Assign and Append copy at most the given count of
 * characters, stopping at an earlier NUL, and reallocate to twice the needed length when the
 * buffer is too small. The length is never stored: Length recounts it with strlen, so every path
 * writes a NUL after the characters. Clear and an empty Assign leave a null buffer, which Length
 * and Equals treat as empty.
 */
#include "voxtrel/support/dev_string.h"

#include <cstring>
#include <limits>
#include <new>

namespace voxtrel {

namespace {

// Characters of text up to `limit`, stopping at its NUL.
int32_t BoundedLength(const char *text, int32_t limit)
{
    const void *end = std::memchr(text, '\0', static_cast<size_t>(limit));
    return end == nullptr ? limit : static_cast<int32_t>(static_cast<const char *>(end) - text);
}

// Twice the length, as the string grows, without overflowing.
int64_t GrownCapacity(int32_t length)
{
    // The 64-bit product cannot wrap; Assign then checks it against the int32 limit. Assigning 10
    // characters allocates 20 bytes.
    return int64_t{length} * 2;
}

} // namespace

DevString::DevString(const char *text, int32_t offset, int32_t length)
{
    // A negative offset or null text leaves the string empty.
    if (text != nullptr && offset >= 0)
        Assign(text + offset, length);
}

DevString::~DevString()
{
    Clear();
}

bool DevString::Assign(const char *text, int32_t length)
{
    if (text == nullptr || length <= 0) {
        Clear();
        return true;
    }
    // Reallocates only when the buffer cannot hold length characters plus the NUL; otherwise the
    // existing buffer is reused.
    if (m_capacity < int64_t{length} + 1) {
        int64_t capacity = GrownCapacity(length);
        if (capacity > std::numeric_limits<int32_t>::max())
            return false;
        char *buffer = new (std::nothrow) char[static_cast<size_t>(capacity)];
        if (buffer == nullptr)
            return false;
        // The old buffer is freed only after the new one exists, so a failed allocation leaves the
        // string unchanged.
        Clear();
        m_buffer = buffer;
        m_capacity = static_cast<int32_t>(capacity);
    }
    // Zeroing the whole buffer first puts a NUL right after the copied characters, even when the
    // copy stops early at a NUL in text.
    std::memset(m_buffer, 0, static_cast<size_t>(m_capacity));
    std::memcpy(m_buffer, text, static_cast<size_t>(BoundedLength(text, length)));
    return true;
}

bool DevString::AssignText(const char *text)
{
    if (text == nullptr) {
        Clear();
        return true;
    }
    size_t length = std::strlen(text);
    // Half of the int32 maximum keeps the doubled capacity within int32.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        return false;
    return Assign(text, static_cast<int32_t>(length));
}

int32_t DevString::Append(const char *text, int32_t length)
{
    int32_t oldLength = Length();
    if (text == nullptr || length <= 0)
        return oldLength;
    int32_t added = BoundedLength(text, length);
    int64_t newLength = int64_t{oldLength} + added;
    // Example: 5 characters in a buffer of 8. Appending 4 needs 10 bytes, so a zeroed buffer of 18
    // is allocated and the 5 old characters are copied into it.
    if (newLength + 1 > m_capacity) {
        int64_t capacity = newLength * 2;
        // Returns 0 when the new size would pass int32 or allocation fails; the existing string is
        // then unchanged.
        if (capacity > std::numeric_limits<int32_t>::max())
            return 0;
        char *buffer = new (std::nothrow) char[static_cast<size_t>(capacity)];
        if (buffer == nullptr)
            return 0;
        std::memset(buffer, 0, static_cast<size_t>(capacity));
        if (m_buffer != nullptr)
            std::memcpy(buffer, m_buffer, static_cast<size_t>(oldLength));
        delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = static_cast<int32_t>(capacity);
    }
    std::memcpy(m_buffer + oldLength, text, static_cast<size_t>(added));
    m_buffer[newLength] = '\0';
    return static_cast<int32_t>(newLength);
}

int32_t DevString::AppendText(const char *text)
{
    if (text == nullptr)
        return Length();
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        return 0;
    return Append(text, static_cast<int32_t>(length));
}

int32_t DevString::AppendChar(char character)
{
    int32_t length = Length();
    // Writes in place when there is room for the character and a NUL; otherwise Append grows the
    // buffer.
    if (m_buffer != nullptr && length + 2 <= m_capacity) {
        m_buffer[length] = character;
        m_buffer[length + 1] = '\0';
        return length + 1;
    }
    char text[2] = {character, '\0'};
    return Append(text, 1);
}

bool DevString::Equals(const char *text) const
{
    // A null buffer counts as empty, so it equals both null text and an empty string.
    if (m_buffer == nullptr || text == nullptr)
        return m_buffer == nullptr && (text == nullptr || text[0] == '\0');
    return std::strcmp(m_buffer, text) == 0;
}

int32_t DevString::Length() const
{
    return m_buffer == nullptr ? 0 : static_cast<int32_t>(std::strlen(m_buffer));
}

void DevString::Clear()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}

} // namespace voxtrel

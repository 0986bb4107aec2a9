/*
 * Declares a string that owns one heap buffer, freed by Clear and by the destructor, which is why
 * copying is deleted.
 */
#pragma once

#include <cstdint>

namespace voxtrel {

// The library's own growable NUL-terminated string of ANSI characters.
class DevString {
public:
    DevString() = default;
    DevString(const char *text, int32_t offset, int32_t length);
    virtual ~DevString();
    DevString(const DevString &) = delete;
    DevString &operator=(const DevString &) = delete;

    bool Assign(const char *text, int32_t length);
    bool AssignText(const char *text);
    int32_t Append(const char *text, int32_t length);
    int32_t AppendText(const char *text);
    int32_t AppendChar(char character);
    bool Equals(const char *text) const;
    int32_t Length() const;
    const char *Data() const { return m_buffer; }
    int32_t Capacity() const { return m_capacity; }
    void Clear();

private:
    // Null after Clear or an empty Assign, so Data then returns null rather than an empty string.
    char *m_buffer = nullptr;
    // Bytes allocated, counting room for the NUL; 0 without a buffer.
    int32_t m_capacity = 0;
};

} // namespace voxtrel

#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace voxtrel {

// The text of a posted event message: the message's lParam is the address of this text,
// and the window reads it whenever it handles the message, long after the poster returned.
// So every address handed out stays readable until this object is destroyed: a later text
// is written over the old one in place, and one too long for the storage moves to larger
// storage while the old storage is kept. Later texts may so change what an older message
// reads, never where it reads. The last byte of every storage stays 0, so a reader never
// runs past its end. Not locked: its owner writes it under one lock (the event queue's).
class EventText {
public:
    explicit EventText(size_t capacity = 64);
    EventText(const EventText &) = delete;
    EventText &operator=(const EventText &) = delete;

    // Writes the text (up to its first NUL) and returns the address it is readable at.
    const char *Assign(std::string_view text);
    const char *Text() const { return m_storage.get(); }

private:
    std::unique_ptr<char[]> m_storage;
    size_t m_capacity;
    std::vector<std::unique_ptr<char[]>> m_retired;
};

} // namespace voxtrel

#include "voxtrel/support/event_text.h"

#include <algorithm>
#include <cstring>

namespace voxtrel {

EventText::EventText(size_t capacity)
    : m_storage(new char[std::max<size_t>(capacity, 1) + 1]()),
      m_capacity(std::max<size_t>(capacity, 1))
{
}

const char *EventText::Assign(std::string_view text)
{
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    if (text.size() > m_capacity) {
        size_t capacity = m_capacity;
        while (capacity < text.size())
            capacity *= 2;
        // Windows may still read the old address: it is kept, not freed.
        m_retired.push_back(std::move(m_storage));
        m_storage.reset(new char[capacity + 1]());
        m_capacity = capacity;
    }
    // The end first, so that a window reading meanwhile sees the text end within it.
    char *storage = m_storage.get();
    storage[text.size()] = '\0';
    std::memcpy(storage, text.data(), text.size());
    return storage;
}

} // namespace voxtrel

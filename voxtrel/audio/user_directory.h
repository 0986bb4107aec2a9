/*
 * Maps objects to small int handles so that a callback receiving only an int can find its object.
 * `Add` reuses the first null slot or appends a new one; `Remove` nulls the slot; `Find` gives
 * null for a removed or out-of-range handle. One mutex guards all three methods. Because slots are
 * reused, a stale handle can find a later object.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace voxtrel::audio {

// The mixer hands a stream's callback one int: this names an object by it.
template <typename T>
class UserDirectory {
public:
    int32_t Add(T *object)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto free = std::find(m_objects.begin(), m_objects.end(), nullptr);
        if (free != m_objects.end()) {
            *free = object;
            return static_cast<int32_t>(free - m_objects.begin());
        }
        m_objects.push_back(object);
        return static_cast<int32_t>(m_objects.size() - 1);
    }
    void Remove(int32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (handle >= 0 && static_cast<size_t>(handle) < m_objects.size())
            m_objects[static_cast<size_t>(handle)] = nullptr;
    }
    T *Find(int32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (handle < 0 || static_cast<size_t>(handle) >= m_objects.size())
            return nullptr;
        return m_objects[static_cast<size_t>(handle)];
    }

private:
    std::mutex m_lock;
    std::vector<T *> m_objects;
};

} // namespace voxtrel::audio

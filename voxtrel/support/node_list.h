#pragma once

#include <cstdint>
#include <mutex>

namespace voxtrel {

// A locked doubly linked list of caller items; the list does not own them.
// Changes take the list's lock; traversal does not, its owner locks instead.
class NodeList {
public:
    struct Node {
        void *item = nullptr;
        Node *previous = nullptr;
        Node *next = nullptr;
    };

    NodeList() = default;
    ~NodeList();
    NodeList(const NodeList &) = delete;
    NodeList &operator=(const NodeList &) = delete;

    int Append(void *item);
    int Remove(Node *node);
    Node *First() const;
    Node *Next(const Node *node) const;
    int32_t Count() const { return m_count; }
    void Clear();

private:
    Node *m_first = nullptr;
    Node *m_last = nullptr;
    int32_t m_count = 0;
    std::mutex m_lock;
};

} // namespace voxtrel

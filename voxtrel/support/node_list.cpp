/*
 * Keeps a doubly linked list of caller pointers in nodes the list allocates and frees itself.
 * Append and Remove relink under m_lock, while First and Next read without it.
 */
#include "voxtrel/support/node_list.h"

#include <new>

namespace voxtrel {

NodeList::~NodeList()
{
    Clear();
}

int NodeList::Append(void *item)
{
    // Allocated before the lock is taken. Returns 0 when allocation fails and 1 on success.
    Node *node = new (std::nothrow) Node;
    if (node == nullptr)
        return 0;
    node->item = item;
    std::lock_guard<std::mutex> lock(m_lock);
    node->previous = m_last;
    if (m_last != nullptr)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
    return 1;
}

int NodeList::Remove(Node *node)
{
    if (node == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    // The node must belong to this list. It is unlinked and freed, so the caller's pointer dangles
    // afterwards.
    if (m_count == 0)
        return 0;
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_first = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_last = node->previous;
    delete node;
    --m_count;
    return 1;
}

NodeList::Node *NodeList::First() const
{
    return m_count > 0 ? m_first : nullptr;
}

NodeList::Node *NodeList::Next(const Node *node) const
{
    return node != nullptr ? node->next : nullptr;
}

void NodeList::Clear()
{
    // Each Remove takes the lock separately. The items themselves are not freed.
    while (m_count > 0)
        Remove(m_first);
}

} // namespace voxtrel

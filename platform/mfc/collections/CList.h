// CList: a doubly linked list addressed by POSITION. A POSITION stays valid until its
// element is removed; a null POSITION passed to an accessor throws CInvalidArgException.
#pragma once

#include "MfcPosition.h"

#include <cstdint>
#include <utility>

// The list owns its nodes, and a POSITION is a pointer to a node's __POSITION base, which node()
// casts back after a null check. Between calls, m_head and m_tail are both null exactly when
// m_count is 0; otherwise the head has no prev and the tail has no next. Each insertion or removal
// has to update the neighbours' links, the end pointers and the count together. Nodes do not move
// in memory, which is what lets a POSITION outlive changes elsewhere in the list.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    struct Node : __POSITION {
        Node* next = nullptr;
        Node* prev = nullptr;
        TYPE data;
        explicit Node(ARG_TYPE value) : data(value) {}
    };

public:
    // The block size of the original only tuned allocation; nodes are allocated singly.
    explicit CList(std::intptr_t blockSize = 10) { (void)blockSize; }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    std::intptr_t GetCount() const { return m_count; }
    std::intptr_t GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }

    TYPE& GetHead() { return node(m_head, "CList::GetHead")->data; }
    const TYPE& GetHead() const { return node(m_head, "CList::GetHead")->data; }
    TYPE& GetTail() { return node(m_tail, "CList::GetTail")->data; }
    const TYPE& GetTail() const { return node(m_tail, "CList::GetTail")->data; }

    // Returns the element pos named on entry and moves pos on, leaving it null after the last
    // element, so a loop can run while pos is non-null. To remove elements while walking, keep a
    // copy of pos from before the call and pass that copy to RemoveAt; pos itself already names
    // the next node.
    TYPE& GetNext(POSITION& pos)
    {
        Node* n = node(pos, "CList::GetNext");
        pos = n->next;
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        Node* n = node(pos, "CList::GetNext");
        pos = n->next;
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* n = node(pos, "CList::GetPrev");
        pos = n->prev;
        return n->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        Node* n = node(pos, "CList::GetPrev");
        pos = n->prev;
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return node(pos, "CList::GetAt")->data; }
    const TYPE& GetAt(POSITION pos) const { return node(pos, "CList::GetAt")->data; }
    void SetAt(POSITION pos, ARG_TYPE value) { node(pos, "CList::SetAt")->data = value; }

    POSITION AddTail(ARG_TYPE value)
    {
        // The node is built before any link changes, so if the allocation or the copy of the value
        // throws, the list stays as it was.
        Node* n = new Node(value);
        n->prev = m_tail;
        if (m_tail)
            m_tail->next = n;
        else
            m_head = n;
        m_tail = n;
        ++m_count;
        return n;
    }
    POSITION AddHead(ARG_TYPE value)
    {
        Node* n = new Node(value);
        n->next = m_head;
        if (m_head)
            m_head->prev = n;
        else
            m_tail = n;
        m_head = n;
        ++m_count;
        return n;
    }
    void AddTail(const CList& other)
    {
        for (Node* n = other.m_head; n; n = n->next)
            AddTail(n->data);
    }

    POSITION InsertBefore(POSITION pos, ARG_TYPE value)
    {
        // A null position is not an error here: the value goes to the front. InsertAfter mirrors
        // this by appending at the tail.
        if (!pos)
            return AddHead(value);
        Node* at = node(pos, "CList::InsertBefore");
        Node* n = new Node(value);
        n->next = at;
        // The new node takes its links from at before at->prev is overwritten below; the other way
        // round, the old predecessor would be lost.
        n->prev = at->prev;
        if (at->prev)
            at->prev->next = n;
        else
            m_head = n;
        at->prev = n;
        ++m_count;
        return n;
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE value)
    {
        if (!pos)
            return AddTail(value);
        Node* at = node(pos, "CList::InsertAfter");
        Node* n = new Node(value);
        n->prev = at;
        n->next = at->next;
        if (at->next)
            at->next->prev = n;
        else
            m_tail = n;
        at->next = n;
        ++m_count;
        return n;
    }

    void RemoveAt(POSITION pos)
    {
        Node* n = node(pos, "CList::RemoveAt");
        // A missing neighbour means the node is at that end, so the end pointer moves instead. For
        // a single element both else branches run and leave m_head and m_tail null.
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        delete n;
        --m_count;
    }
    TYPE RemoveHead()
    {
        Node* n = node(m_head, "CList::RemoveHead");
        // Moved out first because RemoveAt deletes the node. On an empty list node() has already
        // thrown, so there is always a value to return.
        TYPE value = std::move(n->data);
        RemoveAt(n);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* n = node(m_tail, "CList::RemoveTail");
        TYPE value = std::move(n->data);
        RemoveAt(n);
        return value;
    }
    void RemoveAll()
    {
        Node* n = m_head;
        while (n) {
            // Saved before the delete, as n->next cannot be read afterwards.
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    // Finds the first element equal to value after startAfter (from the head when null).
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search begins after startAfter, so passing the previous hit back in steps through
        // duplicates: in 7, 3, 7, looking for 7 gives the first node, then the third, then null.
        Node* n = startAfter ? node(startAfter, "CList::Find")->next : m_head;
        for (; n; n = n->next)
            if (n->data == value)
                return n;
        return nullptr;
    }
    POSITION FindIndex(std::intptr_t index) const
    {
        // An index out of range gives null rather than an exception. A valid one is reached by
        // walking from the head, so the cost grows with the index.
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return n;
    }

private:
    // Only null is detected. The caller must pass a position of this list whose element has not
    // been removed.
    static Node* node(POSITION pos, const char* operation)
    {
        if (!pos)
            mfc_detail::throwInvalidArg(operation);
        return static_cast<Node*>(pos);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::intptr_t m_count = 0;
};

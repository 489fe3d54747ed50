// Internal: walks a list of ids in order, skipping erased ones when asked; the table and
// block iterators are built on it.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class IdListWalker {
public:
    IdListWalker(std::vector<AcDbObjectId> ids, bool skipDeleted) : m_ids(std::move(ids)), m_skipDeleted(skipDeleted)
    {
        skipErased();
    }
    void start(bool atBeginning, bool skipDeleted)
    {
        m_skipDeleted = skipDeleted;
        m_index = atBeginning ? 0 : m_ids.size();
        skipErased();
    }
    bool done() const { return m_index >= m_ids.size(); }
    void step(bool skipDeleted)
    {
        m_skipDeleted = skipDeleted;
        if (done()) return;
        ++m_index;
        skipErased();
    }
    // The current id; null when done.
    AcDbObjectId current() const { return done() ? AcDbObjectId::kNull : m_ids[m_index]; }

private:
    void skipErased()
    {
        while (m_skipDeleted && m_index < m_ids.size() && m_ids[m_index].isErased()) ++m_index;
    }

    std::vector<AcDbObjectId> m_ids;
    std::size_t m_index = 0;
    bool m_skipDeleted = true;
};

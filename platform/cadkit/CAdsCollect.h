// CAdsCollect: collects the entities that are made in the current space while it lives, for
// callers that run a host command (explode, copy) and want what it made. Made with 1 it starts
// at once; collect() answers the ids of the entities appended since then (not erased), in
// drawing order.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class CAdsCollect {
public:
    explicit CAdsCollect(int start = 1);
    void start();
    std::vector<AcDbObjectId> collect() const;

private:
    std::vector<AcDbObjectId> m_before;
    bool m_started = false;
};

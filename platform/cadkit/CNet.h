// CNet: a planar point net, the list of its points in the order they were added. The net owns
// its points: clear() and the destructor delete them.
//
// melt(first, second) merges the second point into the first: the first survives with the
// links of both (a link between the two is dropped), the second leaves the net and is deleted.
#pragma once

#include <cstddef>
#include <vector>

#include "CNetPoint.h"

class CNet {
public:
    CNet() = default;
    ~CNet() { clear(); }
    CNet(const CNet&) = delete;
    CNet& operator=(const CNet&) = delete;

    CNetPoint* add(CNetPoint* point)
    {
        points.push_back(point);
        return point;
    }
    std::size_t size() const { return points.size(); }
    CNetPoint* operator[](std::size_t index) const { return points.at(index); }
    int indexOf(const CNetPoint* point) const;
    void melt(CNetPoint* first, CNetPoint* second);
    void clear();

    std::vector<CNetPoint*> points;
};

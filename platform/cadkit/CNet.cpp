#include "CNet.h"

#include <algorithm>
#include <iterator>

int CNet::indexOf(const CNetPoint* point) const
{
    const auto at = std::find(points.begin(), points.end(), point);
    return at == points.end() ? -1 : static_cast<int>(at - points.begin());
}

void CNet::melt(CNetPoint* first, CNetPoint* second)
{
    if (!first || !second || first == second) return;
    first->unlink(second);
    const std::vector<CNetPoint*> theirs = second->neighbours;
    for (CNetPoint* other : theirs) {
        second->unlink(other);
        first->link(other);
    }
    // The point that goes is mostly one added last: looked for from the end, a melt costs the same
    // in a net of any size. A point stands in the list once (the net deletes each it holds).
    const auto at = std::find(points.rbegin(), points.rend(), second);
    if (at != points.rend()) points.erase(std::next(at).base());
    delete second;
}

void CNet::clear()
{
    for (CNetPoint* point : points) delete point;
    points.clear();
}

#include "CNet.h"

#include <algorithm>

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
    points.erase(std::remove(points.begin(), points.end(), second), points.end());
    delete second;
}

void CNet::clear()
{
    for (CNetPoint* point : points) delete point;
    points.clear();
}

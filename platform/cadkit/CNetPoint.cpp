/*
 * Keeps links symmetric: link, unlink and the destructor change the neighbour lists on both sides.
 */
#include "CNetPoint.h"

#include <algorithm>

CNetPoint::~CNetPoint()
{
    // The neighbours must not keep a link to a point that is gone.
    for (CNetPoint* other : neighbours) {
        // The loop edits the other point's list, not the one it runs over.
        auto& theirs = other->neighbours;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    }
}

void CNetPoint::link(CNetPoint* other)
{
    // Looking at this side is enough, as both lists change together.
    if (!other || other == this || isLinked(other)) return;
    neighbours.push_back(other);
    other->neighbours.push_back(this);
}

void CNetPoint::unlink(CNetPoint* other)
{
    // For points that are not linked, both lists stay as they are.
    if (!other) return;
    neighbours.erase(std::remove(neighbours.begin(), neighbours.end(), other), neighbours.end());
    other->neighbours.erase(std::remove(other->neighbours.begin(), other->neighbours.end(), this),
                            other->neighbours.end());
}

bool CNetPoint::isLinked(const CNetPoint* other) const
{
    return std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
}

bool CNetPoint::hasArea(const CNetFace& face) const
{
    for (const auto& held : faces)
        if (held->sameArea(face)) return true;
    return false;
}

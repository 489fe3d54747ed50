#include "CNetLine.h"

void CNetLine::divide(CNetPoint* at, CNetLine& rest)
{
    rest.line = nvkLine3d(at->position, line.endPoint());
    rest.first = at;
    rest.second = second;
    // An edge that was not linked (an open side) stays open in both pieces.
    const bool linked = first && second && first->isLinked(second);
    if (linked) {
        first->unlink(second);
        first->link(at);
        at->link(second);
    }
    line.setEP(at->position);
    second = at;
}

/*
 * Finds the port where a route line leaves a part, and pulls a neighbouring pipe onto a part's
 * vertical port. The first function reads a part the caller has open; the second opens and closes
 * its objects by id.
 */
#include "nvkTrasseJoin.h"

#include "AcDbDatabase.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkPipeBaseJigger.h"

int nvkTrassePortAlong(const nvkDbConnectedObject* part, const AcGeVector3d& direction, int preferredPort)
{
    if (!part) return -1;
    const AcGeVector3d d = direction.normal();
    if (nvkDbTStueck::cast(part)) {
        const NvkAnschluss* preferred = part->getAnschluss(preferredPort);
        if (preferred && preferred->getNormal().isParallelTo(d)) return preferredPort;
        // The branch is returned without a check of its direction.
        return part->getAnschluss(2) ? 2 : -1;
    }
    const int count = part->anschlussAnzahl(false);
    for (int i = 0; i < count; ++i) {
        const NvkAnschluss* p = part->getAnschluss(i);
        // The tolerance admits about 0.0000447 rad of deviation.
        if (p && p->getNormal().normal().dotProduct(d) > 1.0 - 1e-9) return i;
    }
    // Reached only when no normal points along d, so this match is an opposite one or lies outside
    // the tolerance above.
    for (int i = 0; i < count; ++i) {
        const NvkAnschluss* p = part->getAnschluss(i);
        if (p && p->getNormal().isParallelTo(d)) return i;
    }
    return -1;
}

void nvkTrasseStretchVerticalNeighbour(AcDbObjectId partId, int port)
{
    nvkDbConnectedObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) != Acad::eOk) return;
    // Any port but 0 gives 0, so a tee's branch 2 also looks at port 0.
    const int other = port == 0 ? 1 : 0;
    const NvkAnschluss* p = part->getAnschluss(other);
    AcDbObjectId pipeId;
    AcGePoint3d at;
    if (p && p->getNormal().isParallelTo(AcGeVector3d::kZAxis) && p->isConnected()) {
        pipeId = p->getConBauteilId();
        at = p->getPosition();
    }
    part->close();
    nvkDbRohr* pipe = nullptr;
    if (pipeId.isNull() || acdbOpenObject(pipe, pipeId, AcDb::kForWrite) != Acad::eOk) return;
    // The nearer end moves; at equal distances it is the end point.
    if (pipe->endPoint().distanceTo(at) <= pipe->startPoint().distanceTo(at)) pipe->moveEndPoint(at);
    else pipe->moveStartPoint(at);
    pipe->close();
}

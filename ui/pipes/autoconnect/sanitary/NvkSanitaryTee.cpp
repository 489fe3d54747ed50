// One sanitary connection: the nearest hot- or cold-water pipe, the foot of the connection on
// its axis, an optional wall disc, and a tee on the pipe (or the disc set aside to be looped
// through). The branch itself is routed later.
#include <string>

#include "AcDbObjectPointer.h"
#include "AcGeLineSeg3d.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkTubeplanModule.h"

void NvkSanitaerAutoVerbinden::placeSanitaryTee()
{
    if (currentType != PipeConnTypes::kColdWater && currentType != PipeConnTypes::kHotWater) return;
    IdList candidates;
    const AcDbObjectId pipeId = findNearestPipeOfMedium(candidates);
    if (pipeId.isNull()) return;
    AcGePoint3d foot;
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk) return;
        if (!footPointOn(pipe.object(), connPoint, foot)) {
            // Left out without a word, the fixture would stay unconnected in a run that
            // reports success.
            failConnection(kBeyondJoinedEnd);
            return;
        }
    }
    AcGeVector3d horizontal(connPoint.x - foot.x, connPoint.y - foot.y, 0.0);
    // Straight above or below the pipe there is no direction to branch off in.
    if (horizontal.length() < tol.equalPoint()) {
        failConnection(kStraightOverPipe);
        return;
    }
    horizontal.normalize();
    const bool loopThrough = (loopThroughHot && currentType == PipeConnTypes::kHotWater) ||
                             (loopThroughCold && currentType == PipeConnTypes::kColdWater);

    AcGePoint3d target = connPoint;
    AcDbObjectId discId;
    if (useWallDiscs) {
        nvkDbNetComponent* disc = nullptr;
        bool made = false;
        {
            AcDbObjectPointer<nvkDbConnectedObject> pipe(pipeId, AcDb::kForRead);
            if (pipe.openStatus() == Acad::eOk)
                made = insertWallDisc(loopThrough, disc, horizontal, connPoint, foot, pipe.object());
        }
        if (!made || !disc) {
            failConnection(kNoWallDisc);
            return;
        }
        discId = disc->objectId();
        madeIds.append(discId);
        AcDbObjectPointer<nvkDbNetComponent> placed(discId, AcDb::kForRead);
        // The branch ends at the disc's pipe-side port.
        if (!loopThrough && placed.openStatus() == Acad::eOk && placed->getAnschluss(1)) {
            target = placed->getAnschluss(1)->getPosition();
            currentPort = nvkPortRef{discId, 1};
        }
    }
    const AcDbObjectId teeId =
        makeTeeFor(pipeId, foot, horizontal, horizontal, target, loopThrough ? discId : AcDbObjectId());
    // No tee and no loop-through leg to wait for: the disc made for the connection is taken back.
    if (teeId.isNull() && !discId.isNull() && !discPipes.count(discId)) {
        AcDbObjectPointer<nvkDbNetComponent> disc(discId, AcDb::kForWrite);
        if (disc.openStatus() == Acad::eOk) disc->erase();
    }
}

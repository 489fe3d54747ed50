#include "nvkGripSeams.h"
#include "nvkPipeGrips.h"
#include "nvkTubeplanServiceSeams.h"

namespace {

// In the order of the module's grip classes: straight pipe, flexible pipe, bend, tee,
// reducer, flange, end part.
using GetFunc = Acad::ErrorStatus (*)(const AcDbEntity*, AcDbGripDataPtrArray&, double, int, const AcGeVector3d&, int);
using MoveFunc = Acad::ErrorStatus (*)(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int);
const GetFunc kGet[kTubeplanGripClassCount] = {&getRohrGripPoints,    &getFlexRohrGripPoints, &getBogenGripPoints,
                                               &getTStueckGripPoints, &getUebergangGripPoints, &getFlanschGripPoints,
                                               &getEndbauteilGripPoints};
const MoveFunc kMove[kTubeplanGripMoveCount] = {&moveRohrGripPointsAt, &moveFlexRohrGripPointsAt,
                                                &moveBogenGripPointsAt};

}  // namespace

void nvkPipeGripsAttach()
{
    TubeplanServiceSeams& seams = tubeplanServiceSeams();
    for (std::size_t i = 0; i < kTubeplanGripClassCount; ++i) {
        const GetFunc get = kGet[i];
        seams.gripData[i] = [get](const nvkDbBaseObject* part, AcDbGripDataPtrArray& grips, double unitSize,
                                  int gripSize, const AcGeVector3d& view, int flags) {
            return get(part, grips, unitSize, gripSize, view, flags);
        };
    }
    for (std::size_t i = 0; i < kTubeplanGripMoveCount; ++i) {
        const MoveFunc move = kMove[i];
        seams.gripDataMove[i] = [move](nvkDbBaseObject* part, const AcDbVoidPtrArray& appData,
                                       const AcGeVector3d& offset, int flags) {
            return move(part, appData, offset, flags);
        };
    }
    nvkGripSeams().propagateToNeighbour = tubeplanPropagateToNeighbourFunc();
}

void nvkPipeGripsDetach()
{
    TubeplanServiceSeams& seams = tubeplanServiceSeams();
    for (auto& entry : seams.gripData) entry = nullptr;
    for (auto& entry : seams.gripDataMove) entry = nullptr;
    nvkResetGripSeams();
}

#include <cstddef>
#include <vector>

#include "AcRxClass.h"
#include "nvkDbBaseObject.h"
#include "nvkPipeGrips.h"

namespace {

using GetFunc = Acad::ErrorStatus (*)(const AcDbEntity*, AcDbGripDataPtrArray&, double, int, const AcGeVector3d&, int);
using MoveFunc = Acad::ErrorStatus (*)(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int);

// The part classes with grips, looked up by name (the pipe object module registers them): the
// first three also move by their grips, the others move nothing.
struct GripClass {
    const wchar_t* name;
    GetFunc get;
    MoveFunc move;
};
const GripClass kGripClasses[] = {
    {L"nvkDbRohr", &getRohrGripPoints, &moveRohrGripPointsAt},
    {L"nvkDbFlexRohr", &getFlexRohrGripPoints, &moveFlexRohrGripPointsAt},
    {L"nvkDbBogen", &getBogenGripPoints, &moveBogenGripPointsAt},
    {L"nvkDbTStueck", &getTStueckGripPoints, nullptr},
    {L"nvkDbUebergang", &getUebergangGripPoints, nullptr},
    {L"nvkDbFlansch", &getFlanschGripPoints, nullptr},
    {L"nvkDbEndbauteil", &getEndbauteilGripPoints, nullptr},
};

// The classes this attach registered with, so detaching removes exactly those, also when the
// object module has taken its classes away first.
std::vector<const AcRxClass*> g_registered;

}  // namespace

void nvkPipeGripsAttach()
{
    for (const GripClass& gripClass : kGripClasses) {
        const AcRxClass* partClass = acrxFindClass(gripClass.name);
        if (!partClass) continue;
        const GetFunc get = gripClass.get;
        nvkDbBaseObject::AddFuncGetBaseGripPoints(
            partClass, nvkDbBaseObject::GetGripDataFunc([get](const nvkDbBaseObject* part, AcDbGripDataPtrArray& grips,
                                                              double unitSize, int gripSize, const AcGeVector3d& view,
                                                              int flags) {
                return get(part, grips, unitSize, gripSize, view, flags);
            }));
        const MoveFunc move = gripClass.move;
        nvkDbBaseObject::AddFuncMoveBaseGripPointsAt(
            partClass, nvkDbBaseObject::MoveGripDataFunc([move](nvkDbBaseObject* part, const AcDbVoidPtrArray& appData,
                                                                const AcGeVector3d& offset, int flags) {
                return move ? move(part, appData, offset, flags) : Acad::eOk;
            }));
        g_registered.push_back(partClass);
    }
}

void nvkPipeGripsDetach()
{
    for (const AcRxClass* partClass : g_registered) nvkDbBaseObject::RemoveGripFuncs(partClass);
    g_registered.clear();
}

/*
 * Connects the base libraries to pipe functions that can be filled in or emptied at run time. What
 * gets registered are forwarders that consult the shared g_seams when called, so an entry filled
 * after registration takes effect without registering again. Registering grips and creators notes
 * the classes found, and the matching unregister call works from that list instead of asking the
 * class registry again. The end of an insulation grip comes in through the central pipe hook and
 * goes on to the neighbours through propagateToNeighbour.
 */
#include "nvkTubeplanServices.h"

#include <vector>

#include "AcRxClass.h"
#include "CGripUtil.h"
#include "HostLog.h"
#include "NvkBasisBauteilEditing.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkTubeplanServiceSeams.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const wchar_t* const kTubeplanWrapperHandlerName = L"TubeplanDrawVerteiler";

namespace {

TubeplanServiceSeams g_seams;

const wchar_t* const kGripClasses[kTubeplanGripClassCount] = {
    L"nvkDbRohr", L"nvkDbFlexRohr", L"nvkDbBogen", L"nvkDbTStueck", L"nvkDbUebergang", L"nvkDbFlansch", L"nvkDbEndbauteil",
};


const AcRxClass* findClass(const wchar_t* name)
{
    return acrxFindClass(name);
}

// The classes this load registered with, so unloading removes exactly those, also when the
// object module has taken its classes away first.
std::vector<const AcRxClass*> g_gripClasses;
// Kept apart from the grip classes because the creators are withdrawn by a call of their own.
std::vector<const AcRxClass*> g_creatorClasses;

// Grip points: the pipe editing work appends the part's grips; without it the part shows the
// grips of its own class only.
nvkDbBaseObject::GetBaseGripPointsFunc gripPointsOf(std::size_t index)
{
    // The index is captured by value because the lambda outlives this call; the entry itself is
    // looked up on each use.
    return [index](const nvkDbBaseObject* part, AcGePoint3dArray& points, AcDbIntArray& modes, AcDbIntArray& ids) {
        const auto& function = g_seams.gripPoints[index];
        return function ? function(part, points, modes, ids) : Acad::eOk;
    };
}

nvkDbBaseObject::MoveBaseGripPointsAtFunc gripMoveOf(std::size_t index)
{
    return [index](nvkDbBaseObject* part, const AcDbIntArray& indices, const AcGeVector3d& offset) {
        // gripMove has entries for indices 0 to 2 only, while this is registered for 0 to 6;
        // without the test, index 3 would read past the array.
        if (index >= kTubeplanGripMoveCount) return Acad::eOk;  // these classes move nothing here
        const auto& function = g_seams.gripMove[index];
        return function ? function(part, indices, offset) : Acad::eOk;
    };
}

// An empty entry answers eNotImplemented, unlike the other grip forwarders, which answer eOk. The
// caller can thus tell that no grip records were supplied from a call that succeeded.
nvkDbBaseObject::GetGripDataFunc gripDataOf(std::size_t index)
{
    return [index](const nvkDbBaseObject* part, AcDbGripDataPtrArray& grips, double unitSize, int gripSize,
                   const AcGeVector3d& view, int flags) {
        const auto& function = g_seams.gripData[index];
        return function ? function(part, grips, unitSize, gripSize, view, flags) : Acad::eNotImplemented;
    };
}

nvkDbBaseObject::MoveGripDataFunc gripDataMoveOf(std::size_t index)
{
    return [index](nvkDbBaseObject* part, const AcDbVoidPtrArray& appData, const AcGeVector3d& offset, int flags) {
        // The same bound as for the plain move: gripDataMove also ends at index 2.
        if (index >= kTubeplanGripMoveCount) return Acad::eOk;  // these classes move nothing here
        const auto& function = g_seams.gripDataMove[index];
        return function ? function(part, appData, offset, flags) : Acad::eOk;
    };
}

int createForRohr(nvkDbConnectedObject* part, AcDbObjectId id, nvkConnectedObjectArray& first,
                  nvkConnectedObjectArray& second, CString& message)
{
    // An empty entry answers 0 and leaves both arrays and the message untouched.
    if (!g_seams.createLeitungsbauteileForRohr) return 0;
    return g_seams.createLeitungsbauteileForRohr(part, id, first, second, message);
}

int createForFlexRohr(nvkDbConnectedObject* part, AcDbObjectId id, nvkConnectedObjectArray& first,
                      nvkConnectedObjectArray& second, CString& message)
{
    if (!g_seams.createLeitungsbauteileForFlexRohr) return 0;
    return g_seams.createLeitungsbauteileForFlexRohr(part, id, first, second, message);
}

int createUebergaenge(nvkDbConnectedObject* part, int connection, AcDbObjectId otherId, int otherConnection,
                      nvkConnectedObjectArray& created, NvkAnschluss* port, CString& message)
{
    if (!g_seams.createUebergaenge) return 0;
    return g_seams.createUebergaenge(part, connection, otherId, otherConnection, created, port, message);
}

// Serves two callers: the grip hook below passes it on directly, and
// tubeplanPropagateToNeighbourFunc hands out its address.
int propagateToNeighbour(nvkDbConnectedObject* changed, int connection, nvkDbConnectedObject* neighbour,
                         int neighbourConnection, NvkAnschluss* port, AcDbObjectIdArray& created, CString& message)
{
    if (!g_seams.propagateToNeighbour) return 0;
    return g_seams.propagateToNeighbour(changed, connection, neighbour, neighbourConnection, port, created, message);
}


}  // namespace

// Writing through this reference changes what the registered forwarders do from their next call
// on.
TubeplanServiceSeams& tubeplanServiceSeams()
{
    return g_seams;
}

// Only the entries are emptied; the forwarders stay registered and fall back to their empty
// answers.
void tubeplanResetServiceSeams()
{
    g_seams = TubeplanServiceSeams();
}

// Returns the forwarder and not the current entry, so a holder of the pointer follows later
// changes to the entry.
nvkPropagateToNeighbourFunc tubeplanPropagateToNeighbourFunc()
{
    return &propagateToNeighbour;
}

// An index past the table gives an empty string, not a null pointer.
const wchar_t* tubeplanGripClassName(std::size_t index)
{
    return index < kTubeplanGripClassCount ? kGripClasses[index] : L"";
}

void nvkTubeplanRegisterServiceHooks()
{
    for (std::size_t i = 0; i < kTubeplanGripClassCount; ++i) {
        const AcRxClass* partClass = findClass(kGripClasses[i]);
        // A class that is skipped here is not noted either, so unregistering does not touch it. It
        // gets its grips only if registration runs again after the class exists.
        if (!partClass) continue;
        nvkDbBaseObject::AddFuncGetBaseGripPoints(partClass, gripPointsOf(i));
        nvkDbBaseObject::AddFuncMoveBaseGripPointsAt(partClass, gripMoveOf(i));
        // The Add functions are overloaded: the type of the function passed makes these two the
        // grip-record versions of the two above.
        nvkDbBaseObject::AddFuncGetBaseGripPoints(partClass, gripDataOf(i));
        nvkDbBaseObject::AddFuncMoveBaseGripPointsAt(partClass, gripDataMoveOf(i));
        g_gripClasses.push_back(partClass);
    }
}

void nvkTubeplanUnRegisterServiceHooks()
{
    // One removal per class is made for the four functions added to it.
    for (const AcRxClass* partClass : g_gripClasses) nvkDbBaseObject::RemoveGripFuncs(partClass);
    // Clearing the list makes a second unregister call do nothing and lets a later registration
    // start afresh.
    g_gripClasses.clear();
}

void nvkTubeplanRegisterCreators()
{
    // The two pipe classes are looked up independently, so one is registered even when the other
    // is missing.
    if (const AcRxClass* rohr = findClass(L"nvkDbRohr")) {
        InsertAndMoveManager::addCreateLeitungsbauteileFor(rohr, &createForRohr);
        g_creatorClasses.push_back(rohr);
    }
    if (const AcRxClass* flex = findClass(L"nvkDbFlexRohr")) {
        InsertAndMoveManager::addCreateLeitungsbauteileFor(flex, &createForFlexRohr);
        g_creatorClasses.push_back(flex);
    }
    // Registered without a class, so it is in force even if neither pipe class was found, and it
    // is removed by its function address.
    InsertAndMoveManager::addCreateUebergaenge(&createUebergaenge);
}

void nvkTubeplanUnRegisterCreators()
{
    for (const AcRxClass* partClass : g_creatorClasses) InsertAndMoveManager::removeCreateLeitungsbauteileFor(partClass);
    g_creatorClasses.clear();
    InsertAndMoveManager::removeCreateUebergaenge(&createUebergaenge);
}

void nvkTubeplanInstallCentralPipeGripHook()
{
    // Sets the hook without looking at one already in place; the earlier function is not
    // remembered or restored on removal.
    setCentralPipeGripStatusChangedFunc(&tubeplanOnCentralPipeGripStatusChanged);
}

void nvkTubeplanRemoveCentralPipeGripHook()
{
    // Only our own hook: another module's stays.
    if (getCentralPipeGripStatusChangedFunc() == &tubeplanOnCentralPipeGripStatusChanged)
        removeCentralPipeGripStatusChangedFunc();
}

// Filters the grip events by status and grip name, then starts the take-over from the part whose
// grip ended.
void tubeplanOnCentralPipeGripStatusChanged(CGripUtil* grip, const AcDbObjectId& partId, int status)
{
    if (status != 1 || !grip) return;
    // The name must match one of the two insulation grips exactly; grips with other names leave
    // the neighbours alone.
    if (grip->gripName != L"nvkDbRohrInsulationDispRep::std" && grip->gripName != L"nvkDbBogenInsulationDispRep::std")
        return;
    connectedObjectModifyFlags flags;
    flags.isostaerke = 1;  // the insulation take-over, as the insulation panes set it
    (void)NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour, nullptr, 0);
}

// With an empty entry the result is null, after a line on the command line that names the handler.
CNode* tubeplanDrawVerteilerFromNode(CNode* input)
{
    if (g_seams.drawVerteilerFromNode) return g_seams.drawVerteilerFromNode(input);
    acutPrintf(L"\n%ls: not available yet (manifolds are not part of this installation).\n",
               kTubeplanWrapperHandlerName);
    return nullptr;
}

void nvkTubeplanRegisterWrapperHandler()
{
    CNvkArx::addWrapperHandler(kTubeplanWrapperHandlerName, &tubeplanDrawVerteilerFromNode);
}

// Removal goes by name, so it must use the same constant as the registration.
void nvkTubeplanUnRegisterWrapperHandler()
{
    CNvkArx::removeWrapperHandler(kTubeplanWrapperHandlerName);
}

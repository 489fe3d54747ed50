#include "nvkInsertMoveHooksAttach.h"

#include <vector>

#include "AcRxClass.h"
#include "CGripUtil.h"
#include "InsertAndMoveManager.h"
#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkInsertMoveHooks.h"
#include "nvkTubeplanModule.h"

namespace {

// What attaching registered, so detaching removes exactly that, also when the object module
// has taken its classes away first.
struct Attached {
    bool attached = false;
    std::vector<const AcRxClass*> creatorClasses;
};
Attached g_attached;

}  // namespace

int nvkMoveNeighbours(AcDbObjectId part, const AcGeVector3d&, std::wstring& message)
{
    // The part already stands at its new place: the follow-up reads the displacement from the
    // positions. Follow mode 2: a joined pipe stretches along its axis; a part that cannot
    // follow that way is re-joined through an adapter chain.
    connectedObjectModifyFlags flags;
    flags.position = 2;
    if (NvkBasisBauteilEditing::changePropsOnNeighboursEx(part, flags, &propagateToNeighbour, nullptr, 1)) return 1;
    message = nvkTubeplanText(L"Angeschlossene Bauteile konnten nicht nachgeführt werden.");
    return 0;
}

void tubeplanOnCentralPipeGripStatusChanged(CGripUtil* grip, const AcDbObjectId& partId, int status)
{
    if (status != 1 || !grip) return;
    if (grip->gripName != L"nvkDbRohrInsulationDispRep::std" && grip->gripName != L"nvkDbBogenInsulationDispRep::std")
        return;
    connectedObjectModifyFlags flags;
    flags.isostaerke = 1;  // the insulation take-over, as the insulation panes set it
    (void)NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour, nullptr, 0);
}

void nvkInsertMoveHooksAttach()
{
    if (g_attached.attached) return;
    const std::pair<const wchar_t*, CreateLeitungsbauteileFunc> creators[] = {
        {L"nvkDbRohr", &createLeitungsbauteileForRohr}, {L"nvkDbFlexRohr", &createLeitungsbauteileForFlexRohr}};
    for (const auto& [name, creator] : creators) {
        const AcRxClass* partClass = acrxFindClass(name);
        if (!partClass) continue;
        InsertAndMoveManager::addCreateLeitungsbauteileFor(partClass, creator);
        g_attached.creatorClasses.push_back(partClass);
    }
    InsertAndMoveManager::addCreateUebergaenge(&createUebergaenge);
    setCentralPipeGripStatusChangedFunc(&tubeplanOnCentralPipeGripStatusChanged);
    g_attached.attached = true;
}

void nvkInsertMoveHooksDetach()
{
    if (!g_attached.attached) return;
    for (const AcRxClass* partClass : g_attached.creatorClasses)
        InsertAndMoveManager::removeCreateLeitungsbauteileFor(partClass);
    InsertAndMoveManager::removeCreateUebergaenge(&createUebergaenge);
    // Only our own hook: another module's stays.
    if (getCentralPipeGripStatusChangedFunc() == &tubeplanOnCentralPipeGripStatusChanged)
        removeCentralPipeGripStatusChangedFunc();
    g_attached = Attached();
}

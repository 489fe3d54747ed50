/*
 * Routes grip actions to services held in one replaceable table, g_seams. Each function tests its
 * entry before calling it; a missing one leads to a printed notice, a direct library call or no
 * action, depending on the function. Services have to be entered through nvkGripSeams before the
 * grip action that needs them.
 */
#include "nvkGripSeams.h"

#include "AcDbObjectId.h"
#include "HostLog.h"
#include "nvkPipeConstructItems.h"

namespace {

nvkGripServices g_seams;

void notAvailable(const wchar_t* what)
{
    acutPrintf(L"\n%ls: not available yet.\n", what);
}

}  // namespace

// Hands out the table itself, so an assignment through the reference takes effect at once.
nvkGripServices& nvkGripSeams() { return g_seams; }
// Overwrites the contents in place; references obtained earlier stay valid but see the default
// entries.
void nvkResetGripSeams() { g_seams = nvkGripServices(); }

void nvkGripEditProperties(AcDbObjectId partId)
{
    if (g_seams.editPipePartProperties) {
        g_seams.editPipePartProperties(partId);
        return;
    }
    notAvailable(L"Bauteileigenschaften");
}

void nvkGripRunConstruct(nvkPipeConstructData* data)
{
    if (g_seams.runPipeConstruct) {
        g_seams.runPipeConstruct(data);
        return;
    }
    // Without a service nobody else takes the data, so it is deleted here. The caller must not use
    // the pointer after this call.
    delete data;
    notAvailable(L"Konstruktion");
}

bool nvkGripMoveAtPort(AcDbObjectId partId, int flags, int port, int flags2)
{
    if (g_seams.startMoveAtPort) return g_seams.startMoveAtPort(partId, flags, port, flags2, false);
    notAvailable(L"Verschieben");
    // False tells the caller that no move was started.
    return false;
}

bool nvkGripMoveAtPoint(AcDbObjectId partId, int flags, const AcGePoint3d& point, const AcGeVector3d& direction,
                        int flags2)
{
    if (g_seams.startMoveAtPoint) return g_seams.startMoveAtPoint(partId, flags, point, direction, flags2, false);
    notAvailable(L"Verschieben");
    return false;
}

bool nvkGripRotate(AcDbObjectId partId, int port)
{
    if (g_seams.startRotate) return g_seams.startRotate(partId, 64, port, 64);
    notAvailable(L"Verdrehen");
    return false;
}

int nvkGripNeighboursFollow(AcDbObjectId partId, bool dimensionChanged)
{
    connectedObjectModifyFlags flags;
    if (dimensionChanged)
        flags.dimension = 1;
    else
        flags.position = 1;
    if (g_seams.changePropsOnNeighboursEx)
        return g_seams.changePropsOnNeighboursEx(partId, flags, g_seams.propagateToNeighbour, nullptr, 0);
    // Without a replacement the library is called directly, but the propagation callback still
    // comes from the table.
    return NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, g_seams.propagateToNeighbour, nullptr, 0);
}

void nvkGripExamine(AcDbObjectId partId)
{
    // A missing service is passed over without a notice.
    if (g_seams.examineModifiedBauteile) g_seams.examineModifiedBauteile(partId.database(), AcDbObjectIdArray());
}

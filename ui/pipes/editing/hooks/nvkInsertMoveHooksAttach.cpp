#include "nvkInsertMoveHooksAttach.h"

#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvkInsertMoveHooks.h"
#include "nvkPipeJigHooks.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanServiceSeams.h"

namespace {

struct Previous {
    bool attached = false;
    CreateLeitungsbauteileFunc rohr = nullptr;
    CreateLeitungsbauteileFunc flexRohr = nullptr;
    CreateUebergaengeFunc uebergaenge = nullptr;
    nvkPropagateToNeighbourFunc propagate = nullptr;
    int (*moveNeighbours)(AcDbObjectId, const AcGeVector3d&, std::wstring&) = nullptr;
};
Previous g_previous;

}  // namespace

int nvkMoveNeighbours(AcDbObjectId part, const AcGeVector3d&, std::wstring& message)
{
    // The part already stands at its new place: the follow-up reads the displacement from the
    // positions. Follow mode 2: a joined pipe stretches along its axis; a part that cannot
    // follow that way is re-joined through an adapter chain.
    connectedObjectModifyFlags flags;
    flags.position = 2;
    if (NvkBasisBauteilEditing::changePropsOnNeighboursEx(part, flags, tubeplanPropagateToNeighbourFunc(), nullptr, 1))
        return 1;
    message = nvkTubeplanText(L"Angeschlossene Bauteile konnten nicht nachgeführt werden.");
    return 0;
}

void nvkInsertMoveHooksAttach()
{
    TubeplanServiceSeams& services = tubeplanServiceSeams();
    nvkPipeJigUpwardHooks& jigs = nvkPipeJigHooks();
    if (!g_previous.attached) {
        g_previous.rohr = services.createLeitungsbauteileForRohr;
        g_previous.flexRohr = services.createLeitungsbauteileForFlexRohr;
        g_previous.uebergaenge = services.createUebergaenge;
        g_previous.propagate = services.propagateToNeighbour;
        g_previous.moveNeighbours = jigs.moveNeighbours;
        g_previous.attached = true;
    }
    services.createLeitungsbauteileForRohr = &createLeitungsbauteileForRohr;
    services.createLeitungsbauteileForFlexRohr = &createLeitungsbauteileForFlexRohr;
    services.createUebergaenge = &createUebergaenge;
    services.propagateToNeighbour = &propagateToNeighbour;
    jigs.moveNeighbours = &nvkMoveNeighbours;
}

void nvkInsertMoveHooksDetach()
{
    if (!g_previous.attached) return;
    TubeplanServiceSeams& services = tubeplanServiceSeams();
    nvkPipeJigUpwardHooks& jigs = nvkPipeJigHooks();
    // Only our own entries go back: one a test or other work put there since stays.
    if (services.createLeitungsbauteileForRohr == &createLeitungsbauteileForRohr)
        services.createLeitungsbauteileForRohr = g_previous.rohr;
    if (services.createLeitungsbauteileForFlexRohr == &createLeitungsbauteileForFlexRohr)
        services.createLeitungsbauteileForFlexRohr = g_previous.flexRohr;
    if (services.createUebergaenge == &createUebergaenge) services.createUebergaenge = g_previous.uebergaenge;
    if (services.propagateToNeighbour == &propagateToNeighbour) services.propagateToNeighbour = g_previous.propagate;
    if (jigs.moveNeighbours == &nvkMoveNeighbours) jigs.moveNeighbours = g_previous.moveNeighbours;
    g_previous = Previous();
}

#include "FrameConstruction.h"

#include <set>
#include <stdexcept>

#include "AcEditor.h"
#include "CEcke.h"
#include "CEwKonstruktion.h"
#include "CInstwand.h"
#include "CIwKonstruktion.h"
#include "CVwKonstruktion.h"
#include "CVorwand.h"
#include "HostLog.h"
#include "MarkerArrow.h"
#include "VorwandCoupling.h"
#include "WashplanModule.h"
#include "nvkWashplanSeams.h"

namespace {

CIwKonstruktion* createCornerKonstruktion(CEcke* unit)
{
    return new CEwKonstruktion(unit);
}

// An index outside a list inside a construction must not leave the module: the planner is told
// and the construction is dropped.
void reportFailedConstruction(const std::invalid_argument& fault)
{
    acutPrintError(L"%ls %hs\n", washplanText(L"\nDie Rahmenkonstruktion konnte nicht erstellt werden:").c_str(),
                   fault.what());
}

PrewallKonstruktionForTests& prewallKonstruktionForTests()
{
    static PrewallKonstruktionForTests make = nullptr;
    return make;
}

}  // namespace

CIwKonstruktion* runKonstruktion(CIwKonstruktion* construction, bool interactive)
{
    if (!construction) return nullptr;
    try {
        construction->collect(interactive);
        // Each refused check moves modules and collects again; moves that never settle (a module
        // pushed from one rule into another) must not hold the planner's session for ever.
        constexpr int kMaxCheckRounds = 25;
        int rounds = 0;
        if (interactive)
            while (!construction->check()) {
                if (++rounds > kMaxCheckRounds) {
                    acutPrintError(L"%ls\n", washplanText(L"\nDie Lage der Module ließ sich nicht bereinigen; die "
                                                           L"Rahmenkonstruktion wird nicht erstellt.")
                                                  .c_str());
                    delete construction;
                    return nullptr;
                }
                construction->collect(interactive);
            }
        construction->construct();
        if (interactive) construction->insertParts();
        return construction;
    } catch (const std::invalid_argument& fault) {
        reportFailedConstruction(fault);
        delete construction;
        return nullptr;
    }
}

void setPrewallKonstruktionForTests(PrewallKonstruktionForTests make)
{
    prewallKonstruktionForTests() = make;
}

CIwKonstruktion* createKonstruktion(CInstwand* wall, bool interactive)
{
    if (!wall) return nullptr;
    CIwKonstruktion* construction = nullptr;
    if (CVorwand* preWall = wall->asVorwand()) {
        construction = prewallKonstruktionForTests() ? prewallKonstruktionForTests()(preWall) : createVwKonstruktion(wall);
        if (!construction) return nullptr;
        construction->wall = wall;
        // The coupling check tells the planner about a refused coupling; the frame is built all the same.
        if (!wall->noCouplingCheck) detectVorwandCouplings(preWall, nullptr, 3);
    } else if (CEcke* unit = wall->asEcke()) {
        construction = createCornerKonstruktion(unit);
        if (!construction) return nullptr;
        construction->wall = wall;
    } else {
        return nullptr;
    }
    return runKonstruktion(construction, interactive);
}

CIwKonstruktion* createKonstruktionForId(AcDbObjectId& id, bool interactive)
{
    CInstwand* wall = openInstwand(id, true, 1);
    if (!wall) return nullptr;
    CIwKonstruktion* construction = createKonstruktion(wall, interactive);
    // Without a construction nobody would be left to delete the wall object.
    if (!construction) delete wall;
    return construction;
}

void updateKonstruktionForId(AcDbObjectId& id, bool interactive)
{
    CInstwand* wall = openInstwand(id, true, 1);
    if (!wall) return;
    delete createKonstruktion(wall, interactive);
    delete wall;
}

void cmdConstruct()
{
    CInstwand* wall = pickInstwand(1);
    if (!wall) return;
    delete createKonstruktion(wall, true);
    delete wall;
}

namespace {

CIwKonstruktion* seamCreate(CInstwand* wall, int interactive)
{
    return createKonstruktion(wall, interactive != 0);
}

// Constructions handed out through the seam with a wall object the driver opened: the seam's
// callers cannot delete that wall (they do not know the construction's type), so the seam's
// delete does.
std::set<const CIwKonstruktion*>& constructionsOwningTheirWall()
{
    static std::set<const CIwKonstruktion*> constructions;
    return constructions;
}

CIwKonstruktion* seamCreateForId(AcDbObjectId id, int interactive)
{
    CIwKonstruktion* construction = createKonstruktionForId(id, interactive != 0);
    if (construction) constructionsOwningTheirWall().insert(construction);
    return construction;
}

void seamUpdateForId(AcDbObjectId id, int interactive)
{
    updateKonstruktionForId(id, interactive != 0);
}

double seamWeight(const CIwKonstruktion* construction)
{
    return construction ? construction->getWeight() : 0.0;
}

void seamDelete(CIwKonstruktion* construction)
{
    if (!construction) return;
    CInstwand* wall = constructionsOwningTheirWall().erase(construction) ? construction->wall : nullptr;
    delete construction;
    delete wall;
}

int seamMarkerArrow(const AcGePoint3d& point, int count, int colour, double scale)
{
    return drawMarkerArrow(point, count, colour, static_cast<int>(scale));
}

}  // namespace

void frameConstructionAttach()
{
    WashplanConstructionSeams& seams = washplanConstructionSeams();
    seams.createKonstruktion = &seamCreate;
    seams.createKonstruktionForId = &seamCreateForId;
    seams.updateKonstruktionForId = &seamUpdateForId;
    seams.weight = &seamWeight;
    seams.deleteKonstruktion = &seamDelete;
    seams.drawMarkerArrow = &seamMarkerArrow;
}

void frameConstructionDetach()
{
    washplanConstructionSeams() = WashplanConstructionSeams();
    prewallKonstruktionForTests() = nullptr;
}

#include "FrameConstruction.h"

#include <cwchar>
#include <stdexcept>

#include "AcDbEntity.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "CEcke.h"
#include "CEwKonstruktion.h"
#include "CInstwand.h"
#include "CIwKonstruktion.h"
#include "CVwKonstruktion.h"
#include "CVorwand.h"
#include "HostLog.h"
#include "MarkerArrow.h"
#include "VorwandCoupling.h"
#include "WallKinds.h"
#include "WashplanModule.h"
#include "sformat.h"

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

// A dropped construction inserts nothing: the frame its collects erased comes back.
void restorePreviousFrame(CIwKonstruktion& construction)
{
    for (const AcDbObjectId& id : construction.erasedFrameBlocks) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite, true) != Acad::eOk) continue;
        if (entity->isErased()) entity->erase(false);
        entity->close();
    }
    construction.erasedFrameBlocks.clear();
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
    bool inserting = false;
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
                    restorePreviousFrame(*construction);
                    delete construction;
                    return nullptr;
                }
                construction->collect(interactive);
            }
        construction->construct();
        if (interactive) {
            inserting = true;
            construction->insertParts();
        }
        return construction;
    } catch (const std::invalid_argument& fault) {
        reportFailedConstruction(fault);
        // Parts half inserted are the new frame's: the old one stays gone then.
        if (!inserting) restorePreviousFrame(*construction);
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
    if (CVorwand* preWall = asVorwand(wall)) {
        construction = prewallKonstruktionForTests() ? prewallKonstruktionForTests()(preWall) : createVwKonstruktion(wall);
        if (!construction) return nullptr;
        construction->wall = wall;
        // The coupling check tells the planner about a refused coupling; the frame is built all the same.
        if (!wall->noCouplingCheck && !detectVorwandCouplings(preWall, nullptr, 3))
            showCouplingRefusal(preWall->couplingRefusal);
    } else if (CEcke* unit = asEcke(wall)) {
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
    CInstwand* wall = openInstwand(id, 1);
    if (!wall) return nullptr;
    CIwKonstruktion* construction = createKonstruktion(wall, interactive);
    // Without a construction nobody would be left to delete the wall object.
    if (!construction) delete wall;
    return construction;
}

void updateKonstruktionForId(AcDbObjectId& id, bool interactive)
{
    CInstwand* wall = openInstwand(id, 1);
    if (!wall) return;
    delete createKonstruktion(wall, interactive);
    delete wall;
}

void showCouplingRefusal(const CVorwand::CouplingRefusal& refusal)
{
    if (refusal.message.empty()) return;
    if (refusal.marked) drawMarkerArrow(refusal.corner, 1, 2, 5);
    AfxMessageBox(washplanText(refusal.message.c_str()).c_str(), refusal.error ? MB_ICONERROR : MB_ICONWARNING);
    if (refusal.redraw) acedRedraw(nullptr, 0);
}

double printWallWeight(const CInstwand& wall, CIwKonstruktion* construction)
{
    if (!construction) return 0.0;
    const double weight = construction->getWeight();
    // The word book names the wall with "%s"; wide formatting reads a wide text only as "%ls"
    // (with "%s" it printed the name's first letter).
    std::wstring pattern = washplanText(L"\nWandgewicht %s: %.1f kg");
    for (std::size_t at = pattern.find(L"%s"); at != std::wstring::npos; at = pattern.find(L"%s", at + 3))
        pattern.replace(at, 2, L"%ls");
    std::wstring line = sformat(pattern.c_str(), wall.getDisplayName().c_str(), weight);
    acutPrintf(L"%ls\n", line.c_str());
    delete construction;
    return weight;
}

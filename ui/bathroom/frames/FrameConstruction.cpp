#include "FrameConstruction.h"

#include <cmath>
#include <cwchar>
#include <vector>
#include <stdexcept>
#include <utility>

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CEcke.h"
#include "CEwKonstruktion.h"
#include "CInstwand.h"
#include "CIwKonstruktion.h"
#include "CVwKonstruktion.h"
#include "CVorwand.h"
#include "FrameBlocks.h"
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
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite, true);
        if (entity.openStatus() != Acad::eOk) continue;
        if (entity->isErased()) entity->erase(false);
    }
    construction.erasedFrameBlocks.clear();
}

PrewallKonstruktionForTests& prewallKonstruktionForTests()
{
    static PrewallKonstruktionForTests make = nullptr;
    return make;
}

}  // namespace

CIwKonstruktion* runKonstruktion(CIwKonstruktion* construction, FramePlanner* planner)
{
    if (!construction) return nullptr;
    construction->planner = planner;
    const bool interactive = planner != nullptr;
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
            FrameBlockInserter blocks;
            construction->handParts(blocks);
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

namespace {

// The largest extent of a body a frame is built for, mm. No wall of the system comes near it;
// a body beyond it (an edited or damaged mesh) would have the frame passes, which step along
// lengths and heights, lay parts without end.
constexpr double kLargestFramedExtent = 100000.0;

bool withinFrameLimits(const CInstwand& wall)
{
    const std::vector<AcGePoint3d>& v = wall.netGeometry.vertices;
    if (v.size() < 2) return true;
    for (std::size_t k = 1; k < v.size(); ++k)
        for (int axis = 0; axis < 3; ++axis)
            if (!(std::fabs(v[k][axis] - v[1][axis]) <= kLargestFramedExtent)) return false;
    return true;
}

// A pre-wall stands on its base: the wall reads its heights along the drawing's Z over that base.
// A body turned about an axis that is not upright or mirrored upside down (or damaged) has its
// top corners no longer over its base corners, and a frame built from it would have wrong lengths
// and heights.
bool standsUpright(const CVorwand& wall)
{
    constexpr double kUprightTolerance = 0.5;  // mm
    const std::vector<AcGePoint3d>& v = wall.netGeometry.vertices;
    if (v.size() < 8) return true;
    for (std::size_t k = 2; k <= 4; ++k)
        if (!(std::fabs(v[k].z - v[1].z) <= kUprightTolerance)) return false;
    // The first and third top corners stand over the wall's start and end on its reference face
    // (above them: a body mirrored upside down has them below).
    for (const auto& [bottom, top] : {std::pair<std::size_t, std::size_t>{1, 5}, {3, 7}}) {
        if (!(std::hypot(v[top].x - v[bottom].x, v[top].y - v[bottom].y) <= kUprightTolerance)) return false;
        if (!(v[top].z > v[bottom].z)) return false;
    }
    return true;
}

// A corner unit likewise: its three base corners level and each top corner over its base corner
// (how high it stands over it is the unit's own height rule).
bool cornerStandsUpright(const CEcke& unit)
{
    constexpr double kUprightTolerance = 0.5;  // mm
    const std::vector<AcGePoint3d>& v = unit.netGeometry.vertices;
    if (v.size() < 7) return true;
    for (std::size_t k = 1; k <= 3; ++k) {
        if (!(std::fabs(v[k].z - v[1].z) <= kUprightTolerance)) return false;
        if (!(std::hypot(v[k + 3].x - v[k].x, v[k + 3].y - v[k].y) <= kUprightTolerance)) return false;
    }
    return true;
}

void sayNotUpright()
{
    acutPrintError(L"%ls\n", washplanText(L"\nDie Wand steht nicht aufrecht auf ihrer Grundfläche; die "
                                            L"Rahmenkonstruktion wird nicht erstellt.")
                                   .c_str());
}

}  // namespace

CIwKonstruktion* createKonstruktion(CInstwand* wall, FramePlanner* planner)
{
    if (!wall) return nullptr;
    if (!withinFrameLimits(*wall)) {
        acutPrintError(L"%ls\n", washplanText(L"\nDie Wand ist größer als jede Rahmenkonstruktion; sie wird nicht "
                                                L"erstellt.")
                                       .c_str());
        return nullptr;
    }
    CIwKonstruktion* construction = nullptr;
    if (CVorwand* preWall = asVorwand(wall)) {
        if (!standsUpright(*preWall)) {
            sayNotUpright();
            return nullptr;
        }
        construction = prewallKonstruktionForTests() ? prewallKonstruktionForTests()(preWall) : createVwKonstruktion(wall);
        if (!construction) return nullptr;
        construction->wall = wall;
        construction->planner = planner;
        // The coupling check tells the planner about a refused coupling; the frame is built all the same.
        if (!wall->noCouplingCheck && !detectVorwandCouplings(preWall, nullptr, 3))
            showCouplingRefusal(preWall->couplingRefusal, *construction);
    } else if (CEcke* unit = asEcke(wall)) {
        if (!cornerStandsUpright(*unit)) {
            sayNotUpright();
            return nullptr;
        }
        construction = createCornerKonstruktion(unit);
        if (!construction) return nullptr;
        construction->wall = wall;
    } else {
        return nullptr;
    }
    return runKonstruktion(construction, planner);
}

CIwKonstruktion* createKonstruktionForId(AcDbObjectId& id, FramePlanner* planner)
{
    CInstwand* wall = openInstwand(id, 1);
    if (!wall) return nullptr;
    CIwKonstruktion* construction = createKonstruktion(wall, planner);
    // Without a construction nobody would be left to delete the wall object.
    if (!construction) delete wall;
    return construction;
}

void updateKonstruktionForId(AcDbObjectId& id, FramePlanner* planner)
{
    CInstwand* wall = openInstwand(id, 1);
    if (!wall) return;
    delete createKonstruktion(wall, planner);
    delete wall;
}

void showCouplingRefusal(const CVorwand::CouplingRefusal& refusal, CIwKonstruktion& construction)
{
    if (refusal.message.empty()) return;
    if (refusal.marked) drawMarkerArrow(refusal.corner, 1, 2, 5);
    FrameMessage notice;
    notice.icon = refusal.error ? FrameMessage::Icon::kError : FrameMessage::Icon::kWarning;
    notice.text = washplanText(refusal.message.c_str());
    construction.tell(notice);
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

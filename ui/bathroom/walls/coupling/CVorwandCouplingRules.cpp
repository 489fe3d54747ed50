// The rules coupled pre-walls must keep so that their rails and connectors fit, and the
// automatic completion that builds the frame constructions after a wall changed.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "CVorwand.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "nvkWashplanSeams.h"

namespace {

// Mesh vertices of the corners the markers point at: B and D (far side at the start and the
// end) and B', D' above them.
enum Corner { kB = 2, kD = 4, kBTop = 6, kDTop = 8 };

const wchar_t* const kParallel53 = L"Der Tiefenunterschied der parallel gekoppelten Vorwände muss mindestens 53mm betragen!";
const wchar_t* const kCoupled53 = L"Der Tiefenunterschied der gekoppelten Vorwände muss mindestens 53mm betragen!";
const wchar_t* const kDeeper198 = L"Die tiefere der gekoppelten Vorwände muss mindestens 198mm tief sein!";
const wchar_t* const kDeeperOf198 = L"Die tiefere der Vorwände muss mindestens 198mm tief sein!";
const wchar_t* const kAngleRange =
    L"Kopplungen in diesem Winkelbereich sind nur bei gleicher Tiefe und Höhe der Vorwände möglich!";
const wchar_t* const kNarrowerHigher = L"Die Vorwand darf nicht gleichzeitig schmaler und höher als die anschließende Wand sein!";
const wchar_t* const kNeighbourNarrowerHigher = L"Die anschließende Vorwand darf nicht gleichzeitig schmaler und höher sein!";
const wchar_t* const kHeight100 = L"Der Höhenunterschied der gekoppelten Vorwände muss mindestens 100mm betragen!";
const wchar_t* const kInnerCorner = L"Bei Inneneck-Kopplungen muss die anschließende Wand gleich hoch oder höher sein!";
const wchar_t* const kOuterCorner = L"Bei Außeneck-Kopplungen darf die anschließende Wand maximal gleich hoch sein!";

// A failed rule: the marker at the corner, the message, the screen redrawn; false.
bool refuse(const CVorwand& at, Corner corner, const wchar_t* message)
{
    const std::vector<AcGePoint3d>& v = at.netGeometry.vertices;
    if (auto marker = washplanConstructionSeams().drawMarkerArrow; marker && v.size() > static_cast<std::size_t>(corner))
        marker(v[static_cast<std::size_t>(corner)], 1, 2, 5.0);
    AfxMessageBox(washplanText(message).c_str(), MB_ICONWARNING);
    acedRedraw(nullptr, 0);
    return false;
}

bool angled(int type)
{
    return type == 4 || type == 5;
}

}  // namespace

bool CVorwand::checkCouplingRules(CVorwand* n, int side, int mode)
{
    if (!n) return true;
    const double T = depth, Tn = n->depth;
    if (side == 2 || side == 3) {
        if (n->height[0] - height[0] > kTol && upperWallId.isNull() && lowerWallId.isNull()) {
            AfxMessageBox(washplanText(side == 2 ? L"Die Wand darf nicht niedriger als die vorne anschließenden Wände sein"
                                                 : L"Die Wand darf nicht niedriger als die hinten anschließenden Wände sein")
                              .c_str(),
                          MB_ICONWARNING);
            return false;
        }
        return true;
    }
    if (side == 0) {
        const int type = startCouplingType;
        // Depth.
        if (Tn - T > kTol) {
            if (type == 3 && Tn - T < 53) return refuse(*this, kB, kParallel53);
            if (type == 3 && Tn < 198) return refuse(*n, kD, kDeeper198);
            if (angled(type)) return refuse(*n, kD, kAngleRange);
            startDepthRel = 1;
        } else if (T - Tn > kTol) {
            if (type == 3 && T - Tn < 53) return refuse(*n, kD, kCoupled53);
            if (type == 3 && T < 198) return refuse(*this, kB, kDeeper198);
            if (angled(type)) return refuse(*n, kD, kAngleRange);
            startDepthRel = -1;
        } else {
            startDepthRel = 0;
        }
        // Height: own start against the neighbour's end; higher by more than 1 mm.
        const double own = height[0], other = n->height[3];
        if (!(other - own > 1.0)) {
            if (!(own - other > kTol) || !n->upperWallId.isNull()) {
                startHeightRel = 0;
            } else {
                if (type == 3 && startDepthRel == 1) return refuse(*this, kBTop, kNarrowerHigher);
                if (type == 1 && own - other < 100) return refuse(*this, kBTop, kHeight100);
                if (type == 2) return refuse(*this, kBTop, kInnerCorner);
                if (angled(type)) return refuse(*this, kBTop, kAngleRange);
                startHeightRel = -1;
            }
        } else {
            if (type == 3 && startDepthRel == -1) return refuse(*this, kBTop, kNeighbourNarrowerHigher);
            if (angled(type)) return refuse(*this, kBTop, kAngleRange);
            if (type == 1) return refuse(*n, kDTop, kOuterCorner);
            if (other - own < 100) return refuse(*this, kBTop, kHeight100);
            startHeightRel = 1;
        }
        startLengthRel = length - n->length > kTol ? -1 : 1;
        if (mode == 3 && type == 3 && startDepthRel == 0) return true;
        startLinkFlag = 0;
        n->endLinkFlag = 0;
        return true;
    }
    if (side != 1) return true;
    const int type = endCouplingType;
    if (Tn - T > kTol) {
        if (type == 3 && Tn - T < 53) return refuse(*this, kD, kCoupled53);
        if (type == 3 && Tn < 198) return refuse(*n, kB, kDeeperOf198);
        if (angled(type)) return refuse(*n, kB, kAngleRange);
        endDepthRel = 1;
    } else if (T - Tn > kTol) {
        if (type == 3 && T - Tn < 53) return refuse(*n, kB, kParallel53);
        if (type == 3 && T < 198) return refuse(*this, kD, kDeeper198);
        if (angled(type)) return refuse(*this, kD, kAngleRange);
        endDepthRel = -1;
    } else {
        endDepthRel = 0;
    }
    // Height: the neighbour's start against own end; higher beyond the tolerance.
    const double own = height[3], other = n->height[0];
    if (other - own > kTol) {
        if (type == 3 && endDepthRel == -1) return refuse(*this, kDTop, kNeighbourNarrowerHigher);
        if (angled(type)) return refuse(*this, kDTop, kAngleRange);
        if (type == 1) return refuse(*n, kBTop, kOuterCorner);
        if (other - own < 100) return refuse(*this, kDTop, kHeight100);
        endHeightRel = 1;
    } else if (!(own - other > kTol)) {
        endHeightRel = 0;
    } else {
        if (type == 3 && endDepthRel == 1) return refuse(*this, kDTop, kNarrowerHigher);
        if (type == 1 && own - other < 100) return refuse(*this, kDTop, kHeight100);
        if (type == 2) return refuse(*this, kDTop, kInnerCorner);
        if (angled(type)) return refuse(*this, kDTop, kAngleRange);
        endHeightRel = -1;
    }
    endLengthRel = n->length - length > kTol ? 1 : -1;
    if (mode == 3 && type == 3 && endDepthRel == 0) return true;
    n->startLinkFlag = 0;
    endLinkFlag = 0;
    return true;
}

void CVorwand::autoComplete(int mode)
{
    if (mode != 1 && mode != 2) return;
    WashplanConstructionSeams& seams = washplanConstructionSeams();
    CIwKonstruktion* construction = seams.createKonstruktionForId ? seams.createKonstruktionForId(entityId, 1) : nullptr;
    if (mode == 2) {
        // By body id: every rebuild detects couplings again and with that deletes the wall
        // objects a pointer would name.
        const std::vector<AcDbObjectId> neighbours = coupledWallIds();
        if (seams.updateKonstruktionForId)
            for (const AcDbObjectId& id : neighbours) seams.updateKonstruktionForId(id, 1);
    }
    load(0);
    if (!construction) return;
    const double weight = printWeight(construction);
    const double limit = GetNorvakVarsPtr()->getDouble(L"IW_MAX_WANDGEWICHT", DBL_MAX);
    if (preAssembly && weight > limit) {
        wchar_t message[512];
        std::swprintf(message, 512,
                      washplanText(L"Das Gewicht der Installationswand übersteigt mit %.1f kg\ndas Maximalgewicht für die "
                                   L"Vormontage von %.1f kg um %.1f kg.")
                          .c_str(),
                      weight, limit, weight - limit);
        AfxMessageBox(message, MB_ICONWARNING);
    }
}

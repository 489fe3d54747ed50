// The rules coupled pre-walls must keep so that their rails and connectors fit. A refused rule
// says why in the wall's couplingRefusal; the caller shows it.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "CVorwand.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"

namespace {

// Mesh vertices of the corners the markers point at: B and D (far side at the start and the
// end) and B', D' above them.
enum Corner { kB = 2, kD = 4, kBTop = 6, kDTop = 8 };

// Walls coupled in line at different depths: the least depth difference, and the least depth
// of the deeper wall (mm).
constexpr double kMinInLineDepthStep = 53.0;
// Applies on top of the depth step. Depths of 140 and 195 differ by 55 and pass the step, but are
// refused because 195 is below 198.
constexpr double kMinInLineDeeperDepth = 198.0;
// Coupled walls of different heights: the least height difference (mm).
constexpr double kMinCouplingHeightStep = 100.0;

// This text and the next state the same 53 mm rule. Which one is shown depends on the side checked
// and on which of the two walls is deeper.
const wchar_t* const kParallel53 = L"Der Tiefenunterschied der parallel gekoppelten Vorwände muss mindestens 53mm betragen!";
const wchar_t* const kCoupled53 = L"Der Tiefenunterschied der gekoppelten Vorwände muss mindestens 53mm betragen!";
const wchar_t* const kDeeper198 = L"Die tiefere der gekoppelten Vorwände muss mindestens 198mm tief sein!";
const wchar_t* const kDeeperOf198 = L"Die tiefere der Vorwände muss mindestens 198mm tief sein!";
const wchar_t* const kAngleRange =
    L"Kopplungen in diesem Winkelbereich sind nur bei gleicher Tiefe und Höhe der Vorwände möglich!";
// Narrower here means less deep: the rule is tested on the depth relation, not on the wall's
// length.
const wchar_t* const kNarrowerHigher = L"Die Vorwand darf nicht gleichzeitig schmaler und höher als die anschließende Wand sein!";
const wchar_t* const kNeighbourNarrowerHigher = L"Die anschließende Vorwand darf nicht gleichzeitig schmaler und höher sein!";
const wchar_t* const kHeight100 = L"Der Höhenunterschied der gekoppelten Vorwände muss mindestens 100mm betragen!";
const wchar_t* const kInnerCornerHeight = L"Bei Inneneck-Kopplungen muss die anschließende Wand gleich hoch oder höher sein!";
const wchar_t* const kOuterCornerHeight = L"Bei Außeneck-Kopplungen darf die anschließende Wand maximal gleich hoch sein!";

// A failed rule: the message for the wall's caller, pointing at the corner; false.
bool refuse(CVorwand& wall, const CVorwand& at, Corner corner, const wchar_t* message)
{
    const std::vector<AcGePoint3d>& v = at.netGeometry.vertices;
    // The refusal is stored in the checked wall even when the marked corner belongs to its
    // neighbour. If that mesh has too few vertices, the refusal still stands, but without a marker
    // and with a default point.
    wall.couplingRefusal = CVorwand::CouplingRefusal{message, false, v.size() > static_cast<std::size_t>(corner),
                                                     AcGePoint3d(), true};
    if (wall.couplingRefusal.marked) wall.couplingRefusal.corner = v[static_cast<std::size_t>(corner)];
    return false;
}

// Both angled couplings follow one rule: the walls must agree in depth and height, so any
// difference beyond the tolerance is refused.
bool angled(CouplingType type)
{
    return type == kAngledExtended || type == kAngledShortened;
}

}  // namespace

// Checks this wall against neighbour n at one side: 0 start, 1 end, 2 front, 3 back. Depth is
// judged before height because some height rules use the depth relation just stored. The relations
// read 1 where the neighbour is larger, -1 where it is smaller and 0 where both count as equal. A
// refusal at the height step leaves the new depth relation in place.
bool CVorwand::checkCouplingRules(CVorwand* n, int side, int mode)
{
    // Cleared before anything else, so that a passed check, or one without a neighbour, does not
    // leave an earlier refusal for the caller to show.
    couplingRefusal = CouplingRefusal{};
    if (!n) return true;
    const double T = depth, Tn = n->depth;
    if (side == 2 || side == 3) {
        // Front and back neighbours are compared by start height alone, and not at all if this
        // wall has an upper or lower wall. A wall of 1150 with a neighbour of 1200 is refused.
        if (n->height[0] - height[0] > kTol && upperWallId.isNull() && lowerWallId.isNull()) {
            couplingRefusal = CouplingRefusal{side == 2 ? L"Die Wand darf nicht niedriger als die vorne anschließenden Wände sein"
                                                        : L"Die Wand darf nicht niedriger als die hinten anschließenden Wände sein",
                                              false, false, AcGePoint3d()};
            return false;
        }
        return true;
    }
    if (side == 0) {
        const CouplingType type = startCouplingType;
        // Depth.
        if (Tn - T > kTol) {
            // The step is tested before the least depth, so depths of 150 and 190 are refused for
            // their difference of 40, although 190 is also under 198. Corner couplings have no
            // depth limit here.
            if (type == kInLine && Tn - T < kMinInLineDepthStep) return refuse(*this, *this, kB, kParallel53);
            if (type == kInLine && Tn < kMinInLineDeeperDepth) return refuse(*this, *n, kD, kDeeper198);
            if (angled(type)) return refuse(*this, *n, kD, kAngleRange);
            startDepthRel = 1;
        } else if (T - Tn > kTol) {
            if (type == kInLine && T - Tn < kMinInLineDepthStep) return refuse(*this, *n, kD, kCoupled53);
            if (type == kInLine && T < kMinInLineDeeperDepth) return refuse(*this, *this, kB, kDeeper198);
            if (angled(type)) return refuse(*this, *n, kD, kAngleRange);
            startDepthRel = -1;
        } else {
            startDepthRel = 0;
        }
        // Height: own start against the neighbour's end; higher by more than 1 mm.
        const double own = height[0], other = n->height[3];
        // A neighbour up to 1 mm higher does not count as higher. At 0.6 mm more, the test below
        // is not met either, and the heights are stored as equal.
        if (!(other - own > 1.0)) {
            // If another wall stands on the neighbour, this wall being higher is treated as equal
            // height and the rules below are passed over.
            if (!(own - other > kTol) || !n->upperWallId.isNull()) {
                startHeightRel = 0;
            } else {
                if (type == kInLine && startDepthRel == 1) return refuse(*this, *this, kBTop, kNarrowerHigher);
                // At an outer corner the neighbour may be lower, but by no less than 100 mm: 1150
                // against 1080 is refused, 1150 against 1050 passes.
                if (type == kOuterCorner && own - other < kMinCouplingHeightStep) return refuse(*this, *this, kBTop, kHeight100);
                if (type == kInnerCorner) return refuse(*this, *this, kBTop, kInnerCornerHeight);
                if (angled(type)) return refuse(*this, *this, kBTop, kAngleRange);
                startHeightRel = -1;
            }
        } else {
            if (type == kInLine && startDepthRel == -1) return refuse(*this, *this, kBTop, kNeighbourNarrowerHigher);
            if (angled(type)) return refuse(*this, *this, kBTop, kAngleRange);
            if (type == kOuterCorner) return refuse(*this, *n, kDTop, kOuterCornerHeight);
            // Angled and outer corner couplings have already been refused above, so this least
            // step concerns the other types, such as in line and inner corner.
            if (other - own < kMinCouplingHeightStep) return refuse(*this, *this, kBTop, kHeight100);
            startHeightRel = 1;
        }
        startLengthRel = length - n->length > kTol ? -1 : 1;
        // Mode 3 keeps the link flags of walls in line at equal depth. Otherwise the flags are
        // reset on both walls where they meet, this one's start and the neighbour's end, so the
        // check also changes n.
        if (mode == 3 && type == kInLine && startDepthRel == 0) return true;
        startLinkFlag = 0;
        n->endLinkFlag = 0;
        return true;
    }
    if (side != 1) return true;
    const CouplingType type = endCouplingType;
    if (Tn - T > kTol) {
        // The same depth rules seen from the other end: this wall is now marked at its far end
        // corner D and the neighbour at its start corner B.
        if (type == kInLine && Tn - T < kMinInLineDepthStep) return refuse(*this, *this, kD, kCoupled53);
        if (type == kInLine && Tn < kMinInLineDeeperDepth) return refuse(*this, *n, kB, kDeeperOf198);
        if (angled(type)) return refuse(*this, *n, kB, kAngleRange);
        endDepthRel = 1;
    } else if (T - Tn > kTol) {
        if (type == kInLine && T - Tn < kMinInLineDepthStep) return refuse(*this, *n, kB, kParallel53);
        if (type == kInLine && T < kMinInLineDeeperDepth) return refuse(*this, *this, kD, kDeeper198);
        if (angled(type)) return refuse(*this, *this, kD, kAngleRange);
        endDepthRel = -1;
    } else {
        endDepthRel = 0;
    }
    // Height: the neighbour's start against own end; higher beyond the tolerance.
    const double own = height[3], other = n->height[0];
    // At this end the tolerance kTol decides in both directions, without the 1 mm allowance, and a
    // wall standing on the neighbour makes no difference.
    if (other - own > kTol) {
        if (type == kInLine && endDepthRel == -1) return refuse(*this, *this, kDTop, kNeighbourNarrowerHigher);
        if (angled(type)) return refuse(*this, *this, kDTop, kAngleRange);
        if (type == kOuterCorner) return refuse(*this, *n, kBTop, kOuterCornerHeight);
        if (other - own < kMinCouplingHeightStep) return refuse(*this, *this, kDTop, kHeight100);
        endHeightRel = 1;
    } else if (!(own - other > kTol)) {
        endHeightRel = 0;
    } else {
        if (type == kInLine && endDepthRel == 1) return refuse(*this, *this, kDTop, kNarrowerHigher);
        if (type == kOuterCorner && own - other < kMinCouplingHeightStep) return refuse(*this, *this, kDTop, kHeight100);
        if (type == kInnerCorner) return refuse(*this, *this, kDTop, kInnerCornerHeight);
        if (angled(type)) return refuse(*this, *this, kDTop, kAngleRange);
        endHeightRel = -1;
    }
    // There is no value for equal lengths: they give -1 here and 1 at the start side. Two coupled
    // walls, each checked from its own side, thus get opposite signs even when equally long.
    endLengthRel = n->length - length > kTol ? 1 : -1;
    if (mode == 3 && type == kInLine && endDepthRel == 0) return true;
    n->startLinkFlag = 0;
    endLinkFlag = 0;
    return true;
}

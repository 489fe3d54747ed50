// The pre-wall construction object: its life cycle, pass order, insertion and weight, and the
// geometry the passes and the check share.
#include "CVwKonstruktion.h"

#include <cmath>

#include <algorithm>

#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVorwand.h"
#include "MfcPosition.h"
#include "NORVAKVARS.h"
#include "VwKonsHelpers.h"
#include "VwModuleProducts.h"
#include "WashplanSettings.h"

using namespace vwkons;

namespace vwkons {

double cladding() { return getIwVerkleidungsdicke(); }
double distMassiv() { return getIwDistMassiv(); }
double distBoden() { return getIwDistBoden(); }
double halfDistInstwand() { return getIwHalbeDistInstwand(); }
bool editionSwitch() { return isHmVersion5Cached(); }

// The caller owns the returned profile. Once it is put in one of the profile lists or single
// profile fields, the construction's destructor frees it.
CIwKonsProfil* makeProfile(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& reference, int kind)
{
    auto* profile = new CIwKonsProfil();
    profile->init(a, b, reference, kind);
    return profile;
}

// Replaces whatever sits in the slot. The old connector is deleted before the new one is built, so
// position, direction and reference must not refer into it.
void setConnector(CIwKonsProfil* profile, int slot, const AcGePoint3d& position, const AcGeVector3d& direction,
                  const AcGeVector3d& reference, double angle)
{
    delete profile->connectors[slot];
    profile->connectors[slot] = new CIwKonsConnector(position, direction, reference, angle, false);
}

// The slot must go back to null, because null is how readers such as shiftOffProfiles recognise a
// missing connector. An already empty slot is fine.
void dropConnector(CIwKonsProfil* profile, int slot)
{
    delete profile->connectors[slot];
    profile->connectors[slot] = nullptr;
}

}  // namespace vwkons

void swapArrayItems(VwProfileList& list, long i, long j)
{
    // The size is taken as a signed long so that negative indices compare correctly and are
    // rejected before the casts below. Equal indices are allowed and leave the list as it was.
    const long n = static_cast<long>(list.size());
    if (i < 0 || j < 0 || i >= n || j >= n) mfc_detail::throwInvalidArg("swapArrayItems");
    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
}

std::wstring specialModuleArticle()
{
    // The manufacturer's module that brings its own support; an installation may name another.
    return GetNorvakVarsPtr()->getString(L"IW_SONDERMODUL_ARTNR", L"WC-SOLO", VST_CONFIG);
}

CIwKonstruktion* createVwKonstruktion(CInstwand* wall)
{
    CVorwand* preWall = wall ? asVorwand(wall) : nullptr;
    if (!preWall) return nullptr;
    auto* construction = new CVwKonstruktion();
    // Both pointers name the same wall: handParts goes through wall, the geometry methods through
    // vorwand.
    construction->wall = wall;
    construction->vorwand = preWall;
    return construction;
}

CVwKonstruktion::CVwKonstruktion() = default;

// The construction owns its parts, so a profile may stand in just one list or single field, or it
// would be deleted twice. lastMadeProfile is not deleted here; a profile reachable through it
// alone would leak.
CVwKonstruktion::~CVwKonstruktion()
{
    for (VwProfileList* list : profileLists())
        for (CIwKonsProfil* profile : *list) delete profile;
    for (CIwKonsProfil* profile : singleProfiles()) delete profile;
    for (CIwKonsConnector* part : connectors) delete part;
    for (CIwKonsDoubleConnector* part : doubleConnectors) delete part;
    for (CIwKonsWinkel* part : brackets) delete part;
    releaseCouplingRecords();
}

// Works on the addresses of the members so that each one is null afterwards. Null means "no such
// record" to isStartOpen, isEndOpen and getRailEndOffset, and it makes a second call harmless.
void CVwKonstruktion::releaseCouplingRecords()
{
    for (CIwBlocker** record : {&frontStartCorner, &frontEndCorner, &backStartCorner, &backEndCorner, &startNeighbour,
                                &endNeighbour, &startBlocked, &endBlocked}) {
        delete *record;
        *record = nullptr;
    }
}

// Deleting, weighing and handing over all walk this list. A new profile list has to be entered
// here, or its parts are neither freed, weighed nor inserted; its place decides when its parts
// reach the receiver.
std::vector<VwProfileList*> CVwKonstruktion::profileLists()
{
    return {&frontFloorRails,       &backFloorRails,         &frontTopRails,
            &backTopRails,          &frontVerticals,         &backVerticals,
            &frontHorizontals,      &backHorizontals,        &verticalDepthProfiles,
            &endProfiles,           &startDepthProfiles,     &endDepthProfiles,
            &crossProfiles,         &extraProfiles,          &frontOpeningTopRails,
            &frontOpeningFloorRails, &backOpeningLowerRails, &backOpeningUpperRails,
            &backOpeningBottomProfiles, &backOpeningTopProfiles, &backOpeningFloorRails};
}

std::vector<const VwProfileList*> CVwKonstruktion::profileLists() const
{
    std::vector<const VwProfileList*> lists;
    // The cast just reuses the other overload to take addresses; nothing is changed, and the lists
    // go out as const.
    for (VwProfileList* list : const_cast<CVwKonstruktion*>(this)->profileLists()) lists.push_back(list);
    return lists;
}

// Returns copies of the pointers, so changing an entry does not change the member. Entries may be
// null, and callers that dereference them must test first.
std::vector<CIwKonsProfil*> CVwKonstruktion::singleProfiles() const
{
    return {frontStartVertical, frontEndVertical, backStartVertical, backEndVertical, startFloorEndProfile,
            endFloorEndProfile};
}

// A failing pass ends the run at once. Parts laid until then stay in the lists and are freed by
// the destructor.
bool CVwKonstruktion::construct()
{
    if (!buildFrontFloorRail()) return false;
    if (!buildBackFloorRail()) return false;
    buildTopRails();
    if (!buildEndVerticals()) return false;
    if (!frameOpenings()) return false;
    if (!frameModules()) return false;
    if (!frameCouplings()) return false;
    if (!sortAndFillVerticals()) return false;
    if (!addDepthAndEndProfiles()) return false;
    if (!addPrefabBrackets()) return false;
    if (!addBackHoldingRails()) return false;
    // Exactly one of the two closing passes is run: fitEndRowsOfPrefab for pre-assembly,
    // fitCoupledEnds otherwise.
    if (!vormontage && !fitCoupledEnds()) return false;
    if (vormontage && !fitEndRowsOfPrefab()) return false;
    return true;
}

void CVwKonstruktion::handParts(FramePartReceiver& receiver)
{
    if (!wall) return;
    const RESBUFCLASS& link = wall->xdata;
    // The parts live in the construction's own system: each is carried into the drawing for the
    // receiver and back, so that the construction stays usable (weight, lists) afterwards.
    auto hand = [&](auto* part, auto&& give) {
        if (!part) return;
        // The receiver sees the part in drawing coordinates during its call and must not count on
        // them later. The part returns to its old place only if toLocal is the exact inverse of
        // toDrawing.
        part->transformBy(toDrawing);
        give(*part);
        part->transformBy(toLocal);
    };
    auto giveProfile = [&](const CIwKonsProfil& part) { receiver.profile(part, link); };
    for (VwProfileList* list : profileLists())
        for (CIwKonsProfil* profile : *list) hand(profile, giveProfile);
    for (CIwKonsProfil* profile : singleProfiles()) hand(profile, giveProfile);
    for (CIwKonsConnector* part : connectors)
        hand(part, [&](const CIwKonsConnector& p) { receiver.connector(p, link); });
    for (CIwKonsDoubleConnector* part : doubleConnectors)
        hand(part, [&](const CIwKonsDoubleConnector& p) { receiver.doubleConnector(p, link); });
    for (CIwKonsWinkel* part : brackets)
        hand(part, [&](const CIwKonsWinkel& p) { receiver.bracket(p, link); });
}

double CVwKonstruktion::getWeight() const
{
    double weight = 0.0;
    for (const VwProfileList* list : profileLists())
        for (CIwKonsProfil* profile : *list)
            if (profile) weight += profile->getWeight();
    for (CIwKonsProfil* profile : singleProfiles())
        if (profile) weight += profile->getWeight();
    // These three lists are read without a null test, so they must not hold null entries.
    // Connectors sitting in a profile's slots are not added here.
    for (CIwKonsConnector* part : connectors) weight += part->getWeight();
    for (CIwKonsDoubleConnector* part : doubleConnectors) weight += part->getWeight();
    for (CIwKonsWinkel* part : brackets) weight += part->getWeight();
    for (const VwBlockerList* modules : {&frontModules, &backModules})
        for (const CIwBlocker& module : *modules) {
            // A catalogue weight that is no number or below zero adds nothing, as on a corner unit:
            // else the wall's weight, and its check against the pre-assembly limit, is lost.
            const double own = moduleWeight(module.product);
            if (own >= 0.0 && std::isfinite(own)) weight += own;
        }
    return weight;
}

// Takes the wall form first, then the kind of upper edge. Without a wall or with an unknown form,
// slope is 0 and height stays untouched, so the caller should give height a value beforehand.
void CVwKonstruktion::getUpperEdgeAt(double x, bool front, double& height, double& slope) const
{
    slope = 0.0;
    if (!vorwand) return;
    const CVorwand& w = *vorwand;
    const double c = cladding();
    // A segment's line below its top: a the slope, xr the position from the segment start.
    auto line = [](double a, double xr, double z0) {
        // Measures half a profile towards the lower side: further along on a falling edge, further
        // back on a rising one. The profile's whole width then fits under the line. Dividing by
        // the cosine turns a width square to the slope into a vertical drop; at 60 degrees the
        // drop is twice the width.
        const double shift = a < 0 ? xr + kHalfProfile : xr - kHalfProfile;
        return std::tan(a) * shift + z0 - kProfileWidth / std::cos(a);
    };
    // Positive when the edge rises from p to q. The two points must differ in x.
    auto angleOf = [](const AcGePoint3d& p, const AcGePoint3d& q) { return std::atan((q.z - p.z) / (q.x - p.x)); };
    const int form = w.formCode;
    if (form == kFormPlain || form == kFormSteep || form == kFormBare) {
        // Form 4 is a plain wall without openings: it takes the plain wall's edge.
        double g = 0.0;
        // In pre-assembly the frame keeps a gap to what is above: one distance when no wall stands
        // on top, another when one does. Otherwise the gap is 0.
        if (vormontage) g = w.upperWallId.isNull() ? distMassiv() : halfDistInstwand();
        if (front) x += w.startExtension;
        // An inclination takes precedence over a sloped top. The height then does not depend on x,
        // and the slope stays 0.
        if (std::fabs(w.inclination) > kTol) {
            if (front)
                height = std::fabs(w.flatWidth) <= kTol
                             ? frontStartTop.z - kProfileWidth - (c + kProfileWidth) * std::tan(w.inclination)
                             : frontStartTop.z - kProfileWidth - c;
            else
                height = isPartition(w) ? c * std::tan(w.inclination) + backStartTop.z - kProfileWidth : backStartTop.z;
            return;
        }
        if (std::fabs(w.slope[0]) > kTol) {
            const double a = front ? angleOf(frontStartTop, frontEndTop) : angleOf(backStartTop, backEndTop);
            slope = a;
            // The gap g is divided by the cosine together with the profile width, so it too is
            // measured square to the slope.
            height = std::tan(a) * (a < 0 ? x + kHalfProfile : x - kHalfProfile) + frontStartTop.z - (g + kProfileWidth) / std::cos(a);
            return;
        }
        // A closed top gives up the gap g instead of the cladding thickness. On the plain back
        // face three cases remain: with a top at 1200, a profile width of 40 and 18 of cladding,
        // the top flag gives 1200, a wall above 1160, neither 1142.
        const bool closed = topFlag(w, 1) || !w.upperWallId.isNull();
        if (front || isPartition(w) || vormontage)
            height = closed ? frontStartTop.z - kProfileWidth - g : frontStartTop.z - kProfileWidth - c;
        else if (topFlag(w, 1))
            height = frontStartTop.z;
        else if (!w.upperWallId.isNull())
            height = frontStartTop.z - kProfileWidth;
        else
            height = frontStartTop.z - kProfileWidth - c;
        return;
    }
    if (form != kFormRoof1 && form != kFormRoof2) return;
    const AcGePoint3d& startTop = front ? frontStartTop : backStartTop;
    const AcGePoint3d& break1 = front ? frontBreak1 : backBreak1;
    const AcGePoint3d& break2 = front ? frontBreak2 : backBreak2;
    const AcGePoint3d& endTop = front ? frontEndTop : backEndTop;
    struct Seg {
        double y, a;
    };
    // Holds one candidate per roof segment, taken at x as an endless line; the lowest wins.
    // Leaving profile and cladding aside, a 45 degree rise from 1000 to a flat 2000 gives 1500
    // against 2000 at x = 500, so the slope counts; at x = 1500 it gives 2500 and the flat part
    // counts.
    std::vector<Seg> segs;
    if (!topFlag(w, 1))
        segs.push_back({backStartTop.z - kProfileWidth - c, 0.0});
    else {
        const double a = angleOf(startTop, break1);
        segs.push_back({line(a, x, backStartTop.z), a});
    }
    const AcGePoint3d& seg2End = form == kFormRoof1 ? endTop : break2;
    // A segment without its top flag counts as level, at its starting height less profile and
    // cladding.
    if (!topFlag(w, 2))
        segs.push_back({backBreak1.z - kProfileWidth - c, 0.0});
    else {
        const double a = angleOf(break1, seg2End);
        segs.push_back({line(a, x - backBreak1.x, backBreak1.z), a});
    }
    if (form == kFormRoof2) {
        if (!topFlag(w, 3))
            segs.push_back({backBreak2.z - kProfileWidth - c, 0.0});
        else {
            const double a = angleOf(break2, endTop);
            segs.push_back({line(a, x - backBreak2.x, backBreak2.z), a});
        }
    }
    // At equal heights the second segment is taken, and its slope is returned.
    if (form == kFormRoof1) {
        // The second segment only when strictly lower.
        const Seg& pick = segs[1].y > segs[0].y ? segs[0] : segs[1];
        height = pick.y;
        slope = pick.a;
        return;
    }
    // Here too the later segment wins a tie, because of the <= below: heights 2000, 2000 and 2100
    // give the second segment's slope.
    std::size_t best = 0;
    for (std::size_t k = 1; k < segs.size(); ++k)
        if (segs[k].y <= segs[best].y) best = k;
    height = segs[best].y;
    slope = segs[best].a;
}

// Gives 0 for an unknown end code or a missing wall, where getRailEndOffset leaves its argument
// alone.
double CVwKonstruktion::railEndOffset(int end) const
{
    double offset = 0.0;
    getRailEndOffset(end, offset);
    return offset;
}

// Sets a base value from cladding and skew, then corrects it for the coupled wall and the
// pre-assembly gap. A negative result lets the rails run past the corner. The wall's depth must
// not be 0, and the coupling records must already be collected.
void CVwKonstruktion::getRailEndOffset(int end, double& o) const
{
    if (end < 0 || end > 3 || !vorwand) return;
    const CVorwand& w = *vorwand;
    const double c = cladding();
    const double D = w.depth;
    const double s = startSkew, e = endSkew;
    const bool partition = isPartition(w);
    switch (end) {
    case 0:
        // Skew over depth is the sideways shift per unit of depth. With a depth of 150, cladding
        // 20 and profile width 40, a skew of 30 gives 60 * 0.2 = 12, and a skew of -30 gives 20 *
        // -0.2 = -4.
        o = isStartOpen() ? c : (s < 0 ? c : c + kProfileWidth) * s / D;
        break;
    case 2:
        if (isStartOpen())
            o = c;
        else if (partition)
            o = -((s > 0 ? c : c + kProfileWidth) * s / D);
        else
            o = s > 0 ? 0.0 : -kProfileWidth * s / D;
        break;
    case 1:
        // The end mirrors the start, so the signs are reversed.
        o = isEndOpen() ? c : -((e < 0 ? c + kProfileWidth : c) * e / D);
        break;
    case 3:
        if (isEndOpen())
            o = c;
        else if (partition)
            o = e > 0 ? (c + kProfileWidth) * e / D : -(c * e / D);
        else
            o = e > 0 ? kProfileWidth * e / D : 0.0;
        break;
    }
    const bool atStart = end == 0 || end == 2;
    const CIwBlocker* blocked = atStart ? startBlocked : endBlocked;
    const CIwBlocker* neighbour = atStart ? startNeighbour : endNeighbour;
    const int faceKind = atStart ? w.startCouplingType : w.endCouplingType;
    const double mitre = atStart ? w.startAngle : w.endAngle;
    const double topZ = atStart ? backStartTop.z : backEndTop.z;
    const double skew = atStart ? s : e;
    if (blocked) {
        // The cladding is measured along the mitre, hence the cosine. An outer corner keeps the
        // base value, and a blocked end never reaches the neighbour test.
        if (faceKind != kOuterCorner) o -= c / std::cos(mitre);
    } else if (neighbour && std::fabs(skew) <= kTol && w.upperWallId.isNull() &&
               ((neighbour->zTop - neighbour->zBottom) - topZ > kTol || (neighbour->x1 - neighbour->x0) - D > 1.0)) {
        // Reached at an unskewed end with no wall above, when the neighbour is taller or more than
        // 1 deeper than this wall. The neighbour's record keeps its depth as x1 - x0.
        o -= c;
    }
    if (vormontage) {
        const int kind = atStart ? w.startCouplingKind : w.endCouplingKind;
        if (kind == kMassiveWall)
            o += distMassiv();
        else if (kind != kFreeEnd)
            o += halfDistInstwand();
    }
}

namespace {

// An end is open when part of its face stays uncovered. A free end and a massive wall are decided
// first, whatever the records say; a blocking record comes before a neighbour.
bool endOpen(const CVorwand& w, int joinKind, const CIwBlocker* blocked, const CIwBlocker* neighbour, double topZ,
             const CVorwand* coupled)
{
    if (joinKind == kFreeEnd) return true;
    if (joinKind == kMassiveWall) return false;
    if (blocked) return false;
    if (neighbour) {
        // A neighbour shallower by more than 1 leaves the end open: 200 against 150 does, 200
        // against 199.5 does not.
        if (w.depth - (neighbour->x1 - neighbour->x0) > 1.0) return true;
        // A lower neighbour opens the end only if the coupled wall is known and carries no wall
        // itself.
        return topZ - (neighbour->zTop - neighbour->zBottom) > kTol && coupled && coupled->upperWallId.isNull();
    }
    return !(joinKind == kPreWallCoupling || joinKind == kLightWallOrCorner);
}

}  // namespace

bool CVwKonstruktion::isStartOpen() const
{
    if (!vorwand) return true;
    return endOpen(*vorwand, vorwand->startCouplingKind, startBlocked, startNeighbour, backStartTop.z,
                   vorwand->startNeighbour);
}

bool CVwKonstruktion::isEndOpen() const
{
    if (!vorwand) return true;
    return endOpen(*vorwand, vorwand->endCouplingKind, endBlocked, endNeighbour, backEndTop.z, vorwand->endNeighbour);
}

// Moves x by one profile width, then calls itself until the place is free. False means there are
// no front verticals or x left its range; x may have changed even then. p supplies the y and z of
// the probe, its x is not read.
bool CVwKonstruktion::shiftOffProfiles(const AcGePoint3d& p, double& x, bool backwards, double lo, double hi) const
{
    if (frontVerticals.empty() || !vorwand) return false;
    const double L = vorwand->length;
    bool moved = false;
    for (const CIwKonsProfil* v : frontVerticals) {
        const AcGeLine3d axis(v->getEndPointOffset20(), v->getStartPointOffset20());
        double from = x - kProfileWidth, to = x + kProfileWidth;
        // A connector pointing towards x reaches out from its vertical, so the probe is lengthened
        // on the side where that vertical stands.
        if (const CIwKonsConnector* second = v->connectors[1]) {
            if (second->direction.x < 0)
                to = x + 105.0;
            else if (second->direction.x > 0)
                from = x - 105.0;
        }
        const AcGeLineSeg3d probe(AcGePoint3d(from, p.y, p.z), AcGePoint3d(to, p.y, p.z));
        AcGePoint3d hit;
        // The 135 next to either wall end count as occupied too, so a place there is moved even
        // when no vertical is near.
        const bool blocked = axis.intersectWith(probe, hit) || (0 < x && x < 135.0) || (L - 135.0 < x && x < L);
        if (blocked) {
            x += backwards ? -kProfileWidth : kProfileWidth;
            moved = true;
            // One step is enough here: the new x has to be tested against all verticals again,
            // which the recursion does.
            break;
        }
    }
    if (!moved) {
        for (const CIwBlocker& m : frontModules) {
            // A holder above the module adds 105 to its top. In a wall 1200 high, a module ending
            // at 1080 with a holder leaves 15, under the 30 needed, and x moves; without the
            // holder 120 remain and x stays.
            const double top = (m.flags & CIwBlocker::kHolderAbove) ? m.zTop + 105.0 : m.zTop;
            if (m.x0 < x - 30.0 && m.x1 > x + 30.0 && vorwand->height[0] - top < 30.0) {
                x += backwards ? -kProfileWidth : kProfileWidth;
                moved = true;
                break;
            }
        }
    }
    // The pair 0, 0 stands for the wall's whole length. The borders themselves are not allowed.
    if (lo == 0.0 && hi == 0.0) {
        if (!(0 < x && x < L)) return false;
    } else if (!(lo < x && x < hi)) {
        return false;
    }
    // Ends because each step goes the same way, so x finally finds a free place or leaves the
    // wall.
    if (moved) return shiftOffProfiles(p, x, backwards, 0.0, 0.0);
    return true;
}

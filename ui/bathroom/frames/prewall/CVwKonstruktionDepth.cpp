// The depth and end profile pass: profiles through the wall depth over and under the front
// verticals, end profiles at the top of both ends, rows up the open ends, levels of depth
// profiles at the verticals, the back holding rails of a single-sided wall and, on shallow
// walls, parallel connectors where no depth profile fits.
#include <algorithm>
#include <cmath>

#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// Frame depths (mm): a depth profile fits from 145 on; up to 210 the connector under a profile
// at an opening edge sits straight under its start.
constexpr double kDepthProfileMinimum = 145.0;
constexpr double kNarrowDepth = 210.0;
// An end profile under a closed top or against a massive wall needs a frame this deep (mm).
constexpr double kEndProfileMinimumDepth = 240.0;
// Floor end profiles on a single-sided wall that is neither a partition nor pre-assembled.
constexpr double kFloorEndProfileDepth = 240.0;
// How far a depth profile keeps from a skewed end, beyond half a profile (mm).
constexpr double kSkewClearance = 65.0;
// Level spacing of the depth profiles (mm): the ordinary one, that of a low partition wall
// (deep or pre-assembled, or shallow), and the one used when the depth rule fails.
constexpr double kLevelSpacing = 1200.0;
constexpr double kPartitionLevelSpacing = 500.0;
constexpr double kShallowPartitionLevelSpacing = 370.0;
constexpr double kRuleFailedSpacing = 800.0;
// A partition wall deeper than this gets the deep level spacing.
constexpr double kDeepPartitionDepth = 144.0;
// The single depth profile up an open end of a low partition wall stands this high (mm).
constexpr double kPartitionRowHeight = 370.0;
// Levels of a single-sided wall above the first one: at most this far apart (mm).
constexpr double kUpperLevelSpacing = 2000.0;
// A level keeps this far from both ends of a vertical's centre line (mm).
constexpr double kLevelClearance = 85.0;
// A pre-assembled cross profile at an opening edge is this much shorter than the frame depth.
constexpr double kOpeningCrossShortening = 80.0;
// The short back holders of a shallow single-sided wall taller than 1300: from 1100 to 1250,
// their parallel connector at 1200 with a rail distance of 133 (mm).
constexpr double kBackHolderWallHeight = 1300.0;
constexpr double kBackHolderBottom = 1100.0;
constexpr double kBackHolderTop = 1250.0;
constexpr double kBackHolderConnectorHeight = 1200.0;
constexpr double kBackHolderRailDistance = 133.0;
// A vertical at least this much shorter than the wall (less the cladding) still gets a holder.
constexpr double kBackHolderShortening = 80.0;
// Parallel connectors under the top of a shallow partition wall: every 200 mm from both ends;
// of a shallow single-sided wall: every 500 mm from the first module's centre.
constexpr double kPartitionConnectorStep = 200.0;
constexpr double kSingleSidedConnectorStep = 500.0;
// End profiles of pre-assembled walls: the outer profile 180 from the end, the lower one 180
// under the top, the lowered one of a free end 105 under the top (mm); the depth bands.
constexpr double kPrefabOuterOffset = 180.0;
constexpr double kPrefabLowerOffset = 180.0;
constexpr double kPrefabLoweredOffset = 105.0;
constexpr double kPrefabShallowDepth = 115.0;
constexpr double kPrefabShallowDepthEnd = 146.0;
// How far the back rails over and under an opening of a single-sided wall reach beyond its edges.
constexpr double kOpeningBackRailOverhang = 105.0;
// Coupling kind of a wall end standing against a massive wall.
constexpr int kMassiveWallCoupling = 1;
// Vertical kinds: module edges, opening edges.
constexpr int kModuleStartEdge = 1;
constexpr int kModuleEndEdge = 2;
constexpr int kOpeningStartEdge = 3;
constexpr int kOpeningEndEdge = 4;
// A vertical's top within this of the upper frame edge under a closed top gets no profile over it.
constexpr double kTopEdgeTolerance = 2.0;

AcGePoint3d referenceStart(const CIwKonsProfil* profile) { return profile->getStartPointOffset20(); }
AcGePoint3d referenceEnd(const CIwKonsProfil* profile) { return profile->getEndPointOffset20(); }

bool isOpeningEdge(const CIwKonsProfil* vertical)
{
    return vertical->kind == kOpeningStartEdge || vertical->kind == kOpeningEndEdge;
}

bool isModuleEdge(const CIwKonsProfil* vertical)
{
    return vertical->kind == kModuleStartEdge || vertical->kind == kModuleEndEdge;
}

CIwKonsWinkel* bracket2(const AcGePoint3d& at, const AcGeVector3d& direction, const AcGeVector3d& reference)
{
    auto* bracket = new CIwKonsWinkel(at, direction, reference);
    bracket->blockName = L"Winkel2";
    return bracket;
}

int ceilInt(double value) { return static_cast<int>(std::ceil(value)); }

// The 40 x 40 box of a profile, axis-aligned in the construction system.
void profileBox(const CIwKonsProfil* candidate, AcGePoint3d& low, AcGePoint3d& high)
{
    low = AcGePoint3d(1e300, 1e300, 1e300);
    high = AcGePoint3d(-1e300, -1e300, -1e300);
    const AcGeVector3d normal = candidate->getNormal();
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d point = candidate->getStartPoint() +
                                  candidate->direction * ((corner & 1) ? candidate->length : 0.0) +
                                  candidate->side * ((corner & 2) ? kHalfProfile : -kHalfProfile) +
                                  normal * ((corner & 4) ? kProfileWidth : 0.0);
        low.set(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
        high.set(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
    }
}

// True when the list already holds a profile taking the same room (its 40 x 40 box within
// 0.5 mm): behind an opening open to the top, the opening pass has laid the profile through the
// depth at the head of the opening's vertical that this pass would lay again.
bool sameRoomHeld(const VwProfileList& list, const CIwKonsProfil* profile)
{
    AcGePoint3d low, high;
    profileBox(profile, low, high);
    for (const CIwKonsProfil* held : list) {
        if (!held->active) continue;
        AcGePoint3d heldLow, heldHigh;
        profileBox(held, heldLow, heldHigh);
        if (low.distanceTo(heldLow) <= 0.5 && high.distanceTo(heldHigh) <= 0.5) return true;
    }
    return false;
}

// True when a profile through the depth of the list reaches into the profile's box by more than
// half a millimetre: at an opening's edge of a single-sided wall the opening pass has tied the
// vertical to the back over and under the opening; a level passing a few centimetres from one of
// those would lay a second profile partly in its place.
bool crowdedByDepthProfile(const VwProfileList& list, const CIwKonsProfil* profile)
{
    AcGePoint3d low, high;
    profileBox(profile, low, high);
    for (const CIwKonsProfil* held : list) {
        if (!held->active || std::fabs(held->direction.y) < 1.0 - kTol) continue;
        AcGePoint3d heldLow, heldHigh;
        profileBox(held, heldLow, heldHigh);
        bool into = true;
        for (int axis = 0; axis < 3 && into; ++axis)
            into = std::min(high[axis], heldHigh[axis]) - std::max(low[axis], heldLow[axis]) > 0.5;
        if (into) return true;
    }
    return false;
}

// The connectors of a depth profile over a vertical, by the vertical's kind.
void setTopDepthConnectors(CIwKonsProfil* profile, int verticalKind, double frameDepth)
{
    const AcGePoint3d start = profile->getStartPoint(), end = profile->getEndPoint();
    switch (verticalKind) {
    case kOpeningStartEdge:
        if (frameDepth <= kNarrowDepth)
            setConnector(profile, 0, start - kProfileWidth * Z, -Z, Y);
        else
            setConnector(profile, 0, start - kHalfProfile * X - kHalfProfile * Z, -X, Y);
        setConnector(profile, 1, end - kHalfProfile * X - kHalfProfile * Z, -X, -Y);
        break;
    case kOpeningEndEdge:
        if (frameDepth <= kNarrowDepth)
            setConnector(profile, 0, start - kProfileWidth * Z, -Z, Y);
        else
            setConnector(profile, 0, start + kHalfProfile * X - kHalfProfile * Z, X, Y);
        setConnector(profile, 1, end + kHalfProfile * X - kHalfProfile * Z, X, -Y);
        break;
    case kModuleEndEdge:
        setConnector(profile, 0, start + kHalfProfile * X - kHalfProfile * Z, X, Y);
        setConnector(profile, 1, end - kHalfProfile * X - kHalfProfile * Z, -X, -Y);
        break;
    default:
        setConnector(profile, 0, start - kHalfProfile * X - kHalfProfile * Z, -X, Y);
        setConnector(profile, 1, end + kHalfProfile * X - kHalfProfile * Z, X, -Y);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The end profile of one wall end.

// What one end of the wall brings to its end profile.
struct EndSide {
    int side = 0;               // 0 start, 1 end
    bool topClosed = false;     // the top flag of the end's segment
    int coupling = 0;           // the coupling kind of the end
    double mitre = 0.0;         // radians
    const CIwBlocker* blocked = nullptr;
    double skew = 0.0;          // the end's skew as the construction keeps it
    const CIwKonsProfil* backVertical = nullptr;
};

EndSide endSide(const CVwKonstruktion& construction, int side)
{
    const CVorwand& wall = *construction.vorwand;
    EndSide end;
    end.side = side;
    end.topClosed = topFlag(wall, side == 0 ? 1 : 3);
    end.coupling = side == 0 ? wall.startCouplingKind : wall.endCouplingKind;
    end.mitre = side == 0 ? wall.startAngle : wall.endAngle;
    end.blocked = side == 0 ? construction.startBlocked : construction.endBlocked;
    end.skew = side == 0 ? construction.startSkew : construction.endSkew;
    end.backVertical = side == 0 ? construction.backStartVertical : construction.backEndVertical;
    return end;
}

// The two corners of an end profile and the way into the wall from that end.
struct EndProfileCorners {
    AcGePoint3d front, back;
    AcGeVector3d inwards;
    double skew = 0.0;  // positive where the end leans into the wall at the front
};

// Step 1: under a closed top or against a massive wall a frame too shallow for the mitre gets
// no end profile, unless the wall is pre-assembled.
bool endProfileHasRoom(const CVwKonstruktion& construction, const EndSide& end)
{
    return !((end.topClosed || end.coupling == kMassiveWallCoupling) &&
             construction.usableDepth / std::cos(end.mitre) < kEndProfileMinimumDepth && !construction.vormontage);
}

// Step 2: a partition wall blocked square at this end gets two angle connectors instead of an
// end profile; answers whether it did.
bool addBlockedEndConnectors(CVwKonstruktion& construction, const EndSide& end)
{
    if (!(isPartition(*construction.vorwand) && end.blocked && isZero(end.skew))) return false;
    const double claddingThickness = cladding(), wallDepth = construction.vorwand->depth;
    const bool atStart = end.side == 0;
    const double endX = atStart ? construction.railEndOffset(0)
                                : construction.frontEndBase.x - construction.railEndOffset(1);
    const double height = (atStart ? construction.frontStartTop.z : construction.frontEndTop.z) - claddingThickness -
                          kHalfProfile;
    const AcGeVector3d inwards = atStart ? X : -X;
    construction.connectors.push_back(new CIwKonsConnector(
        AcGePoint3d(endX, claddingThickness + kProfileWidth, height), inwards, Y, 0.0, false));
    construction.connectors.push_back(new CIwKonsConnector(
        AcGePoint3d(endX, wallDepth - claddingThickness - kProfileWidth, height), inwards, -Y, 0.0, false));
    return true;
}

// The back end of a profile through the depth: inside the back cladding of a partition wall,
// short of the back face when the depth rule holds, else at the back face.
double backEndY(const CVwKonstruktion& construction, bool depthRuleHolds)
{
    const double wallDepth = construction.vorwand->depth;
    if (isPartition(*construction.vorwand)) return wallDepth - cladding() - kProfileWidth;
    return depthRuleHolds ? wallDepth - kProfileWidth : wallDepth;
}

// Step 3: the corners of the end profile, half a profile inside the rails of both faces, at the
// upper frame edge (a profile higher where the top is level).
EndProfileCorners endProfileCorners(const CVwKonstruktion& construction, const EndSide& end)
{
    const CVorwand& wall = *construction.vorwand;
    EndProfileCorners corners;
    double endX = 0.0;
    if (end.side == 0) {
        endX = std::max(construction.frontStartBase.x + construction.railEndOffset(0),
                        construction.backStartBase.x + construction.railEndOffset(2)) +
               kHalfProfile;
        corners.inwards = X;
        corners.skew = construction.startSkew;
    } else {
        endX = std::min(construction.frontEndBase.x - construction.railEndOffset(1),
                        construction.backEndBase.x - construction.railEndOffset(3)) -
               kHalfProfile;
        corners.inwards = -X;
        corners.skew = -construction.endSkew;
    }
    const double frontY = cladding() + kProfileWidth;
    const double backY = backEndY(construction, wall.checkDepthRule(false, true));
    double topHeight = 0.0, slope = 0.0;
    construction.getUpperEdgeAt(endX, true, topHeight, slope);
    if (isZero(end.side == 0 ? wall.slope[0] : wall.slope[2])) topHeight += kProfileWidth;
    corners.front = AcGePoint3d(endX, frontY, topHeight);
    corners.back = AcGePoint3d(endX, backY, topHeight);
    return corners;
}

bool isPrefabEdition(const CVwKonstruktion& construction)
{
    return editionSwitch() && construction.vormontage;
}

// Step 4: a pre-assembled wall 145 to 210 deep under the edition switch: a profile 65 in from a
// free top and a lowered profile at a free end; nothing against a massive wall.
void addPrefabMiddleDepthEndProfiles(CVwKonstruktion& construction, const EndSide& end,
                                     const EndProfileCorners& corners)
{
    const CVorwand& wall = *construction.vorwand;
    if (end.coupling == kMassiveWallCoupling) return;
    const AcGeVector3d& inwards = corners.inwards;
    if (!end.topClosed) {
        const AcGePoint3d front = corners.front + kSkewClearance * inwards;
        const AcGePoint3d back(front.x, backEndY(construction, wall.checkDepthRule(true, end.topClosed)),
                               corners.front.z);
        CIwKonsProfil* profile = makeProfile(front, back, -Z);
        setConnector(profile, 0, front + kHalfProfile * inwards - kHalfProfile * Z, inwards, Y);
        if (wall.checkDepthRule(true, false))
            setConnector(profile, 1, back - kHalfProfile * inwards - kHalfProfile * Z, -inwards, -Y);
        else
            construction.brackets.push_back(bracket2(back - kProfileWidth * Z, Y, Z));
        construction.endProfiles.push_back(profile);
    }
    if (end.coupling == 0) {
        CIwKonsProfil* lowered = makeProfile(corners.front - kPrefabLoweredOffset * Z,
                                             corners.back - kPrefabLoweredOffset * Z, -Z);
        setConnector(lowered, 0, lowered->getStartPoint(), Y, Z);
        if (wall.checkDepthRule(true, end.topClosed))
            setConnector(lowered, 1, lowered->getEndPoint() - kProfileWidth * Z, -Y, -Z);
        construction.endProfiles.push_back(lowered);
        construction.lastMadeProfile = lowered;
    }
}

// Step 5: a pre-assembled wall 115 to 146 deep under the edition switch: an outer profile 180 in
// from the end, the end profile and, unless against a massive wall, a second one 180 lower.
void addPrefabShallowEndProfiles(CVwKonstruktion& construction, const EndSide& end, const EndProfileCorners& corners)
{
    const AcGeVector3d& inwards = corners.inwards;
    auto addOuter = [&]() {
        CIwKonsProfil* outer = makeProfile(corners.front + kPrefabOuterOffset * inwards,
                                           corners.back + kPrefabOuterOffset * inwards, -Z);
        setConnector(outer, 0, outer->getStartPoint() + kHalfProfile * inwards - kHalfProfile * Z, inwards, Y);
        construction.endProfiles.push_back(outer);
        construction.brackets.push_back(bracket2(outer->getEndPoint() - kProfileWidth * Z, Y, Z));
    };
    if (end.coupling == kMassiveWallCoupling) {
        addOuter();
        CIwKonsProfil* profile = makeProfile(corners.front, corners.back, -Z);
        setConnector(profile, 0, corners.front - kProfileWidth * Z, Y, -Z);
        construction.endProfiles.push_back(profile);
        construction.lastMadeProfile = profile;
        return;
    }
    if (!end.topClosed) addOuter();
    CIwKonsProfil* profile = makeProfile(corners.front, corners.back, -Z);
    setConnector(profile, 0, corners.front - kProfileWidth * Z, Y, -Z);
    construction.endProfiles.push_back(profile);
    CIwKonsProfil* lower =
        makeProfile(corners.front - kPrefabLowerOffset * Z, corners.back - kPrefabLowerOffset * Z, -Z);
    setConnector(lower, 0, lower->getStartPoint() - kProfileWidth * Z, Y, -Z);
    construction.endProfiles.push_back(lower);
    construction.lastMadeProfile = lower;
    construction.brackets.push_back(bracket2(
        corners.back - kPrefabLowerOffset * Z + kHalfProfile * inwards - kHalfProfile * Z, Y, -inwards));
}

// Step 7: the connectors of the end profile of a partition wall or a pre-assembled wall; a wall
// that is not pre-assembled keeps its profile bare against a massive wall or under a closed top.
void fitPartitionOrPrefabEndProfile(CIwKonsProfil* profile, const CVwKonstruktion& construction,
                                    const EndSide& end, const EndProfileCorners& corners)
{
    if (!construction.vormontage && (end.coupling == kMassiveWallCoupling || end.topClosed)) return;
    const AcGePoint3d &front = corners.front, &back = corners.back;
    const AcGeVector3d& inwards = corners.inwards;
    const double skew = corners.skew;
    setConnector(profile, 0, front + kHalfProfile * inwards - kHalfProfile * Z, inwards, Y);
    if (!end.topClosed && construction.vorwand->checkDepthRule(true, false))
        setConnector(profile, 1, back + kHalfProfile * inwards - kHalfProfile * Z, inwards, -Y);
    if (skew <= kTol)
        setConnector(profile, 2, front - kProfileWidth * Z, Y, -Z);
    else if (skew > kSkewClearance)
        setConnector(profile, 2, front - kHalfProfile * inwards - kHalfProfile * Z, -inwards, Y);
    if (end.backVertical) {
        if (skew >= -kTol)
            setConnector(profile, 3, back - kProfileWidth * Z, -Y, -Z);
        else if (skew < -kSkewClearance)
            setConnector(profile, 3, back - kHalfProfile * inwards - kHalfProfile * Z, -inwards, -Y);
    }
}

// Step 8: the connectors of the end profile of a single-sided wall that is not pre-assembled;
// the start connector slot stays empty.
void fitSingleSidedEndProfile(CIwKonsProfil* profile, const CVwKonstruktion& construction, const EndSide& end,
                              const EndProfileCorners& corners)
{
    const AcGePoint3d &front = corners.front, &back = corners.back;
    const AcGeVector3d& inwards = corners.inwards;
    const double skew = corners.skew;
    if (end.coupling == kMassiveWallCoupling && (isZero(skew) || end.topClosed)) return;
    if (!end.topClosed) {
        const AcGePoint3d backOutside = back + kHalfProfile * inwards - kHalfProfile * Z;
        if (construction.usableDepth <= kNarrowDepth) {
            if (isZero(skew)) {
                setConnector(profile, 1, backOutside, inwards, -Y);
                setConnector(profile, 2, front - kProfileWidth * Z, Y, -Z);
            } else if (skew >= -kSkewClearance && skew <= kSkewClearance) {
                setConnector(profile, 1, backOutside, inwards, -Y);
            } else if (skew < -kSkewClearance) {
                setConnector(profile, 1, back - kHalfProfile * inwards - kHalfProfile * Z, -inwards, -Y);
                setConnector(profile, 2, front + kHalfProfile * inwards - kHalfProfile * Z, inwards, Y);
            } else {
                setConnector(profile, 1, backOutside, inwards, -Y);
                setConnector(profile, 2, front - kHalfProfile * inwards - kHalfProfile * Z, -inwards, Y);
            }
        } else {
            setConnector(profile, 1, backOutside, inwards, -Y);
            setConnector(profile, 2, front + kHalfProfile * inwards - kHalfProfile * Z, inwards, Y);
        }
        return;
    }
    // Under a closed top an end whose front rail reaches the end keeps its profile bare.
    if (isZero(construction.railEndOffset(end.side == 0 ? 0 : 1))) return;
    setConnector(profile, 2, front - kProfileWidth * Z, Y, -Z);
    setConnector(profile, 3, back - kProfileWidth * Z, -Y, -Z);
}

// ---------------------------------------------------------------------------------------------
// The pass over the whole wall.

class DepthAndEndPass {
public:
    explicit DepthAndEndPass(CVwKonstruktion& construction);
    void run();

private:
    void addVerticalDepthProfiles();
    void addEndProfiles();
    void addFloorEndProfiles();
    void addEndRow(bool atStart);
    bool takenByDepthProfile(double position, double height) const;
    std::vector<double> levelHeights() const;
    bool addLevel(double height, bool firstLevel);
    std::vector<CIwKonsProfil*> levelRow() const;
    bool takesPart(const CIwKonsProfil* vertical, bool firstLevel) const;
    AcGeVector3d sideOf(const CIwKonsProfil* vertical, std::size_t index, std::size_t rowSize) const;
    void addLevelParts(CIwKonsProfil* vertical, const AcGeVector3d& side, double height);
    void addBackHoldingRail(double height, double leftmost, double rightmost);
    void addBackHolders();
    void addShallowPartitionConnectors();
    void addShallowSingleSidedConnectors();

    CVwKonstruktion& m_construction;
    const CVorwand& m_wall;
    const double m_cladding, m_wallDepth, m_frameDepth, m_floorBase;
    const bool m_partition, m_prefab, m_edition, m_startOpen, m_endOpen;
    // Step 1.
    bool m_depthOk = false;
    double m_levelSpacing = kLevelSpacing;
    double m_leftLimit = -kBig, m_rightLimit = kBig;
    // What the end profiles and the rows up the ends hand on.
    CIwKonsProfil* m_startUpper = nullptr;
    CIwKonsProfil* m_endUpper = nullptr;
    CIwKonsProfil* m_startCompanion = nullptr;
    CIwKonsProfil* m_endCompanion = nullptr;
    bool m_usedRuleFailedSpacing = false;
    bool m_backHoldersMade = false;
};

DepthAndEndPass::DepthAndEndPass(CVwKonstruktion& construction)
    : m_construction(construction),
      m_wall(*construction.vorwand),
      m_cladding(cladding()),
      m_wallDepth(construction.vorwand->depth),
      m_frameDepth(construction.usableDepth),
      m_floorBase(construction.floorBuildUp),
      m_partition(isPartition(*construction.vorwand)),
      m_prefab(construction.vormontage),
      m_edition(editionSwitch()),
      m_startOpen(construction.isStartOpen()),
      m_endOpen(construction.isEndOpen())
{
    // Step 1: the values of the whole pass.
    m_depthOk = m_wall.checkDepthRule(false, true);
    if (m_edition && m_prefab && !m_partition) m_depthOk = false;
    if (m_partition && !topFlag(m_wall, 1) && m_wall.formCode == kFormPlain)
        m_levelSpacing = (m_frameDepth > kDeepPartitionDepth || m_prefab) ? kPartitionLevelSpacing
                                                                          : kShallowPartitionLevelSpacing;
    if (construction.startSkew > 0)
        m_leftLimit = construction.railEndOffset(2) + kHalfProfile + kSkewClearance;
    if (construction.endSkew < 0)
        m_rightLimit = construction.backEndBase.x - construction.railEndOffset(3) - kHalfProfile - kSkewClearance;
}

void DepthAndEndPass::run()
{
    addVerticalDepthProfiles();
    addEndProfiles();
    addFloorEndProfiles();
    if (m_startOpen) addEndRow(true);
    if (m_endOpen) addEndRow(false);
    const std::vector<double> levels = levelHeights();
    for (std::size_t index = 0; index < levels.size(); ++index) {
        // A single-sided wall that fails the depth rule ends the pass at its first level with
        // parts: no further levels and no parallel connectors under the top.
        if (!addLevel(levels[index], index == 0)) return;
    }
    addShallowPartitionConnectors();
    addShallowSingleSidedConnectors();
}

// Step 2: depth profiles over and under the front verticals clear of skewed ends.
void DepthAndEndPass::addVerticalDepthProfiles()
{
    for (CIwKonsProfil* vertical : m_construction.frontVerticals) {
        const double position = referenceStart(vertical).x;
        if (position >= m_leftLimit - kTol && position <= m_rightLimit + kTol)
            m_construction.addDepthProfiles(m_construction.verticalDepthProfiles, vertical);
    }
}

// Step 3: the end profiles at the top of both ends.
void DepthAndEndPass::addEndProfiles()
{
    const bool shallow = m_wall.thinAgainstWall || m_wall.thinFreeStanding;
    if (shallow) return;
    if (m_startOpen || !topFlag(m_wall, 1)) {
        m_construction.lastMadeProfile = nullptr;
        if (CIwKonsProfil* profile = m_construction.makeEndProfile(0)) m_construction.endProfiles.push_back(profile);
        m_startUpper = m_construction.lastMadeProfile;
    }
    if (m_endOpen || !topFlag(m_wall, 3)) {
        m_construction.lastMadeProfile = nullptr;
        if (CIwKonsProfil* profile = m_construction.makeEndProfile(1)) m_construction.endProfiles.push_back(profile);
        m_endUpper = m_construction.lastMadeProfile;
    }
}

// Step 4: the floor end profiles of the open ends.
void DepthAndEndPass::addFloorEndProfiles()
{
    const bool floorEnds =
        (m_frameDepth > kFloorEndProfileDepth || m_partition || m_prefab) && !m_wall.thinFreeStanding;
    if (m_startOpen && floorEnds) {
        m_construction.lastMadeProfile = nullptr;
        m_construction.startFloorEndProfile = m_construction.makeFloorEndProfile(0);
        m_startCompanion = m_construction.lastMadeProfile;
    }
    if (m_endOpen && floorEnds) {
        m_construction.lastMadeProfile = nullptr;
        m_construction.endFloorEndProfile = m_construction.makeFloorEndProfile(1);
        m_endCompanion = m_construction.lastMadeProfile;
    }
    m_construction.lastMadeProfile = nullptr;
}

// Steps 5 and 6: the row of depth profiles (or parallel connectors) up an open end.
void DepthAndEndPass::addEndRow(bool atStart)
{
    // The row stands behind the end's cladding on both faces. At a mitred start the front face
    // starts further along than the back face: the row keeps to the front face, as the end
    // profile at the top does, instead of standing beyond it in the neighbour's half of the
    // mitre (or in the open above a lower neighbour). A mitred end has its front face the
    // shorter one already.
    const CVwKonstruktion& k = m_construction;
    const double position =
        atStart ? std::max(k.frontStartBase.x + k.railEndOffset(0), k.backStartBase.x + k.railEndOffset(2))
                : k.frontEndBase.x - k.railEndOffset(1);
    const AcGeVector3d reference = atStart ? X : -X;
    VwProfileList& list = atStart ? m_construction.startDepthProfiles : m_construction.endDepthProfiles;
    if (m_partition && !topFlag(m_wall, atStart ? 1 : 3) && m_frameDepth >= kDepthProfileMinimum &&
        m_wall.formCode == kFormPlain) {
        // A low deep partition wall: one profile up the end is enough.
        if (CIwKonsProfil* profile =
                m_construction.makeDepthProfile(position, m_floorBase + kPartitionRowHeight, reference, true, true))
            list.push_back(profile);
        return;
    }
    double bottom = m_floorBase;
    double top = atStart ? m_construction.frontStartTop.z : m_construction.frontEndTop.z;
    double spacing = m_levelSpacing;
    if (!m_wall.checkDepthRule(false, true)) {
        spacing = kRuleFailedSpacing;
        m_usedRuleFailedSpacing = true;
        if (const CIwKonsProfil* companion = atStart ? m_startCompanion : m_endCompanion)
            bottom = referenceStart(companion).z;
        if (const CIwKonsProfil* upper = atStart ? m_startUpper : m_endUpper) top = referenceStart(upper).z;
    }
    const int count = ceilInt((top - bottom) / spacing) - 1;
    for (int index = 1; index <= count; ++index) {
        const double height = bottom + index * (top - bottom) / (count + 1);
        if (m_partition && m_frameDepth < kDepthProfileMinimum && !m_prefab) {
            const AcGePoint3d at(position + (atStart ? kProfileWidth : -kProfileWidth),
                                 m_cladding + m_frameDepth / 2.0, height);
            m_construction.doubleConnectors.push_back(new CIwKonsDoubleConnector(
                at, reference, atStart ? -Y : Y, (m_frameDepth - kProfileWidth) / 2.0, m_frameDepth));
        } else if (!m_wall.thinAgainstWall && !takenByDepthProfile(position, height)) {
            if (CIwKonsProfil* profile = m_construction.makeDepthProfile(position, height, reference, true, true))
                list.push_back(profile);
        }
    }
}

// Whether a profile through the depth already lies at the end row's place: the one closing the
// end over a lower neighbour joined end to end. A row profile beside it would take its place.
bool DepthAndEndPass::takenByDepthProfile(double position, double height) const
{
    for (const CIwKonsProfil* p : m_construction.extraProfiles) {
        if (!p->active || std::fabs(p->direction.y) < 1.0 - kTol) continue;
        const AcGePoint3d at = p->getStartPoint();
        if (std::fabs(at.x - position) < kProfileWidth - kTol && std::fabs(at.z - height) < kProfileWidth - kTol) return true;
    }
    return false;
}

// Step 7: the heights of the levels, in the order they are laid.
std::vector<double> DepthAndEndPass::levelHeights() const
{
    std::vector<double> levels;
    const double startTop = m_construction.frontStartTop.z, endTop = m_construction.frontEndTop.z;
    const double firstSpacing = m_usedRuleFailedSpacing ? kRuleFailedSpacing : m_levelSpacing;
    const int firstCount = ceilInt((endTop - m_floorBase) / firstSpacing);
    if (firstCount > 0) levels.push_back(m_floorBase + (endTop - m_floorBase) / firstCount);
    const double top = std::max({m_construction.frontBreak2.z, m_construction.frontBreak1.z, endTop, startTop});
    const double span = top - m_floorBase;
    if (!m_partition) {
        if (span > m_levelSpacing) {
            levels.push_back(m_floorBase + m_levelSpacing);
            const int upperCount = ceilInt((span - m_levelSpacing) / kUpperLevelSpacing);
            for (int index = 1; index < upperCount; ++index)
                levels.push_back(m_floorBase + m_levelSpacing + index * (span - m_levelSpacing) / upperCount);
        }
    } else if (topFlag(m_wall, 1) || topFlag(m_wall, 2) || topFlag(m_wall, 3) || (m_startOpen && m_endOpen)) {
        const int count = ceilInt(span / m_levelSpacing);
        for (int index = 1; index < count; ++index) {
            if (index == 1 && m_startOpen && m_endOpen && !topFlag(m_wall, 1)) continue;
            levels.push_back(m_floorBase + index * span / count);
        }
    }
    return levels;
}

// Step 8: one level; false when the pass ends here.
bool DepthAndEndPass::addLevel(double height, bool firstLevel)
{
    const std::vector<CIwKonsProfil*> row = levelRow();
    bool found = false;
    double leftmost = kBig, rightmost = -kBig;
    for (std::size_t index = 0; index < row.size(); ++index) {
        CIwKonsProfil* vertical = row[index];
        if (!takesPart(vertical, firstLevel)) continue;
        const AcGeVector3d side = sideOf(vertical, index, row.size());
        const AcGePoint3d start = referenceStart(vertical), end = referenceEnd(vertical);
        if (!(start.z + kLevelClearance < height && height < end.z - kLevelClearance)) continue;
        addLevelParts(vertical, side, height);
        if (!m_partition) {
            found = true;
            leftmost = std::min(leftmost, start.x - (side.x < -0.5 ? kSkewClearance : 0.0));
            rightmost = std::max(rightmost, start.x + (side.x > 0.5 ? kSkewClearance : 0.0));
        }
    }
    if (m_partition || !found) return true;
    // A single-sided wall that fails the depth rule gets no back holding rails: the pass stops
    // at the first level that has parts.
    if (!m_depthOk) return false;
    addBackHoldingRail(height, leftmost, rightmost);
    return true;
}

// Step 8.1: the verticals of a level: the start's end vertical where a neighbour stands there,
// the front verticals, the end's end vertical likewise.
std::vector<CIwKonsProfil*> DepthAndEndPass::levelRow() const
{
    std::vector<CIwKonsProfil*> row;
    const CVwKonstruktion& construction = m_construction;
    const CVorwand* coupledStart = m_wall.startNeighbour;
    if (!m_startOpen && construction.frontStartVertical &&
        (construction.startNeighbour || construction.startBlocked) &&
        (!m_partition || construction.startSkew <= kTol) &&
        (!m_edition || (coupledStart && topFlag(*coupledStart, 3) != topFlag(m_wall, 1))))
        row.push_back(construction.frontStartVertical);
    for (CIwKonsProfil* vertical : construction.frontVerticals) row.push_back(vertical);
    if (!m_endOpen && construction.frontEndVertical && (construction.endNeighbour || construction.endBlocked) &&
        (!m_partition || construction.endSkew >= -kTol))
        row.push_back(construction.frontEndVertical);
    return row;
}

// Step 8.2: whether a vertical takes part in a level: on the first level only module edges of a
// partition wall or of barrier-free modules, and partition-wall verticals under an open top.
bool DepthAndEndPass::takesPart(const CIwKonsProfil* vertical, bool firstLevel) const
{
    const bool moduleEdge = isModuleEdge(vertical);
    return !firstLevel || (m_partition && !m_construction.isTopFlagSetAt(referenceStart(vertical).x)) ||
           (m_partition && moduleEdge) || (m_construction.barrierFree != 0 && moduleEdge);
}

// Step 8.2: the side of a vertical on which its level parts lie.
AcGeVector3d DepthAndEndPass::sideOf(const CIwKonsProfil* vertical, std::size_t index, std::size_t rowSize) const
{
    if (vertical->kind == kOpeningStartEdge) return -X;
    if (vertical->kind == kOpeningEndEdge || index == 0) return X;
    if (index + 1 == rowSize) return -X;
    return vertical->getNormal();
}

// Step 8.2: the parts of one vertical at one level: a parallel connector on a shallow partition
// wall, else a depth profile (at a pre-assembled opening edge, a short cross profile).
void DepthAndEndPass::addLevelParts(CIwKonsProfil* vertical, const AcGeVector3d& side, double height)
{
    const AcGePoint3d start = referenceStart(vertical);
    if (m_partition && m_frameDepth < kDepthProfileMinimum && !m_prefab) {
        AcGeVector3d towards = -vertical->getNormal();
        AcGePoint3d at(start.x, start.y, height);
        at += kHalfProfile * towards;
        for (const CIwBlocker& opening : m_construction.openingBlocks) {
            if (opening.x0 <= at.x && at.x <= opening.x1 && opening.zBottom <= height && height <= opening.zTop) {
                // Inside an opening: the connector goes to the other side of the vertical.
                towards = -towards;
                at += kProfileWidth * towards;
                break;
            }
        }
        at += (m_frameDepth / 2.0 - kHalfProfile) * Y;
        m_construction.doubleConnectors.push_back(
            new CIwKonsDoubleConnector(at, towards, Y, (m_frameDepth - kProfileWidth) / 2.0, m_frameDepth));
        return;
    }
    if (m_wall.thinAgainstWall) return;
    if (!m_prefab || !isOpeningEdge(vertical)) {
        const std::size_t bracketsBefore = m_construction.brackets.size();
        CIwKonsProfil* profile =
            m_construction.makeDepthProfile(start.x - kHalfProfile * side.x, height, side, m_partition, m_depthOk);
        if (!profile) return;
        if (crowdedByDepthProfile(m_construction.extraProfiles, profile)) {
            // The profile gives way, and with it the bracket made for it.
            while (m_construction.brackets.size() > bracketsBefore) {
                delete m_construction.brackets.back();
                m_construction.brackets.pop_back();
            }
            delete profile;
            return;
        }
        m_construction.crossProfiles.push_back(profile);
        return;
    }
    CIwKonsProfil* profile =
        makeProfile(AcGePoint3d(start.x, start.y + kHalfProfile, height),
                    AcGePoint3d(start.x, start.y + kHalfProfile + m_frameDepth - kOpeningCrossShortening, height), -Z);
    if (crowdedByDepthProfile(m_construction.extraProfiles, profile)) {
        delete profile;
        return;
    }
    setConnector(profile, 0, profile->getStartPoint() - kProfileWidth * Z, Y, -Z);
    setConnector(profile, 1, profile->getEndPoint(), -Y, Z);
    m_construction.crossProfiles.push_back(profile);
}

// Step 8.3: the back holding rail of a single-sided wall at one level, cut at the openings it
// crosses.
void DepthAndEndPass::addBackHoldingRail(double height, double leftmost, double rightmost)
{
    CVwKonstruktion& construction = m_construction;
    CIwKonsProfil* rail = nullptr;
    if (m_prefab) {
        rail = makeProfile(AcGePoint3d(construction.railEndOffset(2) + kProfileWidth, m_wallDepth, height),
                           AcGePoint3d(construction.backEndBase.x - construction.railEndOffset(3) - kProfileWidth,
                                       m_wallDepth, height),
                           -Y);
        setConnector(rail, 0, rail->getStartPoint() - kHalfProfile * Z - kHalfProfile * Y, X, -Z);
        setConnector(rail, 1, rail->getEndPoint() - kHalfProfile * Z - kHalfProfile * Y, -X, -Z);
    } else {
        rail = makeProfile(AcGePoint3d(leftmost - kHalfProfile, m_wallDepth, height),
                           AcGePoint3d(rightmost + kHalfProfile, m_wallDepth, height), -Y);
    }
    if (m_wall.thinAgainstWall && m_wall.height[0] > kBackHolderWallHeight && !m_backHoldersMade) {
        // Once per wall: the short holders do not depend on the level.
        m_backHoldersMade = true;
        addBackHolders();
    }
    construction.backHorizontals.push_back(rail);
    CIwKonsProfil* piece = rail;
    // The opening's own back rails (over a closed top, under a raised bottom) lie on this line
    // 105 beyond its edges: a level meeting one of them gives way to it over its whole length,
    // else the two rails would take the same place.
    auto meets = [&](double low, double high) { return low < height + kHalfProfile - kTol && high > height - kHalfProfile + kTol; };
    for (const CIwBlocker& opening : construction.openingBlocks) {
        const bool onRail = (opening.zTop != kBig && meets(opening.zTop, opening.zTop + kProfileWidth)) ||
                            (std::fabs(opening.zBottom) > kTol && meets(opening.zBottom - kProfileWidth, opening.zBottom));
        if (!onRail && !meets(opening.zBottom, opening.zTop)) continue;
        const double beyond = onRail ? kOpeningBackRailOverhang : kProfileWidth;
        const double pieceStart = piece->getStartPoint().x;
        if (CIwKonsProfil* tail = piece->cutGap(opening.x0 - beyond - pieceStart, opening.x1 + beyond - pieceStart)) {
            construction.backHorizontals.push_back(tail);
            piece = tail;
        }
    }
}

// Step 8.3: the short holders on the back of a shallow single-sided wall, with their parallel
// connectors, at every full-height front vertical that is no opening edge.
void DepthAndEndPass::addBackHolders()
{
    const double wallHeight = m_wall.height[0];
    for (const CIwKonsProfil* vertical : m_construction.frontVerticals) {
        if (isOpeningEdge(vertical) || vertical->length < wallHeight - kBackHolderShortening - m_cladding) continue;
        const AcGePoint3d start = referenceStart(vertical), end = referenceEnd(vertical);
        const AcGePoint3d middle((start.x + end.x) / 2.0, (start.y + end.y) / 2.0, (start.z + end.z) / 2.0);
        const double backY = middle.y + m_frameDepth - kHalfProfile;
        m_construction.backHorizontals.push_back(makeProfile(AcGePoint3d(middle.x, backY, kBackHolderBottom),
                                                             AcGePoint3d(middle.x, backY, kBackHolderTop), -Y));
        // Beside a module starting at the vertical the connector goes to the other side.
        bool towardsStart = false;
        for (const CIwBlocker& module : m_construction.frontModules)
            if (std::fabs(module.x0 - (start.x + kHalfProfile)) <= kTol) towardsStart = true;
        const double sign = towardsStart ? -1.0 : 1.0;
        m_construction.doubleConnectors.push_back(new CIwKonsDoubleConnector(
            AcGePoint3d(middle.x + sign * kHalfProfile, middle.y + (m_frameDepth - kProfileWidth) / 2.0,
                        kBackHolderConnectorHeight),
            sign * X, Y, (m_frameDepth - kProfileWidth) / 2.0, kBackHolderRailDistance));
    }
}

// Step 9: parallel connectors under the open top of a shallow low partition wall, every 200 mm
// from both ends.
void DepthAndEndPass::addShallowPartitionConnectors()
{
    const CVwKonstruktion& construction = m_construction;
    if (!(m_partition && m_wall.formCode == kFormPlain && m_frameDepth < kDepthProfileMinimum && !topFlag(m_wall, 1) &&
          !m_prefab && construction.frontStartVertical && construction.frontEndVertical))
        return;
    const double wallLength = m_wall.length;
    const AcGePoint3d top = referenceEnd(construction.frontStartVertical);
    const AcGeVector3d across = construction.frontEndVertical->getNormal().crossProduct(Z);
    const int count = ceilInt((wallLength / 2.0) / kPartitionConnectorStep) - 1;
    for (int run = 0; run < 2; ++run) {
        const bool backwards = run == 1;
        double position = backwards ? wallLength - kPartitionConnectorStep : kPartitionConnectorStep;
        for (int attempt = 0; attempt < count; ++attempt) {
            // A position shifted off a profile stays shifted for the next step.
            if (construction.shiftOffProfiles(top, position, backwards, 0.0, 0.0)) {
                const AcGePoint3d at =
                    AcGePoint3d(position, top.y, top.z) + (m_frameDepth / 2.0 - kHalfProfile) * across;
                m_construction.doubleConnectors.push_back(new CIwKonsDoubleConnector(
                    at, -Z, across, (m_frameDepth - kProfileWidth) / 2.0, m_frameDepth));
            }
            position += backwards ? -kPartitionConnectorStep : kPartitionConnectorStep;
        }
    }
}

// Step 10: parallel connectors under the open top of a shallow single-sided wall with no wall
// behind it at the top: every 500 mm from the first module's centre towards the end (drawn to
// later module centres), then towards the start.
void DepthAndEndPass::addShallowSingleSidedConnectors()
{
    const CVwKonstruktion& construction = m_construction;
    if (!(!m_partition && m_wall.thinAgainstWall && !topFlag(m_wall, 1) && m_wall.upperWallId.isNull() &&
          construction.frontStartVertical && construction.frontEndVertical))
        return;
    const double wallLength = m_wall.length;
    const int count = ceilInt(wallLength / kSingleSidedConnectorStep) - 1;
    const AcGePoint3d top = construction.frontStartVertical->getEndPoint();
    const AcGeVector3d across = construction.frontEndVertical->getNormal().crossProduct(Z);
    std::vector<double> centres;
    for (const CIwBlocker& module : construction.frontModules) centres.push_back((module.x0 + module.x1) / 2.0);
    const double first = centres.empty() ? wallLength / 2.0 : centres[0];
    auto place = [&](double position) {
        const AcGePoint3d at = AcGePoint3d(position, top.y, top.z) + (m_frameDepth / 2.0 - kHalfProfile) * across;
        m_construction.doubleConnectors.push_back(
            new CIwKonsDoubleConnector(at, -Z, across, (m_frameDepth - kProfileWidth) / 2.0, m_frameDepth));
    };
    double position = first;
    for (int attempt = 0; attempt < count; ++attempt) {
        // No room left off the profiles: no further connectors this way.
        if (!construction.shiftOffProfiles(top, position, false, 0.0, 0.0)) break;
        place(position);
        position += kSingleSidedConnectorStep;
        for (std::size_t index = 1; index < centres.size(); ++index)
            if (std::fabs(centres[index] - position) < wallLength / (count + 1)) {
                position = centres[index];
                break;
            }
    }
    position = first - kSingleSidedConnectorStep;
    for (int attempt = 0; attempt < count; ++attempt) {
        // Likewise towards the start.
        if (!construction.shiftOffProfiles(top, position, true, 0.0, 0.0)) break;
        place(position);
        position -= kSingleSidedConnectorStep;
    }
}

}  // namespace

void CVwKonstruktion::addDepthProfiles(VwProfileList& list, CIwKonsProfil* vertical)
{
    const CVorwand& wall = *vorwand;
    const double claddingThickness = cladding(), wallDepth = wall.depth, frameDepth = usableDepth;
    const AcGePoint3d start = referenceStart(vertical), end = referenceEnd(vertical);
    bool inOpening = false;
    for (const tOpening& opening : wall.openings)
        if (opening.position < start.x && start.x < opening.position + opening.width) inOpening = true;
    double edgeHeight = 0.0, slope = 0.0;
    getUpperEdgeAt(end.x, true, edgeHeight, slope);
    const bool flagSet = isTopFlagSetAt(start.x);
    const bool topAllowed = !(flagSet && std::fabs(edgeHeight - end.z) <= kTopEdgeTolerance);
    const bool depthRule = wall.checkDepthRule(true, flagSet);
    double bottomRoom = start.z;
    if (vormontage) bottomRoom -= wall.lowerWallId.isNull() ? distBoden() : halfDistInstwand();
    const bool bottomAllowed = bottomRoom > kProfileWidth + kTol;
    const double frontY = claddingThickness + kProfileWidth;
    const double backY = isPartition(wall)             ? wallDepth - claddingThickness - kProfileWidth
                         : (depthRule || inOpening) ? wallDepth - kProfileWidth
                                                      : wallDepth;
    // Too shallow for a profile through the depth: the level pass sets parallel connectors.
    if (frameDepth < kDepthProfileMinimum) return;
    if (topAllowed) {
        CIwKonsProfil* profile = makeProfile(AcGePoint3d(start.x, frontY, end.z + kProfileWidth),
                                             AcGePoint3d(start.x, backY, end.z + kProfileWidth), -Z);
        setTopDepthConnectors(profile, vertical->kind, frameDepth);
        if (sameRoomHeld(extraProfiles, profile)) {
            delete profile;
        } else {
            if (!depthRule && !inOpening) {
                brackets.push_back(bracket2(profile->getEndPoint() - kProfileWidth * Z, Y, Z));
                dropConnector(profile, 1);
            }
            list.push_back(profile);
        }
    }
    if (bottomAllowed) {
        CIwKonsProfil* profile = makeProfile(AcGePoint3d(start.x, frontY, start.z - kProfileWidth),
                                             AcGePoint3d(start.x, backY, start.z - kProfileWidth), Z);
        setConnector(profile, 0, profile->getStartPoint() - kHalfProfile * X + kHalfProfile * Z, -X, Y);
        setConnector(profile, 1, profile->getEndPoint() + kHalfProfile * X + kHalfProfile * Z, X, -Y);
        list.push_back(profile);
    }
}

CIwKonsProfil* CVwKonstruktion::makeEndProfile(int side)
{
    const EndSide end = endSide(*this, side);
    if (!endProfileHasRoom(*this, end)) return nullptr;
    if (addBlockedEndConnectors(*this, end)) return nullptr;
    const EndProfileCorners corners = endProfileCorners(*this, end);
    const double depth = usableDepth;
    if (isPrefabEdition(*this) && depth >= kDepthProfileMinimum - kTol && depth < kNarrowDepth - kTol) {
        // Step 4 makes its parts itself.
        addPrefabMiddleDepthEndProfiles(*this, end, corners);
        return nullptr;
    }
    if (isPrefabEdition(*this) && depth >= kPrefabShallowDepth - kTol && depth < kPrefabShallowDepthEnd - kTol) {
        // Step 5 makes its parts itself.
        addPrefabShallowEndProfiles(*this, end, corners);
        return nullptr;
    }
    // Step 6: a pre-assembled wall with a wall standing on it gets no end profile.
    if (isPrefabEdition(*this) && !vorwand->upperWallId.isNull()) return nullptr;
    CIwKonsProfil* profile = makeProfile(corners.front, corners.back, -Z);
    if (isPartition(*vorwand) || vormontage)
        fitPartitionOrPrefabEndProfile(profile, *this, end, corners);
    else
        fitSingleSidedEndProfile(profile, *this, end, corners);
    return profile;
}

bool CVwKonstruktion::addDepthAndEndProfiles()
{
    DepthAndEndPass(*this).run();
    return true;
}

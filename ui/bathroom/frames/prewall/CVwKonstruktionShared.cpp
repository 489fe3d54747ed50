// Operations the middle passes share: a vertical of a face kept clear of the openings, a profile
// through the depth, the floor profile through the depth at an end, and the top flag over a
// position.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AcGeLine3d.h"
#include "CIwKonsConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "HostLog.h"
#include "MarkerArrow.h"
#include "VwKonsHelpers.h"
#include "WashplanModule.h"

using namespace vwkons;

namespace {

double floorHeight(const CVwKonstruktion& k)
{
    if (!k.vormontage) return 0.0;
    return k.vorwand->lowerWallId.isNull() ? distBoden() : halfDistInstwand();
}

// The head connector of a vertical by the slope of the top over it.
void setHeadConnector(CIwKonsProfil* profile, const AcGePoint3d& head, const AcGeVector3d& v, bool side, double slope)
{
    if (isZero(slope))
        setConnector(profile, 1, head + kProfileWidth * v, v, -Z);
    else if (slope > 0)
        setConnector(profile, 1, side ? head : head - kProfileWidth * X, -X, -Z, slope);
    else
        setConnector(profile, 1, side ? head + kProfileWidth * X : head, X, -Z, -slope);
}

CIwKonsWinkel* bracket2(const AcGePoint3d& at, const AcGeVector3d& direction, const AcGeVector3d& reference)
{
    auto* bracket = new CIwKonsWinkel(at, direction, reference);
    bracket->blockName = L"Winkel2";
    return bracket;
}

}  // namespace

void CVwKonstruktion::addVerticalProfile(VwProfileList& list, bool front, bool side, double x, int kind)
{
    const double c = cladding();
    std::vector<const CIwKonsProfil*> existing;
    if (const CIwKonsProfil* start = front ? frontStartVertical : backStartVertical) existing.push_back(start);
    for (const CIwKonsProfil* v : front ? frontVerticals : backVerticals) existing.push_back(v);
    if (const CIwKonsProfil* end = front ? frontEndVertical : backEndVertical) existing.push_back(end);
    for (const CIwKonsProfil* v : existing) {
        const double e = std::fabs(v->getStartPointOffset20().x - x);
        if (!(e < kProfileWidth && std::fabs(e - kProfileWidth) > kTol)) continue;
        if (e <= 1.0) return;
        acutPrintf(L"%ls\n", washplanText(L"\nKollision zweier Vertikalstäbe.").c_str());
        AcGePoint3d at = v->getStartPointOffset20();
        drawMarkerArrow(at.transformBy(toDrawing), 1, 2, 5);
    }
    const double y = front ? c + kHalfProfile : vorwand->depth - c - kHalfProfile;
    const double xl = side ? x - kHalfProfile : x + kHalfProfile;
    const AcGeVector3d v = side ? X : -X;
    double H = 0.0, slope = 0.0;
    getUpperEdgeAt(x, front, H, slope);
    const AcGePoint3d foot(xl, y, floorHeight(*this) + kProfileWidth), head(xl, y, H);
    CIwKonsProfil* profile = makeProfile(foot, head, v, kind);
    list.push_back(profile);
    setConnector(profile, 0, foot + kProfileWidth * v, v, Z);
    setHeadConnector(profile, head, v, side, slope);

    // Every piece of the vertical is cut at every opening it crosses, each measured from its own
    // start: with a second opening above the first, the piece over the first one would otherwise
    // run through the second.
    std::vector<CIwKonsProfil*> pieces{profile};
    for (const CIwBlocker& o : openingBlocks) {
        if (!(o.x0 < xl - kTol && xl < o.x1 - kTol)) continue;
        const std::size_t count = pieces.size();
        for (std::size_t i = 0; i < count; ++i) {
            CIwKonsProfil* cut = pieces[i];
            if (!cut->active) continue;
            const AcGePoint3d start = cut->getStartPoint(), end = cut->getEndPoint();
            CIwKonsProfil* piece = cut->cutGap(o.zBottom - start.z - kProfileWidth, o.zTop - start.z + kProfileWidth);
            if (cut->getStartPoint().distanceTo(start) > kTol)
                setConnector(cut, 0, cut->getStartPoint() + kProfileWidth * v, v, Z);
            if (cut->getEndPoint().distanceTo(end) > kTol)
                setConnector(cut, 1, cut->getEndPoint() + kProfileWidth * v, v, -Z);
            if (!piece) continue;
            list.push_back(piece);
            pieces.push_back(piece);
            setConnector(piece, 0, piece->getStartPoint() + kProfileWidth * v, v, Z);
            if (piece->getEndPoint().distanceTo(head) > kTol) {
                setConnector(piece, 1, piece->getEndPoint() + kProfileWidth * v, v, -Z);
                continue;
            }
            double pieceH = 0.0, pieceSlope = 0.0;
            getUpperEdgeAt(x, front, pieceH, pieceSlope);
            setHeadConnector(piece, piece->getEndPoint(), v, side, pieceSlope);
        }
        if (!isZero(o.nicheDepth)) {
            // On the line of the face's profiles the niche opens towards: behind the front
            // cladding, or on the back line (20 mm from an unclad back face, behind a partition's
            // back cladding). The usable depth alone is that line only under 20 mm of cladding:
            // under less the profile stood out of the wall's back face.
            const double yN = o.openingKind != 0 ? c + kHalfProfile : usableDepth + c - kHalfProfile;
            // A niche open to the top has no upper edge of its own: its profile ends where the
            // vertical beside it does, under the top rail.
            const AcGePoint3d a(x - kHalfProfile, yN, o.zBottom), b(x - kHalfProfile, yN, std::min(o.zTop, head.z));
            bool held = false;
            for (const CIwKonsProfil* e : extraProfiles)
                if (e->getStartPoint().isEqualTo(a) && e->getEndPoint().isEqualTo(b)) held = true;
            if (!held) {
                CIwKonsProfil* niche = makeProfile(a, b, X);
                setConnector(niche, 0, a + v, v, Z);
                setConnector(niche, 1, b + v, v, -Z);
                extraProfiles.push_back(niche);
            }
        }
    }
}

CIwKonsProfil* CVwKonstruktion::makeDepthProfile(double x, double z, const AcGeVector3d& r, bool endVariant,
                                                 bool backConnector)
{
    const CVorwand& w = *vorwand;
    const double c = cladding();
    if (backConnector && !w.checkDepthRule(false, true)) backConnector = false;
    const AcGePoint3d start(x, c + kProfileWidth, z);
    double endY = w.depth;
    if (isPartition(w))
        endY = w.depth - c - kProfileWidth;
    else if (backConnector)
        endY -= kProfileWidth;
    const AcGePoint3d end(x, endY, z);
    CIwKonsProfil* profile = makeProfile(start, end, r);
    setConnector(profile, 0, start - kHalfProfile * Z + kHalfProfile * r, Y, -Z);
    if (backConnector) {
        if (endVariant)
            setConnector(profile, 1, end + kHalfProfile * Z + kHalfProfile * r, -Y, Z);
        else
            setConnector(profile, 1, end + kProfileWidth * r, -Y, r);
    }
    if (editionSwitch() && vormontage && !backConnector && !isPartition(w)) {
        if (endVariant)
            brackets.push_back(bracket2(end + kProfileWidth * r, Y, -r));
        else
            brackets.push_back(bracket2(end + kHalfProfile * r + kHalfProfile * Z, Y, -Z));
    }
    return profile;
}

CIwKonsProfil* CVwKonstruktion::makeFloorEndProfile(int end)
{
    if (frontFloorRails.empty()) return nullptr;
    const CVorwand& w = *vorwand;
    const double c = cladding();
    const AcGePoint3d P = end == 0 ? frontFloorRails.front()->getStartPoint() + kHalfProfile * X + kHalfProfile * Y
                                   : frontFloorRails.back()->getEndPoint() - kHalfProfile * X + kHalfProfile * Y;
    const CIwBlocker* neighbour = end == 0 ? startNeighbour : endNeighbour;
    double endY = 0.0;
    if (isPartition(w))
        endY = w.depth - c - kProfileWidth;
    else if (neighbour && w.depth - (neighbour->x1 - neighbour->x0) > 1.0) {
        endY = neighbour->x0;
        // A neighbour's face close behind the front floor rail leaves no room for the shortest
        // piece the frame keeps: a shorter profile, or one running backwards, is no part to cut.
        if (endY - P.y < CIwKonsProfil::kMinPiece) return nullptr;
    } else
        endY = w.checkDepthRule(false, true) ? w.depth - kProfileWidth : w.depth;
    const AcGePoint3d Q(P.x, endY, P.z);
    CIwKonsProfil* profile = makeProfile(P, Q, Z);
    const double d = usableDepth;
    if (editionSwitch() && vormontage) {
        if (d >= 145.0 - kTol && d < 210.0) {
            profile->init(P + 65.0 * Z, Q + 65.0 * Z, Z, 0);
            setConnector(profile, 0, P + 105.0 * Z, Y, Z);
            if (w.checkDepthRule(false, true)) setConnector(profile, 1, Q + 65.0 * Z, -Y, -Z);
            return profile;
        }
        if (d >= 115.0 - kTol && d < 146.0) {
            CIwKonsProfil* raised = makeProfile(P + 180.0 * Z, Q + 180.0 * Z, Z);
            setConnector(raised, 0, P + 220.0 * Z, Y, Z);
            extraProfiles.push_back(raised);
            lastMadeProfile = raised;
            const double s = end == 0 ? 1.0 : -1.0;
            brackets.push_back(bracket2(Q + kHalfProfile * s * X + 200.0 * Z, Y, -s * X));
        }
    }
    if (!isPartition(w) && !vormontage) return profile;
    setConnector(profile, 0, P + kProfileWidth * Z, Y, Z);
    if (d >= 210.0 - kTol) setConnector(profile, 1, Q + kProfileWidth * Z, -Y, Z);
    return profile;
}

bool CVwKonstruktion::isTopFlagSetAt(double x) const
{
    const CVorwand& w = *vorwand;
    const double E = std::max(frontEndTop.x, backEndTop.x);
    std::vector<std::pair<double, int>> bounds;
    switch (w.formCode) {
    case 0:
    case 4:  // a plain wall without openings
        bounds = {{E, 1}};
        break;
    case 1:
        bounds = {{frontBreak1.x, 1}, {E, 2}};
        break;
    case 2:
        bounds = {{frontBreak1.x, 1}, {frontBreak2.x, 2}, {E, 3}};
        break;
    default:
        return true;
    }
    for (const auto& [bound, flag] : bounds)
        if (x <= bound) return topFlag(w, flag);
    return true;
}

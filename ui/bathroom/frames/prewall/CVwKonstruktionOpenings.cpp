// The opening framing pass: verticals beside every opening, a horizontal over and under it, on
// the front face and a partition wall's back face; a pre-assembled plain wall gets rail pieces
// and posts closing the frame over and under it; a single-sided wall gets verticals and rails
// behind the opening on its back face and, where deep enough, cross profiles.
#include <cmath>
#include <vector>

#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// The shortest piece the construction keeps: a shorter post is left out (its ends would cross).
constexpr double kShortestPiece = 65.0;

// A post between two heights at x with a parallel connector at its middle height; nothing when
// the span is too short to keep.
void addPost(CVwKonstruktion& k, const AcGePoint3d& from, const AcGePoint3d& to, const AcGeVector3d& reference,
             const AcGeVector3d& connectorShift, const AcGeVector3d& direction, double railDistance)
{
    if (to.z - from.z < kShortestPiece) return;
    CIwKonsProfil* profile = makeProfile(from, to, reference);
    k.extraProfiles.push_back(profile);
    AcGePoint3d at = from + connectorShift;
    at.z = (from.z + to.z) / 2.0;
    // It couples the post to the rail piece over or under the opening: its reference runs along
    // that rail (+X), so its clamps sit either side of the post, not above each other.
    k.doubleConnectors.push_back(new CIwKonsDoubleConnector(at, direction, X, kHalfProfile, railDistance));
}

// A horizontal profile from a to b lying above its line (up +1) or below it (-1), with its
// connectors 40 mm above or below its ends, moved in by the inset.
void addHorizontal(VwProfileList& list, const AcGePoint3d& a, const AcGePoint3d& b, double up, double inset)
{
    CIwKonsProfil* p = makeProfile(a, b, up * Z);
    setConnector(p, 0, a + kProfileWidth * up * Z + inset * X, X, up * Z);
    setConnector(p, 1, b + kProfileWidth * up * Z - inset * X, -X, up * Z);
    list.push_back(p);
}

// A pre-assembled wall's rail piece over an opening lies below its line at the top rail's
// height, the one under it above its line at the floor rail's. Where the distance settings put
// that rail into the opening's clear height (a ceiling or floor distance larger than the
// opening's margin), the piece and its posts would run through the opening: they are left out,
// the opening's own top or bottom profile closing the frame there. The record's top and bottom
// lie the cladding beyond the clear opening.
bool topPieceClearsOpening(double railHeight, double zTop, double cladding)
{
    return railHeight - kProfileWidth >= zTop - cladding;
}
bool floorPieceClearsOpening(double railHeight, double zBottom, double cladding)
{
    return railHeight + kProfileWidth <= zBottom + cladding;
}

// Another opening over (above true) or under this one whose stretch along the wall meets this
// one's. With one, that opening closes the frame towards the wall top (or the floor) there: this
// one's rail piece and posts on that side would run into it or lie on its own.
bool openingBeyond(const std::vector<CIwBlocker>& openings, const CIwBlocker& o, bool above)
{
    for (const CIwBlocker& other : openings) {
        if (&other == &o) continue;
        if (!(other.x0 < o.x1 - kTol && other.x1 > o.x0 + kTol)) continue;
        if (above ? other.zBottom > o.zTop - kTol : other.zTop < o.zBottom + kTol) return true;
    }
    return false;
}

}  // namespace

// The face lines and the points of the two faces at a wall position x.
struct CVwKonstruktion::OpeningFrame {
    double V, Db, D, d, xb, yF, yB;
    bool plain;
    AcGePoint3d F(double x, double y, double z) const { return AcGePoint3d(xb + x, y, z); }
    AcGePoint3d B(double x, double y, double z) const { return AcGePoint3d(xb + x, D + y, z); }
};

// The line of the top rail at x on a face, the one a pre-assembled wall's opening cuts: the
// piece over the opening takes its place there. It lies the rail's depth over the frame's
// upper edge, under the cladding of a clad top or at the distance to the building a closed top
// keeps; at the wall's full height less that distance alone the piece stood in the cladding of
// a clad top, above the rail it continues, and the verticals over the opening ended under it.
double CVwKonstruktion::topRailLine(double x, bool front) const
{
    double edge = 0.0, slope = 0.0;
    getUpperEdgeAt(x, front, edge, slope);
    return edge + kProfileWidth;
}

bool CVwKonstruktion::frameOpenings()
{
    const CVorwand& w = *vorwand;
    OpeningFrame f{};
    f.V = cladding();
    f.Db = distBoden();
    f.D = w.depth;
    f.d = usableDepth;
    f.xb = backStartBase.x;
    f.yF = f.V + kHalfProfile;
    f.yB = -(f.V + kHalfProfile);
    f.plain = w.preAssembly != 0 && w.formCode == kFormPlain;
    for (const CIwBlocker& o : openingBlocks) {
        frameOpeningFront(f, o);
        if (isPartition(w))
            frameOpeningBack(f, o);
        else
            frameOpeningBehind(f, o);
    }
    return true;
}

// The verticals beside the opening on the front face, the profiles over and under it, and on a
// pre-assembled plain wall the rail pieces and posts closing the frame there.
void CVwKonstruktion::frameOpeningFront(const OpeningFrame& f, const CIwBlocker& o)
{
    const double x0 = o.x0, x1 = o.x1, zT = o.zTop, zB = o.zBottom, yF = f.yF;
    addVerticalProfile(frontVerticals, true, false, x0 - kHalfProfile, 3);
    addVerticalProfile(frontVerticals, true, true, x1 + kHalfProfile, 4);
    const double inset = f.plain ? kProfileWidth : 0.0;
    if (zT != kBig) {
        const double top = topRailLine(x0, true);
        if (f.plain && topPieceClearsOpening(top, zT, f.V) && !openingBeyond(openingBlocks, o, true)) {
            addHorizontal(frontOpeningTopRails, f.F(x0, yF, top), f.F(x1, yF, top), -1.0, kProfileWidth);
            addPost(*this, f.F(x0, yF, zT + kProfileWidth), f.F(x0, yF, top - kProfileWidth), X, kHalfProfile * Y, Y, f.d);
            addPost(*this, f.F(x1, yF, zT + kProfileWidth), f.F(x1, yF, top - kProfileWidth), -X, kHalfProfile * Y, Y, f.d);
        }
        addHorizontal(frontHorizontals, f.F(x0, yF, zT), f.F(x1, yF, zT), 1.0, inset);
    }
    if (std::fabs(zB) > kTol) {
        const double floor = f.Db;
        if (f.plain && floorPieceClearsOpening(floor, zB, f.V) && !openingBeyond(openingBlocks, o, false)) {
            addPost(*this, f.F(x1 - kProfileWidth, yF, floor + kProfileWidth), f.F(x1 - kProfileWidth, yF, zB - kProfileWidth),
                    X, kProfileWidth * X + kHalfProfile * Y, Y, 133.0);
            addPost(*this, f.F(x0 + kProfileWidth, yF, floor + kProfileWidth), f.F(x0 + kProfileWidth, yF, zB - kProfileWidth),
                    -X, -kProfileWidth * X + kHalfProfile * Y, Y, 133.0);
            addHorizontal(frontOpeningFloorRails, f.F(x0, yF, floor), f.F(x1, yF, floor), 1.0, kProfileWidth);
        }
        addHorizontal(frontHorizontals, f.F(x0, yF, zB), f.F(x1, yF, zB), -1.0, inset);
    }
}

// A partition wall's back face: the same as the front, on the back face's line.
void CVwKonstruktion::frameOpeningBack(const OpeningFrame& f, const CIwBlocker& o)
{
    const double x0 = o.x0, x1 = o.x1, zT = o.zTop, zB = o.zBottom, yB = f.yB;
    addVerticalProfile(backVerticals, false, false, x0 - kHalfProfile, 0);
    addVerticalProfile(backVerticals, false, true, x1 + kHalfProfile, 0);
    const double inset = f.plain ? kProfileWidth : 0.0;
    if (zT != kBig) {
        const double top = topRailLine(x0, false);
        if (f.plain && topPieceClearsOpening(top, zT, f.V) && !openingBeyond(openingBlocks, o, true)) {
            addHorizontal(backTopRails, f.B(x0, yB, top), f.B(x1, yB, top), -1.0, kProfileWidth);
            addPost(*this, f.B(x0, yB, zT + kProfileWidth), f.B(x0, yB, top - kProfileWidth), X, -kHalfProfile * Y, -Y, 133.0);
            addPost(*this, f.B(x1, yB, zT + kProfileWidth), f.B(x1, yB, top - kProfileWidth), -X, -kHalfProfile * Y, -Y, 133.0);
        }
        addHorizontal(backOpeningTopProfiles, f.B(x0, yB, zT), f.B(x1, yB, zT), 1.0, inset);
    }
    if (std::fabs(zB) > kTol) {
        const double floor = f.Db;
        if (f.plain && floorPieceClearsOpening(floor, zB, f.V) && !openingBeyond(openingBlocks, o, false)) {
            addHorizontal(backOpeningFloorRails, f.B(x0, yB, floor), f.B(x1, yB, floor), 1.0, kProfileWidth);
            addPost(*this, f.B(x0, yB, floor + kProfileWidth), f.B(x0, yB, zB - kProfileWidth), X, -kHalfProfile * Y, -Y, 133.0);
            addPost(*this, f.B(x1, yB, floor + kProfileWidth), f.B(x1, yB, zB - kProfileWidth), -X, -kHalfProfile * Y, -Y, 133.0);
        }
        addHorizontal(backOpeningBottomProfiles, f.B(x0, yB, zB), f.B(x1, yB, zB), -1.0, inset);
    }
}

// A single-sided wall, whose back face stands against the solid wall: verticals behind the
// opening (with cross profiles through a frame deep enough) and rails over and under it.
void CVwKonstruktion::frameOpeningBehind(const OpeningFrame& f, const CIwBlocker& o)
{
    const double x0 = o.x0, x1 = o.x1, zT = o.zTop, zB = o.zBottom, D = f.D, d = f.d;
    const bool closedTop = zT != kBig;
    const bool raised = std::fabs(zB) > kTol;
    double zE = zT;
    if (!closedTop) {
        double slope = 0.0;
        getUpperEdgeAt(x0, false, zE, slope);
    }
    auto backVertical = [&](double x, const AcGeVector3d& reference, double shift) {
        backVerticals.push_back(makeProfile(AcGePoint3d(x, D, zB), AcGePoint3d(x, D, zE), -Y));
        if (!(d > 144.0)) return;
        const double edge = x + (shift > 0 ? -kHalfProfile : kHalfProfile);
        AcGePoint3d Q(edge, D - kProfileWidth, zB - kHalfProfile);
        // Under an opening standing on the floor the lower cross profile would lie below the
        // wall's base: there is nothing to close there.
        if (raised) {
            CIwKonsProfil* lower = makeProfile(Q - (d - 80.0) * Y, Q, reference);
            setConnector(lower, 0, lower->getStartPoint() - kHalfProfile * Z + shift * X, Y, -Z);
            setConnector(lower, 1, Q + kHalfProfile * Z + shift * X, -Y, Z);
            extraProfiles.push_back(lower);
        }
        Q = AcGePoint3d(edge, D - kProfileWidth, zE + kHalfProfile);
        CIwKonsProfil* upper = makeProfile(Q - (d - 80.0) * Y, Q, reference);
        setConnector(upper, 0, upper->getStartPoint() + kHalfProfile * Z + shift * X, Y, Z);
        setConnector(upper, 1, Q - kHalfProfile * Z + shift * X, -Y, -Z);
        extraProfiles.push_back(upper);
    };
    backVertical(x0 - kHalfProfile, -X, -kHalfProfile);
    backVertical(x1 + kHalfProfile, X, kHalfProfile);
    if (closedTop) {
        CIwKonsProfil* rail = makeProfile(AcGePoint3d(x0 - 105.0, D, zT + kHalfProfile), AcGePoint3d(x1 + 105.0, D, zT + kHalfProfile), -Y);
        setConnector(rail, 0, rail->getStartPoint() - kHalfProfile * Z + 65.0 * X - kHalfProfile * Y, -X, -Z);
        setConnector(rail, 1, rail->getEndPoint() - kHalfProfile * Z - 65.0 * X - kHalfProfile * Y, X, -Z);
        backOpeningUpperRails.push_back(rail);
    }
    if (raised) {
        CIwKonsProfil* rail = makeProfile(AcGePoint3d(x0 - 105.0, D, zB - kHalfProfile), AcGePoint3d(x1 + 105.0, D, zB - kHalfProfile), -Y);
        setConnector(rail, 0, rail->getStartPoint() + kHalfProfile * Z + 65.0 * X - kHalfProfile * Y, -X, Z);
        setConnector(rail, 1, rail->getEndPoint() + kHalfProfile * Z - 65.0 * X - kHalfProfile * Y, X, Z);
        backOpeningLowerRails.push_back(rail);
    }
}

// The opening framing pass: verticals beside every opening, a horizontal over and under it, on
// the front face and a partition wall's back face; a pre-assembled plain wall gets rail pieces
// and posts closing the frame over and under it; a single-sided wall gets verticals and rails
// behind the opening on its back face and, where deep enough, cross profiles.
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// The shortest piece the construction keeps: a shorter post is left out (its ends would cross).
constexpr double kShortestPiece = 65.0;

}  // namespace

bool CVwKonstruktion::frameOpenings()
{
    const CVorwand& w = *vorwand;
    const double V = cladding(), Dm = distMassiv(), Db = distBoden();
    const double D = w.depth, H = w.height[0], d = usableDepth;
    const double xb = backStartBase.x;
    const bool partition = isPartition(w);
    const bool plain = w.preAssembly != 0 && w.formCode == kFormPlain;
    const double yF = V + kHalfProfile, yB = -(V + kHalfProfile);
    auto F = [&](double x, double y, double z) { return AcGePoint3d(xb + x, y, z); };
    auto B = [&](double x, double y, double z) { return AcGePoint3d(xb + x, D + y, z); };

    // A post between two heights at x with a parallel connector at its middle height; nothing
    // when the span is too short to keep.
    auto post = [&](const AcGePoint3d& from, const AcGePoint3d& to, const AcGeVector3d& reference,
                    const AcGeVector3d& connectorShift, const AcGeVector3d& direction, double railDistance) {
        if (to.z - from.z < kShortestPiece) return;
        CIwKonsProfil* profile = makeProfile(from, to, reference);
        extraProfiles.push_back(profile);
        AcGePoint3d at = from + connectorShift;
        at.z = (from.z + to.z) / 2.0;
        // It couples the post to the rail piece over or under the opening: its reference runs
        // along that rail (+X), so its clamps sit either side of the post, not above each other.
        doubleConnectors.push_back(new CIwKonsDoubleConnector(at, direction, X, kHalfProfile, railDistance));
    };

    // A horizontal profile from a to b lying above its line (up +1) or below it (-1), with its
    // connectors 40 mm above or below its ends, moved in by the inset.
    auto horizontal = [&](VwProfileList& list, const AcGePoint3d& a, const AcGePoint3d& b, double up, double inset) {
        CIwKonsProfil* p = makeProfile(a, b, up * Z);
        setConnector(p, 0, a + kProfileWidth * up * Z + inset * X, X, up * Z);
        setConnector(p, 1, b + kProfileWidth * up * Z - inset * X, -X, up * Z);
        list.push_back(p);
    };

    for (const CIwBlocker& o : openingBlocks) {
        const double x0 = o.x0, x1 = o.x1, zT = o.zTop, zB = o.zBottom;
        const bool closedTop = zT != kBig;
        const bool raised = std::fabs(zB) > kTol;
        addVerticalProfile(frontVerticals, true, false, x0 - kHalfProfile, 3);
        addVerticalProfile(frontVerticals, true, true, x1 + kHalfProfile, 4);

        const double inset = plain ? kProfileWidth : 0.0;
        if (closedTop) {
            if (plain) {
                horizontal(frontOpeningTopRails, F(x0, yF, H - Dm), F(x1, yF, H - Dm), -1.0, kProfileWidth);
                post(F(x0, yF, zT + kProfileWidth), F(x0, yF, H - Dm - kProfileWidth), X, kHalfProfile * Y, Y, d);
                post(F(x1, yF, zT + kProfileWidth), F(x1, yF, H - Dm - kProfileWidth), -X, kHalfProfile * Y, Y, d);
            }
            horizontal(frontHorizontals, F(x0, yF, zT), F(x1, yF, zT), 1.0, inset);
        }
        if (raised) {
            if (plain) {
                post(F(x1 - kProfileWidth, yF, Db + kProfileWidth), F(x1 - kProfileWidth, yF, zB - kProfileWidth), X, kProfileWidth * X + kHalfProfile * Y, Y, 133.0);
                post(F(x0 + kProfileWidth, yF, Db + kProfileWidth), F(x0 + kProfileWidth, yF, zB - kProfileWidth), -X, -kProfileWidth * X + kHalfProfile * Y, Y, 133.0);
                horizontal(frontOpeningFloorRails, F(x0, yF, Db), F(x1, yF, Db), 1.0, kProfileWidth);
            }
            horizontal(frontHorizontals, F(x0, yF, zB), F(x1, yF, zB), -1.0, inset);
        }

        if (partition) {
            addVerticalProfile(backVerticals, false, false, x0 - kHalfProfile, 0);
            addVerticalProfile(backVerticals, false, true, x1 + kHalfProfile, 0);
            if (closedTop) {
                if (plain) {
                    horizontal(backTopRails, B(x0, yB, H - Dm), B(x1, yB, H - Dm), -1.0, kProfileWidth);
                    post(B(x0, yB, zT + kProfileWidth), B(x0, yB, H - Dm - kProfileWidth), X, -kHalfProfile * Y, -Y, 133.0);
                    post(B(x1, yB, zT + kProfileWidth), B(x1, yB, H - Dm - kProfileWidth), -X, -kHalfProfile * Y, -Y, 133.0);
                }
                horizontal(backOpeningTopProfiles, B(x0, yB, zT), B(x1, yB, zT), 1.0, inset);
            }
            if (raised) {
                if (plain) {
                    horizontal(backOpeningFloorRails, B(x0, yB, Db), B(x1, yB, Db), 1.0, kProfileWidth);
                    post(B(x0, yB, Db + kProfileWidth), B(x0, yB, zB - kProfileWidth), X, -kHalfProfile * Y, -Y, 133.0);
                    post(B(x1, yB, Db + kProfileWidth), B(x1, yB, zB - kProfileWidth), -X, -kHalfProfile * Y, -Y, 133.0);
                }
                horizontal(backOpeningBottomProfiles, B(x0, yB, zB), B(x1, yB, zB), -1.0, inset);
            }
            continue;
        }

        // A single-sided wall: its back face stands against the solid wall.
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
    return true;
}

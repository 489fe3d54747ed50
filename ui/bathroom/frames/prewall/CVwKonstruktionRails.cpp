// The rail passes: the floor rails behind the clad faces and the rails under the top outline,
// interrupted where openings cross them.
#include <vector>

#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// Height of the floor rails above the base.
double floorHeight(const CVwKonstruktion& k)
{
    // Without vormontage the rail lies on the base itself; otherwise it is raised, by
    // halfDistInstwand() when the wall has a lower wall and by distBoden() when it has none.
    if (!k.vormontage) return 0.0;
    return k.vorwand->lowerWallId.isNull() ? distBoden() : halfDistInstwand();
}

// Cuts the rail (the list's last entry) at the openings that the test lets through; the pieces
// go to the list.
template <typename Cuts>
void cutAtOpenings(VwProfileList& list, const VwBlockerList& openings, Cuts cuts)
{
    // back() on an empty list is undefined, so this check has to come first.
    if (list.empty()) return;
    CIwKonsProfil* piece = list.back();
    for (const CIwBlocker& o : openings) {
        if (!cuts(o)) continue;
        // cutGap takes distances from the piece's own start, so the start is read anew for each
        // opening: a piece starting at x 100 and an opening from 600 to 900 give the gap 500 to
        // 800. Only the newest tail is carried on, which relies on openings coming in rising x. On
        // a null result the same piece stays current.
        const double start = piece->getStartPoint().x;
        if (CIwKonsProfil* tail = piece->cutGap(o.x0 - start, o.x1 - start)) {
            list.push_back(tail);
            piece = tail;
        }
    }
}

}  // namespace

bool CVwKonstruktion::buildFrontFloorRail()
{
    const double c = cladding(), h = floorHeight(*this);
    const double e0 = railEndOffset(0), e1 = railEndOffset(1);
    const AcGePoint3d a = frontStartBase + e0 * X + (c + kHalfProfile) * Y + h * Z;
    const AcGePoint3d b = frontEndBase - e1 * X + (c + kHalfProfile) * Y + h * Z;
    frontFloorRails.push_back(makeProfile(a, b, Z));
    // With every set, raised openings interrupt the rail too; otherwise only an opening whose
    // zBottom is zero within kTol does, so a sill at 900 leaves the rail whole.
    const bool every = vorwand->preAssembly != 0 && vorwand->formCode == kFormPlain;
    cutAtOpenings(frontFloorRails, openingBlocks, [&](const CIwBlocker& o) { return every || isZero(o.zBottom); });
    return true;
}

bool CVwKonstruktion::buildBackFloorRail()
{
    // A wall that is no partition gets no back floor rail, which counts as success.
    if (!isPartition(*vorwand)) return true;
    const double c = cladding(), h = floorHeight(*this);
    const double e2 = railEndOffset(2), e3 = railEndOffset(3);
    // The Y offset is subtracted here because the depth runs from front to back, so the inside of
    // the wall lies towards smaller y.
    const AcGePoint3d a = backStartBase + e2 * X - (c + kHalfProfile) * Y + h * Z;
    const AcGePoint3d b = backEndBase - e3 * X - (c + kHalfProfile) * Y + h * Z;
    backFloorRails.push_back(makeProfile(a, b, Z));
    const bool every = vorwand->preAssembly != 0 && vorwand->formCode == kFormPlain;
    cutAtOpenings(backFloorRails, openingBlocks, [&](const CIwBlocker& o) { return every || isZero(o.zBottom); });
    return true;
}

bool CVwKonstruktion::buildTopRails()
{
    const CVorwand& w = *vorwand;
    const int form = w.formCode;
    // Other forms get no top rails and still report success.
    if (form < 0 || form > 3) return true;
    const double c = cladding();
    const double closed = vormontage ? distMassiv() : 0.0;
    const bool partition = isPartition(w);

    // The segments of the top outline, front and back pairs, with their slopes and offsets.
    struct Segment {
        AcGePoint3d frontA, frontB, backA, backB;
        double slope, offset;
        int flag;
    };
    std::vector<Segment> segments;
    const bool upper = !w.upperWallId.isNull();
    if (form == kFormPlain || form == kFormSteep) {
        // The order of the tests sets the priority: the top flag wins over an upper wall, and both
        // win over the steep form's own rule.
        double o = c;
        if (topFlag(w, 1))
            o = closed;
        else if (upper)
            o = halfDistInstwand();
        else if (form == kFormSteep)
            o = std::fabs(w.flatWidth) > kTol ? c : 0.0;
        segments.push_back({frontStartTop, frontEndTop, backStartTop, backEndTop, w.slope[0], o, 1});
    } else if (form == kFormRoof1) {
        // An upper wall closes this first segment just as its top flag would; the second segment
        // heeds its flag alone.
        segments.push_back({frontStartTop, frontBreak1, backStartTop, backBreak1, w.slope[0],
                            topFlag(w, 1) || upper ? closed : c, 1});
        segments.push_back({frontBreak1, frontEndTop, backBreak1, backEndTop, w.slope[1], topFlag(w, 2) ? closed : c, 2});
    } else {
        segments.push_back({frontStartTop, frontBreak1, backStartTop, backBreak1, w.slope[0], topFlag(w, 1) ? closed : c, 1});
        segments.push_back({frontBreak1, frontBreak2, backBreak1, backBreak2, w.slope[1], topFlag(w, 2) ? closed : c, 2});
        segments.push_back({frontBreak2, frontEndTop, backBreak2, backEndTop, w.slope[2], topFlag(w, 3) ? closed : c, 3});
    }
    const std::size_t count = segments.size();

    auto rail = [&](std::size_t k, bool front) {
        const Segment& s = segments[k];
        const AcGePoint3d& A = front ? s.frontA : s.backA;
        const AcGePoint3d& B = front ? s.frontB : s.backB;
        // The back of a wall that is no partition carries no cladding, so only half a profile is
        // taken off there.
        const double depthOffset = front ? c + kHalfProfile : (partition ? -(c + kHalfProfile) : -kHalfProfile);
        const AcGeVector3d u = (B - A).normal();
        // For a segment running towards +X this normal points down (Y x X = -Z), so a positive
        // offset lowers the rail below the outline.
        const AcGeVector3d n = Y.crossProduct(u);
        const double a = s.slope, o = s.offset;
        double sA = 0.0, sB = 0.0;
        if (k == 0) {
            const double E = railEndOffset(front ? 0 : 2);
            // The outermost corner of the rail has to keep the horizontal distance E from the wall
            // end. On a falling segment that is the lower edge, one profile width further along n;
            // on a rising one it is the upper edge. At the far end the choice is reversed.
            const double g = a < -kTol ? o + kProfileWidth : o;
            sA = E / std::cos(a) - std::tan(a) * g;
        } else {
            // At a break both neighbours withdraw by the half-angle length, whichever way the
            // outline bends. With a 40 mm profile and slopes of 0 and 30 degrees, each gives up 40
            // * tan(15°), about 10.7 mm.
            sA = std::fabs(kProfileWidth * std::tan((a - segments[k - 1].slope) / 2.0));
        }
        if (k + 1 == count) {
            const double E = railEndOffset(front ? 1 : 3);
            const double g = a < -kTol ? o : o + kProfileWidth;
            sB = E / std::cos(a) + std::tan(a) * g;
        } else {
            sB = std::fabs(kProfileWidth * std::tan((segments[k + 1].slope - a) / 2.0));
        }
        const AcGePoint3d start = A + sA * u + depthOffset * Y + o * n;
        const AcGePoint3d end = B - sB * u + depthOffset * Y + o * n;
        CIwKonsProfil* profile = makeProfile(start, end, n);
        (front ? frontTopRails : backTopRails).push_back(profile);
        return profile;
    };
    auto turn = [](CIwKonsProfil* profile) { profile->rotateAboutAxis(-kPi / 2.0); };
    const bool every = w.preAssembly != 0 && form == kFormPlain;
    auto topCut = [&](VwProfileList& list) {
        if (list.empty()) return;
        // One height stands for the whole rail, so this works only for level rails. The rail
        // reaches kProfileWidth below it: with a 40 mm profile at 2000, an opening ending at 1950
        // leaves it whole and one ending at 1960 cuts it.
        const double railZ = list.back()->getStartPoint().z;
        cutAtOpenings(list, openingBlocks, [&](const CIwBlocker& o) { return every || !(o.zTop < railZ - kProfileWidth); });
    };

    if (form == kFormPlain || form == kFormSteep) {
        rail(0, true);
        const bool flat = isZero(w.slope[0]);
        if (flat) topCut(frontTopRails);
        const bool skipBack = !partition && (topFlag(w, 1) || !w.lowerWallId.isNull() || upper);
        if (!skipBack && w.checkDepthRule(true, topFlag(w, 1))) {
            CIwKonsProfil* back = rail(0, false);
            // The turn acts on this one profile, so it comes before topCut splits tails off it.
            if (!topFlag(w, 1)) turn(back);
            if (flat) topCut(backTopRails);
        }
        return true;
    }
    for (std::size_t k = 0; k < count; ++k) {
        rail(k, true);
        const int flag = segments[k].flag;
        // A segment with its top flag set gets a back rail only in a partition, and that rail
        // stays unturned.
        if (!topFlag(w, flag) || partition) {
            CIwKonsProfil* back = rail(k, false);
            if (!topFlag(w, flag)) turn(back);
        }
    }
    return true;
}

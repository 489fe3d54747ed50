// Collect: the wall's outline in the construction system, the transforms, the openings, the
// modules standing in the wall and the records of the walls coupled to it.
#include <algorithm>
#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "MontageBesonderheit.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "SiteNoise.h"
#include "VwKonsHelpers.h"
#include "VwModuleProducts.h"
#include "WallLinkIndex.h"

using namespace vwkons;

namespace {

// The exchange sort of the record lists, by start. It is not stable: records that start at one
// place can change their order ([B1, B2, A] gives [A, B2, B1]). The passes lay the frame in the
// order it leaves, so it stays as it is; a stable sort would move profiles of existing frames.
void sortByStart(VwBlockerList& list)
{
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        for (std::size_t k = i + 1; k < list.size(); ++k)
            if (list[i].x0 > list[k].x0) std::swap(list[i], list[k]);
}

// The largest extent of a module from its insertion point, and the farthest a module may stand
// from the wall's outline, mm: far beyond any wall.
constexpr double kLargestModuleExtent = 100000.0;
constexpr double kFarthestModule = 100000.0;

// The four extents (left, right, up, down) come from the catalogue: one that is no number or lies
// beyond any wall would give profiles and a weight of no number, or lay profiles for ever.
bool hasUsableExtents(const CIWProduct* product)
{
    for (int n = 1; n <= 4; ++n)
        if (!(std::fabs(moduleGeometry(product, n)) <= kLargestModuleExtent)) return false;
    return true;
}

// A block linked to the wall but standing far off it (moved away by mistake, or damaged data) is
// no module of it: the passes would lay profiles all the way out to it.
bool nearTheWall(const AcGePoint3d& local, double length, double depth, double height)
{
    return local.x >= -kFarthestModule && local.x <= length + kFarthestModule && local.y >= -kFarthestModule &&
           local.y <= depth + kFarthestModule && local.z >= -kFarthestModule && local.z <= height + kFarthestModule;
}

CIwBlocker newRecord()
{
    CIwBlocker record;
    record.zTop = DBL_MAX;
    record.zBottom = 0.0;
    return record;
}

}  // namespace

void CVwKonstruktion::collect(bool interactive)
{
    CIwKonstruktion::collect(interactive);
    if (!vorwand) return;
    CVorwand& w = *vorwand;
    const double c = cladding();
    const double D = w.depth;

    // The plan corners (vertices 1 to 4) and the top outline (vertices 5 to 12) in the wall's
    // own frame: its y runs along the wall, its z up.
    const double siteSteps = siteStepsPerMm(w.startPoint);
    auto at = [&](const AcGePoint3d& p, double y) {
        return withoutSiteNoise(AcGePoint3d(p.y, y, p.z), siteSteps);
    };
    auto flatAt = [&](const AcGePoint3d& p, double y) {
        return withoutSiteNoise(AcGePoint3d(p.y, y, 0.0), siteSteps);
    };
    frontStartBase = flatAt(w.baseCorners[1], 0.0);
    frontEndBase = flatAt(w.baseCorners[3], 0.0);
    backStartBase = flatAt(w.baseCorners[0], D);
    backEndBase = flatAt(w.baseCorners[2], D);
    frontStartTop = at(w.topCorners[1], 0.0);
    frontEndTop = at(w.topCorners[3], 0.0);
    backStartTop = at(w.topCorners[0], D);
    backEndTop = at(w.topCorners[2], D);
    // The break points: vertices 9 and 11 on the base line side, 10 and 12 on the depth side.
    frontBreak1 = at(w.topCorners[5], 0.0);
    frontBreak2 = at(w.topCorners[7], 0.0);
    backBreak1 = at(w.topCorners[4], D);
    backBreak2 = at(w.topCorners[6], D);

    startSkew = backStartBase.x - frontStartBase.x;
    endSkew = backEndBase.x - frontEndBase.x;
    usableDepth = isPartition(w) ? D - 2.0 * c : D - c;

    // Along the wall, across its depth towards the base line, and up. A mirrored wall has its
    // depth on the other side of its run: its frame is the mirror image, and up stays up.
    toDrawing = AcGeMatrix3d::alignCoordSys(backStartBase, X, Y, Z, w.startPoint, w.axisY, -w.axisX, AcGeVector3d::kZAxis);
    toLocal = toDrawing.inverse();

    openingBlocks.clear();
    for (const tOpening& o : w.openings) {
        CIwBlocker record = newRecord();
        record.x0 = o.position - c;
        record.x1 = o.position + o.width + c;
        if (o.openFlags & 4) {
            record.zTop = o.sill + o.height + c;
            record.zBottom = 0.0;
        } else {
            record.zBottom = o.sill - c;
            if (!(o.openFlags & 8)) record.zTop = o.sill + o.height + c;
        }
        if (o.recessDepth > 0) {
            record.nicheDepth = o.recessDepth;
            record.openingKind = o.recessSide;
        }
        openingBlocks.push_back(record);
    }
    sortByStart(openingBlocks);

    collectModules();
    sortByStart(frontModules);
    sortByStart(backModules);
    collectCouplings();
}

void CVwKonstruktion::collectModules()
{
    frontModules.clear();
    backModules.clear();
    collectedModules.clear();
    CVorwand& w = *vorwand;
    const double D = w.depth;
    const double siteSteps = siteStepsPerMm(w.startPoint);
    const std::wstring handle = w.xdata.FindString(1005);
    if (handle.empty()) return;
    NORVAKVARS* vars = GetNorvakVarsPtr();
    // Only the wall's own linked block references are looked at; the frame parts (of every
    // wall) carry no product and are left out by their block names before any link is read.
    std::vector<AcDbObjectId> linked;
    w.findLinkedObjects(
        [](AcDbObjectId id) {
            return isBlockReferenceNamed(id, L"*") &&
                   !isBlockReferenceNamed(id, L"_Verbinder*,_Kwixverbinder_*,_Profil,_Winkel,Verbinder*,Doppelverbinder,"
                                              L"Parallelverbinder*,Klammer,Kwixverbinder_*,Profil,Winkel,Winkel2");
        },
        linked);
    for (const AcDbObjectId& id : linked) {
        if (linkHandleOf(id) != handle || stuckModules.count(id)) continue;
        CIWProduct* product = moduleProductOf(id);
        if (!product) continue;
        if (moduleRootArticle(product) != L"KORL_KWIX") continue;
        const double left = moduleGeometry(product, 1), right = moduleGeometry(product, 2);
        if (!hasUsableExtents(product) || std::fabs(left + right) <= kTol) continue;
        AcGePoint3d p;
        AcGeVector3d ownX = AcGeVector3d::kXAxis;
        {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
            if (ref.openStatus() != Acad::eOk || !ref) continue;
            p = ref->position();
            ownX.transformBy(ref->blockTransform());
        }
        p.transformBy(toLocal);
        p = withoutSiteNoise(p, siteSteps);
        ownX.transformBy(toLocal);
        const double top = *std::max_element(std::begin(w.height), std::end(w.height));
        if (!nearTheWall(p, std::max(frontEndBase.x, backEndBase.x), D, top)) continue;
        CIwBlocker record = newRecord();
        // The extents are the block's own: a module turned to face the back (or mirrored) has its
        // left extent towards the wall's end, and the record spans its body either way.
        const bool turned = ownX.x < 0.0;
        record.x0 = p.x - (turned ? right : left);
        record.x1 = p.x + (turned ? left : right);
        record.zTop = p.z + moduleGeometry(product, 3);
        record.zBottom = p.z - moduleGeometry(product, 4);
        record.id = id;
        record.product = product;
        const bool front = p.y < D / 2.0;
        MontageBesonderheit special;
        findMontageBesonderheit(special, L"KORL_KWIX\\" + moduleArticle(product), w.wallKind,
                                std::max(w.height[0], w.height[1]), D);
        const int startFlag = front ? 2 : 4, endFlag = front ? 4 : 2;
        if (special.halteprofilLinks == 1) record.flags |= startFlag;
        if (special.halteprofilRechts == 1) record.flags |= endFlag;
        if (special.halteprofilOben == 1) record.flags |= 8;
        if (special.halteprofilUnten == 1) record.flags |= 16;
        int value = 0;
        if (barrierFree == 0 && vars->get(L"BARRIEREFREI", value, 4, id)) barrierFree = value;
        value = 0;
        if (vars->get(L"GT_PIN", value, 4, id)) record.gtPin = value;
        if (!isPartition(w) && moduleArticle(product) == specialModuleArticle()) record.flags |= 1;
        (front ? frontModules : backModules).push_back(record);
        collectedModules.push_back(id);
    }
}

void CVwKonstruktion::collectCouplings()
{
    releaseCouplingRecords();
    frontAbutments.clear();
    backAbutments.clear();
    CVorwand& w = *vorwand;
    const double c = cladding();
    // A neighbour's corners are taken into this wall's frame to the same site step as its own:
    // far out, a corner of a lower wall standing against the face at its end came 6e-8 off its
    // place, and the rail over that wall's top was not laid.
    const double siteSteps = siteStepsPerMm(w.startPoint);
    auto vertex = [&](const CVorwand& n, int k) {
        AcGePoint3d p = k < static_cast<int>(n.netGeometry.vertices.size()) ? n.netGeometry.vertices[k] : AcGePoint3d();
        return withoutSiteNoise(p.transformBy(toLocal), siteSteps);
    };
    struct Pick {
        int a, b, t;
        double angle;
    };
    // Which vertices of N a record takes: by whether N's start or end faces this wall.
    auto choose = [&](const CVorwand& n, const Pick& byStart, const Pick& byEnd, Pick& out) {
        if (n.startNeighbour == &w) {
            out = byStart;
            return true;
        }
        if (n.endNeighbour == &w) {
            out = byEnd;
            return true;
        }
        return false;
    };
    auto cornerRecord = [&](CVorwand* n, CIwBlocker*& slot, Pick byStart, Pick byEnd) {
        if (!n) return;
        byStart.angle = -n->startAngle;
        byEnd.angle = n->endAngle;
        Pick pick{};
        if (!choose(*n, byStart, byEnd, pick)) return;
        slot = new CIwBlocker(newRecord());
        slot->x0 = vertex(*n, pick.a).x;
        slot->x1 = vertex(*n, pick.b).x;
        slot->zTop = vertex(*n, pick.t).z;
        slot->angle = pick.angle;
    };
    cornerRecord(w.farStartNeighbour, frontStartCorner, {2, 1, 6, 0}, {3, 4, 7, 0});
    cornerRecord(w.farEndNeighbour, frontEndCorner, {2, 1, 5, 0}, {3, 4, 8, 0});
    // On the back face the angles change sign.
    auto backCorner = [&](CVorwand* n, CIwBlocker*& slot, Pick byStart, Pick byEnd) {
        cornerRecord(n, slot, byStart, byEnd);
        if (slot) slot->angle = -slot->angle;
    };
    backCorner(w.baseStartNeighbour, backStartCorner, {1, 2, 5, 0}, {4, 3, 8, 0});
    backCorner(w.baseEndNeighbour, backEndCorner, {1, 2, 6, 0}, {4, 3, 7, 0});

    auto endRecord = [&](CVorwand* n, CIwBlocker*& neighbour, CIwBlocker*& blocked, Pick byStart, Pick byEnd) {
        if (!n) return;
        byStart.angle = -n->startAngle;
        byEnd.angle = n->endAngle;
        Pick pick{};
        if (!choose(*n, byStart, byEnd, pick)) {
            blocked = new CIwBlocker(newRecord());
            blocked->x0 = 0.0;
            blocked->x1 = DBL_MAX;
            return;
        }
        neighbour = new CIwBlocker(newRecord());
        neighbour->x0 = vertex(*n, pick.a).y;
        neighbour->x1 = vertex(*n, pick.b).y;
        neighbour->zTop = vertex(*n, pick.t).z;
        neighbour->angle = pick.angle;
    };
    endRecord(w.startNeighbour, startNeighbour, startBlocked, {1, 2, 5, 0}, {4, 3, 8, 0});
    endRecord(w.endNeighbour, endNeighbour, endBlocked, {2, 1, 6, 0}, {3, 4, 7, 0});

    auto abutments = [&](const std::vector<CVorwand*>& walls, VwBlockerList& list, bool front) {
        for (CVorwand* n : walls) {
            if (!n) continue;
            Pick pick{};
            const Pick byStart = front ? Pick{2, 1, 5, -n->startAngle} : Pick{1, 2, 5, n->startAngle};
            const Pick byEnd = front ? Pick{3, 4, 8, n->endAngle} : Pick{4, 3, 8, -n->endAngle};
            if (!choose(*n, byStart, byEnd, pick)) continue;
            CIwBlocker record = newRecord();
            const double shift = c * std::tan(pick.angle);
            record.x0 = shift + vertex(*n, pick.a).x;
            record.x1 = shift + vertex(*n, pick.b).x;
            record.zTop = vertex(*n, pick.t).z;
            record.angle = pick.angle;
            list.push_back(record);
        }
    };
    abutments(w.farNeighbours, frontAbutments, true);
    abutments(w.baseNeighbours, backAbutments, false);
}

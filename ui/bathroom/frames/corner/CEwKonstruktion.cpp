#include "CEwKonstruktion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "CEcke.h"
#include "CIWProduct.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "CornerFrameGeometry.h"
#include "GeometryConstants.h"
#include "MontageBesonderheit.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "WallLinkIndex.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkCatalogInfo.h"
#include "sformat.h"
#include "nvkCatalogManager.h"
#include "nvkGeschossManager.h"

namespace {


template <typename T>
void deleteAll(std::vector<T*>& parts)
{
    for (T* part : parts) delete part;
    parts.clear();
}

double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d d = b - a;
    const double lengthSquared = d.dotProduct(d);
    if (lengthSquared <= 0.0) return point.distanceTo(a);
    return point.distanceTo(a + d * ((point - a).dotProduct(d) / lengthSquared));
}

// Text of item n (0-based) of an extended-data chain; empty when there is none.
std::wstring itemText(const RESBUFCLASS& data, int n)
{
    const resbuf* item = data.chain();
    for (int i = 0; item && i < n; ++i) item = item->rbnext;
    // Foreign or damaged data may hold a number here: only a text item is read as a text.
    if (!item || resbufValueKind(item->restype) != ResbufValueKind::kString || !item->resval.rstring) return {};
    return item->resval.rstring;
}

// The largest extent of a module from its insertion point, and the farthest a module of a unit
// stands from the unit's corner 2, mm: far beyond any unit.
constexpr double kLargestModuleExtent = 100000.0;
constexpr double kFarthestModule = 100000.0;
// Below these a body's corners span no triangle (radians, mm).
constexpr double kSmallestCornerAngle = 1e-3;
constexpr double kShortestSide = 1.0;
// The lowest a unit may be (mm); a body lower than that over its base gets no frame.
constexpr double kLowestUnit = 200.0;
// A module block whose X axis is this close to square to its side (cosine) runs along neither way.
constexpr double kModuleAcross = 1e-6;

// The four extents of a module (left, right, up, down) come from the catalogue: one that is no
// number or lies beyond any unit would give the frame holders at no place and the check a move
// beyond the drawing, so such a product is no module of the unit.
bool hasUsableExtents(const CIWProduct& product)
{
    for (int n = 1; n <= 4; ++n)
        if (!(std::fabs(product.geometryValue(n)) <= kLargestModuleExtent)) return false;
    return true;
}

}  // namespace

CEwKonstruktion::CEwKonstruktion(CEcke* unit) : CIwKonstruktion(unit), ecke(unit) {}

CEwKonstruktion::~CEwKonstruktion()
{
    for (auto& rails : floorRails) deleteAll(rails);
    deleteAll(topRails);
    for (auto& verticals : sideVerticals) deleteAll(verticals);
    deleteAll(depthProfiles);
    deleteAll(stiffeningProfiles);
    deleteAll(extraProfiles);
    deleteAll(brackets);
    for (CIwKonsProfil*& vertical : cornerVerticals) {
        delete vertical;
        vertical = nullptr;
    }
}

double CEwKonstruktion::cladding() const
{
    const double cl = getIwVerkleidungsdicke();
    return cl == DBL_MAX ? 0.0 : cl;
}

bool CEwKonstruktion::atStoreyHeight() const
{
    return ecke && ecke->hasStoreyHeight();
}

bool CEwKonstruktion::isSideFree(int side) const
{
    if (!ecke) return true;
    switch (side) {
    case 0: return ecke->joinA == 0;
    case 1: return ecke->joinB == 0;
    case 2: return ecke->joinC == 0;
    default: return true;
    }
}

AcGePoint3d CEwKonstruktion::sideStartBase(int side) const
{
    static const int start[3] = {2, 0, 1};
    return baseCorners[start[side]];
}

AcGePoint3d CEwKonstruktion::sideEndBase(int side) const
{
    static const int end[3] = {1, 2, 0};
    return baseCorners[end[side]];
}

AcGePoint3d CEwKonstruktion::sideStartTop(int side) const
{
    static const int start[3] = {2, 0, 1};
    return topCorners[start[side]];
}

AcGePoint3d CEwKonstruktion::sideEndTop(int side) const
{
    static const int end[3] = {1, 2, 0};
    return topCorners[end[side]];
}

double CEwKonstruktion::sideLength(int side) const
{
    return sideStartBase(side).distanceTo(sideEndBase(side));
}

double CEwKonstruktion::getSideEndOffset(int side, int end) const
{
    static const int startCorner[3] = {2, 0, 1};
    static const int endCorner[3] = {1, 2, 0};
    const double cl = cladding();
    const double alpha = cornerAngles[end == 0 ? startCorner[side] : endCorner[side]];
    const double a = isSideFree(side) ? cl + kProfileWidth : kProfileWidth;
    double b = 0.0;
    if (side == 0 && end == 0) b = isSideFree(1) ? cl : 0.0;
    if (side == 0 && end == 1) b = isSideFree(2) ? cl + kProfileWidth : 0.0;
    if (side == 1 && end == 0) b = isSideFree(2) ? cl + kProfileWidth : 0.0;
    if (side == 1 && end == 1) b = isSideFree(0) ? cl + kProfileWidth : kProfileWidth;
    if (side == 2 && end == 0) b = (isSideFree(2) ? 0.0 : kProfileWidth) + (isSideFree(0) ? cl : 0.0);
    if (side == 2 && end == 1) b = (isSideFree(2) ? 0.0 : kProfileWidth) + (isSideFree(1) ? cl : 0.0);
    if (alpha < kPi / 2.0 || std::fabs(alpha - kPi / 2.0) <= 0.01) return b / std::sin(alpha) + a / std::tan(alpha);
    return a / std::tan(alpha / 2.0);
}

bool CEwKonstruktion::isLongFreeSide(int side) const
{
    if (!isSideFree(side)) return false;
    const double L = sideLength(side) - getSideEndOffset(side, 0) - getSideEndOffset(side, 1);
    const bool noModule = side < 0 || side > 2 || sideModules[side].empty();
    return L > 1000.0 || (noModule && L > 500.0);
}

bool CEwKonstruktion::isPlainCase() const
{
    int longFree = 0;
    for (int side = 0; side < 3; ++side)
        if (isLongFreeSide(side)) ++longFree;
    if (longFree <= 1) return true;
    if (isSideFree(2)) return false;
    if (std::fabs(cornerAngles[2] - kPi / 2.0) > 0.01) return false;
    if (!sideModules[0].empty() || !sideModules[1].empty()) return false;
    const double l0 = sideLength(0), l1 = sideLength(1);
    if (std::fabs(l0 - l1) > kSameSideLength) return false;
    return l0 < 1150.0 && std::fabs(l0 - 1150.0) > 1e-10;
}

int CEwKonstruktion::nearestSide(const AcGePoint3d& point) const
{
    double best = distanceToLine(point, sideStartBase(2), sideEndBase(2));
    int side = 2;
    const double d0 = distanceToLine(point, sideStartBase(0), sideEndBase(0));
    if (d0 < best) {
        best = d0;
        side = 0;
    }
    if (distanceToLine(point, sideStartBase(1), sideEndBase(1)) < best) side = 1;
    return side;
}

void CEwKonstruktion::collect(bool interactive)
{
    CIwKonstruktion::collect(interactive);
    if (!ecke) return;
    const tNetGeometry& net = ecke->netGeometry;
    if (net.vertexCount >= 6 && net.vertices.size() > 6) {
        baseCorners[2] = net.vertices[1];
        baseCorners[0] = net.vertices[2];
        baseCorners[1] = net.vertices[3];
        topCorners[2] = net.vertices[4];
        topCorners[0] = net.vertices[5];
        topCorners[1] = net.vertices[6];
    }
    // The interior angle at each corner, between its two sides.
    for (int k = 0; k < 3; ++k) {
        const AcGeVector3d toNext = baseCorners[(k + 1) % 3] - baseCorners[k];
        const AcGeVector3d toPrevious = baseCorners[(k + 2) % 3] - baseCorners[k];
        cornerAngles[k] = toNext.angleTo(toPrevious);
    }
    // A body whose corners span no triangle (edited or damaged: two corners on one spot, or all
    // three on one line) has corner angles of 0: the side end offsets divide by their sine and
    // tangent, and every rail would lie at no place. Such a unit gets no frame.
    noTriangle = false;
    for (int k = 0; k < 3; ++k)
        if (!(cornerAngles[k] > kSmallestCornerAngle) || !(sideLength(k) > kShortestSide)) noTriangle = true;
    tooLow = false;
    for (int k = 0; k < 3; ++k)
        if (!(topCorners[k].z - baseCorners[k].z > kLowestUnit - 1e-10)) tooLow = true;
    for (int side = 0; side < 3; ++side) {
        AcGeVector3d vertical;
        ecke->getSideVectors(side, sideAxes[side].direction, sideAxes[side].normal, vertical);
    }
    // A body the host mirrored keeps its vertex order, so its corners follow each other the other
    // way round and the side normals (up x direction) point out of the unit: its frame would
    // stand outside the body. The normals are turned inwards; the passes turn parts about an
    // axis the other way round as well.
    mirroredBody = sideAxes[0].normal.dotProduct(baseCorners[0] - baseCorners[2]) < 0.0;
    if (mirroredBody)
        for (SideAxes& axes : sideAxes) axes.normal = -axes.normal;
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    const int storey = storeys->getGeschossDatenFromAbsolut(baseCorners[2].z);
    if (const nvkGeschossRecord* record = storey >= 0 ? storeys->geschossAt(storey) : nullptr)
        floorLevel = record->levels[0];
    collectModules();
}

void CEwKonstruktion::collectModules()
{
    for (auto& modules : sideModules) modules.clear();
    collectedModules.clear();
    const std::wstring handle = ecke->xdata.FindString(1005);
    const std::vector<AcDbObjectId> candidates = linkedEntitiesOf(handle);
    nvkCatalogManager* catalogue = nvkCatalogManager::getInstance();
    NORVAKVARS* vars = GetNorvakVarsPtr();
    for (const AcDbObjectId& id : candidates) {
        AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
        if (block.openStatus() != Acad::eOk) continue;
        RESBUFCLASS link;
        link.readFrom(block.object(), L"NORVAK_IwEinricht");
        if (handle.empty() || link.FindString(1005) != handle) continue;
        RESBUFCLASS productData;
        if (!productData.readFrom(block.object(), L"NORVAK_PRODUCT")) continue;
        auto* product = dynamic_cast<CIWProduct*>(catalogue->findProduct(itemText(productData, 2), itemText(productData, 3)));
        if (!product || !product->getRootItem() || product->getRootItem()->getArtNr() != L"KORL_KWIX") continue;
        if (std::fabs(product->geometryValue(1)) <= 1e-10) continue;
        if (!hasUsableExtents(*product)) continue;
        CIwBlocker module;
        const AcGePoint3d p = block->position();
        // A block linked to the unit but standing beyond any unit (moved off by mistake, or
        // damaged) is no module of it: its holders, and the verticals laid 500 mm apart up to
        // them, would run as far.
        if (!(p.distanceTo(baseCorners[2]) <= kFarthestModule)) continue;
        module.id = id;
        module.product = product;
        MontageBesonderheit holders;
        findMontageBesonderheit(holders, L"KORL_KWIX\\" + product->getArtNr(), 4, ecke->getHeight(AcGePoint3d::kOrigin),
                                -1.0);
        if (holders.halteprofilLinks == 1) module.flags |= CIwBlocker::kHolderStart;
        if (holders.halteprofilRechts == 1) module.flags |= CIwBlocker::kHolderEnd;
        if (holders.halteprofilOben == 1) module.flags |= CIwBlocker::kHolderAbove;
        if (holders.halteprofilUnten == 1) module.flags |= CIwBlocker::kHolderBelow;
        const int side = nearestSide(p);
        module.zTop = p.z + product->geometryValue(3);
        module.zBottom = p.z - product->geometryValue(4);
        module.gtPin = vars ? vars->getInt(L"GT_PIN", 0, VST_OBJECT, NvkVarObject(id)) : 0;
        // The position along the side counts from its start corner in its direction: a module
        // standing out beyond the start corner lies before it (a negative position), not mirrored
        // into the side, so that the check names and moves the real amount.
        const AcGePoint3d start = sideStartBase(side);
        AcGeVector3d along = sideAxes[side].direction;
        along.z = 0.0;
        const double x = along.isZeroLength() ? 0.0 : (p - start).dotProduct(along.normal());
        // The left extent lies on the block's own -X side. A module set onto a side runs along
        // the face, which runs against the side's direction on a unit the host mirrored (and a
        // module may be turned round): there its left extent lies towards the side's end.
        AcGeVector3d blockX = AcGeVector3d::kXAxis;
        blockX.transformBy(block->blockTransform());
        blockX.z = 0.0;
        const bool reversed = !along.isZeroLength() && !blockX.isZeroLength() &&
                              blockX.normal().dotProduct(along.normal()) < -kModuleAcross;
        const double left = product->geometryValue(1), right = product->geometryValue(2);
        module.x0 = x - (reversed ? right : left);
        module.x1 = x + (reversed ? left : right);
        sideModules[side].push_back(module);
        collectedModules.push_back(id);
    }
    for (auto& modules : sideModules)
        std::stable_sort(modules.begin(), modules.end(),
                         [](const CIwBlocker& a, const CIwBlocker& b) { return a.x0 < b.x0; });
}

bool CEwKonstruktion::construct()
{
    if (noTriangle) {
        FrameMessage notice;
        notice.icon = FrameMessage::Icon::kWarning;
        notice.text = washplanText(L"Aus den Maßen ergibt sich kein gültiges Dreieck.");
        tell(notice);
        return false;
    }
    if (tooLow) {
        FrameMessage notice;
        notice.icon = FrameMessage::Icon::kWarning;
        notice.text =
            sformat(washplanText(L"Die Höhe des Dreiecks muss mindestens %.0f mm betragen.").c_str(), kLowestUnit);
        tell(notice);
        return false;
    }
    buildFloorRails();
    buildTopRails();
    buildCornerVerticals();
    frameModules();
    fillSideVerticals();
    return ecke && ecke->formCode == kFormCorner1 ? addStiffeningForm1() : addStiffeningForm2();
}


// A corner unit's parts are built in drawing coordinates already.
void CEwKonstruktion::handParts(FramePartReceiver& receiver)
{
    if (!ecke) return;
    const RESBUFCLASS& link = ecke->xdata;
    auto handAll = [&](const std::vector<CIwKonsProfil*>& parts) {
        for (const CIwKonsProfil* part : parts) receiver.profile(*part, link);
    };
    for (const auto& rails : floorRails) handAll(rails);
    handAll(topRails);
    for (const auto& verticals : sideVerticals) handAll(verticals);
    for (const CIwKonsProfil* vertical : cornerVerticals)
        if (vertical) receiver.profile(*vertical, link);
    handAll(depthProfiles);
    handAll(stiffeningProfiles);
    handAll(extraProfiles);
    for (const CIwKonsWinkel* bracket : brackets) receiver.bracket(*bracket, link);
}

double CEwKonstruktion::getWeight() const
{
    double weight = 0.0;
    auto addAll = [&](const std::vector<CIwKonsProfil*>& parts) {
        for (const CIwKonsProfil* part : parts) weight += part->getWeight();
    };
    for (const auto& rails : floorRails) addAll(rails);
    addAll(topRails);
    for (const auto& verticals : sideVerticals) addAll(verticals);
    addAll(depthProfiles);
    addAll(stiffeningProfiles);
    addAll(extraProfiles);
    for (const CIwKonsProfil* vertical : cornerVerticals)
        if (vertical) weight += vertical->getWeight();
    for (const auto& modules : sideModules)
        for (const CIwBlocker& module : modules)
            if (module.product) {
                // A catalogue weight that is no number or below zero adds nothing.
                const double own = static_cast<const CIWProduct*>(module.product)->weight;
                if (own >= 0.0 && std::isfinite(own)) weight += own;
            }
    for (const CIwKonsWinkel* bracket : brackets) weight += bracket->getWeight();
    return weight;
}

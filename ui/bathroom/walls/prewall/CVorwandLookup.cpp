// Finding pre-walls in the drawing (at an edge, at a point), a layer's colour and the fastening
// layer guard.
#include <algorithm>
#include <cmath>

#include "AcCmColor.h"
#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeContext.h"
#include "AcEditor.h"
#include "SystemVariables.h"
#include "Archkit.h"
#include "CVorwand.h"
#include "PlanGeometry.h"
#include "WallSysVars.h"
#include "FrameworkHelpers.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "istRechts.h"
#include "nvkLayerUtil.h"
#include "nvkGeschossManager.h"
#include "nvkLine3d.h"
#include "nvkSetUcs.h"

namespace {

void wallBodyFilter(RESBUFCLASS& filter)
{
    filter.AddString(0, L"POLYLINE");
    filter.AddString(-4, L"<OR");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE").c_str());
    filter.AddString(8, L"INSTWAND");
    filter.AddString(-4, L"OR>");
}

// The storey that holds a wall body: the one holding its base (-1 when none does).
int storeyOfBody(const AcDbObjectId& body)
{
    tNetGeometry geometry;
    if (!getPNet(body, geometry) || geometry.vertexCount < 2) return -1;
    return nvkGeschossManager::instance()->getGeschossDatenFromAbsolut(geometry.vertices[1].z);
}

// Two storeys drawn over one plan put walls of both at a plan point: the wall of the storey that
// holds the picked height counts, else the wall of the current storey, else a wall no storey holds;
// another storey's wall is never taken in their place (null then, and otherStorey set).
AcDbObjectId wallOfStoreyAt(const std::vector<AcDbObjectId>& picked, double height, bool& otherStorey)
{
    std::vector<std::pair<AcDbObjectId, int>> walls;
    for (const AcDbObjectId& id : picked) {
        const AcDbObjectId body = getInstwandIdOfPart(id);
        if (body.isNull()) continue;
        if (std::none_of(walls.begin(), walls.end(), [&](const auto& w) { return w.first == body; }))
            walls.emplace_back(body, storeyOfBody(body));
    }
    const nvkGeschossManager* storeys = nvkGeschossManager::instance();
    for (const int storey : {storeys->getGeschossDatenFromAbsolut(height), storeys->curGeschossIndex(), -1}) {
        for (const auto& w : walls)
            if (w.second == storey) return w.first;
    }
    otherStorey = !walls.empty();
    return AcDbObjectId();
}

}  // namespace

int findWallByEdge(CVorwand& wall, const nvkLine3d& line, int edge, int loadFlag)
{
    static const int kEdges[4][2] = {{1, 2}, {3, 4}, {2, 4}, {1, 3}};
    if (edge < 0 || edge > 3) return 0;
    const double tolerance = std::max(AcGeContext::gTol.equalPoint(), 1e-6);
    // The same plan on another storey is another wall: only the walls of the line's storey count.
    const double floor = rawFloorUnder(line.startPoint().z);
    for (const AcDbObjectId& id : selectAllWallBodies()) {
        tNetGeometry geometry;
        if (!getPNet(id, geometry) || geometry.vertexCount < 4) continue;
        const AcGePoint3d& a = geometry.vertices[static_cast<std::size_t>(kEdges[edge][0])];
        const AcGePoint3d& b = geometry.vertices[static_cast<std::size_t>(kEdges[edge][1])];
        if (rawFloorUnder(a.z) != floor) continue;
        const bool forward = samePlanPoint(a, line.startPoint(), tolerance) && samePlanPoint(b, line.endPoint(), tolerance);
        const bool backward = samePlanPoint(b, line.startPoint(), tolerance) && samePlanPoint(a, line.endPoint(), tolerance);
        if (!forward && !backward) continue;
        wall.entityId = id;
        return wall.load(loadFlag);
    }
    return 0;
}

int selectVorwandAt(CVorwand& wall, const AcGePoint3d& ucsPoint, int loadFlag)
{
    const double u = GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", 1.0);
    RESBUFCLASS filter;
    wallBodyFilter(filter);
    ads_point first = {ucsPoint.x + u, ucsPoint.y + u, u};
    ads_point second = {ucsPoint.x - u, ucsPoint.y - u, -u};
    ads_name set;
    if (acedSSGet(L"_C", first, second, filter.chain(), set) != RTNORM) return 0;
    std::vector<AcDbObjectId> ids;
    arxSelectionSetIds(set, ids);
    acedSSFree(set);
    const ads_point picked = {ucsPoint.x, ucsPoint.y, ucsPoint.z};
    bool otherStorey = false;
    const AcDbObjectId body = wallOfStoreyAt(ids, KoordtransUCS_WCS(picked).z, otherStorey);
    if (body.isNull()) {
        if (otherStorey) wall.ruleMessages.push_back(washplanText(L"Die Vorwand an diesem Punkt liegt in einem anderen Geschoss."));
        return 0;
    }
    wall.entityId = body;
    return wall.load(loadFlag);
}

AcCmColor getLayerColor(const std::wstring& layerName)
{
    AcCmColor colour;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return colour;
    AcDbObjectId id;
    {
        AcDbObjectPointer<AcDbLayerTable> layers(db->layerTableId(), AcDb::kForRead);
        if (layers.openStatus() != Acad::eOk || layers->getAt(layerName.c_str(), id) != Acad::eOk) return colour;
    }
    AcDbObjectPointer<AcDbLayerTableRecord> record(id, AcDb::kForRead);
    if (record.openStatus() == Acad::eOk) colour = record->color();
    return colour;
}

CBefestLayerGuard::CBefestLayerGuard()
{
    const std::wstring mask = FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST");
    if (nvkLayerUtil::isLayerVisible(mask.c_str())) return;
    nvkLayerUtil::ensureLayerVisibility(mask.c_str(), true);
    m_switched = true;
}

CBefestLayerGuard::~CBefestLayerGuard()
{
    if (m_switched)
        nvkLayerUtil::ensureLayerVisibility(FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST").c_str(), false);
}

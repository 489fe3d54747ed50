// Drawing a pre-wall's body, fitting it to the walls around it, the window command, the wall
// at an edge and the fastening layer guard.
#include <algorithm>
#include <cmath>

#include "AcCmColor.h"
#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGeContext.h"
#include "AcEditor.h"
#include "SystemVariables.h"
#include "Archkit.h"
#include "CDialog.h"
#include "CVorwand.h"
#include "PlanGeometry.h"
#include "WallSysVars.h"
#include "FrameworkHelpers.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "istRechts.h"
#include "nvkLayerUtil.h"
#include "nvkLine3d.h"
#include "nvkSetUcs.h"

namespace {

// In a selection filter, entries are combined with AND, and an entity has just one layer. The two
// layer tests therefore need the OR bracket, otherwise no polyline could pass both.
void wallBodyFilter(RESBUFCLASS& filter)
{
    filter.AddString(0, L"POLYLINE");
    filter.AddString(-4, L"<OR");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE").c_str());
    filter.AddString(8, L"INSTWAND");
    filter.AddString(-4, L"OR>");
}

}  // namespace

// The replacement body is built completely before the old one is touched. If buildBody or makePNet
// fails, the method returns 0 with entityId unchanged and the old body still in the drawing.
int CVorwand::draw()
{
    const std::wstring layer = composeLayerName(L"A", L"VWÄNDE", true);
    nvkLayerUtil::getLayerId(layer.c_str());
    TextVarKeeper currentLayer(L"CLAYER");
    if (!layer.empty()) currentLayer.set(layer);
    addOpeningsFromDoorsAndWindows();
    validateOpenings();
    computeOutline(true);
    if (!buildBody()) return 0;
    // An empty layer name falls back to INSTWAND, which wallBodyFilter also accepts, so the body
    // can still be picked.
    const AcDbObjectId created = makePNet(netGeometry, layer.empty() ? L"INSTWAND" : layer.c_str(), 256);
    if (created.isNull()) return 0;
    if (!entityId.isNull()) {
        const AcDbObjectId old = entityId;
        // Set only on a redraw; it holds the id of the body erased further down.
        previousEntityId = old;
        entityId = created;
        // Parts refer to their wall by handle text. The new body is a new entity with its own
        // handle, so the old text is needed to find the parts and the new one to relink them.
        const std::wstring oldHandle = handleTextOf(old), newHandle = handleTextOf(created);
        // The wall's parts and fittings follow its new body.
        for (const AcDbObjectId& id : linkedPartBlocksOf(oldHandle)) {
            AcDbEntity* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) continue;
            RESBUFCLASS link;
            if (link.readFrom(part, L"NORVAK_IwEinricht")) {
                resbuf* handle = link.Find(1005);
                if (handle && handle->resval.rstring && oldHandle == handle->resval.rstring) {
                    delete[] handle->resval.rstring;
                    // The extra character is for the terminating null, which the copy takes along
                    // from c_str().
                    handle->resval.rstring = new wchar_t[newHandle.size() + 1];
                    std::copy(newHandle.c_str(), newHandle.c_str() + newHandle.size() + 1, handle->resval.rstring);
                    link.attachTo(part);
                }
            }
            part->close();
        }
        AcDbEntity* previous = nullptr;
        if (acdbOpenObject(previous, old, AcDb::kForWrite) == Acad::eOk) {
            previous->erase();
            previous->close();
        }
    } else {
        entityId = created;
    }
    // Both branches have set entityId to the new body by now.
    writeXData();
    setWallLayerTransparency(entityId);
    return 1;
}

// Works off the list that updateJoins filled. Each neighbour is loaded from its body, given the
// one changed extension and drawn without joining it again, so the change does not run on to that
// neighbour's own neighbours.
void redrawMitredNeighbours(CVorwand& wall)
{
    for (const CVorwand::NeighbourMitre& mitre : wall.mitredNeighbours) {
        CVorwand neighbour;
        neighbour.entityId = mitre.body;
        if (!neighbour.load(0)) continue;
        (mitre.edge == 1 ? neighbour.endExtension : neighbour.startExtension) = mitre.extension;
        neighbour.draw();
    }
    // A successful draw() replaces the neighbour's body, so the ids kept here would name erased
    // entities.
    wall.mitredNeighbours.clear();
}

// Redraws only the neighbours; the wall's own new extensions show once the caller draws it.
int joinPreWall(CVorwand& wall)
{
    const int joined = wall.updateJoins();
    redrawMitredNeighbours(wall);
    return joined;
}

int findWallByEdge(CVorwand& wall, const nvkLine3d& line, int edge, int loadFlag)
{
    // Vertex pairs by edge number: 0 is the start edge, 1 the end edge, and 2 and 3 run lengthwise
    // between them.
    static const int kEdges[4][2] = {{1, 2}, {3, 4}, {2, 4}, {1, 3}};
    if (edge < 0 || edge > 3) return 0;
    // During a join pass the host tolerance is widened to 1.1 drawing units, so edges match more
    // loosely then than in other calls.
    const double tolerance = std::max(AcGeContext::gTol.equalPoint(), 1e-6);
    for (const AcDbObjectId& id : selectAllWallBodies()) {
        tNetGeometry geometry;
        if (!getPNet(id, geometry) || geometry.vertexCount < 4) continue;
        const AcGePoint3d& a = geometry.vertices[static_cast<std::size_t>(kEdges[edge][0])];
        const AcGePoint3d& b = geometry.vertices[static_cast<std::size_t>(kEdges[edge][1])];
        // The edge may be drawn in either direction, so both pairings of its ends are tried.
        const bool forward = samePlanPoint(a, line.startPoint(), tolerance) && samePlanPoint(b, line.endPoint(), tolerance);
        const bool backward = samePlanPoint(b, line.startPoint(), tolerance) && samePlanPoint(a, line.endPoint(), tolerance);
        if (!forward && !backward) continue;
        // The first match wins, and wall stays untouched when no edge fits.
        wall.entityId = id;
        return wall.load(loadFlag);
    }
    return 0;
}

int selectVorwandAt(CVorwand& wall, const AcGePoint3d& ucsPoint, int loadFlag)
{
    // The pick box reaches one drawing unit to each side: with a unit of 10, a pick at (100, 50)
    // searches from 90 to 110 and from 40 to 60.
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
    if (ids.empty()) return 0;
    // Only the first entity found counts, even when several bodies cross the box.
    const AcDbObjectId body = getInstwandIdOfPart(ids.front());
    if (body.isNull()) return 0;
    wall.entityId = body;
    return wall.load(loadFlag);
}

// With no database, an unknown layer or a record that cannot be opened, the caller gets a
// default-constructed colour and no sign of failure.
AcCmColor getLayerColor(const std::wstring& layerName)
{
    AcCmColor colour;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* layers = nullptr;
    if (!db || db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return colour;
    AcDbObjectId id;
    const bool found = layers->getAt(layerName.c_str(), id) == Acad::eOk;
    // Closed before the result is tested, so both outcomes release the table.
    layers->close();
    if (!found) return colour;
    AcDbLayerTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return colour;
    colour = record->color();
    record->close();
    return colour;
}

CBefestLayerGuard::CBefestLayerGuard()
{
    const std::wstring mask = FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST");
    // Layers already visible leave m_switched alone, so the destructor hides again only what this
    // guard itself switched on, and a guard nested in another changes nothing.
    if (nvkLayerUtil::isLayerVisible(mask.c_str())) return;
    nvkLayerUtil::ensureLayerVisibility(mask.c_str(), true);
    m_switched = true;
}

CBefestLayerGuard::~CBefestLayerGuard()
{
    if (m_switched)
        nvkLayerUtil::ensureLayerVisibility(FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST").c_str(), false);
}

/*
 * Turns a loose selection of pipes into an ordered route description. A light first reading finds
 * the lateral direction and sorts the pipes by distance from the first selected one; a full second
 * reading then fills the pipe records, the semicolon-separated lists and the fitting rows in that
 * order. Because lists and records are filled in the same pass, entry i of one belongs to entry i
 * of the others. The analysis opens objects for reading only; erasing a pipe is a separate call
 * for the caller to make once its checks have passed.
 */
#include "nvkRouteSelection.h"

#include <cmath>
#include <cstdio>

#include "AcDbDatabase.h"
#include "AcDbSymbolTableRecord.h"
#include "FrameworkHelpers.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkFrameworkManager.h"
#include "nvkIsoManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "sformat.h"

namespace {

std::wstring printf1(const wchar_t* format, double value)
{
    return sformat(format, value);
}

// Trade and medium of a pipe's layer, as the route definition names them: the dictionary
// codes of the trade and medium records the layer scheme's name holds (storey, plant, trade,
// plan type, component, medium); a code without a record stands for itself. Both empty for a
// layer outside the scheme: the route then keeps the current trade.
void layerKeys(const std::wstring& name, std::wstring& trade, std::wstring& medium)
{
    std::wstring storey, plant, tradeCode, planType, component, mediumCode;
    // Cleared before the name is taken apart, so the early return hands back empty strings
    // whatever the caller passed in.
    trade.clear();
    medium.clear();
    if (!nvkFrameworkManager::instance()->deComposeLayername(name, storey, plant, tradeCode, planType, component,
                                                             mediumCode))
        return;
    trade = FrameworkHelpers::DecomposeLayerPartDKey(name, FrameworkHelpers::kTrade);
    if (trade.empty()) trade = tradeCode;
    medium = FrameworkHelpers::DecomposeLayerPartDKey(name, FrameworkHelpers::kMedium);
    if (medium.empty()) medium = mediumCode;
}

// Just the geometry needed for direction and sorting; the remaining pipe data is read once the
// order is known.
struct Candidate {
    AcDbObjectId id;
    AcGePoint3d mid;
    AcGeVector3d dir, normal;
};

bool readCandidate(AcDbObjectId id, Candidate& c)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return false;
    c.id = id;
    c.mid = pipe->midpoint();
    c.dir = (pipe->endPoint() - pipe->startPoint()).normal();
    c.normal = pipe->normal();
    pipe->close();
    return true;
}

// Reads one pipe; false when it does not open or its layer does not.
bool readPipe(AcDbObjectId id, nvkRoutePipe& p)
{
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return false;
    AcDbSymbolTableRecord* layer = nullptr;
    // The pipe is already open at this point, so this failure path has to close it before
    // returning.
    if (acdbOpenObject(layer, pipe->layerId(), AcDb::kForRead) != Acad::eOk) {
        pipe->close();
        return false;
    }
    const wchar_t* name = nullptr;
    layer->getName(name);
    layerKeys(name ? name : L"", p.trade, p.medium);
    layer->close();
    p.id = id;
    p.start = pipe->startPoint();
    p.end = pipe->endPoint();
    p.mid = pipe->midpoint();
    p.dir = (p.end - p.start).normal();
    p.normal = pipe->normal();
    p.radius = pipe->radius();
    p.outerDiameter = pipe->durchmesser();
    p.dn = pipe->dn();
    p.thickness = pipe->isostaerke();
    p.pressure = pipe->getSystemDruckAt(0);
    p.layer = pipe->layerId();
    p.linetype = pipe->linetypeId();
    p.colour = pipe->color();
    p.lineweight = static_cast<int>(pipe->lineWeight());
    p.isoRecord = pipe->getIsoDictRecId();
    p.isoText = pipe->getIsoDescription();
    p.pipeRecord = pipe->getPartRecId();
    p.partsSet = pipe->getPartsSetId();
    const NvkAnschluss* c0 = pipe->getAnschluss(0);
    const NvkAnschluss* c1 = pipe->getAnschluss(1);
    const bool at0 = c0 && c0->isConnected();
    const bool at1 = c1 && c1->isConnected();
    p.joinedAtBothEnds = at0 && at1;
    // Port 0 wins when both ends are joined, so only one neighbour is recorded; joinedAtBothEnds
    // keeps the fact that there were two.
    if (at0) {
        p.neighbour = c0->getConBauteilId();
        p.neighbourPort = c0->getConAnsNr();
    } else if (at1) {
        p.neighbour = c1->getConBauteilId();
        p.neighbourPort = c1->getConAnsNr();
    }
    pipe->close();
    return true;
}

bool level(const std::vector<AcGePoint3d>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        if (std::abs(points[i].z - points[i - 1].z) > 0.001) return false;
    return true;
}

}  // namespace

// Looks up the tee and the two bends for one diameter in a parts set. An output stays null when
// the set does not open or no table has a fitting row, so callers must test for null.
void nvkRouteFittingRows(AcDbObjectId setId, double dn, double pressure, AcDbObjectId& tee, AcDbObjectId& bend90,
                         AcDbObjectId& bend45)
{
    tee = bend90 = bend45 = AcDbObjectId();
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return;
    // A pipe without a pressure is looked up as if it had 10.
    const double p = pressure == 0.0 ? 10.0 : pressure;
    AcDbObjectIdArray tees, bends;
    set->getDataDicts(L"TStuecke", p, tees);
    set->getDataDicts(L"Boegen", p, bends);
    set->close();
    for (int t = 0; t < tees.length() && tee.isNull(); ++t) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tees[t], AcDb::kForRead) != Acad::eOk) continue;
        // Run and branch share the pipe's diameter, hence dn three times. The loop ends at the
        // first table that gives a row.
        tee = table->getAt(dn, dn, dn);
        table->close();
    }
    for (int t = 0; t < bends.length() && (bend90.isNull() || bend45.isNull()); ++t) {
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, bends[t], AcDb::kForRead) != Acad::eOk) continue;
        std::vector<double> angles;
        AcDbObjectIdArray rows;
        table->getL2DataArray(dn, angles);
        table->getL2RecordIds(dn, rows);
        table->close();
        // Angles and rows are parallel lists, so the shorter one limits the index.
        for (std::size_t i = 0; i < angles.size() && static_cast<int>(i) < rows.length(); ++i) {
            // A row with angle 0 serves as both bends and replaces one found earlier. With angles
            // 90, 0 the first row is taken for 90 degrees, then the second overwrites both; with
            // 90, 45, 0 the search ends at 45 and the last row is not reached.
            if (angles[i] == 0.0) {
                bend90 = bend45 = rows[static_cast<int>(i)];
                return;
            }
            if (angles[i] == 90.0 && bend90.isNull()) bend90 = rows[static_cast<int>(i)];
            if (angles[i] == 45.0 && bend45.isNull()) bend45 = rows[static_cast<int>(i)];
            if (!bend90.isNull() && !bend45.isNull()) return;
        }
    }
}

nvkRouteSelection nvkAnalyseRouteSelection(const std::vector<AcDbObjectId>& selected)
{
    nvkRouteSelection route;
    std::vector<Candidate> candidates;
    for (AcDbObjectId id : selected) {
        Candidate c;
        if (readCandidate(id, c)) candidates.push_back(c);
    }
    // The definition is still empty here, which the caller takes as a refusal.
    if (candidates.empty()) return route;

    // The lateral direction: across the reference pipe, or towards the plane of the reference
    // pipe from the second selected pipe.
    const Candidate& reference = candidates.front();
    AcGeVector3d lateral = reference.dir.crossProduct(reference.normal);
    // Direction and normal that are parallel give a zero cross product, so some perpendicular of
    // the direction stands in.
    lateral = lateral.length() > 1e-12 ? lateral.normal() : reference.dir.perpVector().normal();
    if (candidates.size() > 1) {
        const AcGePoint3d m = candidates[1].mid;
        const AcGeVector3d planeNormal = lateral;  // the plane of direction and normal
        // Vector from the second pipe to the plane through the reference. With direction X and
        // normal Z, lateral is -Y; a second pipe at y = 500 gives (0, -500, 0), one at y = -500
        // gives (0, 500, 0). The result thus points from the second pipe to the reference.
        AcGeVector3d toPlane = planeNormal * (reference.mid - m).dotProduct(planeNormal);
        if (toPlane.length() <= 1e-4) {
            // In that plane: towards the plane of the direction and normal x direction.
            const AcGeVector3d other = reference.normal.crossProduct(reference.dir);
            // This is the part of the normal that lies across the pipe. For direction X and normal
            // Z it is Z, so a second pipe 300 above the reference gives (0, 0, -300).
            const AcGeVector3d n = reference.dir.crossProduct(other);
            toPlane = n.length() > 1e-12 ? n.normal() * (reference.mid - m).dotProduct(n.normal()) : AcGeVector3d();
        }
        // When the second pipe lies on the reference axis both distances vanish, and the initial
        // lateral is kept.
        if (toPlane.length() > 1e-4) lateral = toPlane.normal();
    }
    route.lateral = lateral;

    // The order: the reference first, the others by their distance from its axis.
    auto axisDistance = [&](const Candidate& c) {
        // Removing the share along the reference direction leaves the distance from its endless
        // axis, so pipes shifted lengthwise still sort correctly.
        const AcGeVector3d v = c.mid - reference.mid;
        return (v - reference.dir * v.dotProduct(reference.dir)).length();
    };
    std::vector<Candidate> ordered{reference};
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const double d = axisDistance(candidates[i]);
        // Starting behind the first element keeps the reference in front. Of two pipes at equal
        // distance, the one selected later goes first.
        auto at = ordered.begin() + 1;
        while (at != ordered.end() && axisDistance(*at) < d) ++at;
        ordered.insert(at, candidates[i]);
    }

    double spacingSum = 0.0;
    AcGePoint3d planeOrigin;
    AcGeVector3d planeNormal, fallbackNormal;
    std::vector<AcGePoint3d> axes, tops, bottoms;
    for (const Candidate& c : ordered) {
        nvkRoutePipe p;
        if (!readPipe(c.id, p)) continue;  // left out of the route and of every per-line list
        if (p.joinedAtBothEnds) route.teeMode = true;
        if (p.dir.isParallelTo(AcGeVector3d::kZAxis)) route.vertical = true;
        route.pressures += printf1(L"%.0f", p.pressure) + L";";
        route.thicknesses += printf1(L"%f", p.thickness) + L";";
        route.materials += nvkIsoManager::getIsoStrId(p.isoRecord) + L";";
        // The first pipe that could be read becomes the origin; this is the next one in order if
        // the reference was left out.
        if (route.pipes.empty()) {
            route.definition += L"0:" + p.trade + L":" + p.medium + L";";
            planeOrigin = p.mid;
            // The measuring plane: the pipe's direction and lateral x direction.
            const AcGeVector3d inPlane = lateral.crossProduct(p.dir);
            planeNormal = inPlane.length() > 1e-12 ? p.dir.crossProduct(inPlane.normal()).normal() : lateral;
            fallbackNormal = inPlane.length() > 1e-12 ? inPlane.normal() : p.normal;
        } else {
            double d = std::abs((p.mid - planeOrigin).dotProduct(planeNormal));
            // Pipes stacked on each other have no distance along the measuring normal, so they are
            // measured along the second direction instead.
            if (d <= 0.001) d = std::abs((p.mid - planeOrigin).dotProduct(fallbackNormal));
            // Distances are taken from the first pipe but stored as steps from the previous one.
            // Distances 200 and 500 give spacings 200 and 300, with spacingSum at 200 and then
            // 500. The definition text rounds to whole numbers, while p.spacing keeps the full
            // value.
            p.spacing = d - spacingSum;
            spacingSum += p.spacing;
            route.definition += printf1(L"%.0f", p.spacing) + L":" + p.trade + L":" + p.medium + L";";
        }
        const AcGeVector3d up = p.normal.length() > 1e-12 ? p.normal.normal() : AcGeVector3d::kZAxis;
        axes.push_back(p.mid);
        tops.push_back(p.mid + up * (p.thickness + p.radius));
        bottoms.push_back(p.mid - up * (p.thickness + p.radius));
        nvkRouteFittingRows(p.partsSet, p.dn, p.pressure, p.teeRecord, p.bend90, p.bend45);
        route.pipes.push_back(p);
    }
    // Axes are tried before tops and tops before bottoms; 0 also covers the case where none is
    // level. Radii 50 and 80 without thickness and axes at 100 and 70 have tops at 150 each, which
    // gives 2.
    if (!route.vertical && route.pipes.size() >= 2)
        route.referenceEdge = level(axes) ? 0 : level(tops) ? 2 : level(bottoms) ? 1 : 0;
    return route;
}

void nvkRouteErasePipe(AcDbObjectId id)
{
    // Both ports are released by id before the pipe is opened for writing, so the neighbours do
    // not stay joined to an erased pipe.
    for (int port = 0; port < 2; ++port) nvkDbConnectedObject::disconnectAnschluss(id, port);
    AcDbEntity* pipe = nullptr;
    if (acdbOpenObject(pipe, id, AcDb::kForWrite) != Acad::eOk) return;
    pipe->erase();
    pipe->close();
}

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

// The host's geometric tolerance for the time of the joins.
class ToleranceKeeper {
public:
    ToleranceKeeper(double point, double vector) : m_saved(AcGeContext::gTol)
    {
        AcGeContext::gTol = AcGeTol(point, vector);
    }
    ~ToleranceKeeper() { AcGeContext::gTol = m_saved; }

private:
    AcGeTol m_saved;
};

void wallBodyFilter(RESBUFCLASS& filter)
{
    filter.AddString(0, L"POLYLINE");
    filter.AddString(-4, L"<OR");
    filter.AddString(8, FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE").c_str());
    filter.AddString(8, L"INSTWAND");
    filter.AddString(-4, L"OR>");
}

AcGePoint3d flat(const AcGePoint3d& p)
{
    return AcGePoint3d(p.x, p.y, 0.0);
}

bool samePlanPoint(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance)
{
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

double planAngle(const AcGeVector3d& v)
{
    return std::atan2(v.y, v.x);
}

// Directions equal within 0.01 rad, also across a whole turn.
bool sameDirection(const AcGeVector3d& a, const AcGeVector3d& b)
{
    if (AcGeVector3d(a.x, a.y, 0).length() <= kTol || AcGeVector3d(b.x, b.y, 0).length() <= kTol) return false;
    double difference = std::fabs(planAngle(a) - planAngle(b));
    difference = std::fmod(difference, 2 * kPi);
    return difference <= 0.01 || 2 * kPi - difference <= 0.01;
}

bool parallel(const AcGeVector3d& a, const AcGeVector3d& b)
{
    return sameDirection(a, b) || sameDirection(a, -b);
}

}  // namespace

int CVorwand::draw()
{
    const std::wstring layer = composeLayerName(L"A", L"VWÄNDE", true);
    nvkLayerUtil::getLayerId(layer.c_str());
    TextVarKeeper currentLayer(L"CLAYER");
    if (!layer.empty()) currentLayer.set(layer);
    addOpeningsFromDoorsAndWindows();
    validateOpenings();
    computeOutline(true);
    // The depth may have changed since a niche was cut: the stored recess follows it.
    clampRecesses();
    if (!buildBody()) return 0;
    const AcDbObjectId created = makePNet(netGeometry, layer.empty() ? L"INSTWAND" : layer.c_str(), 256);
    if (created.isNull()) return 0;
    if (!entityId.isNull()) {
        const AcDbObjectId old = entityId;
        previousEntityId = old;
        entityId = created;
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
    writeXData();
    setWallLayerTransparency(entityId);
    return 1;
}

int findWallByEdge(CVorwand& wall, const nvkLine3d& line, int edge, int loadFlag)
{
    static const int kEdges[4][2] = {{1, 2}, {3, 4}, {2, 4}, {1, 3}};
    if (edge < 0 || edge > 3) return 0;
    const double tolerance = std::max(AcGeContext::gTol.equalPoint(), 1e-6);
    for (const AcDbObjectId& id : selectAllWallBodies()) {
        tNetGeometry geometry;
        if (!getPNet(id, geometry) || geometry.vertexCount < 4) continue;
        const AcGePoint3d& a = geometry.vertices[static_cast<std::size_t>(kEdges[edge][0])];
        const AcGePoint3d& b = geometry.vertices[static_cast<std::size_t>(kEdges[edge][1])];
        const bool forward = samePlanPoint(a, line.startPoint(), tolerance) && samePlanPoint(b, line.endPoint(), tolerance);
        const bool backward = samePlanPoint(b, line.startPoint(), tolerance) && samePlanPoint(a, line.endPoint(), tolerance);
        if (!forward && !backward) continue;
        wall.entityId = id;
        return wall.load(loadFlag);
    }
    return 0;
}

int CVorwand::updateJoins()
{
    const double unit = GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", 1.0);
    ToleranceKeeper tolerance(1.1 * unit, 0.01 * unit);
    const double pointTolerance = 1.1 * unit;
    startCouplingKind = endCouplingKind = kFreeEnd;
    wallKind = 1;
    backKind = 3;
    startOnWall = endOnWall = 0;
    upperWallId = lowerWallId = AcDbObjectId::kNull;
    double f = startExtension, g = endExtension;
    double startMitre = startAngle, endMitre = endAngle;
    double smallestStart = 1000.0, smallestEnd = 1000.0;
    bool startComputed = false, endComputed = false;
    if (startUnset() || endUnset()) return 1;

    const AcGeVector3d d = (endPoint - startPoint).normal();
    const AcGeVector3d n = d.crossProduct(AcGeVector3d::kZAxis).normal();
    const double D = depth;
    const AcGePoint3d S0 = startPoint;
    const AcGePoint3d E0 = S0 + d * length;
    const bool raised = S0.z > kTol;

    // The pre-wall behind, cut at the wall's top (standing on the floor) or at its base (raised).
    std::vector<AcDbObjectId> excluded = {entityId};
    const std::vector<ArchLineFilter> preWallFilter = {
        {{L"POLYLINE"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), L"INSTWAND"}}};
    {
        const AcGePoint3d cut = raised ? S0 : S0 + AcGeVector3d(0, 0, height[0]);
        std::vector<ArchLine> behind;
        Archkit::getLineSetInPlane(AcGePlane(cut, AcGeVector3d::kZAxis), preWallFilter, excluded, behind);
        const AcGePoint3d middle = cut + d * (length / 2);
        AcDbObjectId found;
        for (const ArchLine& line : behind)
            if (nvkLine3d(line.start, line.end).contains(middle, pointTolerance) && parallel(line.end - line.start, d))
                found = line.entityId;
        if (!found.isNull()) {
            (raised ? lowerWallId : upperWallId) = found;
            excluded.push_back(found);
        }
    }

    std::vector<ArchLine> lines;
    const AcGePlane floor;
    Archkit::getLineSetInPlane(floor, {{{L"LINE", L"AEC_WALL"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), L"MSVWAND"}}},
                               excluded, lines);
    const std::size_t M = lines.size();
    Archkit::getLineSetInPlane(floor, {{{L"LINE", L"AEC_WALL"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"), L"LBWAND"}}},
                               excluded, lines);
    const std::size_t A = lines.size();
    if (raised) {
        // A raised wall meets the pre-walls of its floor plan too.
        std::vector<AcDbObjectId> raisedExcluded = excluded;
        std::vector<ArchLine> preWalls;
        Archkit::getLineSetInPlane(AcGePlane(S0, AcGeVector3d::kZAxis), preWallFilter, raisedExcluded, preWalls);
        for (ArchLine& line : preWalls) {
            line.start = flat(line.start);
            line.end = flat(line.end);
            lines.push_back(line);
        }
    } else {
        Archkit::getLineSetInPlane(floor, preWallFilter, excluded, lines);
    }
    const AcGePoint3d S = flat(S0), E = flat(E0);
    const AcGePoint3d S1 = flat(S0 + n * D - d * f), E1 = flat(E0 + n * D + d * g);
    const nvkLine3d baseLine(S, E);
    auto onCarrier = [&](const nvkLine3d& line) {
        const AcGeVector3d across = AcGeVector3d(-d.y, d.x, 0);
        return std::fabs((line.startPoint() - S).dotProduct(across)) <= pointTolerance &&
               std::fabs((line.endPoint() - S).dotProduct(across)) <= pointTolerance;
    };
    auto isWallEdge = [&](const nvkLine3d& line) {
        CVorwand probe;
        probe.stateFlags = 0;
        if (findWallByEdge(probe, line, 0, 0)) return true;
        CVorwand other;
        return findWallByEdge(other, line, 1, 0) != 0;
    };
    // A line along the end face: a pre-wall couples there, a wall carries the end.
    auto faceRule = [&](int kind, CouplingKind& coupling, int& onWall) {
        if (kind == 2) {
            coupling = kPreWallCoupling;
        } else {
            onWall = 1;
            coupling = kind == 1 ? kMassiveWall : kLightWallOrCorner;
        }
    };
    // Gives the neighbour at the edge the extension and redraws it when it changed.
    auto fitNeighbour = [&](const nvkLine3d& line, int edge, double extension) {
        if (joinsChangeNothing) return;
        CVorwand neighbour;
        if (!findWallByEdge(neighbour, line, edge, 0)) return;
        double& own = edge == 1 ? neighbour.endExtension : neighbour.startExtension;
        if (std::fabs(own - extension) <= kTol) return;
        own = extension;
        // Loaded without its joins, the neighbour keeps the kind they give it (a niche keeps its back).
        neighbour.wallKind = neighbour.wallKindByJoins();
        neighbour.draw();
    };

    for (std::size_t j = 0; j < lines.size(); ++j) {
        const int kind = j < M ? 1 : j < A ? 3 : 2;  // 1 massive, 3 light, 2 pre-wall
        nvkLine3d L(flat(lines[j].start), flat(lines[j].end));
        if (L.length() <= kTol) continue;
        const bool atStart = L.contains(S, pointTolerance);
        if (!atStart && !L.contains(E, pointTolerance)) continue;
        const AcGePoint3d P = atStart ? S : E;
        const AcGePoint3d P1 = atStart ? S1 : E1;
        bool reversed = false;
        if (samePlanPoint(P, L.endPoint(), pointTolerance)) {
            L.reverse();
            reversed = true;
        } else if (!samePlanPoint(P, L.startPoint(), pointTolerance)) {
            if (parallel(L.endPoint() - L.startPoint(), E - S)) {
                wallKind = 0;
                backKind = kind == 2 ? 0 : kind == 1 ? 3 : (atStart ? 2 : 3);
                continue;
            }
            if (parallel(L.endPoint() - L.startPoint(), P1 - P)) {
                if (atStart)
                    faceRule(kind, startCouplingKind, startOnWall);
                else
                    faceRule(kind, endCouplingKind, endOnWall);
                continue;
            }
            const bool towardsDepth = (L.endPoint() - L.startPoint()).dotProduct(n) > 0;
            L = nvkLine3d(P, towardsDepth ? L.endPoint() : L.startPoint());
        }
        const AcGeVector3d along = L.endPoint() - L.startPoint();
        if (sameDirection(along, atStart ? S - E : E - S)) continue;
        if (onCarrier(L)) {
            if (kind == 2) {
                // An end edge of another pre-wall lying on the base line is where a mitre meets.
                if (!isWallEdge(L)) {
                    wallKind = 0;
                    backKind = 0;
                    continue;
                }
            } else {
                wallKind = 0;
                backKind = kind == 1 ? 3 : (atStart ? 2 : 3);
                continue;
            }
        }
        double a = 0.0;
        if (atStart) {
            if (istRechts(E, S, L.endPoint(), floor, &a)) continue;
            if (a > -kPi / 6 && std::fabs(a + kPi / 6) > 0.001) continue;
        } else {
            // Straight back along the base line is the start edge of a pre-wall lying on it: the
            // inner corner of a mitre, as at the start, whichever wall was drawn first.
            const bool right = istRechts(S, E, L.endPoint(), floor, &a);
            const bool straightBack = std::fabs(a + kPi) <= 1e-9;
            if (!right && !straightBack) continue;
            if (straightBack) a = kPi;
            if (a < kPi / 9 && std::fabs(a - kPi / 9) > 0.001) continue;
        }
        if (sameDirection(along, P1 - P)) {
            if (atStart)
                faceRule(kind, startCouplingKind, startOnWall);
            else
                faceRule(kind, endCouplingKind, endOnWall);
            continue;
        }
        const double turn = nvkLine3d::getAnschlussWinkel(P + n * D, P, L.endPoint());
        if (kind == 2 && !reversed && std::fabs(L.length() - D) <= 1e-6) {
            // A neighbour of the same depth: both take the half-angle mitre at once.
            if (atStart) {
                startComputed = true;
                f = std::tan((turn + kPi) / 2) * D;
                startMitre = std::atan2(f, D);
                startExtension = f;
                startAngle = startMitre;
                fitNeighbour(L, 1, f);
            } else {
                endComputed = true;
                g = std::tan((kPi - turn) / 2) * D;
                endMitre = std::atan2(g, D);
                endExtension = g;
                endAngle = endMitre;
                fitNeighbour(L, 0, g);
            }
            continue;
        }
        if (atStart) {
            if (startCouplingKind == kPreWallCoupling) continue;
            startComputed = true;
            const double e = std::tan(turn) * D;
            if (e > smallestStart) {
                f = smallestStart;
                continue;
            }
            smallestStart = f = e;
            startMitre = std::atan2(e, D);
            if (std::fabs(startMitre) > kPi / 3 + 0.001) {
                if (!joinsChangeNothing)
                    AfxMessageBox(washplanText(L"Inneneck-Verbindungen sind nur im Winkelbereich >=30° und <= 150° möglich!").c_str(),
                                  MB_ICONWARNING);
                return 0;
            }
        } else {
            if (endCouplingKind == kPreWallCoupling) continue;
            endComputed = true;
            const double e = std::tan(-turn) * D;
            if (e > smallestEnd) {
                g = smallestEnd;
                continue;
            }
            smallestEnd = g = e;
            endMitre = std::atan2(e, D);
        }
    }
    if (startCouplingKind == kFreeEnd && !startComputed) {
        startExtension = 0.0;
        startAngle = 0.0;
    } else if (!(startCouplingKind == kPreWallCoupling && startComputed)) {
        startExtension = f;
        startAngle = startMitre;
    }
    if (endCouplingKind == kFreeEnd && !endComputed) {
        endExtension = 0.0;
        endAngle = 0.0;
    } else if (!(endCouplingKind == kPreWallCoupling && endComputed)) {
        endExtension = g;
        endAngle = endMitre;
    }
    if (formCode == 0 && !preAssembly) {
        const double c = getIwVerkleidungsdicke();
        if (wallKind == 0 && D - c < 145.0) thinAgainstWall = 1;
        if (wallKind == 1 && D - 2 * c < 145.0) thinFreeStanding = 1;
    }
    return 1;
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
    if (ids.empty()) return 0;
    const AcDbObjectId body = getInstwandIdOfPart(ids.front());
    if (body.isNull()) return 0;
    wall.entityId = body;
    return wall.load(loadFlag);
}

AcCmColor getLayerColor(const std::wstring& layerName)
{
    AcCmColor colour;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* layers = nullptr;
    if (!db || db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return colour;
    AcDbObjectId id;
    const bool found = layers->getAt(layerName.c_str(), id) == Acad::eOk;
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
    if (nvkLayerUtil::isLayerVisible(mask.c_str())) return;
    nvkLayerUtil::ensureLayerVisibility(mask.c_str(), true);
    m_switched = true;
}

CBefestLayerGuard::~CBefestLayerGuard()
{
    if (m_switched)
        nvkLayerUtil::ensureLayerVisibility(FrameworkHelpers::ComposeLayerMaskFor(L"S", L"BEFEST").c_str(), false);
}

// Coupling detection: the walls near the examined pre-wall are opened once into a module-wide
// list; one pass over it classifies how each touches the wall and links both ways.
#include "VorwandCoupling.h"

#include <algorithm>
#include <cmath>

#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "CEcke.h"
#include "CVorwand.h"
#include "GeometryConstants.h"
#include "WallKinds.h"
#include "NORVAKVARS.h"
#include "WashplanModule.h"
#include "nvkLine3d.h"

namespace {

double g_tolerance = 2.0;

AcGePoint3d atLevel(const AcGePoint3d& p, double level)
{
    return AcGePoint3d(p.x, p.y, level);
}

// The four base edges of a pre-wall: start A-B, end C-D, far side B-D, base line A-C; laid onto
// the floor at the level given, or as they stand.
struct Edges {
    nvkLine3d start, end, far, base;
};

Edges edgesOf(const CVorwand& wall, const double* level)
{
    const std::vector<AcGePoint3d>& v = wall.netGeometry.vertices;
    auto at = [&](std::size_t k) { return level ? atLevel(v[k], *level) : v[k]; };
    return Edges{nvkLine3d(at(1), at(2)), nvkLine3d(at(3), at(4)), nvkLine3d(at(2), at(4)), nvkLine3d(at(1), at(3))};
}

CouplingType typeFromExtension(double extension)
{
    if (std::fabs(extension) <= kTol) return kInLine;
    return extension > 0 ? kAngledExtended : kAngledShortened;
}

bool sloped(const CVorwand& wall)
{
    return wall.formCode != kFormPlain || std::fabs(wall.slope[0]) > kTol;
}

bool isPartition(const CVorwand& wall)
{
    return wall.wallKind == kKindPartition;
}

bool contains(const std::vector<CVorwand*>& list, const CVorwand* wall)
{
    return std::find(list.begin(), list.end(), wall) != list.end();
}

// Links a neighbour at a face of the wall by where it stands on it: at the face's start, its
// end, or between them.
void linkAtFace(CVorwand*& atStart, CVorwand*& atEnd, std::vector<CVorwand*>& between, int commonPoint,
                CVorwand* neighbour)
{
    if (commonPoint == -1)
        atStart = neighbour;
    else if (commonPoint == 1)
        atEnd = neighbour;
    else if (!contains(between, neighbour))
        between.push_back(neighbour);
}

enum class Outcome { None, Linked, Refused };

class Detection {
public:
    // The wall's edges lie on the raw floor of its storey (a raised wall's too): the walls standing
    // on that floor are its neighbours, on whichever storey the plan is drawn.
    Detection(CVorwand* wall, int mode)
        : m_wall(wall), m_mode(mode), m_floor(rawFloorUnder(wall->netGeometry.vertices[1].z)),
          m_edges(edgesOf(*wall, &m_floor))
    {
    }

    // One wall of the list examined against both ends and both faces.
    Outcome examine(CInstwand* candidate)
    {
        m_corner = asEcke(candidate);
        m_n = asVorwand(candidate);
        if (!m_corner && !m_n) return Outcome::None;
        const std::vector<AcGePoint3d>& v = candidate->netGeometry.vertices;
        if (m_corner) {
            if (v.size() < 4) return Outcome::None;
            m_nEdges.start = m_nEdges.end = nvkLine3d(v[2], v[3]);
        } else {
            if (v.size() < 5) return Outcome::None;
            m_nEdges = edgesOf(*m_n, nullptr);
        }
        // Walls not standing on the wall's floor are never coupled.
        const double z = m_nEdges.start.startPoint().z;
        if (!std::isfinite(z) || std::fabs(z - m_floor) >= g_tolerance) return Outcome::None;
        if (!m_wall->startNeighbour) {
            const Outcome outcome = atEnd(true);
            if (outcome != Outcome::None) return outcome;
        }
        if (!m_wall->endNeighbour) {
            const Outcome outcome = atEnd(false);
            if (outcome != Outcome::None) return outcome;
        }
        if (m_corner) return Outcome::None;
        const Outcome outcome = atFace(true);
        if (outcome != Outcome::None) return outcome;
        return atFace(false);
    }

private:
    bool meets(const nvkLine3d& a, const nvkLine3d& b) const { return a.ueberlappt(b, g_tolerance); }

    bool checks(int side) { return m_mode == 0 || m_wall->checkCouplingRules(m_n, side, m_mode); }

    // In checking mode a coupling with a roof form or a sloped top is a construction error.
    bool roofRefused()
    {
        if (m_mode != 3 || !sloped(*m_wall)) return false;
        m_wall->couplingRefusal = CVorwand::CouplingRefusal{
            L"Konstruktionsfehler:\n\nKopplungen in Verbindung mit Dachschrägen sind nicht möglich.", true, false,
            AcGePoint3d()};
        return true;
    }

    Outcome atEnd(bool start)
    {
        const nvkLine3d& mine = start ? m_edges.start : m_edges.end;
        CVorwand*& slot = start ? m_wall->startNeighbour : m_wall->endNeighbour;
        CouplingKind& kind = start ? m_wall->startCouplingKind : m_wall->endCouplingKind;
        CouplingType& type = start ? m_wall->startCouplingType : m_wall->endCouplingType;
        const double extension = start ? m_wall->startExtension : m_wall->endExtension;
        const int side = start ? 0 : 1;
        if (m_corner) {
            if (!meets(mine, m_nEdges.start)) return Outcome::None;
            kind = kLightWallOrCorner;
            return Outcome::Linked;
        }
        // Against the neighbour's start or end edge: in line (or angled).
        for (int which = 0; which < 2; ++which) {
            if (!meets(mine, which == 0 ? m_nEdges.start : m_nEdges.end)) continue;
            if (m_n->formCode == kFormBare) {
                kind = kFreeEnd;
                return Outcome::Linked;
            }
            if (roofRefused()) return Outcome::Refused;
            if (isPartition(*m_n)) {
                kind = kFreeEnd;
                return Outcome::Linked;
            }
            slot = m_n;
            kind = kPreWallCoupling;
            type = typeFromExtension(extension);
            if (!checks(side)) return Outcome::Refused;
            (which == 0 ? m_n->startNeighbour : m_n->endNeighbour) = m_wall;
            return Outcome::Linked;
        }
        // Against the neighbour's far face: an inner corner.
        if (meets(mine, m_nEdges.far)) {
            if (roofRefused()) return Outcome::Refused;
            slot = m_n;
            kind = kPreWallCoupling;
            type = kInnerCorner;
            if (!checks(side)) return Outcome::Refused;
            linkAtFace(m_n->farStartNeighbour, m_n->farEndNeighbour, m_n->farNeighbours,
                       m_nEdges.far.gemeinsamerPunkt(mine, g_tolerance), m_wall);
            return Outcome::Linked;
        }
        // Against the neighbour's base line: an outer corner (an inner one at a partition).
        if (meets(mine, m_nEdges.base)) {
            if (roofRefused()) return Outcome::Refused;
            if (isPartition(*m_wall) && !isPartition(*m_n)) {
                // A partition's end against a solid pre-wall's base line is refused without a word.
                m_wall->couplingRefusal = CVorwand::CouplingRefusal{};
                return Outcome::Refused;
            }
            slot = m_n;
            kind = kPreWallCoupling;
            type = isPartition(*m_n) ? kInnerCorner : kOuterCorner;
            if (!checks(side)) return Outcome::Refused;
            linkAtFace(m_n->baseStartNeighbour, m_n->baseEndNeighbour, m_n->baseNeighbours,
                       m_nEdges.base.gemeinsamerPunkt(mine, g_tolerance), m_wall);
            return Outcome::Linked;
        }
        return Outcome::None;
    }

    // A neighbour whose start (else end) edge stands on the wall's far face (room side) or on
    // its base face.
    Outcome atFace(bool far)
    {
        CVorwand*& atStart = far ? m_wall->farStartNeighbour : m_wall->baseStartNeighbour;
        CVorwand*& atEndOfFace = far ? m_wall->farEndNeighbour : m_wall->baseEndNeighbour;
        std::vector<CVorwand*>& between = far ? m_wall->farNeighbours : m_wall->baseNeighbours;
        if (atStart == m_n || atEndOfFace == m_n || contains(between, m_n)) return Outcome::None;
        const nvkLine3d& face = far ? m_edges.far : m_edges.base;
        for (int which = 0; which < 2; ++which) {
            const nvkLine3d& edge = which == 0 ? m_nEdges.start : m_nEdges.end;
            if (!meets(edge, face)) continue;
            if (roofRefused()) return Outcome::Refused;
            const int commonPoint = face.gemeinsamerPunkt(edge, g_tolerance);
            // Behind the wall the rules hold for the walls at the face's ends only on a ridge
            // form, which checking mode refuses above.
            const bool checked = far || commonPoint == 0 || m_wall->formCode == kFormRoof1;
            if (checked && !checks(far ? 2 : 3)) return Outcome::Refused;
            linkAtFace(atStart, atEndOfFace, between, commonPoint, m_n);
            (which == 0 ? m_n->startNeighbour : m_n->endNeighbour) = m_wall;
            return Outcome::Linked;
        }
        return Outcome::None;
    }

    CVorwand* m_wall;
    int m_mode;
    double m_floor;
    Edges m_edges;
    Edges m_nEdges;
    CEcke* m_corner = nullptr;
    CVorwand* m_n = nullptr;
};

// The neighbours along a face in the order they stand along the wall.
void sortAlongWall(const CVorwand& wall, std::vector<CVorwand*>& neighbours)
{
    auto key = [&](const CVorwand* n) {
        const AcGePoint3d local = n->endNeighbour == &wall && n->startNeighbour != &wall ? n->baseCorners[3]
                                                                                          : AcGePoint3d::kOrigin;
        return n->toPlanOf(local, wall).y;
    };
    std::vector<double> keys;
    keys.reserve(neighbours.size());
    for (const CVorwand* n : neighbours) keys.push_back(key(n));
    for (std::size_t i = 0; i + 1 < neighbours.size(); ++i)
        for (std::size_t j = i + 1; j < neighbours.size(); ++j)
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(neighbours[i], neighbours[j]);
            }
}

// Whether the body's extents meet the box in plan; a body without extents is kept (examined as
// before).
bool mayTouch(AcDbObjectId body, const AcDbExtents& near)
{
    AcDbExtents extents;
    {
        AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForRead);
        if (entity.openStatus() != Acad::eOk) return true;
        if (entity->getGeomExtents(extents) != Acad::eOk || !extents.isValid()) return true;
    }
    const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    return lo.x <= near.maxPoint().x && near.minPoint().x <= hi.x && lo.y <= near.maxPoint().y &&
           near.minPoint().y <= hi.y;
}

void rebuildWallList(CVorwand& wall, int mode)
{
    wall.couplingWalls.clear();
    g_tolerance = couplingTolerance();
    // Every edge a coupling compares lies within its wall's body, and two edges meet only within
    // the tolerance: only the bodies whose extents come near this wall's are opened (opening
    // one, in checking mode with its joins, reads the walls around it). The net's vertices count
    // from 1; the first entry is no point of the wall.
    AcDbExtents near;
    const std::vector<AcGePoint3d>& vertices = wall.netGeometry.vertices;
    for (std::size_t k = 1; k < vertices.size(); ++k) near.addPoint(AcGePoint3d(vertices[k].x, vertices[k].y, 0.0));
    const double margin = 2.0 * g_tolerance;
    near = AcDbExtents(near.minPoint() - AcGeVector3d(margin, margin, 0.0), near.maxPoint() + AcGeVector3d(margin, margin, 0.0));
    for (const AcDbObjectId& id : selectWallBodiesNear(near)) {
        if (id == wall.entityId || id == wall.previousEntityId || id == wall.upperWallId || id == wall.lowerWallId)
            continue;
        if (!mayTouch(id, near)) continue;
        // Opened with their joins: checking mode reads the neighbours' walls above and below,
        // linking whether they stand free (a partition links otherwise). The joins only look;
        // linking reads no more of a neighbour than its outline and that kind.
        CInstwand* opened = openInstwand(id, 1);
        if (!opened) continue;
        wall.couplingWalls.emplace_back(opened);
    }
}

}  // namespace

double couplingTolerance() { return 2.0 * GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", 1.0); }

bool detectVorwandCouplings(CVorwand* wall, CVorwand* other, int mode)
{
    if (!wall) return false;
    wall->couplingRefusal = CVorwand::CouplingRefusal{};
    if (other) {
        if (other == wall->startNeighbour || other == wall->endNeighbour || other == wall->farStartNeighbour ||
            other == wall->farEndNeighbour || other == wall->baseStartNeighbour || other == wall->baseEndNeighbour ||
            contains(wall->farNeighbours, other) || contains(wall->baseNeighbours, other))
            return true;
    }
    if (wall->formCode == kFormBare) return true;
    if (wall->netGeometry.vertices.size() < 5) return true;
    if (!other) {
        // The wall's links point into its list of walls, about to be made again.
        wall->clearCouplings();
        rebuildWallList(*wall, mode);
    }
    Detection detection(wall, mode);
    for (const std::unique_ptr<CInstwand>& opened : wall->couplingWalls) {
        CInstwand* candidate = opened.get();
        if (candidate == wall || candidate->entityId == wall->entityId) continue;
        if (other && candidate != other) continue;
        if (detection.examine(candidate) == Outcome::Refused) return false;
    }
    sortAlongWall(*wall, wall->farNeighbours);
    sortAlongWall(*wall, wall->baseNeighbours);
    return true;
}

AcGePoint3d CVorwand::toPlanOf(const AcGePoint3d& local, const CVorwand& other) const
{
    const AcGePoint3d world = rotatePlanVector(startPoint, directionAngle - kPi / 2, local.asVector(), true);
    return rotatePlanVector(other.planOrigin, -(other.directionAngle - kPi / 2), world.asVector(), false);
}

std::vector<AcDbObjectId> coupledWallIdsOf(CVorwand& wall)
{
    std::vector<AcDbObjectId> ids;
    wall.clearCouplings();
    detectVorwandCouplings(&wall, nullptr, 0);
    auto add = [&](const CVorwand* neighbour) {
        if (neighbour && !neighbour->entityId.isNull() &&
            std::find(ids.begin(), ids.end(), neighbour->entityId) == ids.end())
            ids.push_back(neighbour->entityId);
    };
    if (wall.startLinkFlag != 1) add(wall.startNeighbour);
    if (wall.endLinkFlag != 1) add(wall.endNeighbour);
    for (const CVorwand* neighbour :
         {wall.farStartNeighbour, wall.farEndNeighbour, wall.baseStartNeighbour, wall.baseEndNeighbour})
        add(neighbour);
    for (const CVorwand* neighbour : wall.farNeighbours) add(neighbour);
    for (const CVorwand* neighbour : wall.baseNeighbours) add(neighbour);
    wall.clearCouplings();
    return ids;
}

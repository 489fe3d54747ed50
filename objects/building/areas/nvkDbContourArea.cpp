/*
 * Keeps a room outline with holes, one height for each outline point, a type, an optional
 * reference point and the id of a label. An edit that adds or drops a point goes to m_polygon
 * first, and m_heights follows only once the polygon has taken it, so both lists stay equally long
 * and in the same order. Points and heights given to the setters are checked beforehand, because
 * the reader refuses a record with absurd numbers. Points are in drawing units and heights in
 * millimetres; objZeinh() converts between the two for roof points and the area figure.
 */
#include "nvkDbContourArea.h"

#include "SaneCoordinates.h"

#include <cmath>
#include <cstdio>

#include "AcDbExtents.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "SolidbaseUiWrapper.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreModule.h"
#include "sformat.h"

ZONECORE_DEFINE_MEMBERS(nvkDbContourArea, nvkDbBaseObject, L"NVKDBCONTOURAREA")

namespace {

// Stands for "no reference point". Passing this value to setRefPoint() takes an existing mark away
// again.
const AcGePoint3d kNoRefPoint(-1.0, -1.0, -1.0);

// The reader refuses a corner that is no number or lies beyond any drawing as damage: an
// edit that took one would make the saved area unreadable.
bool areSanePoints(const AcGePoint3dArray& points)
{
    // One bad corner refuses the whole array. An empty array passes here and is left to the
    // polygon.
    for (const AcGePoint3d& point : points)
        if (!isSanePoint(point)) return false;
    return true;
}

}  // namespace

nvkDbContourArea::nvkDbContourArea() = default;

bool nvkDbContourArea::setContour(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    if (!areSanePoints(points)) return false;
    (void)m_polygon.setKontur(points);
    // The length comes from the polygon and not from the argument, so it fits the outline that is
    // really held. Every height starts again at 0, whatever the earlier outline had.
    m_heights.assign(static_cast<std::size_t>(m_polygon.konturPointCount()), 0.0);
    return true;
}

// A moved corner keeps its index, so the heights need no change. The polygon judges the index and,
// when asked to check, the resulting shape.
bool nvkDbContourArea::modifyContourPoint(int index, const AcGePoint3d& point, bool check)
{
    assertWriteEnabled();
    if (!isSanePoint(point)) return false;
    return m_polygon.modifyKonturPoint(index, point, check);
}

bool nvkDbContourArea::insertContourPoint(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    // The polygon must accept the index before the height list uses it: both lists are equally
    // long, so an index good for one is good for the other. Inserting at 1 turns the heights 0, 1,
    // 2, 3, 4 into 0, 0, 1, 2, 3, 4.
    if (!isSanePoint(point) || !m_polygon.insertKonturPointAt(index, point)) return false;
    m_heights.insert(m_heights.begin() + index, 0.0);
    return true;
}

bool nvkDbContourArea::insertPointOnContour(const AcGePoint3d& point)
{
    assertWriteEnabled();
    // The polygon reports here where the new point landed. If it stayed at -1, the height would go
    // to the end of the list.
    int index = -1;
    if (!isSanePoint(point) || !m_polygon.insertPointOnKontur(point, &index)) return false;
    // The polygon may put the point elsewhere on the outline than given: the height goes where
    // the outline gained its point, so every later height stays on its point.
    if (index < 0 || index > static_cast<int>(m_heights.size())) index = static_cast<int>(m_heights.size());
    m_heights.insert(m_heights.begin() + index, 0.0);
    return true;
}

bool nvkDbContourArea::removeContourPoint(int index)
{
    assertWriteEnabled();
    if (!m_polygon.removeKonturPointAt(index)) return false;
    if (index >= 0 && index < static_cast<int>(m_heights.size())) m_heights.erase(m_heights.begin() + index);
    return true;
}

void nvkDbContourArea::purgeContourPoints()
{
    assertWriteEnabled();
    // 1 mm in drawing units and 1 degree.
    const AcGeTol tolerance(objZeinh(), M_PI / 180.0);
    // The old outline is copied before the cleaning, because only its order tells which height
    // belonged to which point.
    const AcGePoint3dArray before = m_polygon.getKonturPoints();
    if (m_polygon.cleanObsoleteKonturKanten(tolerance) == 0) return;
    // The points left are the old ones in their order: each keeps its own height, and the
    // heights of the removed points go with them.
    std::vector<double> kept;
    int from = 0;
    // Two positions move forward together: k over the points left, from over the old ones. With
    // heights 0, 1, 2, 3, 4 and old point 3 removed, k = 3 moves from past index 3 to 4, so the
    // result is 0, 1, 2, 4. Stepping on after each match keeps an equal point further along from
    // taking the same height twice.
    for (int k = 0; k < m_polygon.konturPointCount(); ++k) {
        const AcGePoint3d point = m_polygon.getKonturPoint(k);
        while (from < before.length() && before[from] != point) ++from;
        const std::size_t old = static_cast<std::size_t>(from);
        kept.push_back(from < before.length() && old < m_heights.size() ? m_heights[old] : 0.0);
        ++from;
    }
    m_heights = std::move(kept);
}

bool nvkDbContourArea::addHole(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    if (!areSanePoints(points)) return false;
    // Holes carry no heights, so m_heights stays as it is.
    return m_polygon.addLoch(points);
}

void nvkDbContourArea::modifyHeight(int index, double height)
{
    assertWriteEnabled();
    // An index outside the list is ignored silently; the caller gets no sign of it.
    if (index < 0 || index >= static_cast<int>(m_heights.size())) return;
    // The reader refuses such a height as damage: taking it would make the saved area unreadable.
    if (!isSaneCoordinate(height)) return;
    m_heights[static_cast<std::size_t>(index)] = height;
}

void nvkDbContourArea::setType(EType type)
{
    assertWriteEnabled();
    m_type = type;
}

void nvkDbContourArea::setRefPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    // A refused mark leaves the earlier one in place.
    if (!isSaneCoordinate(point.x) || !isSaneCoordinate(point.y) || !isSaneCoordinate(point.z)) return;
    m_refPoint = point;
}

void nvkDbContourArea::setLabelId(AcDbObjectId labelId)
{
    assertWriteEnabled();
    m_labelId = labelId;
}

const nvkFlaecheMitPunkten& nvkDbContourArea::polygon() const
{
    assertReadEnabled();
    return m_polygon;
}

double nvkDbContourArea::getPointHeight(int index) const
{
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_heights.size())) return 0.0;
    return m_heights[static_cast<std::size_t>(index)];
}

AcGePoint3d nvkDbContourArea::getRoofPoint(int index) const
{
    assertReadEnabled();
    AcGePoint3d point = m_polygon.getKonturPoint(index);
    // With a unit of 0.001 (metres), a height of 2500 raises the corner by 2.5. An index without a
    // height adds 0, as getPointHeight() answers for it.
    point.z += getPointHeight(index) * objZeinh();
    return point;
}

nvkDbContourArea::EType nvkDbContourArea::type() const
{
    assertReadEnabled();
    return m_type;
}

AcGePoint3d nvkDbContourArea::refPoint() const
{
    assertReadEnabled();
    return m_refPoint;
}

bool nvkDbContourArea::hasRefPoint() const
{
    assertReadEnabled();
    // The comparison works within the geometry tolerance, so a point almost at the marker value
    // counts as none too.
    return !m_refPoint.isEqualTo(kNoRefPoint);
}

AcDbObjectId nvkDbContourArea::labelId() const
{
    assertReadEnabled();
    return m_labelId;
}

int nvkDbContourArea::heightCount() const
{
    assertReadEnabled();
    return static_cast<int>(m_heights.size());
}

std::wstring nvkDbContourArea::getTypeName() const
{
    static const std::wstring name = zonecoreTranslate(L"Raumkontur");
    return name;
}

std::wstring nvkDbContourArea::summaryInfo() const
{
    std::wstring text = nvkDbBaseObject::summaryInfo();
    const double unit = objZeinh();
    // Dividing by the unit twice gives square millimetres, and a million of those make one square
    // metre: 4000 by 3000 at unit 1 is 12,000,000, shown as 12.00.
    const double squareMetres = m_polygon.getArea(true) / (unit * unit) / 1000000.0;
    std::wstring value = sformat(L"%.2f", squareMetres);
    if (!text.empty()) text += L"\n";
    return text + zonecoreTranslate(L"Fläche (m²)") + L": " + value;
}

Acad::ErrorStatus nvkDbContourArea::changePartRecord(AcDbObjectId, bool) { return Acad::eOk; }

Acad::ErrorStatus nvkDbContourArea::subGetPlane(AcGePlane&, int&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus nvkDbContourArea::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr,
                                                      const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                      const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                      AcDbIntArray&) const
{
    assertReadEnabled();
    const AcGePoint3dArray outline = m_polygon.getKonturPoints();
    const int n = outline.length();
    switch (mode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(outline);
        if (hasRefPoint()) snapPoints.append(m_refPoint);
        return Acad::eOk;
    case AcDb::kOsModeMid:
        for (int i = 0; i < n; ++i) {
            const AcGePoint3d& a = outline[i];
            // The remainder closes the outline: after the last point comes point 0, so n points
            // give n midpoints.
            const AcGePoint3d& b = outline[(i + 1) % n];
            snapPoints.append(a + (b - a) * 0.5);
        }
        return Acad::eOk;
    case AcDb::kOsModeNear: {
        AcGePoint3d projected;
        // The pick is carried along the view direction into the plane of the area first. Seen
        // edge-on this fails, no point is added and the snap is refused.
        if (m_polygon.getPointInFlaeche(pickPoint, SolidbaseUiWrapper::getViewDirection(), projected, false)) {
            AcArray<AcGeLineSeg3d> edges;
            m_polygon.getKonturKanten(edges);
            for (const AcGeLineSeg3d& edge : edges) {
                const AcGeVector3d direction = edge.endPoint() - edge.startPoint();
                const double length2 = direction.lengthSqrd();
                // An edge without length has no direction, and the division below would be by
                // zero.
                if (length2 <= 0.0) continue;
                const double t = (projected - edge.startPoint()).dotProduct(direction) / length2;
                const AcGePoint3d closest = edge.startPoint() + direction * t;
                // The tolerance is a length while t runs from 0 to 1 along the edge, so it is
                // divided by the edge length. A foot just past an end still counts.
                const double tol = AcGeContext::gTol.equalPoint() / std::sqrt(length2);
                if (t >= -tol && t <= 1.0 + tol) snapPoints.append(closest);
            }
        }
        return snapPoints.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
    }
    default:
        return Acad::eNotApplicable;
    }
}

Acad::ErrorStatus nvkDbContourArea::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    m_polygon.transformBy(transform);
    // The marker value must not be transformed: scaled by 2 it would become (-2, -2, -2) and pass
    // for a real reference point.
    if (hasRefPoint()) m_refPoint.transformBy(transform);
    // The base multiplies the unit factor by a uniform scale; the heights follow it.
    return nvkDbBaseObject::subTransformBy(transform);
}

Acad::ErrorStatus nvkDbContourArea::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                     AcDbIntArray&) const
{
    assertReadEnabled();
    gripPoints.append(m_polygon.getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbContourArea::subGetStretchPoints(AcGePoint3dArray& points) const
{
    assertReadEnabled();
    // The order is that of the outline, because subMoveStretchPointsAt() takes the indices as
    // outline indices.
    points.append(m_polygon.getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbContourArea::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    const AcGeVector3d normal = m_polygon.normal();
    // The part of the offset along the normal is removed so that the outline stays flat: (100, 0,
    // 70) on a horizontal area becomes (100, 0, 0). The normal is taken once before the loop, so
    // all corners move by the same amount.
    const AcGeVector3d inPlane = offset - normal * offset.dotProduct(normal);
    for (int index : indices) {
        const AcGePoint3d moved = m_polygon.getKonturPoint(index) + inPlane;
        // A corner that would land on an absurd position is skipped, while the others still move
        // and the call still succeeds.
        if (isSanePoint(moved)) m_polygon.modifyKonturPoint(index, moved, false);
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbContourArea::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // Starting from fresh extents drops whatever the caller passed in. Heights do not enter, so
    // the box covers the outline at its stored level and the reference point.
    extents = AcDbExtents();
    for (const AcGePoint3d& point : m_polygon.getKonturPoints()) extents.addPoint(point);
    if (hasRefPoint()) extents.addPoint(m_refPoint);
    return Acad::eOk;
}

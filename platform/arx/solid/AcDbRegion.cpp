/*
 * Keeps one planar face as a kernel body and asks the kernel afresh for its area, perimeter,
 * normal, plane and extents, so no derived value is stored that could go stale. A face comes in
 * from curves, from setShape or from a drawing record, and each of these replaces m_shape as a
 * whole. Transforming and reading build the new body aside and assign it only once it has
 * succeeded. The drawing record holds the entity's own fields, a version and the body, and reading
 * depends on that order.
 */
#include "AcDbRegion.h"

#include <vector>

#include "AcDbCurve.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "SolidFiling.h"
#include "SolidProfile.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRegion, AcDbEntity, 25, 0, 0, REGION, AcDb)

namespace {
constexpr Adesk::Int32 kRegionFilingVersion = 1;
}

AcDbRegion::AcDbRegion() = default;

// Checks all the curves before anything is built, then has them joined into outlines and makes one
// face from each. New regions are appended, so entries already in the array stay, and a refusal
// before the second loop leaves the array untouched.
Acad::ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions)
{
    std::vector<const AcDbCurve*> curves;
    for (void* pointer : curveSegments) {
        const auto* curve = AcDbCurve::cast(static_cast<const AcRxObject*>(pointer));
        if (!curve) return Acad::eInvalidInput;
        curves.push_back(curve);
    }
    if (curves.empty()) return Acad::eInvalidInput;
    std::vector<solidprofile::Outline> outlines;
    if (!solidprofile::findOutlines(curves, outlines)) return Acad::eInvalidInput;
    int made = 0;
    for (const solidprofile::Outline& outline : outlines) {
        solidkernel::Shape face;
        // An outline the kernel can't turn into a face is passed over without stopping the others:
        // with three outlines and one such failure, two regions are appended and the answer is
        // eOk. The call fails here only when made is still 0 at the end.
        if (solidkernel::makePlanarFace(outline.loop, outline.normal, face) != Acad::eOk) continue;
        auto* region = new AcDbRegion();
        region->m_shape = face;
        regions.append(region);
        ++made;
    }
    return made > 0 ? Acad::eOk : Acad::eInvalidInput;
}

void AcDbRegion::setShape(const solidkernel::Shape& shape)
{
    assertWriteEnabled();
    m_shape = shape;
}

Acad::ErrorStatus AcDbRegion::getArea(double& area) const
{
    assertReadEnabled();
    AcGePoint3d origin;
    AcGeVector3d normal;
    double perimeter = 0.0;
    return solidkernel::faceProperties(m_shape, origin, normal, area, perimeter);
}

Acad::ErrorStatus AcDbRegion::getPerimeter(double& perimeter) const
{
    assertReadEnabled();
    AcGePoint3d origin;
    AcGeVector3d normal;
    double area = 0.0;
    return solidkernel::faceProperties(m_shape, origin, normal, area, perimeter);
}

Acad::ErrorStatus AcDbRegion::getNormal(AcGeVector3d& normal) const
{
    assertReadEnabled();
    AcGePoint3d origin;
    double area = 0.0, perimeter = 0.0;
    return solidkernel::faceProperties(m_shape, origin, normal, area, perimeter);
}

Acad::ErrorStatus AcDbRegion::booleanOper(AcDb::BoolOperType, AcDbRegion*)
{
    return Acad::eNotImplemented;
}

// Sets both outputs only after the kernel has answered, so they keep their values on failure. The
// plane passes through the origin point that faceProperties gives, and planarity 1 is kPlanar.
Acad::ErrorStatus AcDbRegion::subGetPlane(AcGePlane& plane, int& planarity) const
{
    AcGePoint3d origin;
    AcGeVector3d normal;
    double area = 0.0, perimeter = 0.0;
    Acad::ErrorStatus es = solidkernel::faceProperties(m_shape, origin, normal, area, perimeter);
    if (es != Acad::eOk) return es;
    plane = AcGePlane(origin, normal);
    planarity = 1;
    return Acad::eOk;
}

bool AcDbRegion::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    // An empty region has nothing to draw, which counts as drawn.
    if (m_shape.isNull()) return true;
    std::vector<std::vector<AcGePoint3d>> runs;
    solidkernel::edgePolylines(m_shape, solidfiling::facetDeviation(worldDraw, m_shape), runs);
    for (const auto& run : runs)
        worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
    return true;
}

Acad::ErrorStatus AcDbRegion::subTransformBy(const AcGeMatrix3d& transform)
{
    if (m_shape.isNull()) return Acad::eOk;
    solidkernel::Shape moved;
    Acad::ErrorStatus es = solidkernel::transform(m_shape, transform, moved);
    if (es != Acad::eOk) return es;
    m_shape = moved;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subGetGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d lo, hi;
    // Whatever the kernel's reason for giving no box, the caller sees eNotApplicable and its
    // extents stay unchanged.
    if (solidkernel::boundingBox(m_shape, lo, hi) != Acad::eOk) return Acad::eNotApplicable;
    // Two opposite corners are enough to grow the extents over the whole box.
    extents.addPoint(lo);
    extents.addPoint(hi);
    return Acad::eOk;
}

void AcDbRegion::subList() const
{
    AcDbEntity::subList();
    double area = 0.0, perimeter = 0.0;
    AcGeVector3d normal;
    AcGePoint3d origin;
    if (solidkernel::faceProperties(m_shape, origin, normal, area, perimeter) != Acad::eOk) {
        acutPrintf(L"    empty region\n");
        return;
    }
    acutPrintf(L"    area %10.4f\n", area);
    acutPrintf(L"    perimeter %10.4f\n", perimeter);
    acutPrintf(L"    normal X=%10.4f  Y=%10.4f  Z=%10.4f\n", normal.x, normal.y, normal.z);
}

Acad::ErrorStatus AcDbRegion::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kRegionFilingVersion);
    return solidfiling::writeShape(filer, m_shape);
}

Acad::ErrorStatus AcDbRegion::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kRegionFilingVersion, version)) != Acad::eOk) return es;
    solidkernel::Shape shape;
    if ((es = solidfiling::readShape(filer, shape)) != Acad::eOk) return es;
    // An empty shape is a valid record, but a body has to hold exactly one face; a count of 0 or 2
    // is refused before m_shape changes.
    if (!shape.isNull() && solidkernel::faceCount(shape) != 1) return Acad::eDwgCorrupt;
    m_shape = shape;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbModelerGeometry");
    filer->writeInt16(70, 1);
    return filer->filerStatus();
}

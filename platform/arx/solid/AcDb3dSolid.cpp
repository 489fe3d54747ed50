/*
 * Builds, combines, measures, draws and files a solid body held as one solidkernel shape. The
 * create and extrude methods check their input, turn an entity or region into a face or path, and
 * let the kernel build into a local shape. Status and shape then go to take(), which stores the
 * shape only on success, so a failed build leaves the earlier body in place. Queries and drawing
 * work on the stored shape. DWG filing handles the entity's own fields first, then a version
 * number, then the shape, and reader and writer must keep to that same order.
 */
#include "AcDb3dSolid.h"

#include <cmath>
#include <vector>

#include "AcDbCurve.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "SolidFiling.h"
#include "SolidProfile.h"

// 3DSOLID is no valid identifier, but the macro only turns it into a string, so it is passed
// without quotes.
ACRX_DXF_DEFINE_MEMBERS(AcDb3dSolid, AcDbEntity, 25, 0, 0, 3DSOLID, AcDb)

namespace {

// Written ahead of the shape in each DWG record, so that the reader can tell which layout follows.
constexpr Adesk::Int32 kSolidFilingVersion = 1;
// Counts nested starts: the modeler stays started until each acdbModelerStart has been matched by
// an acdbModelerEnd.
int gModelerStarts = 0;

// NaN makes an ordered comparison false, so a check such as length() <= 0.0 would let it through;
// hence the separate test of each coordinate.
bool isFinite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The closed profile of a revolution: as profileFace, but an open curve whose ends both lie
// on the axis is closed by the piece of axis between them.
Acad::ErrorStatus revolveProfile(const AcDbEntity* entity, const AcGePoint3d& axisPoint, const AcGeVector3d& axisDir,
                                 solidkernel::Shape& face)
{
    // A profile that already gives a face is used as it is. Only when that fails is the entity
    // tried as an open curve.
    if (solidprofile::profileFace(entity, face) == Acad::eOk) return Acad::eOk;
    const auto* curve = AcDbCurve::cast(entity);
    solidkernel::ProfileLoop loop;
    if (!curve || solidprofile::pathLoop(curve, loop) != Acad::eOk || loop.empty()) return Acad::eInvalidInput;
    AcGePoint3d start = loop.front().start, end = loop.back().end;
    AcGeVector3d axis = axisDir.normal();
    // Takes away the part of d that runs along the unit axis and measures the rest. With the Z
    // axis through the origin, the point (3, 4, 7) loses (0, 0, 7) and lies 5 from the axis.
    auto distanceToAxis = [&](const AcGePoint3d& p) {
        AcGeVector3d d = p - axisPoint;
        return (d - axis * d.dotProduct(axis)).length();
    };
    // The tolerance grows with the profile's size and position but never falls below 1e-7. With a
    // size of 500, an end may lie up to 5e-5 off the axis.
    double size = std::max({1.0, start.distanceTo(end), start.distanceTo(axisPoint)});
    if (distanceToAxis(start) > 1e-7 * size || distanceToAxis(end) > 1e-7 * size) return Acad::eInvalidInput;
    solidkernel::ProfileEdge closing;
    closing.kind = solidkernel::ProfileEdge::Kind::Line;
    // Runs from the curve's end back to its start, so the loop closes without changing direction.
    closing.start = end;
    closing.end = start;
    loop.push_back(closing);
    return solidkernel::makePlanarFace(loop, AcGeVector3d(0.0, 0.0, 0.0), face);
}

}  // namespace

Acad::ErrorStatus acdbModelerStart()
{
    ++gModelerStarts;
    return Acad::eOk;
}

Acad::ErrorStatus acdbModelerEnd()
{
    // An end without a start is refused, which keeps the count from going below zero.
    if (gModelerStarts == 0) return Acad::eInvalidInput;
    --gModelerStarts;
    return Acad::eOk;
}

bool acdbModelerStarted() { return gModelerStarts > 0; }

AcDb3dSolid::AcDb3dSolid() = default;

Acad::ErrorStatus AcDb3dSolid::take(Acad::ErrorStatus es, const solidkernel::Shape& shape)
{
    // A failed build returns before assertWriteEnabled, so write access is demanded only when the
    // shape is about to change.
    if (es != Acad::eOk) return es;
    assertWriteEnabled();
    m_shape = shape;
    return Acad::eOk;
}

void AcDb3dSolid::setShape(const solidkernel::Shape& shape)
{
    assertWriteEnabled();
    m_shape = shape;
}

Acad::ErrorStatus AcDb3dSolid::createBox(double xLen, double yLen, double zLen)
{
    solidkernel::Shape shape;
    // take() binds shape by reference, so it sees what the kernel call filled in, whichever of the
    // two arguments is evaluated first. The other builders rely on the same pattern.
    return take(solidkernel::makeBox(xLen, yLen, zLen, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius)
{
    solidkernel::Shape shape;
    return take(solidkernel::makeFrustum(height, xRadius, yRadius, topXRadius, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createSphere(double radius)
{
    solidkernel::Shape shape;
    return take(solidkernel::makeSphere(radius, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createTorus(double majorRadius, double minorRadius)
{
    solidkernel::Shape shape;
    return take(solidkernel::makeTorus(majorRadius, minorRadius, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createExtrudedSolid(AcDbEntity* sweepEntity, const AcGeVector3d& directionVec,
                                                   AcDbSweepOptions& sweepOptions)
{
    if (!isFinite(directionVec)) return Acad::eInvalidInput;
    // The kernel call below has no parameter for twist or scale, so these options are refused
    // rather than silently dropped. The draft angle is passed on.
    if (sweepOptions.twistAngle() != 0.0 || sweepOptions.scaleFactor() != 1.0) return Acad::eNotImplemented;
    solidkernel::Shape face;
    Acad::ErrorStatus es = solidprofile::profileFace(sweepEntity, face);
    if (es != Acad::eOk) return es;
    solidkernel::Shape shape;
    return take(solidkernel::extrude(face, directionVec, sweepOptions.draftAngle(), shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createExtrudedSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity,
                                                   AcDbSweepOptions& sweepOptions)
{
    // Along a path the draft angle is refused as well, since extrudeAlongPath takes only a face
    // and a path.
    if (sweepOptions.draftAngle() != 0.0 || sweepOptions.twistAngle() != 0.0 || sweepOptions.scaleFactor() != 1.0)
        return Acad::eNotImplemented;
    solidkernel::Shape face;
    Acad::ErrorStatus es = solidprofile::profileFace(sweepEntity, face);
    if (es != Acad::eOk) return es;
    solidkernel::ProfileLoop path;
    if ((es = solidprofile::pathLoop(pathEntity, path)) != Acad::eOk) return es;
    solidkernel::Shape shape;
    return take(solidkernel::extrudeAlongPath(face, path, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createSweptSolid(AcDbEntity* sweepEntity, AcDbEntity* pathEntity,
                                                AcDbSweepOptions& sweepOptions)
{
    // A sweep is treated as an extrusion along the path, so the same options are refused.
    return createExtrudedSolid(sweepEntity, pathEntity, sweepOptions);
}

Acad::ErrorStatus AcDb3dSolid::createLoftedSolid(AcArray<AcDbEntity*>& crossSectionCurves,
                                                 AcArray<AcDbEntity*>& guideCurves, AcDbEntity* pathCurve,
                                                 AcDbLoftOptions& loftOptions)
{
    // Guide curves and closing the loft have no parameter in the kernel call, so asking for either
    // is refused before the sections are looked at.
    if (!guideCurves.isEmpty() || loftOptions.closed()) return Acad::eNotImplemented;
    if (crossSectionCurves.length() < 2) return Acad::eInvalidInput;
    std::vector<solidkernel::ProfileLoop> sections;
    for (AcDbEntity* entity : crossSectionCurves) {
        const auto* curve = AcDbCurve::cast(entity);
        if (!curve) return Acad::eInvalidInput;
        std::vector<solidprofile::Outline> outlines;
        // Each curve must yield exactly one outline. A curve with none or several fails the whole
        // loft, because the kernel gets one loop per section, in the order of the array.
        if (!solidprofile::findOutlines({curve}, outlines) || outlines.size() != 1) return Acad::eInvalidInput;
        sections.push_back(outlines[0].loop);
    }
    solidkernel::ProfileLoop path;
    if (pathCurve) {
        Acad::ErrorStatus es = solidprofile::pathLoop(pathCurve, path);
        if (es != Acad::eOk) return es;
    }
    solidkernel::Shape shape;
    // Without a path curve the kernel gets a null pointer, not the empty loop.
    return take(solidkernel::loft(sections, pathCurve ? &path : nullptr, loftOptions.ruled(), shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::createRevolvedSolid(AcDbEntity* revEntity, const AcGePoint3d& axisPoint,
                                                   const AcGeVector3d& axisDir, double revAngle, double startAngle,
                                                   AcDbRevolveOptions& revolveOptions)
{
    if (revolveOptions.draftAngle() != 0.0 || revolveOptions.twistAngle() != 0.0) return Acad::eNotImplemented;
    // A zero axis has no direction to normalize or turn about, so it must be caught before
    // revolveProfile uses it.
    if (!isFinite(axisPoint) || !isFinite(axisDir) || axisDir.length() <= 0.0 || !std::isfinite(revAngle) ||
        !std::isfinite(startAngle))
        return Acad::eInvalidInput;
    solidkernel::Shape face;
    Acad::ErrorStatus es = revolveProfile(revEntity, axisPoint, axisDir, face);
    if (es != Acad::eOk) return es;
    // The kernel's revolve takes no start angle, so the face is first turned about the same axis.
    // A start of pi/6 with a revolution of pi/2 then covers the range from pi/6 to 2*pi/3,
    // measured from the profile's own plane.
    if (startAngle != 0.0) {
        solidkernel::Shape turned;
        es = solidkernel::transform(face, AcGeMatrix3d::rotation(startAngle, axisDir, axisPoint), turned);
        if (es != Acad::eOk) return es;
        face = turned;
    }
    solidkernel::Shape shape;
    return take(solidkernel::revolve(face, axisPoint, axisDir, revAngle, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::extrude(const AcDbRegion* region, double height, double taperAngle)
{
    // A height of zero would give no volume. A negative height is allowed and extrudes against the
    // region's normal, since the normal is multiplied by it.
    if (!region || region->isNull() || !std::isfinite(height) || height == 0.0) return Acad::eInvalidInput;
    AcGeVector3d normal;
    Acad::ErrorStatus es = region->getNormal(normal);
    if (es != Acad::eOk) return es;
    solidkernel::Shape shape;
    return take(solidkernel::extrude(region->shape(), normal * height, taperAngle, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle)
{
    if (!region || region->isNull() || !path) return Acad::eInvalidInput;
    if (taperAngle != 0.0) return Acad::eNotImplemented;
    solidkernel::ProfileLoop loop;
    Acad::ErrorStatus es = solidprofile::pathLoop(path, loop);
    if (es != Acad::eOk) return es;
    solidkernel::Shape shape;
    return take(solidkernel::extrudeAlongPath(region->shape(), loop, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::revolve(const AcDbRegion* region, const AcGePoint3d& axisPoint,
                                       const AcGeVector3d& axisDir, double angleOfRevolution)
{
    if (!region || region->isNull()) return Acad::eInvalidInput;
    solidkernel::Shape shape;
    return take(solidkernel::revolve(region->shape(), axisPoint, axisDir, angleOfRevolution, shape), shape);
}

Acad::ErrorStatus AcDb3dSolid::booleanOper(AcDb::BoolOperType operation, AcDb3dSolid* solid)
{
    // A solid can't be combined with itself: the last step empties the other operand and would
    // wipe out the result.
    if (!solid || solid == this) return Acad::eInvalidInput;
    assertWriteEnabled();
    if (m_shape.isNull() || solid->isNull()) return Acad::eInvalidInput;
    solidkernel::BooleanKind kind;
    switch (operation) {
    case AcDb::kBoolUnite: kind = solidkernel::BooleanKind::Unite; break;
    case AcDb::kBoolIntersect: kind = solidkernel::BooleanKind::Intersect; break;
    case AcDb::kBoolSubtract: kind = solidkernel::BooleanKind::Subtract; break;
    default: return Acad::eInvalidInput;
    }
    // The kernel writes to a separate shape, so a failed operation leaves both solids as they
    // were. On success the other solid must be open for write too, because setShape asserts it.
    solidkernel::Shape result;
    Acad::ErrorStatus es = solidkernel::booleanOperation(kind, m_shape, solid->shape(), result);
    if (es != Acad::eOk) return es;
    m_shape = result;
    // The host hands the other body over to the result: the other solid is left empty.
    solid->setShape(solidkernel::Shape());
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3],
                                           double prodInertia[3], double prinMoments[3], AcGeVector3d prinAxes[3],
                                           double radiiGyration[3], AcDbExtents& extents) const
{
    assertReadEnabled();
    solidkernel::MassProperties props;
    Acad::ErrorStatus es = solidkernel::massProperties(m_shape, props);
    if (es != Acad::eOk) return es;
    volume = props.volume;
    centroid = props.centroid;
    // The arrays are optional and a null one is skipped, while volume, centroid and extents are
    // references and have to be supplied.
    for (int i = 0; i < 3; ++i) {
        if (momInertia) momInertia[i] = props.momentsOfInertia[i];
        if (prodInertia) prodInertia[i] = props.productsOfInertia[i];
        if (prinMoments) prinMoments[i] = props.principalMoments[i];
        if (prinAxes) prinAxes[i] = props.principalAxes[i];
        if (radiiGyration) radiiGyration[i] = props.radiiOfGyration[i];
    }
    AcGePoint3d lo, hi;
    // When no box can be computed, extents keeps the caller's value and the call still succeeds
    // with the other results.
    if (solidkernel::boundingBox(m_shape, lo, hi) == Acad::eOk) extents.set(lo, hi);
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::getVolume(double& volume) const
{
    assertReadEnabled();
    solidkernel::MassProperties props;
    Acad::ErrorStatus es = solidkernel::massProperties(m_shape, props);
    // On failure the caller's volume keeps its earlier value.
    if (es == Acad::eOk) volume = props.volume;
    return es;
}

Acad::ErrorStatus AcDb3dSolid::getArea(double& area) const
{
    assertReadEnabled();
    return solidkernel::surfaceArea(m_shape, area);
}

int AcDb3dSolid::numBodies() const
{
    assertReadEnabled();
    return solidkernel::solidCount(m_shape);
}

bool AcDb3dSolid::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    // True tells the host that no separate drawing per viewport is needed. That also holds for an
    // empty solid or a failed triangulation, which simply draw nothing.
    if (m_shape.isNull()) return true;
    double deviation = solidfiling::facetDeviation(worldDraw, m_shape);
    solidkernel::Triangulation mesh;
    if (solidkernel::triangulate(m_shape, deviation, mesh) != Acad::eOk) return true;
    std::vector<Adesk::Int32> faceList;
    // Each triangle takes four entries, its vertex count 3 and then three indices. The indices 0 1
    // 2 0 2 3 become 3 0 1 2 3 0 2 3, and the reserve works out as 6 / 3 * 4 = 8.
    faceList.reserve(mesh.triangles.size() / 3 * 4);
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        faceList.push_back(3);
        faceList.insert(faceList.end(), mesh.triangles.begin() + static_cast<std::ptrdiff_t>(i),
                        mesh.triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    // The kernel's flags are translated one by one, so their order is kept. The vector is declared
    // outside any inner block because edges is given only its data pointer, which has to stay
    // valid until shell returns.
    std::vector<std::uint8_t> visibility;
    visibility.reserve(mesh.edgeVisible.size());
    for (std::uint8_t visible : mesh.edgeVisible) visibility.push_back(visible ? kAcGiVisible : kAcGiInvisible);
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());
    worldDraw->geometry().shell(static_cast<Adesk::UInt32>(mesh.vertices.size()), mesh.vertices.data(),
                                static_cast<Adesk::UInt32>(faceList.size()), faceList.data(), &edges);
    std::vector<std::vector<AcGePoint3d>> isolines;
    // Isolines use the same deviation as the facets, so the curves and the mesh approximate a
    // curved face equally closely.
    solidkernel::isolinePolylines(m_shape, static_cast<int>(worldDraw->numberOfIsolines()), deviation, isolines);
    for (const auto& run : isolines)
        worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
    return true;
}

Acad::ErrorStatus AcDb3dSolid::subTransformBy(const AcGeMatrix3d& transform)
{
    // Moving an empty solid counts as success, so transforming a whole selection doesn't fail
    // because of it.
    if (m_shape.isNull()) return Acad::eOk;
    solidkernel::Shape moved;
    Acad::ErrorStatus es = solidkernel::transform(m_shape, transform, moved);
    if (es != Acad::eOk) return es;
    m_shape = moved;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::subGetGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d lo, hi;
    // Whatever status the kernel gives, the caller sees eNotApplicable. On success the corners are
    // added to the extents passed in, so a box already gathered from other entities grows, whereas
    // getMassProp overwrites its box.
    if (solidkernel::boundingBox(m_shape, lo, hi) != Acad::eOk) return Acad::eNotApplicable;
    extents.addPoint(lo);
    extents.addPoint(hi);
    return Acad::eOk;
}

void AcDb3dSolid::subList() const
{
    AcDbEntity::subList();
    solidkernel::MassProperties props;
    if (solidkernel::massProperties(m_shape, props) != Acad::eOk) {
        acutPrintf(L"    empty solid\n");
        return;
    }
    acutPrintf(L"    volume %10.4f\n", props.volume);
    acutPrintf(L"    centroid X=%10.4f  Y=%10.4f  Z=%10.4f\n", props.centroid.x, props.centroid.y, props.centroid.z);
}

Acad::ErrorStatus AcDb3dSolid::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kSolidFilingVersion);
    return solidfiling::writeShape(filer, m_shape);
}

Acad::ErrorStatus AcDb3dSolid::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kSolidFilingVersion, version)) != Acad::eOk) return es;
    // Read into a local shape, so a failed or refused read leaves m_shape unchanged, although the
    // base class fields have been read by then.
    solidkernel::Shape shape;
    if ((es = solidfiling::readShape(filer, shape)) != Acad::eOk) return es;
    // A null shape is valid, because an empty solid can be filed. A shape that is present but
    // contains no solid can't belong to this class, so the record is reported as damaged.
    if (!shape.isNull() && solidkernel::solidCount(shape) == 0) return Acad::eDwgCorrupt;
    m_shape = shape;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    // A subclass marker opens the items of one class level: the 70 item belongs to
    // AcDbModelerGeometry and must stay between the two markers.
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbModelerGeometry");
    filer->writeInt16(70, 1);
    filer->writeItem(AcDb::kDxfSubclass, L"AcDb3dSolid");
    // The single writes aren't checked one by one; the filer's status at the end stands for them.
    return filer->filerStatus();
}

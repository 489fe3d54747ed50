/*
 * Draws a pipe bend as body, single line, axis, reference edge and insulation, and gives the
 * insulation a grip that sets its thickness. A draw takes the bend from the stream, decides
 * whether its representation applies, and sets the traits before it sends geometry, because
 * temporary solids copy those traits. Body and insulation then choose between lofted solids and
 * meshes; the meshes can be replayed from a view cache. Catalogue lengths are multiplied by the
 * bend's unit factor z on their way into the drawing. The catalogue row is held open for reading
 * only while its values are needed.
 */
#include "nvkDbBogenDispReps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbGripData.h"
#include "AcGeCircArc3d.h"
#include "AcGeLine3d.h"
#include "AcGi.h"
#include "CGripUtil.h"
#include "NvkAnschluss.h"
#include "nvkBezug.h"
#include "NvkStreamAcad.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDynDimSeam.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkPipeShared.h"
#include "nvkVpDispCfg.h"

NVK_PIPE_DEFINE_DISPREP(nvkDbBogenBodyDispRep, nvkDbBogen)
NVK_PIPE_DEFINE_DISPREP(nvkDbBogenSingleLineDispRep, nvkDbBogen)
NVK_PIPE_DEFINE_DISPREP(nvkDbBogenInsulationDispRep, nvkDbBogen)
NVK_PIPE_DEFINE_DISPREP(nvkDbBogenAxisDispRep, nvkDbBogen)
NVK_PIPE_DEFINE_DISPREP(nvkDbBogenBezugDispRep, nvkDbBogen)

namespace {

// A quarter turn, over which the row's segment count is spread when the bend's angle is variable.
constexpr double kHalfPi = 1.5707963267948966;
// The part before the colons must stay the 27 characters that moveGripPointsAt compares, or the
// grip's own drags are refused.
const wchar_t* const kGripName = L"nvkDbBogenInsulationDispRep::std";

// Gives null for a missing stream as well as for an entity of another class, so the draw methods
// need one check before they use either.
nvkDbBogen* bendOf(NvkStreamAcad* stream) { return stream ? nvkDbBogen::cast(stream->entity()) : nullptr; }

// Needs a stream that is not null, which callers ensure by calling bendOf first. Without a
// viewport configuration the bend is drawn in detail.
int displayMode(NvkStreamAcad* stream)
{
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    return config ? config->bauteilDisplayMode() : nvkVpDispCfg::kDetailliert;
}

// True when the configuration asks for one line on small sizes and the DN at port 0 is strictly
// below its limit: with a limit of 50, DN 40 is small and DN 50 is not. Without a configuration no
// bend is small.
bool isSmall(NvkStreamAcad* stream, const nvkDbBogen* bend)
{
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    return config && config->is1StrichFuerKleineDimensionen() &&
           bend->getAnschluss(0)->getDn() < config->getMaxMMFuerEinStrich();
}

// The points of the arc from its start about the centre, as many as the configuration
// gives for the view's deviation at port 0.
std::vector<AcGePoint3d>& arcPoints(NvkStreamAcad* stream, const nvkDbBogen* bend)
{
    // The caller gets a reference to this buffer, so its points hold only until the next call. A
    // caller may shift them in place, as the axis does, because each call refills them.
    static std::vector<AcGePoint3d> points;  // reused from draw to draw
    const double z = bend->objZeinh();
    const double deviation = stream->deviation(kAcGiMaxDevForFacet, bend->startPoint());
    int n = 1;
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    if (config) config->calcSegmentsInArc(bend->objectId(), deviation, bend->bogenRadius() * z, bend->angle(), n);
    // Keeps the division below from meeting zero. One segment gives two points, the chord from arc
    // start to arc end.
    n = std::max(n, 1);
    const double step = bend->angle() / n;
    points.clear();
    AcGePoint3d p = bend->bogenStart();
    points.push_back(p);
    for (int i = 0; i < n; ++i) {
        // Each point is turned on from the one before it: 90 degrees in three segments gives steps
        // of 30 degrees and four points, both arc ends included.
        p.rotateBy(step, bend->normal(), bend->bogenCenterpoint());
        points.push_back(p);
    }
    return points;
}

void polyline(NvkStreamAcad* stream, const std::vector<AcGePoint3d>& points)
{
    // No normal is passed, and marker -1 means that the segments carry no sub-entity markers.
    stream->polyline(static_cast<Adesk::UInt32>(points.size()), points.data(), nullptr, -1);
}

void line(NvkStreamAcad* stream, const AcGePoint3d& a, const AcGePoint3d& b)
{
    // A buffer separate from the one in arcPoints, so drawing a straight end leaves the arc's
    // points as they are.
    static std::vector<AcGePoint3d> points(2);
    points[0] = a;
    points[1] = b;
    polyline(stream, points);
}

// The sub-entity traits' colour, layer, linetype, lineweight and material on a solid.
void setEntityPropsFromSubEntityTraits(AcDbEntity* entity, NvkStreamAcad* stream)
{
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    AcCmColor color;
    // The packed value carries the colour method along with the colour, so a colour by layer or by
    // index stays one.
    color.setColor(traits.trueColor().color());
    entity->setColor(color);
    // Null ids are passed over, here and for linetype and material, and the solid then keeps the
    // value it was created with.
    if (!traits.layerId().isNull()) entity->setLayer(traits.layerId(), true, true);
    if (!traits.lineTypeId().isNull()) entity->setLinetype(traits.lineTypeId());
    entity->setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) entity->setMaterial(traits.materialId());
}

void drawSolid(NvkStreamAcad* stream, AcDb3dSolid* solid)
{
    // The solid is a temporary entity with properties of its own, so the traits must already be
    // set on the stream when this runs. The caller keeps ownership of the solid.
    setEntityPropsFromSubEntityTraits(solid, stream);
    stream->geometry()->draw(solid);
}

// The database arc of a circular arc.
bool setDbArcFromGeArc(const AcGeCircArc3d& geArc, AcDbArc& arc, const AcGePoint3d& start, const AcGePoint3d& end)
{
    // A circle without a usable radius cannot carry a path; the caller then gives up the loft.
    if (std::fabs(geArc.radius()) <= 1e-10) return false;
    const AcGeVector3d normal = geArc.normal();
    // A database arc counts its angles from the X axis of its own plane, which perpVector yields
    // for the normal. Measured about that normal, a start point on this axis gets angle 0 and a
    // point a quarter turn further gets pi/2.
    const AcGeVector3d reference = normal.perpVector();
    arc.setCenter(geArc.center());
    arc.setNormal(normal);
    arc.setRadius(geArc.radius());
    return arc.setStartAngle(reference.angleTo(start - geArc.center(), normal)) == Acad::eOk &&
           arc.setEndAngle(reference.angleTo(end - geArc.center(), normal)) == Acad::eOk;
}

// A circle of the radius at the point swept along the vector; null when that fails.
std::unique_ptr<AcDb3dSolid> extrudedCircle(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius,
                                            const AcGeVector3d& along)
{
    // Written as a negated comparison so that a radius that is not a number is refused too, along
    // with zero and negative ones.
    if (!(radius > 0.0) || along.length() <= 1e-10) return nullptr;
    AcDbCircle circle(centre, normal.normal(), radius);
    auto solid = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    if (solid->createExtrudedSolid(&circle, along, options) != Acad::eOk) return nullptr;
    return solid;
}

// The tube of the radius lofted from circle to circle along the arc through both points and
// the bend's midpoint; null when the loft fails.
std::unique_ptr<AcDb3dSolid> loftedArc(const nvkDbBogen* bend, const AcGePoint3d& from, const AcGePoint3d& to,
                                       double radius)
{
    if (!(radius > 0.0)) return nullptr;
    // Both section circles face along the flow at their own end, so they stand square to the path
    // where it begins and ends.
    AcDbCircle first(from, bend->eingangVec().normal(), radius);
    AcDbCircle last(to, bend->ausgangVec().normal(), radius);
    AcDbArc path;
    // Three points fix the circle, and the bend's midpoint decides which of the two arcs between
    // the ends is meant.
    const AcGeCircArc3d geArc(from, bend->midpoint(), to);
    if (!setDbArcFromGeArc(geArc, path, from, to)) return nullptr;
    AcArray<AcDbEntity*> sections;
    // The arrays hold plain pointers to the circles on the stack, so the circles have to outlive
    // the loft call.
    sections.append(&first);
    sections.append(&last);
    AcArray<AcDbEntity*> guides;
    AcDbLoftOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->createLoftedSolid(sections, guides, &path, options) != Acad::eOk) return nullptr;
    return solid;
}

// The catalogue values of both ends sorted by port: 0 is the bend's start, 1 its end. They stay in
// the row's units, and the drawing code multiplies them by z.
struct RowValues {
    double geradeA = 0.0, geradeE = 0.0;  // as the ports use them (swapped when switched)
    double endDiameter0 = 0.0, endDiameter1 = 0.0;
    double socketDepth0 = 0.0, socketDepth1 = 0.0;
    double socketDiameter0 = 0.0, socketDiameter1 = 0.0;
};

RowValues rowValues(const nvkDbBogen* bend, const nvkDbBogenDataDictRecord* row)
{
    // A switched bend uses the row back to front, so every pair has to be exchanged together. With
    // straight lengths A = 10 and E = 20, a switched bend has 20 at port 0 and 10 at port 1.
    const bool switched = bend->getSwitchedRecordUsage() != 0;
    RowValues v;
    v.geradeA = switched ? row->geradeLaengeE : row->geradeLaengeA;
    v.geradeE = switched ? row->geradeLaengeA : row->geradeLaengeE;
    v.endDiameter0 = switched ? row->anschlusswertE2 : row->anschlusswertA2;
    v.endDiameter1 = switched ? row->anschlusswertA2 : row->anschlusswertE2;
    v.socketDepth0 = switched ? row->muffenTiefeE : row->muffenTiefeA;
    v.socketDepth1 = switched ? row->muffenTiefeA : row->muffenTiefeE;
    v.socketDiameter0 = switched ? row->muffenDurchmesserE : row->muffenDurchmesserA;
    v.socketDiameter1 = switched ? row->muffenDurchmesserA : row->muffenDurchmesserE;
    return v;
}

// The solid arc, the solid straight ends and the sockets of the bend in radius r (drawing
// units); false when the loft failed and nothing was drawn of the arc.
bool drawLoftedTube(NvkStreamAcad* stream, const nvkDbBogen* bend, const RowValues& v, double radius)
{
    const double z = bend->objZeinh();
    const AcGeVector3d d = bend->eingangVec().normal();
    const AcGeVector3d d1 = bend->ausgangVec().normal();
    // Both vectors lead from a port into the bend, g0 with the flow and g1 against it, so port
    // plus vector is the end of the arc on that side.
    const AcGeVector3d g0 = d * (v.geradeA * z);
    const AcGeVector3d g1 = -d1 * (v.geradeE * z);
    const AcGePoint3d p0 = bend->startPoint();
    const AcGePoint3d p1 = bend->endPoint();
    // The arc is made before anything is drawn, so a false result leaves the output untouched and
    // the caller can draw the whole bend another way without doubling the straight ends.
    std::unique_ptr<AcDb3dSolid> arc = loftedArc(bend, p0 + g0, p1 + g1, radius);
    if (!arc) return false;
    drawSolid(stream, arc.get());
    // A bend without a straight length has the port at the arc end and needs no cylinder there. A
    // cylinder that cannot be made is left out without changing the result.
    if (g0.length() > 1e-10)
        if (auto end = extrudedCircle(p0, d, radius, g0)) drawSolid(stream, end.get());
    if (g1.length() > 1e-10)
        if (auto end = extrudedCircle(p1, -d1, radius, g1)) drawSolid(stream, end.get());
    return true;
}

// The elbow of a bend too tight for a loft: a torus whose tube runs through both arc ends,
// cut back to the wedge between the planes of the two arc ends, with the straight ends.
void drawTightBend(NvkStreamAcad* stream, const nvkDbBogen* bend, const nvkDbBogenDataDictRecord* row,
                   const RowValues& v)
{
    const double z = bend->objZeinh();
    const double outer = const_cast<nvkDbBogenDataDictRecord*>(row)->getDurchmesser();
    const double g = outer * 0.5 * z;
    const AcGeVector3d d = bend->eingangVec().normal();
    const AcGeVector3d d1 = bend->ausgangVec().normal();
    const AcGeVector3d a = bend->normal().normal();
    const AcGePoint3d p0 = bend->startPoint();
    const AcGePoint3d p1 = bend->endPoint();
    const AcGeVector3d g0 = d * (v.geradeA * z);
    const AcGeVector3d g1 = -d1 * (v.geradeE * z);
    // The straight ends are drawn here because drawLoftedTube has drawn none when this function is
    // reached. They stay even if no elbow can be formed below.
    if (g0.length() > 1e-10)
        if (auto end = extrudedCircle(p0, d, g, g0)) drawSolid(stream, end.get());
    if (g1.length() > 1e-10)
        if (auto end = extrudedCircle(p1, -d1, g, g1)) drawSolid(stream, end.get());

    nvkDbBogen::TightElbow elbow;
    if (!bend->tightElbow(outer, elbow)) return;
    auto torus = std::make_unique<AcDb3dSolid>();
    if (torus->createTorus(elbow.major, elbow.tube) != Acad::eOk) return;
    const AcGePoint3d centre = elbow.centre;
    const double major = elbow.major;
    // The torus is created about the origin with its axis along Z; this moves it into the elbow's
    // own frame.
    torus->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, centre, elbow.x, elbow.y, elbow.z));
    // Everything before the plane of the arc start and beyond the plane of the arc end goes,
    // whether or not the bend has straight ends there.
    const double size = 4.0 * (major + g + centre.distanceTo(bend->bogenStart()));
    const struct {
        AcGePoint3d point;
        AcGeVector3d outward;
    } cuts[2] = {{bend->bogenStart(), -d}, {bend->bogenEnde(), d1}};
    for (const auto& cut : cuts) {
        AcDb3dSolid cutter;
        if (cutter.createBox(size, size, size) != Acad::eOk) continue;
        // Outward, across and the bend's normal form a right-handed frame, so the box is only
        // turned and moved, not mirrored. Its centre lies half a box outward, which puts one face
        // exactly on the plane of the cut.
        const AcGeVector3d across = a.crossProduct(cut.outward);
        cutter.transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                                       cut.point + cut.outward * (size * 0.5), cut.outward, across,
                                                       a));
        torus->booleanOper(AcDb::kBoolSubtract, &cutter);
    }
    // The subtractions may leave an empty solid, and there is nothing to draw then.
    if (!torus->isNull()) drawSolid(stream, torus.get());
}

// Draws the sockets as full cylinders outside the ports. Each circle starts at the far end and is
// swept back to the port: with the port at 0, flow along +X and a depth of 30 drawing units, it
// runs from -30 to 0. A depth of 0 means no socket.
void drawSocketSolids(NvkStreamAcad* stream, const nvkDbBogen* bend, const RowValues& v)
{
    const double z = bend->objZeinh();
    const AcGeVector3d d = bend->eingangVec().normal();
    const AcGeVector3d d1 = bend->ausgangVec().normal();
    if (v.socketDepth0 > 0.0) {
        const AcGeVector3d along = d * (v.socketDepth0 * z);
        if (auto s = extrudedCircle(bend->startPoint() - along, d, v.socketDiameter0 * 0.5 * z, along))
            drawSolid(stream, s.get());
    }
    if (v.socketDepth1 > 0.0) {
        const AcGeVector3d along = d1 * (v.socketDepth1 * z);
        if (auto s = extrudedCircle(bend->endPoint() + along, -d1, v.socketDiameter1 * 0.5 * z, -along))
            drawSolid(stream, s.get());
    }
}

// Holds a catalogue row open for reading and closes it on every way out of a draw method. It
// cannot be copied, since two holders would close the same row twice.
class OpenRow {
public:
    explicit OpenRow(AcDbObjectId id)
    {
        // A failed open leaves null, which callers test through get() before they use the row.
        if (acdbOpenObject(m_row, id, AcDb::kForRead) != Acad::eOk) m_row = nullptr;
    }
    ~OpenRow() { close(); }
    OpenRow(const OpenRow&) = delete;
    OpenRow& operator=(const OpenRow&) = delete;
    nvkDbBogenDataDictRecord* get() const { return m_row; }
    // May be called early and more than once; the destructor then finds null and does nothing. A
    // pointer taken from get() must not be used after this.
    void close()
    {
        if (m_row) m_row->close();
        m_row = nullptr;
    }

private:
    nvkDbBogenDataDictRecord* m_row = nullptr;
};

// Reports success for any hover status without changing the bend or the grip.
AcDbGripOperations::ReturnValue hoverAnswersNothing(AcDbGripData*, const AcDbObjectId&, int)
{
    return AcDbGripOperations::eOk;
}

// Leaves the array of dimensions untouched, so this callback adds none while the grip is dragged.
void noDimension(AcDbGripData*, const AcDbObjectId&, double, AcDbDimDataPtrArray&) {}

}  // namespace

// --- Single line ---

int nvkDbBogenSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    // Returning 0 means that there was no bend to draw; 1 means that the drawing is done.
    nvkDbBogen* bend = bendOf(stream);
    if (!bend) return 0;
    setSingleLineTraits(bend, *stream);
    polyline(stream, arcPoints(stream, bend));
    const double z = bend->objZeinh();
    // The straight ends run from the arc to the ports, so together with the arc they form one
    // unbroken line.
    if (bend->geradeLaenge0() * z > 0.0) line(stream, bend->bogenStart(), bend->startPoint());
    if (bend->geradeLaenge1() * z > 0.0) line(stream, bend->bogenEnde(), bend->endPoint());
    return 1;
}

// --- Axis ---

int nvkDbBogenAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbBogen* bend = bendOf(stream);
    if (!bend) return 0;
    // The body is then a single line through the same points, and an axis would only cover it.
    if (displayMode(stream) == nvkVpDispCfg::kEinStrich || isSmall(stream, bend)) return 1;
    setAxisTraits(*stream);
    const AcGeVector3d view = stream->viewDirection();
    const double z = bend->objZeinh();
    // Gives the shift along the view direction that takes the axis out of the pipe and its
    // insulation. A pipe seen at a slant is deeper along the view, hence the division by the sine.
    // With an outer radius of 50 the shift is 121 at 30 degrees and 60.5 square to the view. Sines
    // up to 0.1 are not divided by, which keeps the shift bounded. Exploded lines stay on the true
    // axis.
    auto lift = [&](const AcGeVector3d& u) {
        if (stream->regenType() == kAcGiForExplode) return AcGeVector3d();
        double b = (bend->rohrRadius() + bend->isostaerke()) * z;
        const double s = std::fabs(std::sin(u.angleTo(view)));
        if (s > 0.1) b = b / s * 1.1;
        return view * (b * 1.1);
    };
    std::vector<AcGePoint3d>& points = arcPoints(stream, bend);
    const AcGeVector3d arcLift = lift(bend->eingangVec());
    // The points are shifted inside the shared buffer, which the next arcPoints call refills.
    for (AcGePoint3d& p : points) p += arcLift;
    polyline(stream, points);
    if (bend->geradeLaenge0() * z > 0.0) line(stream, bend->bogenStart() + arcLift, bend->startPoint() + arcLift);
    if (bend->geradeLaenge1() * z > 0.0) {
        // The end piece runs in another direction than the start, so its shift is worked out anew
        // and can differ from the arc's.
        const AcGeVector3d endLift = lift(bend->ausgangVec());
        line(stream, bend->bogenEnde() + endLift, bend->endPoint() + endLift);
    }
    return 1;
}

// --- Reference edge ---

int nvkDbBogenBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbBogen* bend = bendOf(stream);
    if (!bend) return 0;
    const AcGiRegenType regen = stream->regenType();
    // The edge is left out of shaded and exploded output, and also when the reference at port 0 is
    // the axis, where it would have no line of its own.
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode || bend->getBezugTypeAt(0) == kBezugAchse) return 1;
    setBezugTraits(*stream);
    static std::vector<AcGePoint3d> points(3);
    // Two straight segments stand for the edge: from port 0 to the middle of the bend and on to
    // port 1.
    points[0] = bend->bezugPointAt(0);
    points[1] = bend->bezugPointAtMidpoint();
    points[2] = bend->bezugPointAt(1);
    polyline(stream, points);
    return 1;
}

// --- Insulation ---

int nvkDbBogenInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbBogen* bend = bendOf(stream);
    if (!bend) return 0;
    // An uninsulated bend is a finished drawing, not a failure, and the row need not be opened for
    // it.
    if (!bend->hasInsulationToDraw()) return 1;
    OpenRow row(bend->getPartRecId());
    if (!row.get()) return 0;
    setInsulationTraits(bend, *stream);
    const double z = bend->objZeinh();
    const double outer = (bend->rohrRadius() + bend->isostaerke()) * z;
    const double inner = bend->rohrRadius() * z;
    const bool explode = stream->regenType() == kAcGiForExplode;
    // For solid output the loft is tried only if the bend radius exceeds the insulated radius,
    // since a tighter tube would run into itself. Explode tries it regardless; whenever the loft
    // fails, the mesh below takes over.
    if (explode || (stream->isSolidOutput() && bend->bogenRadius() * z > outer)) {
        if (drawLoftedTube(stream, bend, rowValues(bend, row.get()), outer)) return 1;
    }
    // Only the loft needs the row, so it is released before the mesh work.
    row.close();

    const AcGePoint3d s = bend->bogenStart();
    int k = 4;
    double kStep = 0.0;
    stream->calcSegments(s, outer, k, kStep);
    const AcGeVector3d view = stream->viewDirection();
    // The cache belongs to this representation, mode, segment count, view and regeneration type. A
    // valid one is replayed; otherwise the mesh calls below receive it along with the draw.
    nvkGeoCache* cache = viewGeoCache(*bend, isA(), displayMode(stream), k, view, stream->regenType());
    AcGiGeometry* geometry = stream->geometry();
    if (cache && cache->isValid()) return cache->draw(geometry) ? 0 : 1;
    int n = 1;
    double step = 0.0;
    stream->calcSegments(s, bend->bogenRadius() * z, bend->angle(), n, step);
    AcGiCommonDraw* draw = stream->commonDraw();
    // The tube is meshed at the insulated radius, with n segments along the arc and k around it.
    drawTorusMesh(cache, draw, view, s, bend->bogenCenterpoint(), bend->normal(), bend->angle(), outer, n, step, k,
                  kStep, false, true, true);
    if (bend->geradeLaenge0() * z > 0.0)
        drawCylinderMesh(cache, draw, view, s, bend->startPoint(), outer, k, kStep, 0.0, 0.0, true, true);
    if (bend->geradeLaenge1() * z > 0.0)
        drawCylinderMesh(cache, draw, view, bend->bogenEnde(), bend->endPoint(), outer, k, kStep, 0.0, 0.0, true,
                         true);
    // Rings from pipe radius to insulated radius close the faces of the insulation at both ports.
    drawAnnulusMesh(cache, draw, bend->startPoint(), inner, outer, bend->getAnschluss(0)->getNormal(), view, k, false,
                    true, true);
    drawAnnulusMesh(cache, draw, bend->endPoint(), inner, outer, bend->getAnschluss(1)->getNormal(), view, k, false,
                    true, true);
    return 1;
}

// Offers one grip at the middle of the bend, on the surface of the insulation and to the side
// across the view. A bend without insulation gets none, which still counts as success.
Acad::ErrorStatus nvkDbBogenInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                             double, int, const AcGeVector3d& viewDirection,
                                                             int) const
{
    const nvkDbBogen* bend = nvkDbBogen::cast(entity);
    if (!bend) return Acad::eWrongObjectType;
    if (!bend->hasInsulationToDraw()) return Acad::eOk;
    const AcGeVector3d v = viewDirection.normal();
    const AcGePoint3d middle = bend->midpoint();
    // Radius crossed with the bend's normal gives the direction of the arc at its middle.
    const AcGeVector3d w = (middle - bend->bogenCenterpoint()).crossProduct(bend->normal()).normal();
    AcGeVector3d side = w.crossProduct(v).normal();
    // Seen exactly along the arc at its middle there is no side across the view: the bend's
    // normal is still across the arc, and the grip keeps a direction to drag along.
    if (side.isZeroLength()) side = bend->normal().normal();
    if (CDynDimUtil::isVectorOnCorrectDimSide(side, v, viewDirection.crossProduct(viewDirection.perpVector())))
        side.negate();
    const double outer = bend->getAnschluss(0)->getDurchmesser();
    // Above a cosine of 0.8, about 37 degrees between view and arc, the grip sits on the axis
    // itself. Otherwise it stands off by thickness plus pipe radius: 80 for a diameter of 100 and
    // a thickness of 30.
    const AcGePoint3d point =
        std::fabs(v.dotProduct(w)) < 0.8 ? middle + side * (bend->isostaerke() + outer * 0.5) : middle;
    AcCmEntityColor cyan;
    cyan.setRGB(0, 255, 255);
    AcDbGripData* grip = CGripUtil::createGripData(
        bend, kGripName, 1, point, middle, side, v, &nvkInsulationGripToolTip, nullptr, nullptr, &noDimension,
        getCentralPipeGripStatusChangedFunc(), static_cast<int>(cyan.color()));
    if (grip) {
        grip->setHoverFunc(&hoverAnswersNothing);
        grips.append(grip);
    }
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbBogenInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                                                const AcGeVector3d& offset, int)
{
    for (int i = 0; i < grips.length(); ++i) {
        CGripUtil* record = grips[i] ? CGripUtil::fromAppData(grips[i]->appData()) : nullptr;
        // Grips of other representations are refused by name before their data is used.
        if (!record || record->gripName.compare(0, 27, L"nvkDbBogenInsulationDispRep") != 0)
            return Acad::eInvalidGripName;
        nvkDbBogen* bend = nvkDbBogen::cast(entity);
        if (!bend) return Acad::eWrongObjectType;
        // A drag with no number or an infinite offset says nothing of where the surface
        // should be; max() below would turn it into a drag onto the pipe (thickness 0).
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z))
            return Acad::eInvalidInput;
        const AcGePoint3d base = record->basePoint;
        const AcGeVector3d direction = record->glyphDirection.normal();
        // A grip without a direction measures no distance from the surface.
        if (direction.isZeroLength()) return Acad::eInvalidInput;
        // The point of the grip's ray closest to where it was dragged.
        const double along = std::max(0.0, (base + offset - base).dotProduct(direction));
        const AcGePoint3d q = base + direction * along;
        const double outer = bend->getAnschluss(0)->getDurchmesser();
        // Rounds the distance from the pipe's surface to the nearest 10: with a diameter of 100
        // and q at 87 from the base, (87 - 50 + 5) / 10 truncates to 4 and gives 40. Inside the
        // pipe the result can fall below zero and is raised to 0 next.
        double thickness = 10.0 * std::trunc((q.distanceTo(base) - outer * 0.5 + 5.0) / 10.0);
        if (thickness < 0.0) thickness = 0.0;
        // A drag beyond any insulation leaves the bend and its grip as they were.
        if (!nvkDbPipeBaseObject::isInsulationThickness(thickness)) return Acad::eInvalidInput;
        record->currentPoint = q;
        bend->setIsostaerke(thickness);
        // The insulation cache is keyed without the thickness, and the reference edge hangs
        // on it: both follow now, or the edit would not show.
        bend->insulationEdited();
        // The grip snaps from the dragged point to the surface of the rounded thickness, in the
        // example from 87 to 90. If q fell on the base there is no direction from it, and the
        // grip's own is used.
        const AcGeVector3d toQ = q - base;
        record->currentPoint =
            base + (toQ.isZeroLength() ? direction : toQ.normal()) * (thickness + outer * 0.5);
    }
    return Acad::eOk;
}

// --- Body ---

int nvkDbBogenBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbBogen* bend = bendOf(stream);
    if (!bend) return 0;
    const int m = displayMode(stream);
    if (m == nvkVpDispCfg::kEinStrich || isSmall(stream, bend)) {
        // Hands over before the body's traits are set or the row is opened, since the single line
        // sets its own traits and needs no row.
        nvkDbBogenSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    setBodyTraits(bend, *stream);
    OpenRow row(bend->getPartRecId());
    if (!row.get()) return 0;
    nvkDbBogenDataDictRecord* r = row.get();
    const double z = bend->objZeinh();
    const double wall = r->getWandstaerke();
    const double diameter = bend->getAnschluss(0)->getDurchmesser();
    const RowValues v = rowValues(bend, r);
    const AcGiRegenType regen = stream->regenType();
    const bool solids = stream->isSolidOutput();
    const bool hasBlockId = !r->getBlockDefinitionId().isNull();

    // Meshes serve ordinary display. A detailed bend with a catalogue block comes here even for
    // explode and solids, so that the block is tried first; if it cannot be opened, the mesh is
    // drawn for them too.
    if ((regen != kAcGiForExplode && !solids) || (m == nvkVpDispCfg::kDetailliert && hasBlockId)) {
        const double r0 = bend->rohrRadius() * z;
        int k = 4;
        double kStep = 0.0;
        stream->calcSegments(bend->startPoint(), r0, k, kStep);
        const AcGeVector3d view = stream->viewDirection();
        // The catalogue's own drawing of the bend, when the row has one; it is never cached, and
        // comes before a cache that was filled while the drawing did not hold the block yet.
        if (m == nvkVpDispCfg::kDetailliert) {
            AcDbBlockTableRecord* block =
                stream->worldDraw() ? r->getBlockDef(AcDb::kForRead) : openLoadedBlock(r->getBlockDefinitionId());
            if (block) {
                AcGeMatrix3d transform;
                bend->getCompoundObjectTransform(transform);
                drawBlockDef(bend, block, transform, stream->commonDraw(), solids);
                // The block was opened for this draw and has to be closed again before leaving.
                block->close();
                return 1;
            }
        }
        nvkGeoCache* cache = nullptr;
        // For solid output the cache stays null, so that mesh is built afresh each time.
        if (!solids) {
            cache = viewGeoCache(*bend, isA(), m, k, view, regen, 2);
            if (cache && cache->isValid()) {
                // The row is closed before the replay, which needs nothing from it.
                row.close();
                return cache->draw(stream->geometry()) ? 0 : 1;
            }
        }
        const AcGePoint3d s = bend->bogenStart();
        const double theta = bend->angle();
        int n = 1;
        double step = 0.0;
        bool segmented = false;
        // A catalogue file may name any count: the drawing keeps to what a bend can have.
        const int rowSegments = std::min(r->zusatzZahl, nvkDbBogenDataDictRecord::kMaxSegments);
        // Without a count in the row the segments follow the view's deviation; with one, the bend
        // is drawn as made of separate segments.
        if (rowSegments < 1) {
            stream->calcSegments(s, bend->bogenRadius() * z, theta, n, step);
        } else {
            segmented = true;
            if (r->isAngleVariable()) {
                // The count applies to a quarter turn. A count of 3 gives steps of 30 degrees, so
                // 90 degrees needs 3 segments and 45 degrees, at 1.5, needs 2. The small
                // subtraction keeps a rounding error from turning an exact 3 into 4, and there are
                // never fewer than two.
                step = kHalfPi / rowSegments;
                n = std::max(2, static_cast<int>(std::ceil(theta / step - 1e-9)));
            } else {
                // With a fixed angle the count excludes the two end pieces: 3 gives n = 5 and,
                // over 90 degrees, a step of 22.5.
                n = rowSegments + 2;
                step = theta / (n - 1);
            }
        }
        AcGiCommonDraw* draw = stream->commonDraw();
        drawTorusMesh(cache, draw, view, s, bend->bogenCenterpoint(), bend->normal(), theta, r0, n, step, k, kStep,
                      segmented, true, true);
        struct End {
            double length;
            double endDiameter;
            AcGePoint3d arcEnd, port;
            AcGeVector3d facing;
        };
        const End ends[2] = {
            {bend->geradeLaenge0(), v.endDiameter0, s, bend->startPoint(), bend->eingangVec()},
            {bend->geradeLaenge1(), v.endDiameter1, bend->bogenEnde(), bend->endPoint(), bend->ausgangVec()},
        };
        for (const End& e : ends) {
            if (!(e.length * z > 0.0)) continue;
            // An end without a diameter of its own continues at the pipe's radius.
            const double e0 = e.endDiameter > 0.0 ? e.endDiameter * 0.5 * z : r0;
            drawCylinderMesh(cache, draw, view, e.arcEnd, e.port, e0, k, kStep, 0.0, 0.0, true, true);
            // Closes the step between arc and straight end once the radii differ by more than one
            // catalogue unit. The end may be the wider or the narrower one, so the ring is ordered
            // by min and max. With z = 1, radii of 50 and 57 get a ring, 50 and 50.5 do not.
            if (m != nvkVpDispCfg::kVereinfacht && std::fabs(e0 - r0) > z)
                drawAnnulusMesh(cache, draw, e.arcEnd, std::min(e0, r0), std::max(e0, r0), e.facing, view, k, false,
                                true, true);
        }
        const double inner = (bend->rohrRadius() - wall) * z;
        // The stub points away from the bend, which at the start is against the flow.
        if (v.socketDepth0 * z > 0.0)
            drawPipeStub(cache, bend->startPoint(), -bend->eingangVec(), v.socketDepth0 * z, inner,
                         v.socketDiameter0 * 0.5 * z, draw, view, k, kStep);
        if (v.socketDepth1 * z > 0.0)
            drawPipeStub(cache, bend->endPoint(), bend->ausgangVec(), v.socketDepth1 * z, inner,
                         v.socketDiameter1 * 0.5 * z, draw, view, k, kStep);
        if (m != nvkVpDispCfg::kVereinfacht && wall > 0.0) {
            struct Ring {
                double socketDepth, endDiameter;
                const NvkAnschluss* port;
                AcGeVector3d facing;
            };
            const Ring rings[2] = {{v.socketDepth0, v.endDiameter0, bend->getAnschluss(0), bend->eingangVec()},
                                   {v.socketDepth1, v.endDiameter1, bend->getAnschluss(1), bend->ausgangVec()}};
            for (const Ring& ring : rings) {
                // Wall rings are for plain ends; a port with a socket already has its stub.
                if (ring.socketDepth != 0.0) continue;
                // A connected port shows its wall only if that exceeds 15 percent of the diameter:
                // at 100, a wall of 16 is drawn and one of 10 is not. Free ports show it
                // regardless.
                if (!ring.port->isFree() && !(wall / diameter > 0.15)) continue;
                const double dc = ring.endDiameter > 0.0 ? ring.endDiameter : r->getDurchmesser();
                drawAnnulusMesh(cache, draw, ring.port->getPosition(), (dc * 0.5 - wall) * z, dc * 0.5 * z,
                                ring.facing, view, k, false, true, true);
            }
        }
        return 1;
    }

    // Solids: the explode regeneration or a consumer that asks for them.
    if (!(bend->rohrRadius() < bend->bogenRadius()) ||
        !drawLoftedTube(stream, bend, v, bend->rohrRadius() * z))
        drawTightBend(stream, bend, r, v);
    // Sockets are added here for both ways of drawing the tube, as neither of them draws any.
    drawSocketSolids(stream, bend, v);
    return 1;
}

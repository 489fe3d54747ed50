/*
 * Draws a pipe reducer into an NvkStreamAcad as body, single-line symbol, insulation, axis or
 * reference edge. The body, symbol and insulation open the part's catalogue row, copy the part's
 * geometry into a Frame and stop with 0 when the values are unusable. The body then tries symbol,
 * solid, catalogue block, cached meshes and fresh meshes in that order, and a solid or block that
 * cannot be made falls through to the next step. Traits have to be set before drawing, because
 * solids copy them from the stream. Body and insulation hand their meshes a view-dependent cache,
 * which a later draw can replay.
 */
#include "nvkDbUebergangDispReps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyline.h"
#include "AcDbRegion.h"
#include "AcDbSolidOptions.h"
#include "AcGePoint2d.h"
#include "GeometryConstants.h"
#include "NvkStreamAcad.h"
#include "SaneCoordinates.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkVpDispCfg.h"

NVK_PIPE_DEFINE_DISPREP(nvkDbUebergangBodyDispRep, nvkDbUebergang)
NVK_PIPE_DEFINE_DISPREP(nvkDbUebergangSingleLineDispRep, nvkDbUebergang)
NVK_PIPE_DEFINE_DISPREP(nvkDbUebergangInsulationDispRep, nvkDbUebergang)
NVK_PIPE_DEFINE_DISPREP(nvkDbUebergangAxisDispRep, nvkDbUebergang)
NVK_PIPE_DEFINE_DISPREP(nvkDbUebergangBezugDispRep, nvkDbUebergang)

namespace {

// Absolute tolerance, not scaled to the part: lengths and radius differences up to this size count
// as zero, so no degenerate cylinder, cone or loft section is built from them.
constexpr double kEps = 1e-10;

using Row = nvkDbUebergangDataDictRecord;

// What every view reads of the part.
struct Frame {
    // The row is not needed here, so the axis view can build a Frame without opening it. Both
    // ports are read, as are the part's own radii and insulation thicknesses.
    explicit Frame(const nvkDbUebergang* part)
        : z(part->objZeinh()),
          s(part->startPoint()),
          e(part->endPoint()),
          m(part->midPoint()),
          n0(part->getAnschluss(0)->getNormal()),
          n1(part->getAnschluss(1)->getNormal()),
          x0(part->getAnschluss(0)->getXVec()),
          y0(part->getAnschluss(0)->getYVec()),
          r0(part->getRadius0()),
          r1(part->getRadius1()),
          t0(part->getIsostaerke0()),
          t1(part->getIsostaerke1())
    {
    }
    // Factor from the part's and row's sizes to drawing units. Radii, thicknesses and row lengths
    // are multiplied by it, while the points below are already in drawing units: radius 50 with z
    // 0.001 draws as 0.05.
    double z;
    AcGePoint3d s, e, m;
    // The drawing code takes n1 as the direction of the run from s to e, so s + n1 * length moves
    // into the part and e + n1 * length moves out of it. n0 is the outward direction at the start.
    AcGeVector3d n0, n1, x0, y0;
    // Unscaled. The thickness lies outside the radius, so radius 50 with thickness 30 gives an
    // insulation radius of 80 before z is applied.
    double r0, r1, t0, t1;
};

// The row's shape values and the part's sizes as the views use them: a row read from a damaged
// drawing, or a catalogue value beyond any drawing, would draw the reducer at infinity or with
// points that are no numbers. Such a reducer is drawn like one whose row cannot be opened.
bool drawable(const Row& row, const Frame& f)
{
    // Only magnitude and being a number are tested here. Zero and negative values are left to the
    // callers, which skip zero straight lengths and sockets without positive depth.
    for (double value : {row.muffenTiefeA, row.muffenTiefeE, row.muffenDurchmesserA, row.muffenDurchmesserE,
                         row.geradeLaengeA, row.geradeLaengeE, row.durchmesser1, row.durchmesser2, row.wandstaerke1,
                         row.wandstaerke2, f.z, f.r0, f.r1, f.t0, f.t1}) {
        if (!isSaneCoordinate(value)) return false;
    }
    for (double value : row.kontur) {
        if (!isSaneCoordinate(value)) return false;
    }
    for (const AcGePoint3d& p : {f.s, f.e, f.m}) {
        if (!isSaneCoordinate(p.x) || !isSaneCoordinate(p.y) || !isSaneCoordinate(p.z)) return false;
    }
    return true;
}

int displayMode(const NvkStreamAcad& stream)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    // Without a configuration the mode is 1, which prefers the catalogue block. Mode 2 replaces
    // the body by the single-line symbol and drops the axis, and mode 0 leaves out the wall rings
    // on the ends of a concentric or eccentric reducer.
    return config ? config->bauteilDisplayMode() : 1;
}

// Small sizes drawn as single lines when the configuration says so.
bool smallAsSingleLine(const NvkStreamAcad& stream, const nvkDbUebergang* part)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    if (!config || !config->is1StrichFuerKleineDimensionen()) return false;
    // A fraction in the limit is cut off and the comparison is strict: with a limit of 50, a size
    // of 40 becomes a single line and 50 keeps its full body. The size at port 0 decides for the
    // whole part.
    const int limit = static_cast<int>(config->getMaxMMFuerEinStrich());
    return part->getAnschluss(0)->getDn() < limit;
}

bool drawPolyline(NvkStreamAcad& stream, const std::vector<AcGePoint3d>& points)
{
    // No normal is passed, and -1 is the marker for geometry without a sub-entity number. The
    // figure is not closed here, so callers repeat the first point where they want a closed
    // outline.
    return stream.polyline(static_cast<Adesk::UInt32>(points.size()), points.data(), nullptr, -1);
}

// The entity properties of the sub-entity traits in force, for a solid drawn as a whole.
void takePropsFromTraits(AcDbEntity* entity, NvkStreamAcad& stream)
{
    // A solid handed over as an entity carries its own properties, so the traits have to be copied
    // onto it. The caller must have set the traits before this runs.
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    entity->setColorIndex(traits.color());
    // A null id means the trait names no layer, linetype or material; the entity then keeps what
    // it has.
    if (!traits.layerId().isNull()) entity->setLayer(traits.layerId());
    if (!traits.lineTypeId().isNull()) entity->setLinetype(traits.lineTypeId());
    entity->setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) entity->setMaterial(traits.materialId());
}

// Takes over the solid and frees it on return, so the geometry object has to be finished with it
// when draw comes back.
void drawSolid(std::unique_ptr<AcDb3dSolid> solid, NvkStreamAcad& stream)
{
    takePropsFromTraits(solid.get(), stream);
    if (AcGiGeometry* geometry = stream.geometry()) geometry->draw(solid.get());
}

// Centre and radius are both in drawing units, with z already applied.
struct Section {
    AcGePoint3d centre;
    double radius;
};

// A solid lofted through circles normal to the direction along the line from start to end;
// null when the loft fails.
std::unique_ptr<AcDb3dSolid> loftedSolid(const std::vector<Section>& sections, const AcGeVector3d& direction,
                                         const AcGePoint3d& start, const AcGePoint3d& end)
{
    // The circles are heap objects owned by this function. The guide array stays empty, since the
    // path alone leads the loft.
    AcArray<AcDbEntity*> circles;
    AcArray<AcDbEntity*> guides;
    for (const Section& section : sections) circles.append(new AcDbCircle(section.centre, direction, section.radius));
    AcDbLine path(start, end);
    AcDbLoftOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    const Acad::ErrorStatus es = solid->createLoftedSolid(circles, guides, &path, options);
    // Freed before the status is looked at, so a failed loft does not leak the circles.
    for (int i = 0; i < circles.length(); ++i) delete circles[i];
    if (es != Acad::eOk) return nullptr;
    return solid;
}

// Circles at the start, after the straight length at the start, before the straight length
// at the end and at the end (straight lengths in drawing units; 0 leaves the circle out).
std::vector<Section> straightEndSections(const AcGePoint3d& s, const AcGePoint3d& e, const AcGeVector3d& dir,
                                         double startRadius, double endRadius, double startStraight,
                                         double endStraight)
{
    // The order must follow the path from start to end. With a start straight of 20, an end
    // straight of 0 and a run of 100, the circles stand at 0, 20 and 100. The direction has to be
    // a unit vector for these distances to hold.
    std::vector<Section> sections{{s, startRadius}};
    if (std::fabs(startStraight) > kEps) sections.push_back({s + dir * startStraight, startRadius});
    if (std::fabs(endStraight) > kEps) sections.push_back({e - dir * endStraight, endRadius});
    sections.push_back({e, endRadius});
    return sections;
}

// The profile as running sums of its (axial, radial) pairs from start, across by side.
std::vector<AcGePoint3d> profilePoints(const std::vector<double>& kontur, const AcGePoint3d& start,
                                       const AcGeVector3d& axis, const AcGeVector3d& side, double z, bool withStart)
{
    std::vector<AcGePoint3d> points;
    AcGePoint3d p = start;
    // With the start point, the line begins on the axis, as the single-line symbol needs it. The
    // revolved mesh leaves it out and begins at the first profile point.
    if (withStart) points.push_back(p);
    // Values are taken in pairs, and an odd last value is ignored. With z 1, the pairs (0, 50),
    // (10, 0), (5, -20) give points at axial 0, 10, 15 and radial 50, 50, 30, because each pair is
    // a step from the point before.
    for (std::size_t i = 0; i + 1 < kontur.size(); i += 2) {
        p = p + axis * (kontur[i] * z) + side * (kontur[i + 1] * z);
        points.push_back(p);
    }
    return points;
}

int drawSingleLine(NvkStreamAcad& stream, const nvkDbUebergang* part)
{
    AcDbObjectPointer<Row> row(part->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0;
    const Frame f(part);
    if (!drawable(*row.object(), f)) return 0;
    AcGeVector3d w;
    // Fills w with the sideways direction for the current view; the symbol's outlines are laid out
    // to both sides of the run along it.
    singleLineSideVector(w, f.n1, stream.viewDirection());
    setSingleLineTraits(stream.entity(), stream);
    const double z = f.z;
    if (!row->kontur.empty()) {
        // One half of the outline on the w side, then its mirror image on the other. A profile
        // takes precedence over the symbols by kind.
        drawPolyline(stream, profilePoints(row->kontur, f.s, f.n1, w, z, true));
        drawPolyline(stream, profilePoints(row->kontur, f.s, f.n1, -w, z, true));
        return 1;
    }
    const double a = f.r0 * z;
    const double b = f.r1 * z;
    switch (part->getUebergangArt()) {
    case nvkDbUebergang::kKonzentrisch:
    case nvkDbUebergang::kExzentrisch:
        // A closed triangle with its base at the start and its tip at the end, whichever end is
        // larger.
        drawPolyline(stream, {f.s - w * a, f.s + w * a, f.e, f.s - w * a});
        break;
    case nvkDbUebergang::kUebergang:
        // Coinciding ends leave no length to draw a symbol along.
        if (f.s.isEqualTo(f.e)) break;
        // Here the base of the triangle goes to the larger end and the tip to the smaller one:
        // radii 30 and 50 put the base at the end point. Equal radii give a rectangle instead.
        if (std::fabs(f.r0 - f.r1) > kEps) {
            if (f.r0 > f.r1) drawPolyline(stream, {f.s - w * a, f.s + w * a, f.e, f.s - w * a});
            else drawPolyline(stream, {f.e - w * b, f.e + w * b, f.s, f.e - w * b});
        } else {
            drawPolyline(stream, {f.s - w * a, f.s + w * a, f.e + w * a, f.e - w * a, f.s - w * a});
        }
        break;
    case nvkDbUebergang::kFlanschdichtung:
        // A gasket is shown as a single point at its midpoint.
        if (AcGiGeometry* raw = stream.rawGeometry()) raw->polypoint(1, &f.m, nullptr, nullptr);
        break;
    case nvkDbUebergang::kSchraubuebergang: {
        // The larger socket sets the half width for both ends: diameters 60 and 80 with z 1 give
        // 40. The line then runs across the start, along one side, back to the start point, out to
        // the other corner and home, so the end edge stays open.
        const double h = std::max(row->muffenDurchmesserA, row->muffenDurchmesserE) * 0.5 * z;
        drawPolyline(stream, {f.s - w * h, f.s + w * h, f.e + w * h, f.s, f.e - w * h, f.s - w * h});
        break;
    }
    default:
        break;
    }
    return 1;
}

}  // namespace

// --- Axis ---

int nvkDbUebergangAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbUebergang* part = stream ? nvkDbUebergang::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    // Returns 1 because leaving the axis out is a finished result here, not a failure.
    if (displayMode(*stream) == 2 || smallAsSingleLine(*stream, part)) return 1;
    setAxisTraits(*stream);
    const Frame f(part);
    const AcGeVector3d v = stream->viewDirection();
    double lift = 0.0;
    // Lifts the axis along the view direction so that the body and insulation do not cover it. An
    // exploded axis becomes real geometry and has to stay on the true centre line.
    if (stream->regenType() != kAcGiForExplode) {
        const double a = (f.r0 + f.t0) * f.z;
        const double b = (f.r1 + f.t1) * f.z;
        // The sine of the angle between axis and view tells how far a sight line runs inside the
        // cylinder. With a largest outer radius of 80, looking square on gives a lift of 80, and
        // at 30 degrees 80 / 0.5 = 160.
        const double s = std::fabs(std::sin((-f.n0).angleTo(v)));
        // Looking almost along the axis, the division would push the line far away, so the plain
        // radius is used from a sine of 0.1 down.
        lift = s <= 0.1 ? std::max(a, b) : std::max(a, b) / s;
    }
    // The extra tenth clears the surface itself: a lift of 80 becomes 88. Both ends move by the
    // same vector, so the line stays parallel to the axis.
    drawPolyline(*stream, {f.s + v * (lift * 1.1), f.e + v * (lift * 1.1)});
    return 1;
}

// --- Reference edge ---

int nvkDbUebergangBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbUebergang* part = stream ? nvkDbUebergang::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    const AcGiRegenType regen = stream->regenType();
    // The edge is an aid for wireframe-like display. It is left out of shaded views and does not
    // become a line when the part is exploded.
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode) return 1;
    // The type at port 0 decides for both ends; with this type there is no separate edge to draw.
    if (part->getBezugTypeAt(0) == kBezugAchse) return 1;
    setBezugTraits(*stream);
    drawPolyline(*stream, {part->bezugPointAt(0), part->bezugPointAt(1)});
    return 1;
}

// --- Single line ---

int nvkDbUebergangSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbUebergang* part = stream ? nvkDbUebergang::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    return drawSingleLine(*stream, part);
}

// --- Insulation ---

Acad::ErrorStatus nvkDbUebergangInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double,
                                                                 int, const AcGeVector3d&, int) const
{
    // Succeeds with the array left as it was, so no grips are added.
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbUebergangInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbGripDataPtrArray&,
                                                                    const AcGeVector3d&, int)
{
    // Reports success without changing the entity.
    return Acad::eOk;
}

int nvkDbUebergangInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbUebergang* part = stream ? nvkDbUebergang::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    const int art = part->getUebergangArt();
    // Other kinds, such as the flange gasket, have no insulation to draw, and that counts as done.
    if (art != nvkDbUebergang::kKonzentrisch && art != nvkDbUebergang::kExzentrisch &&
        art != nvkDbUebergang::kUebergang && art != nvkDbUebergang::kSchraubuebergang) {
        return 1;
    }
    if (!nvkDbUebergang::hasReducerInsulation(part)) return 1;
    AcDbObjectPointer<Row> row(part->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0;
    const Frame f(part);
    if (!drawable(*row.object(), f)) return 0;
    // Outer radii add the thickness to the bare radius, and inner radii are the bare ones. Radius
    // 50 with thickness 30 and z 1 gives 80 and 50.
    const double ro0 = (f.t0 + f.r0) * f.z;
    const double ri0 = f.r0 * f.z;
    const double ro1 = (f.t1 + f.r1) * f.z;
    const double ri1 = f.r1 * f.z;
    const double h0 = row->geradeLaengeA * f.z;
    const double h1 = row->geradeLaengeE * f.z;
    // Has to come before the solid branch, since drawSolid reads the traits set here.
    setInsulationTraits(part, *stream);

    const AcGiRegenType regen = stream->regenType();
    if (regen == kAcGiForExplode || stream->isSolidOutput()) {
        // The loft runs through the outer radii and is a full body, with no bore cut for the pipe.
        // If it fails, the meshes below are drawn instead.
        std::unique_ptr<AcDb3dSolid> solid =
            loftedSolid(straightEndSections(f.s, f.e, part->eingangVec(), ro0, ro1, h0, h1), part->eingangVec(), f.s,
                        f.e);
        if (solid) {
            drawSolid(std::move(solid), *stream);
            return 1;
        }
    }

    const AcGeVector3d v = stream->viewDirection();
    int segments = 0;
    double step = 0.0;
    stream->calcSegments(f.s, ro0, segments, step);
    // Segment count, view direction, display mode and regeneration type go into the request
    // because the meshes depend on them. The segments therefore have to be calculated first.
    nvkGeoCache* cache = viewGeoCache(*part, desc(), displayMode(*stream), segments, v, regen);
    if (cache && cache->isValid()) {
        // The replay's answer: 0 when the regeneration was aborted.
        return cache->draw(stream->geometry()) ? 0 : 1;
    }
    // Old content must go before the meshes below are added, or they would be mixed with it.
    // Without a cache the same calls still draw directly.
    if (cache) cache->reset();
    AcGiCommonDraw* draw = stream->commonDraw();
    if (std::fabs(h0) > kEps) drawCylinderMesh(cache, draw, v, f.s, f.s + f.n1 * h0, ro0, segments, step, 0, 0, true, true);
    if (std::fabs(h1) > kEps) drawCylinderMesh(cache, draw, v, f.e, f.e - f.n1 * h1, ro1, segments, step, 0, 0, true, true);
    // The taper runs between the inner ends of the straight lengths. A run of 100 with straights
    // of 20 and 10 leaves 20 to 90 for it; zero straights leave the ends themselves.
    const AcGePoint3d p = f.s + f.n1 * h0;
    const AcGePoint3d q = f.e - f.n1 * h1;
    if (std::fabs(ri0 - ri1) <= kEps) drawCylinderMesh(cache, draw, v, p, q, ro1, segments, step, 0, 0, true, true);
    else drawConeMesh(cache, draw, v, p, q, f.n1, ro0, ro1, segments, step);
    // Rings close the gap between pipe and insulation at both ends, with normals pointing out of
    // the part.
    drawAnnulusMesh(cache, draw, f.s, ri0, ro0, -f.n1, v, segments, false, false, false);
    drawAnnulusMesh(cache, draw, f.e, ri1, ro1, f.n1, v, segments, false, false, false);
    return 1;
}

// --- Body ---

int nvkDbUebergangBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbUebergang* part = stream ? nvkDbUebergang::cast(stream->entity()) : nullptr;
    if (!part) return 0;
    const int mode = displayMode(*stream);
    // Decided before the row is opened, because the symbol opens it itself and returns its own
    // result.
    if (mode == 2 || smallAsSingleLine(*stream, part)) {
        nvkDbUebergangSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    AcDbObjectPointer<Row> row(part->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0;
    const Frame f(part);
    if (!drawable(*row.object(), f)) return 0;
    setBodyTraits(part, *stream);
    const double z = f.z;
    const int art = part->getUebergangArt();
    const AcGiRegenType regen = stream->regenType();
    const bool solids = stream->isSolidOutput();
    const AcGeVector3d e = part->eingangVec();

    // 3. Solids.
    if ((regen == kAcGiForExplode || solids) && !(mode == 1 && !row->getBlockDefinitionId().isNull())) {
        // A block that is already known goes first in mode 1, so solids are skipped for it. A
        // profile takes precedence over the kind, and kinds without a branch here continue to the
        // steps below.
        if (!row->kontur.empty()) {
            AcDbPolyline outline;
            double axial = 0.0, radial = 0.0;
            unsigned int index = 0;
            // Same running sums as profilePoints, but in a plane with the axial distance as X and
            // the radial one as Y. The polyline needs flat coordinates before it can become a
            // region.
            for (std::size_t i = 0; i + 1 < row->kontur.size(); i += 2) {
                axial += row->kontur[i] * z;
                radial += row->kontur[i + 1] * z;
                outline.addVertexAt(index++, AcGePoint2d(axial, radial), 0.0, -1.0, -1.0);
            }
            AcDbVoidPtrArray curves, regions;
            curves.append(&outline);
            // A region needs a closed loop, so a profile that gives none falls through to the
            // mesh.
            if (AcDbRegion::createFromCurves(curves, regions) == Acad::eOk && !regions.isEmpty()) {
                auto* region = static_cast<AcDbRegion*>(regions[0]);
                // The caller owns the returned regions. The first is revolved and the rest are
                // freed here at once.
                for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
                const AcGeVector3d w = f.n1.perpVector().normal();
                // Carries the flat profile to its place: X onto the axis, Y onto a perpendicular
                // direction and the origin onto the start point. The choice of perpendicular does
                // not matter, since a full turn follows.
                region->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                                AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, f.s, e, w,
                                                                e.crossProduct(w)));
                auto solid = std::make_unique<AcDb3dSolid>();
                AcDbRevolveOptions options;
                const Acad::ErrorStatus es = solid->createRevolvedSolid(region, f.s, e, 2.0 * kPi, 0.0, options);
                // The region is freed whether or not the revolve succeeded; the solid is a
                // separate object.
                delete region;
                if (es == Acad::eOk) {
                    drawSolid(std::move(solid), *stream);
                    return 1;
                }
            }
        } else if (art == nvkDbUebergang::kKonzentrisch || art == nvkDbUebergang::kExzentrisch) {
            // The same loft as for the insulation, here through the bare radii.
            std::unique_ptr<AcDb3dSolid> solid =
                loftedSolid(straightEndSections(f.s, f.e, e, f.r0 * z, f.r1 * z, row->geradeLaengeA * z,
                                                row->geradeLaengeE * z),
                            e, f.s, f.e);
            if (solid) {
                drawSolid(std::move(solid), *stream);
                return 1;
            }
        } else if (art == nvkDbUebergang::kFlanschdichtung) {
            auto solid = std::make_unique<AcDb3dSolid>();
            const double r = f.r0 * z;
            if (solid->createFrustum(f.s.distanceTo(f.e), r, r, r) == Acad::eOk) {
                // createFrustum builds the cylinder around the origin along Z, so it is moved to
                // the middle between both ends. Its Z direction becomes the cross product of the
                // port's X and Y vectors.
                const AcGePoint3d centre = f.s + (f.e - f.s) * 0.5;
                solid->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                               AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, centre,
                                                               f.x0, f.y0, f.x0.crossProduct(f.y0)));
                drawSolid(std::move(solid), *stream);
                return 1;
            }
        }
    }

    // 4. Catalogue block, before a cache that was filled while the drawing did not hold it yet.
    if (mode == 1 && (!row->getBlockDefinitionId().isNull() || !row->blockDatei.empty())) {
        // With a world draw at hand the row supplies the block. Otherwise it is opened by its id
        // through openLoadedBlock. A null result leads on to the cache and the meshes.
        AcDbBlockTableRecord* block =
            stream->worldDraw() ? row->getBlockDef(AcDb::kForRead) : openLoadedBlock(row->getBlockDefinitionId());
        if (block) {
            AcGeMatrix3d transform;
            part->getCompoundObjectTransform(transform);
            drawBlockDef(part, block, transform, stream->commonDraw(), solids);
            // Ends the open from above; it has to follow the drawing, which still reads the
            // record.
            block->close();
            return 1;
        }
    }

    // 5. Cache.
    const AcGeVector3d v = stream->viewDirection();
    int segments = 0;
    double step = 0.0;
    stream->calcSegments(f.s, f.r0 * z, segments, step);
    nvkGeoCache* cache = viewGeoCache(*part, desc(), mode, segments, v, regen, 2);
    // Solid output does not replay stored meshes; it draws them anew when no solid or block was
    // drawn before.
    if (!solids && cache && cache->isValid()) {
        // The replay's answer: 0 when the regeneration was aborted.
        return cache->draw(stream->geometry()) ? 0 : 1;
    }
    if (cache) cache->reset();
    AcGiCommonDraw* draw = stream->commonDraw();

    // 6. Profile.
    if (!row->kontur.empty()) {
        AcGeVector3d w;
        int flag = 0;
        // Seen square on, v x n1 is at right angles to both view and axis, so the profile starts
        // on the visible outline. In other views such a direction gives no clean outline, and some
        // perpendicular of the axis serves.
        if (v.isPerpendicularTo(f.n1)) {
            w = v.crossProduct(f.n1);
            flag = 2;
        } else {
            w = f.n1.perpVector();
            flag = 4;
        }
        const std::vector<AcGePoint3d> points = profilePoints(row->kontur, f.s, f.n1, w, z, false);
        AcGePoint3dArray profile;
        for (const AcGePoint3d& p : points) profile.append(p);
        drawRevolvedMesh(cache, draw, f.s, f.n1, step, segments, profile, flag, true);
        return 1;
    }

    // 7. By kind.
    const double r0 = f.r0 * z;
    const double r1 = f.r1 * z;
    // Both helpers capture by reference, so cache, view and segment values are shared with the
    // direct mesh calls below.
    auto cylinder = [&](const AcGePoint3d& a, const AcGePoint3d& b, double radius) {
        drawCylinderMesh(cache, draw, v, a, b, radius, segments, step, 0, 0, true, true);
    };
    auto ring = [&](const AcGePoint3d& centre, double inner, double outer, const AcGeVector3d& normal) {
        drawAnnulusMesh(cache, draw, centre, inner, outer, normal, v, segments, false, false, false);
    };
    const double d0 = row->muffenTiefeA * z;
    const double d1 = row->muffenTiefeE * z;
    switch (art) {
    case nvkDbUebergang::kKonzentrisch:
    case nvkDbUebergang::kExzentrisch: {
        // A socket extends outward from the end along the port's normal; without positive depth
        // there is none.
        if (d0 > 0.0 && std::fabs(d0) > kEps) {
            drawPipeStub(cache, f.s, f.n0, d0, r0, row->muffenDurchmesserA * 0.5 * z, draw, v, segments, step);
        }
        if (d1 > 0.0 && std::fabs(d1) > kEps) {
            drawPipeStub(cache, f.e, f.n1, d1, r1, row->muffenDurchmesserE * 0.5 * z, draw, v, segments, step);
        }
        const double s0 = row->geradeLaengeA * z;
        const double s1 = row->geradeLaengeE * z;
        if (std::fabs(s0) > kEps) cylinder(f.s, f.s + f.n1 * s0, r0);
        if (std::fabs(s1) > kEps) cylinder(f.e - f.n1 * s1, f.e, r1);
        // With no straight length the cone reaches the end point itself, so this call covers both
        // cases.
        drawConeMesh(cache, draw, v, f.s + f.n1 * s0, f.e - f.n1 * s1, f.n1, r0, r1, segments, step);
        const double wall0 = row->wandstaerke1;
        if (mode != 0 && wall0 > 0.0) {
            // Wall 8 on diameter 50 is 0.16 and counts as thick, wall 5 is 0.1 and does not. The
            // zero test keeps the division valid. The first end's result serves both ends.
            const bool thick = row->durchmesser1 != 0.0 && wall0 / row->durchmesser1 > 0.15;
            if (part->getAnschluss(0)->isFree() || thick || row->muffenTiefeA > 0.0) {
                // The ring sits at the outer mouth of the socket, or on the end itself with depth
                // 0. Radius 50 and wall 5 give a ring from 45 to 50.
                ring(f.s - f.n1 * d0, (f.r0 - wall0) * z, r0, f.n1);
            }
            if (part->getAnschluss(1)->isFree() || thick || row->muffenTiefeE > 0.0) {
                ring(f.e + f.n1 * d1, (f.r1 - row->wandstaerke2) * z, r1, f.n1);
            }
        }
        break;
    }
    case nvkDbUebergang::kUebergang: {
        // In this kind the socket radius is used for both radii of the stub, instead of the pipe
        // radius on one side.
        if (d0 > 0.0 && std::fabs(d0) > kEps) {
            const double rs = row->muffenDurchmesserA * 0.5 * z;
            drawPipeStub(cache, f.s, f.n0, d0, rs, rs, draw, v, segments, step);
        }
        if (d1 > 0.0 && std::fabs(d1) > kEps) {
            const double rs = row->muffenDurchmesserE * 0.5 * z;
            drawPipeStub(cache, f.e, f.n1, d1, rs, rs, draw, v, segments, step);
        }
        // Tested after the sockets, so a part with coinciding ends still shows them, while a cone
        // or cylinder without length is avoided.
        if (f.s.isEqualTo(f.e)) break;
        if (std::fabs(f.r0 - f.r1) <= kEps) cylinder(f.s, f.e, r0);
        else drawConeMesh(cache, draw, v, f.s, f.e, f.n1, r0, r1, segments, step);
        break;
    }
    case nvkDbUebergang::kFlanschdichtung: {
        // Two cylinders form the inner and outer faces of the gasket, and a flat ring closes an
        // end only where its port is free.
        cylinder(f.s, f.e, r1);
        cylinder(f.s, f.e, (row->wandstaerke2 + f.r1) * z);
        if (part->getAnschluss(0)->isFree()) ring(f.s, r0, (row->wandstaerke1 + f.r0) * z, f.n1);
        if (part->getAnschluss(1)->isFree()) ring(f.e, r1, (row->wandstaerke2 + f.r1) * z, f.n1);
        break;
    }
    case nvkDbUebergang::kSchraubuebergang: {
        // One half per port, meeting at the midpoint; a union's internal thread (type 19)
        // has a hexagonal nut.
        struct Half {
            double nutRadius;
            int nutSegments;
            double nutStep;
            AcGeVector3d orientation;
        };
        auto nutOf = [&](int connectionType, double socketDiameter) {
            if (connectionType == 19) {
                // The socket diameter is the width across the flats, and the mesh needs the corner
                // radius: 60 gives 30 / cos 30 degrees, about 34.64. Six steps of 60 degrees make
                // the hexagon, and the fixed Z orientation keeps its corners from turning with the
                // view.
                return Half{socketDiameter * 0.5 * z / std::cos(kPi / 6.0), 6, kPi / 3.0, AcGeVector3d::kZAxis};
            }
            return Half{socketDiameter * 0.5 * z, segments, step, v};
        };
        const Half nut0 = nutOf(part->getAnschluss(0)->getVerbindungsTyp(), row->muffenDurchmesserA);
        // The half begins at the mouth of the socket, d0 outside the start point, and runs to the
        // midpoint.
        const AcGePoint3d from0 = f.s - f.n1 * d0;
        drawCylinderMesh(cache, draw, v, from0, f.m, row->durchmesser1 * 0.5 * z, segments, step, 0, 0, true, true);
        // A nut no wider than the pipe would be hidden inside it, so it is left out together with
        // its ring.
        if (row->muffenDurchmesserA > row->durchmesser1) {
            drawCylinderMesh(cache, draw, nut0.orientation, from0, f.m, nut0.nutRadius, nut0.nutSegments,
                             nut0.nutStep, 0, 0, true, true);
            // Closes the step between pipe and nut at the midpoint. The other half adds its own
            // ring there, facing the opposite way, because the two nuts may differ in size.
            ring(f.m, row->durchmesser1 * 0.5 * z, nut0.nutRadius, -f.n1);
        }
        const Half nut1 = nutOf(part->getAnschluss(1)->getVerbindungsTyp(), row->muffenDurchmesserE);
        const AcGePoint3d to1 = f.e + f.n1 * d1;
        drawCylinderMesh(cache, draw, nut1.orientation, f.m, to1, row->durchmesser2 * 0.5 * z, segments, step, 0, 0,
                         true, true);
        if (row->muffenDurchmesserE > row->durchmesser2) {
            drawCylinderMesh(cache, draw, nut1.orientation, f.m, to1, nut1.nutRadius, nut1.nutSegments,
                             nut1.nutStep, 0, 0, true, true);
            ring(f.m, row->durchmesser2 * 0.5 * z, nut1.nutRadius, f.n1);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

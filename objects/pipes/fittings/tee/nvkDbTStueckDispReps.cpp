/*
 * Draws the tee as body, insulation, axes, reference edges or single lines. Each draw first casts
 * the stream's entity to the tee and returns 0 if that fails; geometry comes from a Frame, whose
 * radii and lengths are scaled by z on use while its points are not. Body and insulation have two
 * routes: solids for explode or solid output, and meshes for the screen, which also serve when a
 * solid cannot be built. The mesh route first asks for a geometry cache and replays it if valid;
 * otherwise it passes the cache to the mesh helpers while drawing.
 */
#include "nvkDbTStueckDispReps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbSolidOptions.h"
#include "NvkAnschluss.h"
#include "NvkStreamAcad.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkVpDispCfg.h"

NVK_PIPE_DEFINE_DISPREP(nvkDbTStueckBodyDispRep, nvkDbTStueck)
NVK_PIPE_DEFINE_DISPREP(nvkDbTStueckSingleLineDispRep, nvkDbTStueck)
NVK_PIPE_DEFINE_DISPREP(nvkDbTStueckInsulationDispRep, nvkDbTStueck)
NVK_PIPE_DEFINE_DISPREP(nvkDbTStueckAxisDispRep, nvkDbTStueck)
NVK_PIPE_DEFINE_DISPREP(nvkDbTStueckBezugDispRep, nvkDbTStueck)

namespace {

// Below this size an insulation thickness, an extra length or the reducer length counts as absent,
// so no degenerate mesh is made for it.
constexpr double kEps = 1e-10;

using Row = nvkDbTStueckDataDictRecord;

// What the views read of the tee (notation of the tee's geometry).
struct Frame {
    // Points are taken as they are, but radii, thicknesses and lengths stay in the part's unit:
    // multiply them by z before combining them with a point.
    explicit Frame(const nvkDbTStueck* tee)
        : z(tee->objZeinh()),
          start(tee->startPoint()),
          end(tee->endPoint()),
          axis(tee->axisPoint()),
          branch(tee->branchPoint()),
          d(tee->runDirection()),
          b(tee->branchDirection()),
          rA(tee->radiusA()),
          rE(tee->radiusE()),
          rT(tee->radiusT()),
          iA(tee->isostaerkeA()),
          iE(tee->isostaerkeE()),
          iT(tee->isostaerkeT()),
          qA(extension(tee->zusatzLaengeA())),
          qE(extension(tee->zusatzLaengeE())),
          qT(extension(tee->zusatzLaengeT())),
          xr(tee->reduzierLaenge())
    {
    }
    // NaN, infinity and magnitudes from 1e300 up become 0, so such a length cannot push a vertex
    // out of the drawing. Negative lengths pass unchanged.
    static double extension(double q) { return std::isfinite(q) && std::fabs(q) < 1e300 ? q : 0.0; }
    double z;
    AcGePoint3d start, end, axis, branch;
    AcGeVector3d d, b;
    double rA, rE, rT, iA, iE, iT, qA, qE, qT, xr;
};

int displayMode(const NvkStreamAcad& stream)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    // Without a configuration the mode is 1, the one in which the body looks for a block. Mode 2
    // means single lines, and mode 0 runs the branch straight to the axis without mitre or wall
    // rings.
    return config ? config->bauteilDisplayMode() : 1;
}

// Small sizes drawn as single lines when the configuration says so.
bool smallAsSingleLine(const NvkStreamAcad& stream, const nvkDbTStueck* tee)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    // Only the inlet's DN decides, and the limit itself is excluded: with a limit of 50, DN 40
    // becomes a single line and DN 50 does not.
    return config && config->is1StrichFuerKleineDimensionen() && tee->dnA() < config->getMaxMMFuerEinStrich();
}

bool drawLine(NvkStreamAcad& stream, const AcGePoint3d& from, const AcGePoint3d& to)
{
    const AcGePoint3d points[2] = {from, to};
    return stream.polyline(2, points, nullptr, -1);
}

// A solid drawn as a whole takes the properties of the sub-entity traits in force.
void drawSolid(AcDb3dSolid& solid, NvkStreamAcad& stream)
{
    // The traits must be set before this is called, because their current values are copied onto
    // the solid. A null layer, linetype or material id is skipped, which leaves the solid's own
    // default in place.
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    solid.setColorIndex(traits.color());
    if (!traits.layerId().isNull()) solid.setLayer(traits.layerId());
    if (!traits.lineTypeId().isNull()) solid.setLinetype(traits.lineTypeId());
    solid.setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) solid.setMaterial(traits.materialId());
    if (AcGiGeometry* geometry = stream.geometry()) geometry->draw(&solid);
}

// The solid lofted from a circle at start to one at end along the line between them.
std::unique_ptr<AcDb3dSolid> loftedRun(const AcGePoint3d& start, const AcGeVector3d& startNormal, double startRadius,
                                       const AcGePoint3d& end, const AcGeVector3d& endNormal, double endRadius)
{
    AcDbCircle first(start, startNormal, startRadius);
    AcDbCircle last(end, endNormal, endRadius);
    // The sections and the path are locals that the loft only borrows; the new solid is the one
    // object handed to the caller.
    AcArray<AcDbEntity*> sections;
    sections.append(&first);
    sections.append(&last);
    AcArray<AcDbEntity*> guides;
    AcDbLine path(start, end);
    AcDbLoftOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->createLoftedSolid(sections, guides, &path, options) != Acad::eOk) return nullptr;
    return solid;
}

// The solid extruded from a circle at centre (facing normal) along the vector.
std::unique_ptr<AcDb3dSolid> extrudedCircle(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius,
                                            const AcGeVector3d& along)
{
    AcDbCircle circle(centre, normal, radius);
    AcDbSweepOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    // The vector gives both direction and height, so a circle at the branch port extruded along
    // axis minus port ends exactly on the run's axis.
    if (solid->createExtrudedSolid(&circle, along, options) != Acad::eOk) return nullptr;
    return solid;
}

// Run lofted, branch extruded into it, united; null when any step fails.
std::unique_ptr<AcDb3dSolid> teeSolid(const nvkDbTStueck* tee, const Frame& f, double radiusA, double radiusE,
                                      double radiusT)
{
    std::unique_ptr<AcDb3dSolid> run =
        loftedRun(f.start, tee->eingangVec(), radiusA, f.end, tee->ausgangVec(), radiusE);
    if (!run) return nullptr;
    // The branch goes all the way to the axis, so that it overlaps the run's volume and does not
    // merely touch its surface when the two are united.
    std::unique_ptr<AcDb3dSolid> branch = extrudedCircle(f.branch, f.b, radiusT, f.axis - f.branch);
    if (!branch) return nullptr;
    if (run->booleanOper(AcDb::kBoolUnite, branch.get()) != Acad::eOk) return nullptr;
    return run;
}

int drawSingleLine(NvkStreamAcad& stream, const nvkDbTStueck* tee)
{
    // Nothing is read from the row, but it has to open: a tee without a readable catalogue row
    // draws no symbol and reports 0.
    AcDbObjectPointer<Row> row(tee->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0;
    setSingleLineTraits(stream.entity(), stream);
    const Frame f(tee);
    drawLine(stream, f.start, f.end);
    drawLine(stream, f.axis, f.branch);
    return 1;
}

}  // namespace

// --- Axis ---

int nvkDbTStueckAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbTStueck* tee = stream ? nvkDbTStueck::cast(stream->entity()) : nullptr;
    if (!tee) return 0;
    // The single-line symbol already runs along these axes, so the view reports success without
    // drawing them a second time.
    if (displayMode(*stream) == 2 || smallAsSingleLine(*stream, tee)) return 1;
    setAxisTraits(*stream);
    const Frame f(tee);
    const AcGeVector3d v = stream->viewDirection();
    const bool explode = stream->regenType() == kAcGiForExplode;
    // The largest outer radius of the three legs, insulation included, in drawing units: the
    // distance a line must rise to clear the tee.
    const double lift = std::max({f.rA + f.iA, f.rE + f.iE, f.rT + f.iT}) * f.z;

    const double sRun = std::fabs(std::sin(f.d.angleTo(v)));
    // Moving along the view direction raises the line off the axis only by the sine of the angle
    // between them, hence the division. With lift 50 and a run at 30 degrees to the view, the
    // shift is 50 / 0.5 * 1.1 = 110, which is 55 across the run. At a sine of 0.1 or less the
    // plain lift is used, as the quotient would grow without bound. Exploded lines stay on the
    // true axis.
    const double runLift = explode ? 0.0 : (sRun <= 0.1 ? lift : lift / sRun);
    const AcGeVector3d runShift = v * (runLift * 1.1);
    drawLine(*stream, f.start + runShift, f.end + runShift);

    // The branch lies over the run where they cross: it gets the further lift.
    const double sBranch = std::fabs(std::sin(f.b.angleTo(v)));
    // The factor 1.1 here comes on top of the one below: with lift 50 and a view square to both
    // axes, the run is shifted by 55 and the branch by 60.5.
    const double branchLift = explode ? 0.0 : (sBranch <= 0.1 ? lift : lift / sBranch * 1.1);
    const AcGeVector3d branchShift = v * (branchLift * 1.1);
    drawLine(*stream, f.branch + branchShift, f.axis + branchShift);
    return 1;
}

// --- Reference edges ---

int nvkDbTStueckBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbTStueck* tee = stream ? nvkDbTStueck::cast(stream->entity()) : nullptr;
    if (!tee) return 0;
    const AcGiRegenType regen = stream->regenType();
    // Shaded display and explode leave the reference edges out; 1 still reports the view as
    // handled.
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode) return 1;
    setBezugTraits(*stream);
    const Frame f(tee);
    const AcGeVector3d run = tee->bezugOffsetAt(0);
    // A zero offset would put the edge on the axis itself, so no line is drawn for it. The same
    // holds for the branch below.
    if (!run.isZeroLength()) drawLine(*stream, f.start + run, f.end + run);
    const AcGeVector3d branch = tee->bezugOffsetAt(2);
    if (!branch.isZeroLength()) drawLine(*stream, f.axis + branch, f.branch + branch);
    return 1;
}

// --- Single line ---

int nvkDbTStueckSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbTStueck* tee = stream ? nvkDbTStueck::cast(stream->entity()) : nullptr;
    if (!tee) return 0;
    return drawSingleLine(*stream, tee);
}

// --- Insulation ---

Acad::ErrorStatus nvkDbTStueckInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double, int,
                                                               const AcGeVector3d&, int) const
{
    // Nothing is appended, so the caller gets success with no grips from here.
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbTStueckInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbGripDataPtrArray&,
                                                                  const AcGeVector3d&, int)
{
    // Accepts the move and leaves the entity untouched.
    return Acad::eOk;
}

int nvkDbTStueckInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbTStueck* tee = stream ? nvkDbTStueck::cast(stream->entity()) : nullptr;
    if (!tee) return 0;
    if (!tee->hasInsulation()) return 1;
    const Frame f(tee);
    const double z = f.z;
    // Outer radius of the insulation, in drawing units: a pipe radius of 30 with 20 of insulation
    // gives 50 * z.
    const double outerA = (f.rA + f.iA) * z;
    const double outerE = (f.rE + f.iE) * z;
    const double outerT = (f.rT + f.iT) * z;
    const int mode = displayMode(*stream);
    const AcGeVector3d v = stream->viewDirection();
    int segments = 0;
    double step = 0.0;
    // The inlet's outer radius sets the segment count for all meshes below, so the run, cone and
    // branch are divided alike. The count is also passed to the cache lookup.
    stream->calcSegments(f.start, outerA, segments, step);
    // Has to come before the solid route, since drawSolid copies the traits in force.
    setInsulationTraits(tee, *stream);

    if (stream->regenType() == kAcGiForExplode || stream->isSolidOutput()) {
        // If any step of the solid fails, control falls through to the meshes, so the insulation
        // is still shown.
        if (std::unique_ptr<AcDb3dSolid> solid = teeSolid(tee, f, outerA, outerE, outerT)) {
            drawSolid(*solid, *stream);
            return 1;
        }
    }

    nvkGeoCache* cache = viewGeoCache(*tee, desc(), mode, segments, v, stream->regenType());
    if (cache && cache->isValid()) {
        // The replay's answer: 0 when the regeneration was aborted.
        return cache->draw(stream->geometry()) ? 0 : 1;
    }
    AcGiCommonDraw* draw = stream->commonDraw();
    // Where the reducer begins: with the outlet at 200 along the run and a scaled reducer length
    // of 50, the cylinder stops at 150 and the cone covers the rest. Without a reducer this is the
    // outlet itself.
    const AcGePoint3d narrowing = f.end - f.d * (f.xr * z);
    if (std::fabs(f.iA) > kEps) {
        drawCylinderMesh(cache, draw, v, f.start, narrowing, outerA, segments, step, 0, 0, true, true);
        // Closes the inlet end between the pipe's surface and the outside of the insulation.
        drawAnnulusMesh(cache, draw, f.start, f.rA * z, outerA, f.d, v, segments, false, false, false);
    }
    if (std::fabs(f.iE) > kEps) {
        if (std::fabs(f.xr) > kEps) drawConeMesh(cache, draw, v, narrowing, f.end, f.d, outerA, outerE, segments, step);
        drawAnnulusMesh(cache, draw, f.end, f.rE * z, outerE, f.d, v, segments, false, false, false);
    }
    if (std::fabs(f.iT) <= kEps) return 1;
    if (mode == 0) {
        drawCylinderMesh(cache, draw, v, f.axis, f.branch, outerT, segments, step, 0, 0, true, true);
    } else {
        // Taking the branch into the maximum keeps this radius at least as large as outerT, so the
        // mitre has a run that the whole branch can meet: with 50 on the run and 60 on the branch
        // it is 60.
        const double runRadius = std::max({f.rA + f.iA, f.rE + f.iE, f.rT + f.iT}) * z;
        drawMitredCylinderMesh(cache, draw, v, f.branch, f.axis, outerT, runRadius, f.d, segments, step, false);
    }
    drawAnnulusMesh(cache, draw, f.branch, f.rT * z, outerT, f.b, v, segments, false, false, false);
    return 1;
}

// --- Body ---

int nvkDbTStueckBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbTStueck* tee = stream ? nvkDbTStueck::cast(stream->entity()) : nullptr;
    if (!tee) return 0;
    const int mode = displayMode(*stream);
    // Decided before the row is opened and the body traits are set, because the single-line view
    // does its own opening and sets its own traits on the same stream.
    if (mode == 2 || smallAsSingleLine(*stream, tee)) {
        nvkDbTStueckSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    // Stays open while the sizes are read below; the block and replay routes close it themselves
    // before they draw.
    AcDbObjectPointer<Row> row(tee->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() != Acad::eOk) return 0;
    setBodyTraits(tee, *stream);
    const Frame f(tee);
    const double z = f.z;
    const bool solids = stream->isSolidOutput();
    const AcGeVector3d e = tee->eingangVec();
    const AcGeVector3d out = tee->ausgangVec();
    // The catalogue's block drawing stands for the tee in the detailed display. A world draw
    // (explode) may load it; a screen regeneration only draws one the drawing already holds.
    // A row whose block file cannot be read has no block: it is drawn as the generic tee.
    AcDbBlockTableRecord* block = nullptr;
    if (mode == 1 && (!row->getBlockDefinitionId().isNull() || !row->blockDatei.empty())) {
        block = stream->worldDraw() ? row->getBlockDef(AcDb::kForRead) : openLoadedBlock(row->getBlockDefinitionId());
    }
    // A block is only looked for in mode 1, so the solid route below is never entered with a block
    // still open.
    const bool hasBlock = block != nullptr;

    // Solid output (explode, or asked for): body, then sockets and extensions.
    if ((stream->regenType() == kAcGiForExplode || solids) && (mode != 1 || !hasBlock)) {
        // An equal branch would touch the run's surface along a line the union cannot take.
        const double branchRadius = f.rT == f.rA && f.rT != 0.0 && f.rE != 0.0 ? f.rT * 0.99 : f.rT;
        // The run is one loft from port to port, so different radii taper over its whole length.
        // With equal radii of 50 the branch is built at 49.5. On failure the meshes below take
        // over.
        if (std::unique_ptr<AcDb3dSolid> solid = teeSolid(tee, f, f.rA * z, f.rE * z, branchRadius * z)) {
            drawSolid(*solid, *stream);
            // Sockets and extensions are drawn as separate solids, not united with the tee; one
            // that cannot be built is left out without affecting the others.
            auto piece = [&](double radius, const AcGePoint3d& centre, const AcGeVector3d& normal,
                             const AcGeVector3d& along) {
                if (std::unique_ptr<AcDb3dSolid> extra = extrudedCircle(centre, normal, radius, along)) {
                    drawSolid(*extra, *stream);
                }
            };
            if (row->muffenTiefeA > 0.0) {
                // Starts outside the port and extrudes back to it: with a depth of 20, the circle
                // lies 20 before the inlet and the solid ends at the inlet.
                piece(row->muffenDurchmesserA / 2 * z, f.start - e * (row->muffenTiefeA * z), e,
                      e * (row->muffenTiefeA * z));
            }
            if (row->zusatzLaengeA > 0.0) piece(row->anschlusswertA3 / 2 * z, f.start, e, e * (row->zusatzLaengeA * z));
            if (row->zusatzLaengeE > 0.0) piece(row->anschlusswertE3 / 2 * z, f.end, e, -e * (row->zusatzLaengeE * z));
            if (row->muffenTiefeE > 0.0) {
                piece(row->muffenDurchmesserE / 2 * z, f.end + e * (row->muffenTiefeE * z), e,
                      -e * (row->muffenTiefeE * z));
            }
            if (row->zusatzLaengeT > 0.0) {
                piece(row->anschlusswertT3 / 2 * z, f.branch, f.b, -f.b * (row->zusatzLaengeT * z));
            }
            if (row->muffenTiefeT > 0.0) {
                piece(row->muffenDurchmesserT / 2 * z, f.branch + f.b * (row->muffenTiefeT * z), f.b,
                      -f.b * (row->muffenTiefeT * z));
            }
            return 1;
        }
    }

    // The block comes before a cache that was filled while the drawing did not hold it yet.
    if (block) {
        row.close();
        AcGeMatrix3d transform;
        tee->getCompoundObjectTransform(transform);
        drawBlockDef(tee, block, transform, stream->commonDraw(), solids);
        // The block was opened through a plain pointer, so it must be closed by hand on each path
        // that leaves with it open.
        block->close();
        return 1;
    }

    const AcGeVector3d v = stream->viewDirection();
    int segments = 0;
    double step = 0.0;
    stream->calcSegments(f.start, f.rA * z, segments, step);
    nvkGeoCache* cache = viewGeoCache(*tee, desc(), mode, segments, v, stream->regenType(), 3);
    // Solid output does not replay; it arrives here only when the solid could not be built, and is
    // drawn as meshes afresh.
    if (!solids && cache && cache->isValid()) {
        row.close();
        return cache->draw(stream->geometry()) ? 0 : 1;
    }

    AcGiCommonDraw* draw = stream->commonDraw();
    auto cylinder = [&](const AcGePoint3d& from, const AcGePoint3d& to, double radius) {
        drawCylinderMesh(cache, draw, v, from, to, radius, segments, step, 0, 0, true, true);
    };
    auto ring = [&](const AcGePoint3d& centre, double inner, double outer, const AcGeVector3d& normal) {
        drawAnnulusMesh(cache, draw, centre, inner, outer, normal, v, segments, false, true, true);
    };
    // Inlet and outlet share this wall thickness; only the branch has its own.
    const double wallRun = row->anschlusswertA1;
    const double wallBranch = row->anschlusswertT1;

    // Sockets, pointing out of the tee.
    struct Leg {
        AcGePoint3d port;
        // Direction in which the socket leaves the tee. The facing below is the normal for the
        // wall ring and differs from it at the inlet.
        AcGeVector3d outward;
        AcGeVector3d facing;
        double socketDepth, socketDiameter, extensionDiameter, diameter, radius, wall;
        const NvkAnschluss* anschluss;
    };
    // The order inlet, outlet, branch matches the port numbers given to getAnschluss.
    const Leg legs[3] = {
        {f.start, -f.d, e, row->muffenTiefeA, row->muffenDurchmesserA, row->anschlusswertA3, row->durchmesserA, f.rA,
         wallRun, tee->getAnschluss(0)},
        {f.end, f.d, out, row->muffenTiefeE, row->muffenDurchmesserE, row->anschlusswertE3, row->durchmesserE, f.rE,
         wallRun, tee->getAnschluss(1)},
        {f.branch, f.b, f.b, row->muffenTiefeT, row->muffenDurchmesserT, row->anschlusswertT3, row->durchmesserT, f.rT,
         wallBranch, tee->getAnschluss(2)},
    };
    for (const Leg& leg : legs) {
        if (leg.socketDepth * z > 0.0) {
            // The stub lies between the pipe's inner radius and the socket's outer radius: radius
            // 30, wall 3 and socket diameter 76 give 27 and 38, times z.
            drawPipeStub(cache, leg.port, leg.outward, leg.socketDepth * z, (leg.radius - leg.wall) * z,
                         leg.socketDiameter / 2 * z, draw, v, segments, step);
        }
    }

    // Extensions between leg and port.
    struct Extension {
        double length;
        double diameter;
        double legDiameter;
        // The inner point is the end towards the tee's body, where the diameter may change; at the
        // outlet that is the start of the piece, at the other two its end.
        AcGePoint3d from, to, inner;
        AcGeVector3d facing;
    };
    const Extension extensions[3] = {
        {f.qA, row->anschlusswertA3, row->durchmesserA, f.start, f.start + f.d * (f.qA * z),
         f.start + f.d * (f.qA * z), e},
        {f.qE, row->anschlusswertE3, row->durchmesserE, f.end - f.d * (f.qE * z), f.end, f.end - f.d * (f.qE * z),
         out},
        {f.qT, row->anschlusswertT3, row->durchmesserT, f.branch, f.branch - f.b * (f.qT * z),
         f.branch - f.b * (f.qT * z), f.b},
    };
    for (const Extension& x : extensions) {
        if (std::fabs(x.length) <= kEps) continue;
        cylinder(x.from, x.to, x.diameter / 2 * z);
        if (mode != 0 && std::fabs(x.diameter - x.legDiameter) > z) {
            // Closes the step between extension and leg. Sorting the diameters lets either be the
            // larger: 60 and 48 give a ring from 24 to 30, times z.
            ring(x.inner, std::min(x.diameter, x.legDiameter) / 2 * z, std::max(x.diameter, x.legDiameter) / 2 * z,
                 x.facing);
        }
    }

    // Run and branch.
    const AcGePoint3d runEnd = f.end - f.d * ((f.qE + f.xr) * z);
    // The cylinder covers what extensions and reducer leave over: on a run of 200 with scaled
    // lengths of 10 at the inlet, 20 at the outlet and a reducer of 30, it spans 10 to 150, the
    // cone 150 to 180.
    cylinder(runEnd, f.start + f.d * (f.qA * z), f.rA * z);
    if (std::fabs(f.xr) > kEps) {
        drawConeMesh(cache, draw, v, runEnd, f.end - f.d * (f.qE * z), f.d, f.rA * z, f.rE * z, segments, step);
    }
    const AcGePoint3d branchFrom = f.branch - f.b * (f.qT * z);
    if (mode == 0) {
        cylinder(branchFrom, f.axis, f.rT * z);
    } else {
        // The mitre is taken against the larger of the two run radii, so a reduced outlet does not
        // shorten it.
        drawMitredCylinderMesh(cache, draw, v, branchFrom, f.axis, f.rT * z, std::max(f.rA, f.rE) * z, f.d, segments,
                               step, false);
    }

    // Open pipe ends show their wall.
    if (mode != 0 && wallRun > 0.0) {
        const bool thinWall = !(row->durchmesserA != 0.0 && wallRun / row->durchmesserA > 0.0);
        for (const Leg& leg : legs) {
            // A port with a socket already got its stub above.
            if (leg.socketDepth != 0.0) continue;
            if (thinWall && !leg.anschluss->isFree()) continue;
            // The ring follows the pipe really ending at the port: the extension if the row gives
            // it a diameter, else the leg. A width of 60 with wall 3 yields radii 27 and 30, times
            // z.
            const double w = leg.extensionDiameter > 0.0 ? leg.extensionDiameter : leg.diameter;
            ring(leg.port, (w / 2 - leg.wall) * z, w / 2 * z, leg.facing);
        }
    }
    return 1;
}

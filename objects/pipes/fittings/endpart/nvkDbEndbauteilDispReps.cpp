/*
 * Draws a pipe's end part in separate displays for body, axis, insulation and reference edge; the
 * single-line one draws nothing. The drawing methods take the part from the stream, leave early
 * when their display does not apply, open the catalogue row for sizes in row units and scale them
 * by objZeinh(). For exploding or solid output, insulation and dished ends are tried as solids,
 * and a failed solid falls through to the meshes. Meshes go through per-view caches of the part,
 * and a valid cache ends the drawing early. Traits must be set before geometry goes out.
 */
#include "nvkDbEndbauteilDispReps.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDb3dPolyline.h"
#include "AcDb3dSolid.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbObjectPointer.h"
#include "AcDbSolidOptions.h"
#include "AcGi.h"
#include "NvkStreamAcad.h"
#include "nvkDbEndbauteil.h"
#include "nvkBezug.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkEndbauteilProfile.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkVpDispCfg.h"

NVK_PIPE_DEFINE_DISPREP(nvkDbEndbauteilBodyDispRep, nvkDbEndbauteil)
NVK_PIPE_DEFINE_DISPREP(nvkDbEndbauteilSingleLineDispRep, nvkDbEndbauteil)
NVK_PIPE_DEFINE_DISPREP(nvkDbEndbauteilInsulationDispRep, nvkDbEndbauteil)
NVK_PIPE_DEFINE_DISPREP(nvkDbEndbauteilAxisDispRep, nvkDbEndbauteil)
NVK_PIPE_DEFINE_DISPREP(nvkDbEndbauteilBezugDispRep, nvkDbEndbauteil)

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSmall = 1e-10;

nvkDbEndbauteil* endPartOf(NvkStreamAcad* stream)
{
    return stream ? nvkDbEndbauteil::cast(stream->entity()) : nullptr;
}

int displayMode(NvkStreamAcad* stream)
{
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    return config ? config->bauteilDisplayMode() : nvkVpDispCfg::kDetailliert;
}

// Small sizes drawn as single lines: the value (DN for the axis, outer diameter for the body)
// below the configuration's limit.
bool isSmall(NvkStreamAcad* stream, double value)
{
    // The limit itself is not small: with 50, a value of 40 counts and 50 does not. Without a
    // configuration nothing does.
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    return config && config->is1StrichFuerKleineDimensionen() && value < config->getMaxMMFuerEinStrich();
}

using Row = AcDbObjectPointer<nvkDbEndbauteilDataDictRecord>;

// The body length of the kind (row units); kinds the part does not know have none.
double bodyLength(int kind, const nvkDbEndbauteilDataDictRecord* row)
{
    switch (kind) {
    case nvkDbEndbauteil::kBoden:
    case nvkDbEndbauteil::kFlachboden:
        return row->laenge;
    case nvkDbEndbauteil::kBlindflansch:
        return row->laenge1 + row->laenge2;
    default:
        return 0.0;
    }
}

// The two points of the axis and reference-edge lines live here for the polyline call.
AcGePoint3d g_linePoints[2];

void drawLine(NvkStreamAcad* stream, const AcGePoint3d& from, const AcGePoint3d& to)
{
    g_linePoints[0] = from;
    g_linePoints[1] = to;
    stream->polyline(2, g_linePoints, nullptr, -1);
}

void drawSolid(NvkStreamAcad* stream, AcDb3dSolid* solid)
{
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    // The solid is drawn as an entity with properties of its own, so the traits in force are
    // copied onto it; they must therefore be set before this call. Null ids are skipped, leaving
    // the solid's own defaults.
    AcCmColor color;
    color.setColor(traits.trueColor().color());
    solid->setColor(color);
    if (!traits.layerId().isNull()) solid->setLayer(traits.layerId(), true, true);
    if (!traits.lineTypeId().isNull()) solid->setLinetype(traits.lineTypeId());
    solid->setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) solid->setMaterial(traits.materialId());
    stream->geometry()->draw(solid);
}

nvkDishedEndRow dishedEndRow(const nvkDbEndbauteilDataDictRecord* row)
{
    nvkDishedEndRow values;
    values.outerRadius = row->aussenRadius;
    values.wall = row->wandstaerke;
    values.length = row->laenge;
    values.rimLength = row->zylinderLaenge;
    values.knuckleRadius = row->krempenRadius;
    values.crownRadius = row->woelbRadius;
    return values;
}

nvkArcSegments arcSegmentsOf(NvkStreamAcad* stream, const AcGePoint3d& centre)
{
    // The function keeps the stream pointer and a copy of the centre, so it may be used only while
    // the stream lives, here within one draw call.
    return [stream, centre](double radius, double sweep, int& segments, double& step) {
        stream->calcSegments(centre, radius, sweep, segments, step);
    };
}

// The dished end as a solid revolved from its profile; false when the solid cannot be built.
bool drawDishedEndSolid(NvkStreamAcad* stream, const nvkDbEndbauteil* part, const nvkDbEndbauteilDataDictRecord* row)
{
    const AcGePoint3d start = part->startPoint();
    AcGePoint3dArray profile = nvkDishedEndProfile(dishedEndRow(row), start, part->bodyDirection(),
                                                   part->port().getXVec(), part->objZeinh(), true, true,
                                                   arcSegmentsOf(stream, start));
    if (profile.length() < 3) return false;
    // The last profile point is left out of the curve, so 12 points give 11 vertices; the check
    // above ensures that at least two remain.
    profile.setLogicalLength(profile.length() - 1);
    AcDb3dPolyline curve(AcDb::k3dCubicSplinePoly, profile);
    // The solid is not added to a database here, so the unique pointer owns it and frees it after
    // drawing or on failure.
    auto solid = std::make_unique<AcDb3dSolid>();
    AcDbRevolveOptions options;
    if (solid->createRevolvedSolid(&curve, start, part->eingangVec(), kTwoPi, 0.0, options) != Acad::eOk) return false;
    drawSolid(stream, solid.get());
    return true;
}

}  // namespace

// --- Single line: nothing of its own ---

int nvkDbEndbauteilSingleLineDispRep::draw(NvkStreamAcad*, NvkDispRepTData*) { return 0; }

// --- Axis ---

int nvkDbEndbauteilAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbEndbauteil* part = endPartOf(stream);
    if (!part) return 0;
    // The axis tests the DN, whereas the body tests the outer diameter, so near the limit one may
    // be simplified and the other not.
    if (displayMode(stream) == nvkVpDispCfg::kEinStrich || isSmall(stream, part->port().getDn())) return 1;
    const Row row(part->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    const double z = part->objZeinh();
    const AcGeVector3d dir = part->bodyDirection();
    const AcGePoint3d start = part->startPoint();
    const AcGePoint3d end = start + dir * (bodyLength(part->kind(), row.object()) * z);
    setAxisTraits(*stream);

    // Lifted towards the viewer, so that the axis shows in front of the body.
    const AcGeVector3d view = stream->viewDirection();
    double lift = 0.0;
    // Seen at angle a to the axis, the cylinder's surface lies radius / sin(a) in front of it.
    // With radius 50 and a right angle the lift is 55 and the shift 60.5; at 30 degrees they are
    // 110 and 121. Near end-on the quotient would grow without bound, so up to a sine of 0.1 the
    // plain radius is used. Exploding takes no lift: the line then lies on the real axis.
    if (stream->regenType() != kAcGiForExplode) {
        const double radius = part->pipeRadius() * z;
        const double s = std::fabs(std::sin(dir.angleTo(view)));
        lift = s <= 0.1 ? radius : radius / s * 1.1;
    }
    const AcGeVector3d shift = view * (lift * 1.1);
    drawLine(stream, start + shift, end + shift);
    return 1;
}

// --- Reference edge ---

int nvkDbEndbauteilBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbEndbauteil* part = endPartOf(stream);
    if (!part) return 0;
    const AcGiRegenType regen = stream->regenType();
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode || part->getBezugTypeAt(0) == kBezugAchse)
        return 1;
    const Row row(part->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    setBezugTraits(*stream);
    const double length = bodyLength(part->kind(), row.object()) * part->objZeinh();
    // The point already contains the offset computed from pipe radius plus insulation, so the line
    // runs parallel to the axis from there, over the body's length.
    const AcGePoint3d from = part->bezugPointAt(0);
    drawLine(stream, from, from + part->bodyDirection() * length);
    return 1;
}

// --- Insulation ---

int nvkDbEndbauteilInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbEndbauteil* part = endPartOf(stream);
    if (!part) return 0;
    const double t = part->getIsostaerke();
    if (std::fabs(t) <= kSmall || part->getIsoDictRecId().isNull()) return 1;
    Row row(part->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    const double length = bodyLength(part->kind(), row.object());
    row.close();

    setInsulationTraits(part, *stream);
    const double z = part->objZeinh();
    const double outer = (part->pipeRadius() + t) * z;
    const double inner = part->pipeRadius() * z;
    const double lz = length * z;
    const AcGePoint3d start = part->startPoint();

    if (stream->regenType() == kAcGiForExplode || stream->isSolidOutput()) {
        const AcGeVector3d entry = part->eingangVec();
        AcDbCircle circle(start, entry.normal(), outer);
        auto solid = std::make_unique<AcDb3dSolid>();
        AcDbSweepOptions options;
        // A zero radius or length gives no solid. For pipe radius 57 and insulation 30 the circle
        // of radius 87 is extruded as a full cylinder, without a bore. If creation fails, the
        // meshes below take over.
        if (outer > 0.0 && std::fabs(lz) > kSmall &&
            solid->createExtrudedSolid(&circle, entry.normal() * lz, options) == Acad::eOk) {
            drawSolid(stream, solid.get());
            return 1;
        }
    }

    int segments = 4;
    double step = 0.0;
    stream->calcSegments(start, outer, segments, step);
    const AcGeVector3d view = stream->viewDirection();
    // Mode, segment count, view and regeneration type go into the lookup, since a mesh built for
    // one view need not suit another. The pointer may be null, and the mesh calls then receive it
    // as such.
    nvkGeoCache* cache = viewGeoCache(*part, isA(), displayMode(stream), segments, view, stream->regenType());
    if (cache && cache->isValid()) return cache->draw(stream->geometry()) ? 0 : 1;
    AcGiCommonDraw* draw = stream->commonDraw();
    const AcGeVector3d dir = part->bodyDirection();
    const AcGePoint3d end = start + dir * lz;
    drawCylinderMesh(cache, draw, view, start, end, outer, segments, step, 0.0, 0.0, false, false);
    // The ring closes the far end between pipe and insulation surface, 57 to 87 in the example
    // above; the joint end gets none.
    drawAnnulusMesh(cache, draw, end, inner, outer, dir, view, segments, false, true, true);
    return 1;
}

// --- Body ---

int nvkDbEndbauteilBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbEndbauteil* part = endPartOf(stream);
    if (!part) return 0;
    int m = displayMode(stream);
    if (m == nvkVpDispCfg::kEinStrich || isSmall(stream, part->port().getDurchmesser())) {
        // The single-line drawing has nothing to show; the body is drawn simplified instead.
        nvkDbEndbauteilSingleLineDispRep singleLine;
        singleLine.draw(stream, data);
        // From here m, not the configured mode, steers the drawing: it rules out the catalogue
        // block, the flange sections and the rim ring, and it goes into the cache lookup.
        m = nvkVpDispCfg::kVereinfacht;
    }
    Row row(part->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    // r points into the open row, so unlike in the insulation display the row must stay open to
    // the end.
    nvkDbEndbauteilDataDictRecord* r = row.object();
    setBodyTraits(part, *stream);

    const double z = part->objZeinh();
    const double radius = part->pipeRadius() * z;
    const AcGePoint3d start = part->startPoint();
    const AcGeVector3d dir = part->bodyDirection();
    const int kind = part->kind();
    int segments = 4;
    double step = 0.0;
    stream->calcSegments(start, radius, segments, step);

    const AcGiRegenType regen = stream->regenType();
    const bool solids = stream->isSolidOutput();
    const bool profileHasLength = std::fabs(r->laenge + r->zylinderLaenge) > kSmall;
    const bool hasBlock = !r->getBlockDefinitionId().isNull() || !r->blockDatei.empty();
    // drawDishedEndSolid stands last in the chain because it already draws: a catalogue block in
    // detailed mode, another kind or a row without length must be ruled out before it runs.
    if ((regen == kAcGiForExplode || solids) && (m != nvkVpDispCfg::kDetailliert || !hasBlock) &&
        kind == nvkDbEndbauteil::kBoden && profileHasLength && drawDishedEndSolid(stream, part, r))
        return 1;

    // The catalogue's block, before a cache that was filled while the drawing did not hold it yet.
    if (m == nvkVpDispCfg::kDetailliert && hasBlock) {
        // With a world-draw the row is asked for the block, otherwise only its stored id is used.
        // The raw pointer must be closed by hand after drawing; if it is null, the meshes stand in
        // for the block.
        AcDbBlockTableRecord* block =
            stream->worldDraw() ? r->getBlockDef(AcDb::kForRead) : openLoadedBlock(r->getBlockDefinitionId());
        if (block) {
            AcGeMatrix3d transform;
            part->subGetCompoundObjectTransform(transform);
            drawBlockDef(part, block, transform, stream->commonDraw(), solids);
            block->close();
            return 1;
        }
    }

    const AcGeVector3d view = stream->viewDirection();
    nvkGeoCache* cache = nullptr;
    if (!solids) {
        cache = viewGeoCache(*part, isA(), m, segments, view, regen, 1);
        if (cache && cache->isValid()) return cache->draw(stream->geometry()) ? 0 : 1;
    }

    AcGiCommonDraw* draw = stream->commonDraw();
    // The socket extends from the start against the body direction. The connection value is halved
    // to a radius: 114 gives 57 before scaling.
    const double socketDepth = r->muffenTiefe * z;
    if (socketDepth > 0.0 && std::fabs(socketDepth) > kSmall)
        drawPipeStub(cache, start, -dir, socketDepth, radius, r->anschlusswert1 * 0.5 * z, draw, view, segments, step);

    switch (kind) {
    case nvkDbEndbauteil::kFlachboden: {
        const AcGePoint3d end = start + dir * (r->laenge * z);
        drawCylinderMesh(cache, draw, view, start, end, radius, segments, step, 0.0, 0.0, false, false);
        drawAnnulusMesh(cache, draw, start, 0.0, radius, dir, view, segments, false, false, true);
        drawAnnulusMesh(cache, draw, end, 0.0, radius, dir, view, segments, false, false, true);
        break;
    }
    case nvkDbEndbauteil::kBlindflansch: {
        if (m != nvkVpDispCfg::kDetailliert) break;
        // Radii are scaled here, lengths only where used. The sections stack from the start:
        // lengths 20 and 5 give 0 to 20 and 20 to 25, and with a first length of 0 the second
        // begins at the start itself. min and max keep the rings' inner radius below the outer one
        // whichever section is larger.
        const double a1 = r->radius1 * z, a2 = r->radius2 * z;
        const double h1 = r->laenge1, h2 = r->laenge2;
        AcGePoint3d p = start;
        if (std::fabs(h1) > kSmall) {
            drawAnnulusMesh(cache, draw, start, std::min(radius, a1), std::max(radius, a1), dir, view, segments, false,
                            true, true);
            p = start + dir * (h1 * z);
            drawCylinderMesh(cache, draw, view, start, p, a1, segments, step, 0.0, 0.0, false, false);
        }
        if (std::fabs(h2) > kSmall) {
            const AcGePoint3d q = p + dir * (h2 * z);
            drawCylinderMesh(cache, draw, view, p, q, a2, segments, step, 0.0, 0.0, false, false);
            drawAnnulusMesh(cache, draw, p, std::min(a1, a2), std::max(a1, a2), dir, view, segments, false, true,
                            true);
            drawAnnulusMesh(cache, draw, q, 0.0, a2, dir, view, segments, false, false, true);
        }
        break;
    }
    case nvkDbEndbauteil::kBoden: {
        if (!profileHasLength) {
            drawAnnulusMesh(cache, draw, start, 0.0, radius, dir, view, segments, false, false, true);
        } else {
            // Seen from the side, the profile is laid across the view so that it forms the
            // outline: with port normal (-1,0,0) and view (0,0,1) the side vector is (0,1,0). In
            // other views the port's x axis serves.
            const bool sideView = view.isPerpendicularTo(dir);
            const bool endOnView = view.isParallelTo(dir);
            AcGeVector3d side = part->port().getXVec();
            if (sideView) side = part->port().getNormal().crossProduct(view).normal();
            const AcGePoint3dArray profile = nvkDishedEndProfile(dishedEndRow(r), start, dir, side, z, false,
                                                                 !endOnView, arcSegmentsOf(stream, start));
            drawRevolvedMesh(cache, draw, start, dir, step, segments, profile, sideView ? 2 : 8, false);
        }
        const double wall = r->wandstaerke;
        const double diameter = part->port().getDurchmesser();
        // The wall shows on a free port, with a socket, or when it is thick: at diameter 100 a
        // wall of 16 gives 0.16 and is drawn, while one of 10 gives 0.10 and needs one of the
        // other reasons. The test for a positive diameter must stand before the division. With a
        // socket the ring moves out to the socket's mouth.
        if (m != nvkVpDispCfg::kVereinfacht && wall > 0.0 &&
            (part->port().isFree() || (diameter > 0.0 && wall / diameter > 0.15) || r->muffenTiefe > 0.0)) {
            drawAnnulusMesh(cache, draw, start - dir * (r->muffenTiefe * z), (part->pipeRadius() - wall) * z, radius,
                            -dir, view, segments, false, true, true);
        }
        break;
    }
    // A kind not listed above shows at most its socket stub once drawing has come to the meshes.
    default:
        break;
    }
    return 1;
}

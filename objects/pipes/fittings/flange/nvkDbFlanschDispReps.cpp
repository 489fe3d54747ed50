#include "nvkDbFlanschDispReps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "GeometryConstants.h"
#include "NvkStreamAcad.h"
#include "nvkBezug.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkVpDispCfg.h"

NVK_PIPE_DEFINE_DISPREP(nvkDbFlanschBodyDispRep, nvkDbFlansch)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlanschSingleLineDispRep, nvkDbFlansch)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlanschAxisDispRep, nvkDbFlansch)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlanschBezugDispRep, nvkDbFlansch)

namespace {

constexpr double kEps = nvkDbFlansch::kSectionTolerance;

using Row = nvkDbFlanschDataDictRecord;

// The two points of the line views; they are handed to the host while it draws.
AcGePoint3d g_linePoints[2];

bool drawLine(NvkStreamAcad& stream, const AcGePoint3d& from, const AcGePoint3d& to)
{
    g_linePoints[0] = from;
    g_linePoints[1] = to;
    return stream.polyline(2, g_linePoints, nullptr, -1);
}

int displayMode(const NvkStreamAcad& stream)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    return config ? config->bauteilDisplayMode() : 1;
}

// Small sizes drawn as single lines when the configuration says so.
bool smallAsSingleLine(const NvkStreamAcad& stream, const nvkDbFlansch* flange)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    if (!config || !config->is1StrichFuerKleineDimensionen()) return false;
    return flange->getAnschluss(0)->getDn() < config->getMaxMMFuerEinStrich();
}

const nvkDbFlansch* flangeOf(const NvkStreamAcad* stream)
{
    return stream ? nvkDbFlansch::cast(stream->entity()) : nullptr;
}

// The entity properties of the sub-entity traits in force, for a solid drawn as a whole.
void takePropsFromTraits(AcDbEntity* entity, NvkStreamAcad& stream)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    entity->setColorIndex(traits.color());
    if (!traits.layerId().isNull()) entity->setLayer(traits.layerId());
    if (!traits.lineTypeId().isNull()) entity->setLinetype(traits.lineTypeId());
    entity->setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) entity->setMaterial(traits.materialId());
}

// The body's sections in row units (see the flange row): hubs, disc, neck cone, neck, socket.
struct Sections {
    explicit Sections(const Row& row)
        : R(row.aussenRadius), r1(row.radius1), h1(row.laenge1), r2(row.radius2), h2(row.laenge2), r3(row.radius3),
          h3(row.laenge3), r4(row.radius4), h4(row.laenge4), h5(row.laenge5), r5(row.muffenRadius),
          h6(row.muffenTiefe), holes(row.lochAnzahl), rb(row.lochRadius), rc(row.lochkreisRadius)
    {
    }
    double R, r1, h1, r2, h2, r3, h3, r4, h4, h5, r5, h6;
    int holes;
    double rb, rc;
};

bool present(double length) { return std::fabs(length) > kEps; }

// The most bolt holes a row may ask to be drawn. A real flange has a few dozen; beyond one per
// degree the holes cannot be told apart in any view, and a damaged row's count would otherwise
// build one mesh per hole until memory runs out.
constexpr int kMostBoltHoles = 360;

// The bolt holes the disc is drawn with: the row's count, but no more than fit side by side on
// the bolt circle without overlapping (centres at least a hole's diameter apart), and never more
// than kMostBoltHoles. A hole of no radius, or a row value that is not a number, draws none.
int drawnBoltHoles(int count, double holeRadius, double circleRadius)
{
    if (count <= 0 || !(holeRadius > 0.0) || !std::isfinite(holeRadius) || !std::isfinite(circleRadius)) return 0;
    int fit = 1;
    const double ratio = holeRadius / std::fabs(circleRadius);
    // Two or more holes fit when the chord between neighbours, 2 rc sin(pi / n), is at least 2 rb.
    if (ratio <= 1.0) {
        const double most = kPi / std::asin(ratio);
        // Holes that just touch count as fitting.
        fit = most >= kMostBoltHoles ? kMostBoltHoles : static_cast<int>(std::floor(most * (1.0 + 1e-9)));
    }
    return std::min({count, fit, kMostBoltHoles});
}

// One solid per section of non-zero length; a section whose solid fails is left out.
void drawSectionSolids(NvkStreamAcad& stream, const Sections& s, const AcGePoint3d& start, const AcGeVector3d& dir,
                       double z)
{
    AcGiGeometry* geometry = stream.geometry();
    auto cylinder = [&](const AcGePoint3d& from, double radius, double length) {
        auto solid = std::make_unique<AcDb3dSolid>();
        if (!createCylinderSolid(solid.get(), from, from + dir * (length * z), radius * z)) return;
        takePropsFromTraits(solid.get(), stream);
        if (geometry) geometry->draw(solid.get());
    };
    AcGePoint3d p = start;
    if (present(s.h1)) {
        cylinder(p, s.r1, s.h1);
        p += dir * (s.h1 * z);
    }
    if (present(s.h2)) {
        cylinder(p, s.r2, s.h2);
        p += dir * (s.h2 * z);
    }
    if (present(s.h3)) {
        cylinder(p, s.r3, s.h3);
        if (present(s.h2)) {
            cylinder(p, s.r2, s.h3);
        } else {
            p += dir * (s.h3 * z);
        }
    }
    if (present(s.h4)) {
        auto solid = std::make_unique<AcDb3dSolid>();
        const AcGePoint3d to = p + dir * (s.h4 * z);
        if (createConeSolid(solid.get(), p, to, dir, s.r4 * z, s.R * z)) {
            takePropsFromTraits(solid.get(), stream);
            if (geometry) geometry->draw(solid.get());
        }
        p = to;
    }
    if (present(s.h5)) {
        cylinder(p, s.R, s.h5);
        p += dir * (s.h5 * z);
    }
    if (std::fabs(s.h6 * z) > kEps) cylinder(p, s.r5, s.h6);
}

}  // namespace

// --- Single line ---

int nvkDbFlanschSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbFlansch* flange = flangeOf(stream);
    if (!flange) return 0;
    AcDbObjectPointer<Row> row(flange->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    setSingleLineTraits(stream->entity(), *stream);
    const AcGePoint3d s = flange->startPoint();
    const AcGePoint3d e = flange->endPoint();
    drawLine(*stream, s, e);
    AcGeVector3d side;
    singleLineSideVector(side, flange->bodyDirection(), stream->viewDirection());
    const AcGePoint3d c = s + (e - s) / 3.0;
    const double half = row->radius3 * flange->objZeinh();
    drawLine(*stream, c + side * half, c - side * half);
    return 1;
}

// --- Axis ---

int nvkDbFlanschAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbFlansch* flange = flangeOf(stream);
    if (!flange) return 0;
    AcDbObjectPointer<Row> row(flange->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    if (displayMode(*stream) == 2 || smallAsSingleLine(*stream, flange)) return 1;
    setAxisTraits(*stream);
    const AcGeVector3d v = stream->viewDirection();
    const double z = flange->objZeinh();
    double lift = 0.0;
    if (stream->regenType() != kAcGiForExplode) {
        // Lifted towards the viewer, clear of the disc, so the axis is not hidden by the body.
        const double s = std::fabs(std::sin(flange->bodyDirection().angleTo(v)));
        const double b = flange->bodyRadius();
        lift = s <= 0.1 ? b * z : b / s * 1.1 * z;
    }
    drawLine(*stream, flange->startPoint() + v * lift, flange->endPoint() + v * lift);
    return 1;
}

// --- Reference edge ---

int nvkDbFlanschBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbFlansch* flange = flangeOf(stream);
    if (!flange) return 0;
    AcDbObjectPointer<Row> row(flange->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    const AcGiRegenType regen = stream->regenType();
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode) return 1;
    if (flange->getBezugTypeAt(0) == kBezugAchse) return 1;
    setBezugTraits(*stream);
    drawLine(*stream, flange->bezugPointAt(0), flange->bezugPointAt(1));
    return 1;
}

// --- Body ---

int nvkDbFlanschBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    const nvkDbFlansch* flange = flangeOf(stream);
    if (!flange) return 0;
    AcDbObjectPointer<Row> row(flange->getPartRecId(), AcDb::kForRead);
    if (!row) return 0;
    const int mode = displayMode(*stream);
    if (mode == 2 || smallAsSingleLine(*stream, flange)) {
        row.close();
        nvkDbFlanschSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }

    const Sections s(*row.object());
    const double z = flange->objZeinh();
    const AcGePoint3d start = flange->startPoint();
    const AcGeVector3d dir = flange->bodyDirection();
    const AcGeVector3d v = stream->viewDirection();
    const AcGiRegenType regen = stream->regenType();
    const bool solids = stream->isSolidOutput();
    int segments = 0;
    double step = 0.0;
    stream->calcSegments(start, s.R * z, segments, step);
    setBodyTraits(stream->entity(), *stream);

    // The catalogue's own drawing of the flange, when the row has one.
    AcDbBlockTableRecord* block = nullptr;
    if (mode == 1)
        block = stream->worldDraw() ? row->getBlockDef(AcDb::kForRead) : openLoadedBlock(row->getBlockDefinitionId());
    struct BlockCloser {
        AcDbBlockTableRecord*& block;
        ~BlockCloser()
        {
            if (block) block->close();
        }
    } closer{block};

    if ((regen == kAcGiForExplode || solids) && !block) {
        drawSectionSolids(*stream, s, start, dir, z);
        return 1;
    }

    nvkGeoCache* cache = viewGeoCache(*flange, desc(), mode, segments, v, regen);
    // A cache filled before the row's block was in the drawing holds the generic body.
    if (!solids && !block && cache && cache->isValid()) {
        // The replay's answer: 0 when the regeneration was aborted.
        return cache->draw(stream->geometry()) ? 0 : 1;
    }
    if (cache) cache->reset();

    if (block) {
        AcGeMatrix3d transform;
        flange->getCompoundObjectTransform(transform);
        drawBlockDef(stream->entity(), block, transform, stream->commonDraw(), solids);
        return 1;
    }

    AcGiCommonDraw* draw = stream->commonDraw();
    auto ring = [&](const AcGePoint3d& centre, double inner, double outer) {
        drawAnnulusMesh(cache, draw, centre, inner * z, outer * z, dir, v, segments, false, false, false);
    };
    auto shell = [&](const AcGePoint3d& from, double radius, double length) {
        drawCylinderMesh(cache, draw, v, from, from + dir * (length * z), radius * z, segments, step, 0.0, 0.0, true,
                         true);
    };

    if (mode == 0) {
        const double H = s.h1 + s.h2 + s.h3;
        const AcGePoint3d discEnd = start + dir * (H * z);
        ring(start, s.R, s.r3);
        shell(start, s.r3, H);
        ring(discEnd, s.R, s.r3);
        const double J = std::fabs(s.h2) <= kEps ? s.h4 + s.h5 : s.h4 + s.h5 - s.h3;
        shell(discEnd, s.R, J);
        return 1;
    }

    AcGePoint3d p = start;
    if (present(s.h1)) {
        ring(p, s.R, s.r1);
        shell(p, s.r1, s.h1);
        p += dir * (s.h1 * z);
    }
    if (present(s.h2)) {
        ring(p, s.r1, s.r2);
        shell(p, s.r2, s.h2);
        ring(p, s.r4, s.r2);
        p += dir * (s.h2 * z);
    }
    if (present(s.h3)) {
        shell(p, s.r3, s.h3);
        // The bolt holes sit half a pitch off the flange's normal, so none lies on top.
        const AcGeVector3d normal = flange->normal();
        const int holes = drawnBoltHoles(s.holes, s.rb, s.rc);
        for (int k = 0; k < holes; ++k) {
            AcGeVector3d towards = normal;
            towards.rotateBy((k + 0.5) * 2.0 * kPi / holes, dir);
            shell(p + towards * (s.rc * z), s.rb, s.h3);
        }
        const AcGePoint3d discEnd = p + dir * (s.h3 * z);
        if (!present(s.h2)) {
            ring(p, s.r1, s.r3);
            ring(discEnd, s.r4, s.r3);
            p = discEnd;
        } else {
            shell(p, s.r2, s.h3);
            ring(p, s.r2, s.r3);
            ring(discEnd, s.r4, s.r3);
        }
    }
    if (present(s.h4)) {
        const AcGePoint3d to = p + dir * (s.h4 * z);
        drawConeMesh(cache, draw, v, p, to, dir, s.r4 * z, s.R * z, segments, step);
        p = to;
    }
    if (present(s.h5)) {
        shell(p, s.R, s.h5);
        p += dir * (s.h5 * z);
    }
    if (std::fabs(s.h6 * z) > kEps) {
        ring(p, s.R, s.r5);
        shell(p, s.r5, s.h6);
        ring(p + dir * (s.h6 * z), s.R, s.r5);
    }
    return 1;
}

// The body, single-line and flat-body views of the straight pipe.
#include <cfloat>
#include <cmath>

#include "AcDb3dSolid.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbSolidOptions.h"
#include "AcDbDwgFiler.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "NvkStreamAcad.h"
#include "SolidbaseDbData.h"
#include "SolidbaseDxf.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbRohrDispReps.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkVpDispCfg.h"

// Draws a straight pipe as a body, as a single line along its axis, or as flat filled pieces. The
// body view first decides from the viewport settings whether a line is enough. Otherwise it copies
// the sizes from the pipe's part row, lays six points along the axis, builds solids or meshes
// between them and adds bar joints and a shadow symbol. The flat view draws views straight along
// or straight across the axis itself and hands all others to the body view.
NVK_PIPE_DEFINE_DISPREP(nvkDbRohrBodyDispRep, nvkDbRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbRohrSingleLineDispRep, nvkDbRohr)

namespace {

// The most bar pieces the flat body draws one by one.
constexpr double kMaxFlatPieces = 10000.0;

nvkDbRohr* pipeOf(NvkStreamAcad* stream) { return stream ? nvkDbRohr::cast(stream->entity()) : nullptr; }

// Entity properties of a solid of the solid output: those the draw's traits hold.
void setPropertiesFromTraits(AcDbEntity* solid, const AcGiSubEntityTraits& traits)
{
    AcCmColor color;
    color.setColor(traits.trueColor().color());
    solid->setColor(color);
    if (!traits.layerId().isNull()) solid->setLayer(traits.layerId());
    if (!traits.lineTypeId().isNull()) solid->setLinetype(traits.lineTypeId());
    solid->setLineWeight(traits.lineWeight());
    if (!traits.materialId().isNull()) solid->setMaterial(traits.materialId());
}

// Draws a block definition under the transform, in a world or a viewport draw.
void drawShadowBlock(NvkStreamAcad& stream, AcDbEntity* entity, AcDbObjectId blockId, const AcGeMatrix3d& transform)
{
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk || !block) return;
    drawBlockDef(entity, block, transform, stream.commonDraw(), stream.isSolidOutput());
    block->close();
}

// True when the view runs within about 16 degrees of the axis, from either end. Both vectors must
// have unit length, or the product is no cosine. At 15 degrees the cosine is 0.966, 0.034 short of
// 1, and passes; at 20 degrees it is 0.940, 0.060 short, and fails.
bool alongAxis(const AcGeVector3d& view, const AcGeVector3d& dir)
{
    return std::fabs(std::fabs(view.dotProduct(dir)) - 1.0) <= 0.04;
}

// The neighbour joined at a port: its cached surfaces and, for a straight pipe whose axis
// meets this one's, its direction and radius.
struct Neighbour {
    AcGeSurfacePtrArray surfaces;
    std::vector<nvkGeoCache*> caches;
    // While this is false, direction and radius hold nothing usable. The radius is in drawing
    // units.
    bool straightCrossing = false;
    AcGeVector3d direction;
    double radius = 0.0;
};

// Leaves the output at its defaults when the port is unconnected or the part cannot be opened,
// which the caller sees as no surfaces and no crossing.
void readNeighbour(const nvkDbRohr& pipe, const NvkAnschluss& port, Neighbour& out)
{
    if (!port.isConnected()) return;
    nvkDbPipeBaseObject* part = nullptr;
    if (acdbOpenObject(part, port.getConBauteilId(), AcDb::kForRead) != Acad::eOk || !part) return;
    part->getGeoCaches(out.caches);
    for (nvkGeoCache* cache : out.caches) {
        for (int i = 0; cache && i < cache->surfaceCount(); ++i) out.surfaces.append(cache->surfaceAt(i));
    }
    if (const nvkDbRohr* other = nvkDbRohr::cast(part)) {
        const AcGeLine3d own(pipe.startPoint(), pipe.richtVec());
        const AcGeLine3d theirs(other->startPoint(), other->richtVec());
        AcGePoint3d crossing;
        // Both axes are unbounded lines, so the crossing may lie outside either pipe. Parallel
        // axes do not cross, so a neighbour running alongside leaves the flag false and gets no
        // mitre.
        if (own.intersectWith(theirs, crossing)) {
            out.straightCrossing = true;
            out.direction = other->richtVec();
            out.radius = other->radius() * other->objZeinh();
        }
    }
    part->close();
}

}  // namespace

// --- Single line ---

int nvkDbRohrSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    setSingleLineTraits(pipe, *stream);
    const AcGePoint3d points[2] = {pipe->startPoint(), pipe->endPoint()};
    stream->polyline(2, points, nullptr, -1);
    return 1;
}

// --- Body ---

int nvkDbRohrBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    const int mode = config ? config->bauteilDisplayMode() : nvkVpDispCfg::kDetailliert;
    // The size limit is exclusive: with a limit of 50, a pipe of dn 40 becomes a line and one of
    // dn 50 keeps its body. The axis view tests the same condition to leave its own line out, so
    // both must change together.
    if (mode == 2 || (config && config->is1StrichFuerKleineDimensionen() && pipe->dn() < config->getMaxMMFuerEinStrich())) {
        nvkDbRohrSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    const double z = pipe->objZeinh();
    const double R = pipe->radius() * z;
    const AcGeVector3d V = stream->viewDirection();
    setBodyTraits(pipe, *stream);
    const AcGiRegenType regen = stream->regenType();

    nvkDbRohrDataDictRecord* row = nullptr;
    if (pipe->getPartRecId().isNull() || acdbOpenObject(row, pipe->getPartRecId(), AcDb::kForRead) != Acad::eOk) return 1;
    const bool switched = pipe->getSwitchedRecordUsage() != 0;
    // A size the row leaves unset holds the largest double: the end has no such part, rather
    // than one reaching beyond every drawing. A size of zero, below zero or no number is none
    // either: the ends met by a run are cut from these points, so a negative spigot depth would
    // leave a gap before the run and a negative socket length would reach beyond the pipe.
    auto given = [](double value) { return value > 0.0 && value < DBL_MAX ? value : 0.0; };
    const double dA = given(row->muffenTiefeA), dE = given(row->muffenTiefeE);
    const double DsA = given(row->muffenDurchmesserA), DsE = given(row->muffenDurchmesserE);
    const double lA = given(row->anschlusswertA1), lE = given(row->anschlusswertE1);
    const double DkA = given(row->anschlusswertA2), DkE = given(row->anschlusswertE2);
    const double T = row->getWandstaerke();
    const double D = row->durchmesser;
    // The extra value can only widen the main run: with a diameter of 110, a value of 125 gives
    // 125, while 90 or an unset value leaves 110.
    const double mainDiameter = std::fmax(D, given(row->zusatzwert1));
    const double fixedLength = row->zusatzwert2;
    const double barLength = row->stangenLaenge;
    row->close();

    struct End {
        // One end's sizes, unscaled: depth is how far it reaches outside the port and length how
        // far inside, while spigot and socket are the diameters of those two parts.
        double depth, spigot, length, socket;
    };
    const End a{dA, DsA, lA, DkA}, e{dE, DsE, lE, DkE};
    // For a switched part the row's E values describe the pipe's start. The code below uses first
    // and last; reading a or e directly would ignore the switch.
    const End& first = switched ? e : a;
    const End& last = switched ? a : e;
    const AcGePoint3d S = pipe->startPoint(), E = pipe->endPoint();
    const AcGeVector3d n = pipe->eingangVec();
    const AcGeVector3d dir = pipe->richtVec();
    // With z 1, a pipe 3000 long, depths of 50 and lengths of 80, the six points lie at -50, 0,
    // 80, 2920, 3000 and 3050. A part of size 0 has both its points on the same spot and is left
    // out below.
    const AcGePoint3d P0 = S - n * (first.depth * z), P1 = S, P2 = S + n * (first.length * z);
    const AcGePoint3d P3 = E - n * (last.length * z), P4 = E, P5 = E + n * (last.depth * z);

    auto spigotRadius = [&](const End& end) { return end.spigot * 0.5 * z; };
    auto spigotInner = [&](const End& end) { return (end.spigot * 0.5 - T) * z; };
    auto socketRadius = [&](const End& end) { return end.socket * 0.5 * z; };
    // Where a narrower part follows, the inner radius is that part's outer radius, so the step
    // between them is closed. With a spigot of 110, a socket of 130 and a wall of 5, the inner
    // radii are 50 for the spigot, 55 for the socket and 65 for the main run.
    auto socketInner = [&](const End& end) {
        return end.depth > 0.0 ? spigotRadius(end) : (end.socket * 0.5 - T) * z;
    };
    const double mainRadius = mainDiameter * 0.5 * z;
    auto mainInner = [&](const End& end) {
        if (end.length > 0.0) return socketRadius(end);
        if (end.depth > 0.0) return spigotRadius(end);
        return (D * 0.5 - T) * z;
    };

    AcGiCommonDraw* draw = stream->commonDraw();
    const bool solidOutput = stream->isSolidOutput();
    if (regen == kAcGiForExplode || solidOutput) {
        AcDb3dSolid solid;
        setPropertiesFromTraits(&solid, stream->subEntityTraits());
        auto extrude = [&](bool present, const AcGePoint3d& centre, const AcGeVector3d& normal, double radius,
                           const AcGeVector3d& path) {
            // Only the outer radius is extruded, so the solids have no bore. A part that fails to
            // extrude is left out while the others are still drawn.
            if (!present || radius <= 0.0 || path.isZeroLength()) return;
            AcDbCircle circle(centre, normal, radius);
            AcDbSweepOptions options;
            if (solid.createExtrudedSolid(&circle, path, options) == Acad::eOk) stream->geometry()->draw(&solid);
        };
        extrude(first.depth > 0.0, P0, dir, spigotRadius(first), P1 - P0);
        extrude(first.length > 0.0, P1, dir, socketRadius(first), P2 - P1);
        extrude(true, P2, dir, mainRadius, P3 - P2);
        extrude(last.length > 0.0, P4, -dir, socketRadius(last), P3 - P4);
        extrude(last.depth > 0.0, P5, -dir, spigotRadius(last), P4 - P5);
        // An explode ends with the solids. Solid output goes on, past the meshes, to the shadow
        // symbol.
        if (regen == kAcGiForExplode) return 1;
    }

    if (!solidOutput) {
        int segments = 0;
        double step = 0.0;
        stream->calcSegments(S, R, segments, step);
        // The main run is drawn only when both ends are asked for. With one end alone, the caller
        // adds a mitred cylinder that takes the place of the main run and of the other end.
        auto plain = [&](bool withStart, bool withEnd) {
            if (withStart && first.depth > 0.0) {
                drawCylinderMesh(nullptr, draw, V, P0, P1, spigotRadius(first), segments, step, spigotInner(first), 0.0,
                                 true, true);
            }
            if (withStart && first.length > 0.0) {
                drawCylinderMesh(nullptr, draw, V, P1, P2, socketRadius(first), segments, step, socketInner(first), 0.0,
                                 true, true);
            }
            if (withStart && withEnd) {
                drawCylinderMesh(nullptr, draw, V, P2, P3, mainRadius, segments, step, mainInner(first), mainInner(last),
                                 true, true);
            }
            if (withEnd && last.length > 0.0) {
                drawCylinderMesh(nullptr, draw, V, P3, P4, socketRadius(last), segments, step, socketInner(last), 0.0,
                                 true, true);
            }
            if (withEnd && last.depth > 0.0) {
                drawCylinderMesh(nullptr, draw, V, P4, P5, spigotRadius(last), segments, step, spigotInner(last), 0.0,
                                 true, true);
            }
        };
        const bool startCut = pipe->startJoinsCutOut();
        const bool endCut = pipe->endJoinsCutOut();
        if (mode != 0 && (startCut || endCut)) {
            Neighbour atStart, atEnd;
            readNeighbour(*pipe, *pipe->getAnschluss(0), atStart);
            readNeighbour(*pipe, *pipe->getAnschluss(1), atEnd);
            // A mitre needs exactly one cut end, whose neighbour is a straight pipe with a
            // crossing axis. Here it covers P3 back to P0, and plain adds what lies between P3 and
            // P5.
            if (startCut && atStart.straightCrossing && !endCut) {
                drawMitredCylinderMesh(nullptr, draw, V, P3, P0, R, atStart.radius, atStart.direction, segments, step,
                                       true);
                plain(false, true);
            } else if (endCut && atEnd.straightCrossing && !startCut) {
                plain(true, false);
                drawMitredCylinderMesh(nullptr, draw, V, P2, P5, R, atEnd.radius, atEnd.direction, segments, step,
                                       true);
            } else {
                // Both ends are cut, or the neighbour has no crossing axis: one cylinder of a
                // single radius spans the whole pipe, with the neighbours' surfaces as its
                // trimming bounds.
                drawTrimmedCylinderMesh(nullptr, draw, V, P0, P5, R, segments, step, atStart.surfaces, atEnd.surfaces);
            }
        } else {
            plain(true, true);
        }

        // Bar joints: a ring at every full bar length (not at the end).
        // Unset values hold the largest double: they are no length.
        const double bar = fixedLength > 0.0 && fixedLength < DBL_MAX
                               ? fixedLength
                               : (barLength > 0.0 && barLength < DBL_MAX ? barLength : 0.0);
        double remaining = pipe->length();
        if (bar > 0.0 && remaining / bar < 50.0) {
            AcGePoint3d p = S + dir * (bar * z);
            // Bar and remaining length are unscaled; only the point moves in drawing units. A pipe
            // of 14000 with bars of 6000 gets rings at 6000 and 12000, while one of 12000 gets a
            // single ring, as the next would fall on its end. The second test drops a ring within
            // one unit of the end.
            while (bar < remaining && std::fabs(bar - remaining) > z) {
                drawAnnulusMesh(nullptr, draw, p, mainRadius * 0.9, mainRadius * 1.1, dir, V, segments, false, true,
                                true);
                remaining -= bar;
                p += dir * (bar * z);
            }
        }
    }

    // Seen along the axis: the shadow symbol.
    if (stream->isViewportDraw() || solidOutput) {
        bool frontClip = false, backClip = false;
        AcGePlane front, back;
        if (stream->isViewportDraw() && viewportClipPlanes(stream->viewportDraw(), frontClip, front, backClip, back) &&
            frontClip && alongAxis(V, dir)) {
            AcGePoint3d I;
            // The segment stops at the ports, so a plane passing clear of the pipe gives no point
            // and the end symbol below is tried instead.
            if (front.intersectWith(AcGeLineSeg3d(S, E), I)) {
                AcGePoint3d origin;
                AcGeVector3d axis1, axis2;
                front.getCoordSystem(origin, axis1, axis2);
                const AcGeVector3d X = -axis1, Y = axis2, Zaxis = X.crossProduct(Y);
                // This is the bore's diameter in drawing units: radius 55 and wall 5 at z 1 give
                // 100, so a block one unit wide would span the bore.
                const double scale = (pipe->radius() - T) * 2.0 * z;
                const AcGeMatrix3d transform =
                    AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                AcGeVector3d::kZAxis, I - V * z, X, Y, Zaxis) *
                    AcGeMatrix3d::scaling(scale);
                const AcDbObjectId block = findLoadedShadowPipeBlock(pipe, false);
                drawShadowBlock(*stream, pipe, block, transform);
                stream->geometry()->circle(I, R, front.normal());
                // The circle marks the cut with or without a block, but without one the end symbol
                // below still gets its turn.
                if (!block.isNull()) return 1;
            }
        }
    }
    if (alongAxis(V, dir)) {
        const NvkAnschluss* facing = V.dotProduct(pipe->getAnschluss(0)->getNormal()) > 0.0 ? pipe->getAnschluss(0)
                                                                                          : pipe->getAnschluss(1);
        const AcGeVector3d X = V.perpVector();
        const AcGeVector3d Y = V.crossProduct(X);
        // X stands across V and Y across both, so this product is V again, and the offset of 10
        // times z lifts the symbol off the port along the view vector.
        const AcGeVector3d Zaxis = X.crossProduct(Y);
        const double scale = (pipe->radius() - T) * 2.0 * z;
        const AcGeMatrix3d transform =
            AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                        AcGeVector3d::kZAxis, facing->getPosition() + Zaxis * (10.0 * z), X, Y, Zaxis) *
            AcGeMatrix3d::scaling(scale);
        drawShadowBlock(*stream, pipe, findLoadedShadowPipeBlock(pipe, facing->isConnected()), transform);
    }
    return 1;
}

// --- Flat body ---

// The flat body files the body's record first, then its own version.
NVK_PIPE_DEFINE_MEMBERS(nvkDbRohrFlatBodyDispRep)

AcRxClass* nvkDbRohrFlatBodyDispRep::entityClass() const { return nvkDbRohr::desc(); }

Acad::ErrorStatus nvkDbRohrFlatBodyDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    // The body's fields come first here and in the reader. Changing the order on one side alone
    // would make stored data unreadable.
    Acad::ErrorStatus es = nvkDbRohrBodyDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbRohrFlatBodyDispRep", 1);
}

Acad::ErrorStatus nvkDbRohrFlatBodyDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = nvkDbRohrBodyDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 1;
    if ((es = solidbase::dxfInHeader(filer, L"nvkDbRohrFlatBodyDispRep", 1, version)) != Acad::eOk) return es;
    m_ownVersion = version;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohrFlatBodyDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = nvkDbRohrBodyDispRep::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(1);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohrFlatBodyDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = nvkDbRohrBodyDispRep::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    m_ownVersion = version;
    // Any version but 1 is refused, so the number written by dwgOutFields and this test must
    // change together.
    if (version != 1) return Acad::eNewerVersion;
    return filer->filerStatus();
}

int nvkDbRohrFlatBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    const AcGeVector3d V = stream->viewDirection();
    const AcGeVector3d dir = pipe->richtVec();
    const bool parallel = V.isParallelTo(dir);
    const bool perpendicular = V.isPerpendicularTo(dir);
    if (!parallel && !perpendicular) return nvkDbRohrBodyDispRep::draw(stream, data);

    SolidbaseDbData* dbData = SolidbaseDbData::instance(stream->database());
    const AcGeMatrix3d toReal = dbData ? dbData->fromBaseToRealScaleMat() : AcGeMatrix3d();
    const AcGeMatrix3d toBase = dbData ? dbData->fromRealToBaseScaleMat() : AcGeMatrix3d();
    AcGiGeometry* geometry = stream->geometry();
    // From here to the pop, geometry is given in base scale and the transform brings it to real
    // scale. That is why the start point is converted while radius and lengths go in without z. No
    // return may be added in between, or the transform would stay pushed.
    geometry->pushModelTransform(toReal);
    AcGePoint3d S = pipe->startPoint();
    S.transformBy(toBase);
    setBodyTraits(pipe, *stream);
    const double r = pipe->radius();
    if (parallel) {
        geometry->circle(S, r, dir);
    } else {
        nvkDbRohrDataDictRecord* row = nullptr;
        if (!pipe->getPartRecId().isNull() &&
            acdbOpenObject(row, pipe->getPartRecId(), AcDb::kForRead) == Acad::eOk) {
            const double length = pipe->length();
            const double bar = row->stangenLaenge;
            row->close();
            // A bar so short that the pipe would be drawn in more than kMaxFlatPieces pieces (a
            // damaged row: 0.001 mm) is drawn as one piece; a piece of almost nothing would not
            // even shorten what remains, and the loop would never end.
            const double f = bar > 0.0 && bar < length && length / bar <= kMaxFlatPieces ? bar : length;
            const AcGeVector3d s = dir.crossProduct(V).normal();
            const bool startFlanged = pipe->getAnschluss(0)->getVerbindungsTyp() == 5;
            const bool endFlanged = pipe->getAnschluss(1)->getVerbindungsTyp() == 5;
            double rest = length;
            AcGePoint3d a = S;
            // Filling is meant for the pieces alone; it is set to never after the loop, so what
            // these traits draw next is not filled.
            stream->subEntityTraits().setFillType(kAcGiFillAlways);
            while (rest > 1e-10 && f > 0.0) {
                // A pipe of 14000 with bars of 6000 is cut into 6000, 6000 and 2000. An unset bar
                // exceeds the pipe's length, which then makes one piece.
                const double piece = std::fmin(f, rest);
                const AcGePoint3d b = a + dir * piece;
                const bool lastPiece = rest - piece <= 1e-10;
                if (!startFlanged && !(lastPiece && endFlanged)) {
                    const AcGePoint3d corners[4] = {a + s * r, b + s * r, b - s * r, a - s * r};
                    geometry->polygon(4, corners);
                }
                rest -= piece;
                a = b;
            }
            stream->subEntityTraits().setFillType(kAcGiFillNever);
        }
    }
    geometry->popModelTransform();
    return 1;
}

// The insulation (with its thickness grip), axis and reference-edge views of the straight pipe.
#include <cmath>

#include "AcDb3dSolid.h"
#include "AcDbCircle.h"
#include "AcDbSolidOptions.h"
#include "AcGeLineSeg3d.h"
#include "AcGePlane.h"
#include "CGripUtil.h"
#include "nvkBezug.h"
#include "NvkStreamAcad.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDispReps.h"
#include "nvkDynDimSeam.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkPipeShared.h"
#include "nvkVpDispCfg.h"

// Draws a straight pipe's insulation, its axis and its reference edge, and lets the user change
// the insulation thickness by a grip. The grip's data object ties the editing together: it is
// created with the grip, recognised by name when the grip is moved, and passed on to the host
// dimension. A drag is turned into a rounded thickness and a typed value is taken as it is, but
// both reach the pipe through applyIsostaerke. The drawing then reads the thickness back from the
// pipe.
NVK_PIPE_DEFINE_DISPREP(nvkDbRohrInsulationDispRep, nvkDbRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbRohrAxisDispRep, nvkDbRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbRohrBezugDispRep, nvkDbRohr)

namespace {

// These are 28 characters, the count moveGripPointsAt compares; a changed prefix needs that number
// changed too.
constexpr const wchar_t* kGripPrefix = L"nvkDbRohrInsulationDispRep::";

nvkDbRohr* pipeOf(NvkStreamAcad* stream) { return stream ? nvkDbRohr::cast(stream->entity()) : nullptr; }

bool alongAxis(const AcGeVector3d& view, const AcGeVector3d& dir)
{
    return std::fabs(std::fabs(view.dotProduct(dir)) - 1.0) <= 0.04;
}

// The grip's side direction: across the pipe in the view, away from the reference edge.
AcGeVector3d gripSide(const nvkDbRohr& pipe, const AcGeVector3d& view)
{
    AcGeVector3d s = pipe.richtVec().crossProduct(view).normal();
    // The sign of the cross product depends on the view, so it is turned to the side facing away
    // from the reference edge. Without an offset the side stays as computed.
    if (s.dotProduct(pipe.bezugOffsetAt(0)) > 0.0) s.negate();
    return s;
}

// Host dimension record of the grip: its value is the insulation thickness; a typed value
// becomes the new thickness.
AcGeVector3d onHostDimValue(AcDbDimData* dimension, AcDbEntity* entity, double value, const AcGeVector3d& offset)
{
    const CGripUtil* grip = dimension ? CGripUtil::fromAppData(dimension->appData()) : nullptr;
    if (grip) onInsulationGripDimValue(*grip, entity, value);
    return offset;
}

void hostInsulationGripDims(AcDbGripData* gripData, const AcDbObjectId& entityId, double, AcDbDimDataPtrArray& dims)
{
    const CGripUtil* grip = gripData ? CGripUtil::fromAppData(gripData->appData()) : nullptr;
    if (!grip) return;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, entityId, AcDb::kForRead) != Acad::eOk) return;
    AcArray<CNvkAlignedDim*> aligned;
    // The aligned dimensions serve to tell whether the grip is the insulation's and how many host
    // records to add. They belong to the caller, which deletes each one here.
    if (getInsulationGripDims(*grip, pipe, aligned)) {
        for (int i = 0; i < aligned.length(); ++i) {
            auto* dim = new AcDbDimData();
            dim->setEditable(true);
            dim->setValue(pipe->isostaerke());
            // The record holds a pointer to the grip's own data, not a copy, so that data must
            // outlive the dimension.
            dim->setAppData(const_cast<CGripUtil*>(grip));
            dim->setDimValueFunc(&onHostDimValue);
            dims.append(dim);
            delete aligned[i];
        }
    }
    pipe->close();
}

}  // namespace

// --- Insulation ---

int nvkDbRohrInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    if (!pipe->hasInsulationToDraw()) return 1;
    const double z = pipe->objZeinh();
    const double Ri = pipe->radius() * z;
    const double Ro = pipe->isostaerke() * z + Ri;
    setInsulationTraits(pipe, *stream);
    const AcGePoint3d S = pipe->startPoint(), E = pipe->endPoint();
    const AcGeVector3d dir = pipe->richtVec();
    const AcGeVector3d V = stream->viewDirection();

    if (stream->regenType() == kAcGiForExplode || stream->isSolidOutput()) {
        AcDbCircle circle(S, pipe->eingangVec(), Ro);
        AcDbSweepOptions options;
        AcDb3dSolid solid;
        // If the extrusion fails, control falls through to the mesh, so the insulation still
        // shows.
        if (solid.createExtrudedSolid(&circle, E - S, options) == Acad::eOk) {
            const AcGiSubEntityTraits& traits = stream->subEntityTraits();
            AcCmColor color;
            color.setColor(traits.trueColor().color());
            solid.setColor(color);
            if (!traits.layerId().isNull()) solid.setLayer(traits.layerId());
            if (!traits.lineTypeId().isNull()) solid.setLinetype(traits.lineTypeId());
            solid.setLineWeight(traits.lineWeight());
            if (!traits.materialId().isNull()) solid.setMaterial(traits.materialId());
            stream->geometry()->draw(&solid);
            return 1;
        }
    }

    int segments = 0;
    double step = 0.0;
    stream->calcSegments(S, Ro, segments, step);
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    const int mode = config ? config->bauteilDisplayMode() : nvkVpDispCfg::kDetailliert;
    nvkGeoCache* cache = viewGeoCache(*pipe, isA(), mode, segments, V, stream->regenType());
    AcGiCommonDraw* draw = stream->commonDraw();
    // A valid cache is replayed without building any mesh. Whatever changes the mesh must
    // therefore be part of the lookup above or make the cache invalid. Without a cache the mesh is
    // drawn directly.
    if (cache && cache->isValid()) {
        cache->draw(stream->geometry());
    } else {
        drawCylinderMesh(cache, draw, V, S, E, Ro, segments, step, 0.0, 0.0, true, true);
        drawAnnulusMesh(cache, draw, S, Ri, Ro, dir, V, segments, false, false, false);
        drawAnnulusMesh(cache, draw, E, Ri, Ro, -dir, V, segments, false, false, false);
    }

    bool frontClip = false, backClip = false;
    AcGePlane front, back;
    if (stream->isViewportDraw() && viewportClipPlanes(stream->viewportDraw(), frontClip, front, backClip, back) &&
        frontClip && alongAxis(V, dir)) {
        AcGePoint3d I;
        // Marks the insulation's outer edge where the front clip plane cuts the pipe between its
        // ports. It is drawn after both branches above, so it does not depend on the cache.
        if (front.intersectWith(AcGeLineSeg3d(S, E), I)) stream->geometry()->circle(I, Ro, front.normal());
    }
    return 1;
}

Acad::ErrorStatus nvkDbRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                            double, int, const AcGeVector3d& viewDirection, int) const
{
    const nvkDbRohr* pipe = nvkDbRohr::cast(entity);
    if (!pipe) return Acad::eWrongObjectType;
    if (!pipe->hasInsulationToDraw()) return Acad::eOk;
    const AcGeVector3d v = viewDirection.normal();
    const AcGeVector3d s = gripSide(*pipe, v);
    const AcGePoint3d middle = pipe->midpoint();
    const double z = pipe->objZeinh();
    // Below 0.8 the view is more than about 37 degrees off the axis, and the grip sits on the
    // insulation's surface: diameter 110 and thickness 30 at z 1 put it 85 from the axis. Closer
    // to the axis it sits in the middle.
    const AcGePoint3d point = std::fabs(pipe->richtVec().dotProduct(v)) < 0.8
                                  ? middle + s * ((pipe->durchmesser() * 0.5 + pipe->isostaerke()) * z)
                                  : middle;
    grips.append(CGripUtil::createGripData(pipe, kRohrInsulationGripName, 1, point, middle, s, v,
                                           &nvkInsulationGripToolTip, &onInsulationGripHot, nullptr,
                                           &hostInsulationGripDims, getCentralPipeGripStatusChangedFunc()));
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                                               const AcGeVector3d& offset, int)
{
    // All grips are checked before the first one is applied, so a foreign grip refuses the move
    // with the pipe unchanged.
    for (int i = 0; i < grips.length(); ++i) {
        CGripUtil* grip = grips[i] ? CGripUtil::fromAppData(grips[i]->appData()) : nullptr;
        if (!grip || grip->gripName.compare(0, 28, kGripPrefix) != 0) return Acad::eInvalidGripName;
    }
    nvkDbRohr* pipe = nvkDbRohr::cast(entity);
    if (!pipe) return Acad::eWrongObjectType;
    const double z = pipe->objZeinh();
    const double r = pipe->radius() * z;
    const AcGeVector3d dir = pipe->richtVec();
    for (int i = 0; i < grips.length(); ++i) {
        CGripUtil* grip = CGripUtil::fromAppData(grips[i]->appData());
        // Thickness and midpoint are read anew for each grip, as the previous pass may have
        // changed the pipe.
        const double t = pipe->isostaerke() * z;
        const AcGePoint3d m = pipe->midpoint();
        const AcGePoint3d g = grips[i]->gripPoint();
        const AcGePlane across(g, dir);
        // Projecting onto the plane across the pipe drops any movement along it; only the distance
        // from the axis counts.
        const AcGePoint3d q = (g + offset).orthoProject(across);
        AcGePoint3d reference = m;
        if (pipe->getBezugType() != kBezugAchse) {
            const AcGeVector3d n = pipe->bezugOffsetAt(0).normal();
            const AcGePoint3d e = m + n * (r + t);
            const AcGeVector3d d = e - q;
            const double c = std::cos(std::fabs(n.angleTo(d, dir)));
            if (std::fabs(c) <= 1e-10) return Acad::eInvalidInput;
            // The surface point e at the reference edge stays put, so the new centre is that of
            // the circle through e and q lying on the line along n. With r 50, t 30 and a drag of
            // 20 outwards, e is at 80 and q at -100; half of 180 puts the centre at -10, 90 from
            // q, which gives a thickness of 40.
            reference = e - n * (d.length() * 0.5 / c);
        }
        // Rounds to the nearest 10 after dividing z out: 33 becomes 38 and then 30, while 36
        // becomes 41 and then 40. Dragging inside the pipe's surface ends at 0.
        double thickness = std::trunc((q.distanceTo(reference) - r + 5.0 * z) / (10.0 * z)) * 10.0;
        if (thickness < 0.0) thickness = 0.0;
        // A drag beyond any insulation is refused: the grip then stays on the surface the pipe
        // keeps, not where the refused thickness would have put it.
        pipe->applyIsostaerke(thickness);
        const AcGePoint3d point = pipe->midpoint() + grip->glyphDirection * (r + pipe->isostaerke() * z);
        grip->currentPoint = point;
        grips[i]->setGripPoint(point);
        CGripUtil::updateDimensions();
    }
    return Acad::eOk;
}

int nvkDbRohrInsulationDispRep::getLogicalOsnapPoints(const nvkVpDispCfg*, const AcDbEntity* entity,
                                                      AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                                      const AcGePoint3d&, const AcGeMatrix3d&,
                                                      AcGePoint3dArray& points, AcDbIntArray&) const
{
    const nvkDbRohr* pipe = nvkDbRohr::cast(entity);
    if (!pipe || mode != AcDb::kOsModeQuad) return 0;
    const double w = (pipe->durchmesser() * 0.5 + pipe->isostaerke()) * pipe->objZeinh();
    const AcGeVector3d x = pipe->getAnschluss(0)->getXVec() * w;
    const AcGeVector3d y = pipe->getAnschluss(0)->getYVec() * w;
    // Four quadrant points at each of three places, twelve in all, set out along the start port's
    // axes on the insulation's outer surface.
    for (const AcGePoint3d& p : {pipe->startPoint(), pipe->endPoint(), pipe->midpoint()}) {
        points.append(p + x);
        points.append(p + y);
        points.append(p - x);
        points.append(p - y);
    }
    return 0;
}

bool getInsulationGripDims(const CGripUtil& grip, const AcDbEntity* entity, AcArray<CNvkAlignedDim*>& dims)
{
    const nvkDbRohr* pipe = nvkDbRohr::cast(entity);
    if (!pipe || grip.gripName != kRohrInsulationGripName) return false;
    const double z = pipe->objZeinh();
    // The dimension runs from the pipe's surface to the insulation's, so its length is the
    // thickness in drawing units. The caller owns the new object.
    const AcGePoint3d p1 = pipe->midpoint() + grip.glyphDirection * (pipe->radius() * z);
    const AcGePoint3d p2 = p1 + grip.glyphDirection * (pipe->isostaerke() * z);
    dims.append(new CNvkAlignedDim(p1, p2, grip.viewDirection, 0, CDynDimUtil::createMillimeterDimText(p1, p2, z), 0));
    return true;
}

bool onInsulationGripDimValue(const CGripUtil& grip, AcDbEntity* entity, double value)
{
    nvkDbRohr* pipe = nvkDbRohr::cast(entity);
    if (!pipe || grip.gripName != kRohrInsulationGripName) return false;
    // A typed value is not rounded to tens as a drag is. The result tells only that the grip was
    // the right one, not that the pipe took the value.
    pipe->applyIsostaerke(value);
    return true;
}

// --- Axis ---

int nvkDbRohrAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    const nvkVpDispCfg* config = stream->getVpDispCfg();
    // Where the body view draws a single line, the axis would lie on top of it, so nothing is
    // drawn. The condition must match the one there.
    if (config && (config->bauteilDisplayMode() == 2 ||
                   (config->is1StrichFuerKleineDimensionen() && pipe->dn() < config->getMaxMMFuerEinStrich()))) {
        return 1;
    }
    setAxisTraits(*stream);
    const AcGeVector3d V = stream->viewDirection();
    double b = 0.0;
    if (stream->regenType() != kAcGiForExplode) {
        b = (pipe->radius() + pipe->isostaerke()) * pipe->objZeinh();
        const double sine = std::fabs(std::sin(pipe->richtVec().angleTo(V)));
        // Leaving a cylinder from its axis along V takes the radius divided by the sine of the
        // angle between them. An outer radius of 85 seen at 30 degrees gives 187, and the factor
        // below makes it 205.7. Near the axis the division is skipped, as the lift would grow
        // without bound. An explode keeps b at 0, so the line lies on the true axis.
        if (sine > 0.1) b = b / sine * 1.1;
    }
    const AcGePoint3d points[2] = {pipe->startPoint() + V * (b * 1.1), pipe->endPoint() + V * (b * 1.1)};
    stream->polyline(2, points, nullptr, -1);
    return 1;
}

// --- Reference edge ---

int nvkDbRohrBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbRohr* pipe = pipeOf(stream);
    if (!pipe) return 0;
    const AcGiRegenType regen = stream->regenType();
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode || pipe->bezugOffsetAt(0).isZeroLength()) return 1;
    setBezugTraits(*stream);
    // Each end takes the offset of its own port, so the edge need not run parallel to the axis.
    const AcGePoint3d points[2] = {pipe->startPoint() + pipe->bezugOffsetAt(0), pipe->endPoint() + pipe->bezugOffsetAt(1)};
    stream->polyline(2, points, nullptr, -1);
    return 1;
}

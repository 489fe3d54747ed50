/*
 * Draws a flexible hose in its separate views and handles the grip, the dimension and the snap
 * points of its insulation. For the body and the axis, control runs from the part row's settings
 * through the cleaned point list to the run held by the hose, whose straights and arcs become
 * cylinder and torus meshes or plain lines and arcs. The flat body replaces the meshes with
 * circles or rectangles when the view lies along or across the start direction, and otherwise
 * hands over to the body. Insulation and reference edge work from the two end points alone. Grip,
 * drag and dimension callbacks recognise each other by the grip name and meet in the same
 * thickness setter.
 */
#include "nvkDbFlexRohrDispReps.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbCircle.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "AcGeContext.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "CGripUtil.h"
#include "nvkBezug.h"
#include "NvkStreamAcad.h"
#include "SolidbaseDbData.h"
#include "SolidbaseDxf.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDynDimSeam.h"
#include "nvkGeoCache.h"
#include "nvkPipeDisplay.h"
#include "nvkPipeMesh.h"
#include "nvkPipeShared.h"

// The flat body uses a different macro from the other views because its entity class and its four
// filing methods are written out further down.
NVK_PIPE_DEFINE_DISPREP(nvkDbFlexRohrBodyDispRep, nvkDbFlexRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlexRohrSingleLineDispRep, nvkDbFlexRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlexRohrInsulationDispRep, nvkDbFlexRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlexRohrAxisDispRep, nvkDbFlexRohr)
NVK_PIPE_DEFINE_DISPREP(nvkDbFlexRohrBezugDispRep, nvkDbFlexRohr)
NVK_PIPE_DEFINE_MEMBERS(nvkDbFlexRohrFlatBodyDispRep)

namespace {

// Serves two purposes: the remaining length below which the flat body counts the hose as used up,
// and the cosine below which a drag gives no usable centre.
constexpr double kTiny = 1e-10;
constexpr int kDisplaySingleLine = 2;
// A port of this type suppresses bars in the flat body: at the start port all of them, at the end
// port the last one.
constexpr int kBranchType = 5;
// Compared with the type of port 1 alone, yet the answer governs the arc rings at both ends of the
// body.
constexpr int kRingOnFreeOnlyType = 26;
// The part before the colons is what moveGripPointsAt accepts as a prefix; the dimension functions
// compare the whole name.
const wchar_t* const kInsulationGrip = L"nvkDbFlexRohrInsulationDispRep::std";

// Single-line drawing of the whole part instead of its body or axis.
bool drawsAsSingleLine(const NvkStreamAcad& stream, const nvkDbFlexRohr& hose)
{
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    if (!config) return false;
    if (config->bauteilDisplayMode() == kDisplaySingleLine) return true;
    // The comparison is strict: with a limit of 50, a hose of dn 50 keeps its body and one of dn
    // 40 becomes a line.
    return config->is1StrichFuerKleineDimensionen() && hose.dn() < config->getMaxMMFuerEinStrich();
}

// Path settings of a view: its defaults, or the row's values when the row opens.
nvkFlexPathSettings viewSettings(const nvkDbFlexRohr& hose, double pipeRadius, double* wallThickness = nullptr)
{
    // The defaults survive only when the row cannot be opened. The caller supplies the default
    // radius, and the wall is zeroed first so that a requested thickness is defined on either
    // path.
    nvkFlexPathSettings settings;
    settings.minimumBendRadius = 30.0;
    settings.upperBendLimit = 600.0;
    settings.bendRadius = 100.0;
    settings.pipeRadius = pipeRadius;
    if (wallThickness) *wallThickness = 0.0;
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(hose.getPartRecId(), AcDb::kForRead);
    if (row.openStatus() == Acad::eOk) {
        // The row holds a diameter, the fit wants a radius: 60 becomes 30.
        settings.pipeRadius = row->durchmesser * 0.5;
        if (wallThickness) *wallThickness = row->getWandstaerke();
        // The row's numbering differs from the order used here: value 1 is the bend radius, 2 its
        // minimum and 3 its upper limit.
        settings.minimumBendRadius = row->flexWert2;
        settings.upperBendLimit = row->flexWert3;
        settings.bendRadius = row->flexWert1;
    }
    return settings;
}

// The plain polyline of the working list, as pairs.
std::vector<AcGePoint3d> consecutivePairs(const std::vector<AcGePoint3d>& points)
{
    std::vector<AcGePoint3d> pairs;
    // Points A, B, C become A, B, B, C, the same layout as the fitted straights, so the callers
    // need one loop for both. Adding 1 on the left instead of subtracting it from the unsigned
    // size keeps an empty list from wrapping round; fewer than two points give no pair.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        pairs.push_back(points[i]);
        pairs.push_back(points[i + 1]);
    }
    return pairs;
}

// What a view draws of a run that could not be fitted: the plain polyline of the list the last
// attempt left, or of the path points when no attempt was made (a row whose bend radius does
// not exceed its minimum): a hose the fit cannot bend is still shown where it runs.
std::vector<AcGePoint3d> unfittedPairs(const nvkFlexRun& run, const std::vector<AcGePoint3d>& points)
{
    return consecutivePairs(run.attempted ? run.workingList : points);
}

AcGePoint3d middleOf(const AcGePoint3d& a, const AcGePoint3d& b) { return a + (b - a) * 0.5; }

// The host's record of the grip's dimension: its value is the thickness, a typed value the new one.
AcGeVector3d setThicknessFromDimension(AcDbDimData* dimension, AcDbEntity* entity, double value,
                                       const AcGeVector3d& offset)
{
    // The value reaches the hose through onFlexInsulationGripDimValue, which checks the grip name
    // and the entity type. The offset goes back unchanged, whether or not a thickness was set.
    const CGripUtil* grip = dimension ? CGripUtil::fromAppData(dimension->appData()) : nullptr;
    if (grip) onFlexInsulationGripDimValue(*grip, entity, value);
    return offset;
}

void insulationGripDimensions(AcDbGripData* gripData, const AcDbObjectId& entityId, double, AcDbDimDataPtrArray& dims)
{
    const CGripUtil* grip = gripData ? CGripUtil::fromAppData(gripData->appData()) : nullptr;
    if (!grip) return;
    // Read access is enough here: the thickness is only shown, and a typed value comes back later
    // through setThicknessFromDimension with the entity handed in.
    AcDbObjectPointer<nvkDbFlexRohr> hose(entityId, AcDb::kForRead);
    if (hose.openStatus() != Acad::eOk) return;
    AcArray<CNvkAlignedDim*> aligned;
    if (!getFlexInsulationGripDims(*grip, hose.object(), aligned)) return;
    for (CNvkAlignedDim* dimension : aligned) {
        auto* dim = new AcDbDimData();
        dim->setEditable(true);
        dim->setValue(hose->isostaerke());
        // The grip's own record travels as application data so that setThicknessFromDimension can
        // get it back and check its name.
        dim->setAppData(const_cast<CGripUtil*>(grip));
        dim->setDimValueFunc(&setThicknessFromDimension);
        dims.append(dim);
        delete dimension;
    }
}

}  // namespace

namespace {

bool samePoints(const AcGePoint3dArray& a, const std::vector<AcGePoint3d>& b)
{
    // The length check comes first because the loop indexes both lists by the size of the second.
    // Coordinates are compared exactly, not within a tolerance, so even the smallest shift of a
    // control point rebuilds the list.
    if (static_cast<std::size_t>(a.length()) != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const AcGePoint3d& p = a[static_cast<int>(i)];
        if (p.x != b[i].x || p.y != b[i].y || p.z != b[i].z) return false;
    }
    return true;
}

}  // namespace

const std::vector<AcGePoint3d>& nvkFlexViewPoints(const nvkDbFlexRohr& hose)
{
    // Each view of a hose asks on every draw: the list made from the same control points is
    // kept per hose (checked point by point, so a changed hose or a reused address is never
    // answered from an old list).
    struct Kept {
        std::vector<AcGePoint3d> given;
        std::vector<AcGePoint3d> points;
    };
    static std::unordered_map<const nvkDbFlexRohr*, Kept> kept;
    const AcGePoint3dArray given = hose.getControlPoints();
    auto found = kept.find(&hose);
    if (found != kept.end() && samePoints(given, found->second.given)) return found->second.points;
    // Nothing here removes the entry of a deleted hose, so the cap is what bounds the map.
    // Clearing also drops lists handed out earlier, which is why a returned reference must not be
    // held across another call. The entry below is looked up after the clearing, never before.
    if (kept.size() >= 4096) kept.clear();
    Kept& entry = kept[&hose];
    entry.given.assign(given.begin(), given.end());
    entry.points.clear();
    for (const AcGePoint3d& p : given) {
        // Each point is compared with the whole list kept so far, not just with its predecessor. A
        // path A, B, A therefore becomes A, B, and the return to A is lost.
        const bool repeat = std::any_of(entry.points.begin(), entry.points.end(),
                                        [&](const AcGePoint3d& other) { return other.isEqualTo(p); });
        if (!repeat) entry.points.push_back(p);
    }
    return entry.points;
}

// --- Body ---

int nvkDbFlexRohrBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    double wall = 0.0;
    const nvkFlexPathSettings settings = viewSettings(*hose, 30.0, &wall);
    // Copied before the single-line branch so that the getters reflect this draw even when no body
    // is drawn.
    m_minimum = settings.minimumBendRadius;
    m_upper = settings.upperBendLimit;
    m_bend = settings.bendRadius;
    if (drawsAsSingleLine(*stream, *hose)) {
        nvkDbFlexRohrSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }

    const std::vector<AcGePoint3d>& points = nvkFlexViewPoints(*hose);
    const nvkFlexRun& run = hose->flexRun(settings, points, kFlexFitBody, kFlexDrawAttempts);
    // The plain polyline is held in a named local so that the reference below can bind to either
    // list without copying the fitted one, and stays valid through the loop.
    const std::vector<AcGePoint3d> fallback = run.fitted ? std::vector<AcGePoint3d>() : unfittedPairs(run, points);
    const std::vector<AcGePoint3d>& straights = run.fitted ? run.output.straights : fallback;
    // An unfitted polyline has no lead arcs, so its first and last pieces count as straight ends
    // and carry the end rings.
    const bool startStraight = run.fitted ? run.firstStraight : true;
    const bool endStraight = run.fitted ? run.lastStraight : true;

    setBodyTraits(hose, *stream);
    bool startRings = true;
    bool endRings = true;
    // By default both lead arcs may carry a ring. With this type at port 1, each end gets one only
    // if its own port is free. The two flags are read in the arc loop below; the straights decide
    // their rings from their position in the run.
    if (hose->getAnschluss(1)->getVerbindungsTyp() == kRingOnFreeOnlyType) {
        startRings = hose->getAnschluss(0)->isFree();
        endRings = hose->getAnschluss(1)->isFree();
    }
    AcGiCommonDraw* draw = stream->commonDraw();
    const AcGeVector3d viewDirection = stream->viewDirection();
    const double radius = settings.pipeRadius;
    // Radius of the bore, used for the end rings: a radius of 30 with a wall of 2 gives 28.
    // Without a row the wall is 0 and the ring has no width.
    const double inner = radius - wall;

    const std::size_t pairs = straights.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const AcGePoint3d& a = straights[2 * i];
        const AcGePoint3d& b = straights[2 * i + 1];
        // Only the outer ends of the run get a ring. If the run is a single straight, the same
        // piece is first and last and can get both.
        const bool startRing = i == 0 && startStraight;
        const bool endRing = i + 1 == pairs && endStraight;
        int segments = 0;
        double step = 0.0;
        stream->calcSegments(a, radius, segments, step);
        drawCylinderMesh(nullptr, draw, viewDirection, a, b, radius, segments, step, startRing ? inner : 0.0,
                         endRing ? inner : 0.0, startRing, endRing);
    }
    if (!run.fitted) return 1;

    const std::vector<AcGePoint3d>& arcs = run.output.arcs;
    // Three lists run in step: arc i owns three points, one radius and angle pair, and one normal.
    // Arc 1 uses points 3 to 5, radiiAngles 2 and 3, and normal 1.
    for (std::size_t i = 0; i < arcs.size() / 3; ++i) {
        const AcGePoint3d& a = arcs[3 * i];
        const AcGePoint3d& m = arcs[3 * i + 1];
        const AcGePoint3d& b = arcs[3 * i + 2];
        const double bend = run.output.radiiAngles[2 * i];
        const double angle = run.output.radiiAngles[2 * i + 1];
        // The centre lies on the line from the arc's middle point through the middle of its chord,
        // one bend radius away. For an arc from (100,0) to (0,100) with radius 100, m is about
        // (70.7,70.7) and the chord's middle (50,50), so the step leads to (0,0). This relies on m
        // being halfway along the arc.
        const AcGePoint3d centre = m + (middleOf(a, b) - m).normal() * bend;
        bool firstEnd = false;
        bool secondEnd = false;
        // The mesh receives the angle without its sign, so the sign is used up here to choose
        // which torus end carries the ring. Start and end rules pick opposite ends for the same
        // sign; a single arc that leads at both ends therefore gets both rings.
        if (i == 0 && startRings && !startStraight) (angle >= 0 ? secondEnd : firstEnd) = true;
        // Also when the end's lead arc is the run's first arc (a straight start, no corner
        // between): the start's rule gives it nothing then, and the end would lose its ring.
        if (static_cast<int>(i) == run.output.endLeadArc && endRings && !endStraight) {
            (angle >= 0 ? firstEnd : secondEnd) = true;
        }
        int circleSegments = 0;
        double circleStep = 0.0;
        stream->calcSegments(a, radius, circleSegments, circleStep);
        int sweepSteps = 0;
        double sweepStep = 0.0;
        // This overload divides the bend itself, from its radius and swept angle, while the call
        // above divides the pipe's circumference. The torus needs both counts with their steps.
        stream->calcSegments(centre, bend, std::fabs(angle), sweepSteps, sweepStep);
        drawTorusMesh(nullptr, draw, viewDirection, a, centre, run.output.normals[i], std::fabs(angle), radius,
                      sweepSteps, sweepStep, circleSegments, circleStep, false, firstEnd, secondEnd);
    }
    return 1;
}

// --- Single line ---

int nvkDbFlexRohrSingleLineDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    setSingleLineTraits(hose, *stream);
    // The line joins the two end points directly; the path points between them play no part in
    // this view.
    const AcGePoint3d points[2] = {hose->startPoint(), hose->endPoint()};
    stream->polyline(2, points, nullptr, -1);
    return 1;
}

// --- Flat body ---

AcRxClass* nvkDbFlexRohrFlatBodyDispRep::entityClass() const { return nvkDbFlexRohr::desc(); }

Acad::ErrorStatus nvkDbFlexRohrFlatBodyDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The body's fields go first, then this class's version. dwgInFields reads in the same order,
    // so a change to one must be made in the other.
    const Acad::ErrorStatus es = nvkDbFlexRohrBodyDispRep::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlexRohrFlatBodyDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    const Acad::ErrorStatus es = nvkDbFlexRohrBodyDispRep::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    // The version is recorded before it is judged, so it is known even when the record is refused.
    // Every value other than the current one is refused, lower ones included.
    setVersionRead(version);
    if (version != kCurrentVersion) return Acad::eNewerVersion;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlexRohrFlatBodyDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    // Filing to a DXF file is turned down before the body writes anything; other DXF filers get
    // the body's fields and then this class's header.
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    const Acad::ErrorStatus es = nvkDbFlexRohrBodyDispRep::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return solidbase::dxfOutHeader(filer, L"nvkDbFlexRohrFlatBodyDispRep", kCurrentVersion);
}

Acad::ErrorStatus nvkDbFlexRohrFlatBodyDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    const Acad::ErrorStatus es = nvkDbFlexRohrBodyDispRep::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    const Acad::ErrorStatus header =
        solidbase::dxfInHeader(filer, L"nvkDbFlexRohrFlatBodyDispRep", kCurrentVersion, version);
    // Unlike the DWG reader, this one records the version only once the header has been accepted.
    if (header == Acad::eOk) setVersionRead(version);
    return header;
}

int nvkDbFlexRohrFlatBodyDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    const AcGeVector3d v = stream->viewDirection().normal();
    const AcGeVector3d s = hose->richtVecFirstAns();
    // Looking along the start direction, from either side, shows the hose as a circle; looking
    // square to it shows the bars. Any view in between fits neither flat form and gets the meshed
    // body.
    const bool alongStart = v.isParallelTo(s);
    if (!alongStart && !v.isPerpendicularTo(s)) return nvkDbFlexRohrBodyDispRep::draw(stream, data);

    const SolidbaseDbData* base = SolidbaseDbData::instance(stream->database());
    const AcGeMatrix3d toReal = base ? base->fromBaseToRealScaleMat() : AcGeMatrix3d();
    const AcGeMatrix3d toBase = base ? base->fromRealToBaseScaleMat() : AcGeMatrix3d();
    AcGiGeometry* geometry = stream->geometry();
    // The start point is taken into base scale while the pushed transform leads back to real
    // scale, so the two cancel for the point, and the radius and lengths drawn below are scaled by
    // the transform. Without base data both matrices are the identity. The push must be matched by
    // a pop on every way out.
    geometry->pushModelTransform(toReal);
    AcGePoint3d p = hose->startPoint();
    p.transformBy(toBase);
    setBodyTraits(hose, *stream);
    if (alongStart) {
        geometry->circle(p, hose->radius(), s);
        geometry->popModelTransform();
        return 1;
    }
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(hose->getPartRecId(), AcDb::kForRead);
    if (row.openStatus() == Acad::eOk) {
        const double developed = hose->length();
        // An unset bar length holds the largest double and is never shorter than the hose. A bar
        // so short that the hose would be drawn in more than 10,000 pieces (a damaged row) is
        // drawn as one piece: a piece of almost nothing would not even shorten what remains.
        const double bar = row->stangenLaenge;
        // A hose of 2500 with bars of 1000 is cut into pieces of 1000, 1000 and 500. A bar length
        // of 0 or below, or one not shorter than the hose, gives one piece of 2500.
        const double piece = bar > 0.0 && bar < developed && developed / bar <= 10000.0 ? bar : developed;
        // The bars run into the hose, against the start direction that points out of it.
        const AcGeVector3d into = -s;
        // Perpendicular to both the hose and the line of sight, so each rectangle faces the viewer
        // at the full width of twice the radius.
        const AcGeVector3d o = s.crossProduct(v).normal() * hose->radius();
        const bool startBranch = hose->getAnschluss(0)->getVerbindungsTyp() == kBranchType;
        const bool endBranch = hose->getAnschluss(1)->getVerbindungsTyp() == kBranchType;
        double rest = developed;
        // With 2500 and pieces of 1000, the rest goes 2500, 1500, 500, -500, and the negative
        // value ends the loop. The third piece is the last because 500 - 1000 is not above kTiny;
        // with exactly 2000, the second is, because nothing remains.
        while (piece > 0.0 && rest > 0.0 && std::fabs(rest) > kTiny) {
            const double length = std::min(piece, rest);
            const bool last = rest - piece <= kTiny;
            if (!startBranch && !(last && endBranch)) {
                const AcGePoint3d corners[4] = {p + o, p + o + into * length, p - o + into * length, p - o};
                geometry->polygon(4, corners);
            }
            // The position moves on even past a piece that was left out, so the pieces keep their
            // places along the hose.
            rest -= piece;
            p += into * piece;
        }
    }
    geometry->popModelTransform();
    return 1;
}

// --- Insulation ---

int nvkDbFlexRohrInsulationDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    // A hose without insulation counts as drawn: 1 is returned, and 0 is kept for a missing stream
    // or another entity.
    if (!hose->hasFlexInsulation()) return 1;
    const double z = hose->objZeinh();
    // The thickness is added to the radius before scaling, so both share the same factor: radius
    // 50, thickness 30 and a factor of 0.001 give 0.08.
    const double outer = (hose->radius() + hose->isostaerke()) * z;
    const double inner = hose->radius() * z;
    const AcGePoint3d start = hose->startPoint();
    const AcGePoint3d end = hose->endPoint();
    const AcGeVector3d s = hose->richtVecFirstAns();

    if (stream->regenType() == kAcGiForExplode || stream->isSolidOutput()) {
        // The section at the start port, swept along the chord.
        auto solid = std::make_unique<AcDb3dSolid>();
        AcDbCircle section(start, -s, outer);
        AcDbSweepOptions options;
        // Coinciding end points, an outer radius of 0 or a failed sweep do not end the draw:
        // control falls through to the mesh below, so the insulation still appears.
        if (!(end - start).isZeroLength() && outer > 0.0 &&
            solid->createExtrudedSolid(&section, end - start, options) == Acad::eOk) {
            // The solid is an entity of its own, so colour, layer, linetype and lineweight are
            // copied onto it from the stream's current traits before it is drawn.
            AcGiSubEntityTraits& traits = stream->subEntityTraits();
            solid->setColorIndex(traits.color());
            solid->setLayer(traits.layerId());
            solid->setLinetype(traits.lineTypeId());
            solid->setLineWeight(traits.lineWeight());
            stream->geometry()->draw(solid.get());
            return 1;
        }
    }

    setInsulationTraits(hose, *stream);
    int segments = 0;
    double step = 0.0;
    stream->calcSegments(start, outer, segments, step);
    const AcGeVector3d viewDirection = stream->viewDirection();
    const int displayMode = stream->getVpDispCfg() ? stream->getVpDispCfg()->bauteilDisplayMode() : 0;
    // The lookup takes everything the mesh varies with by view: display mode, segment count,
    // direction and regeneration type. A valid cache is replayed as it is; otherwise the mesh
    // calls below receive the pointer, which may be null, as in the body's calls.
    nvkGeoCache* cache = viewGeoCache(*hose, desc(), displayMode, segments, viewDirection, stream->regenType());
    AcGiCommonDraw* draw = stream->commonDraw();
    if (cache && cache->isValid()) {
        cache->draw(stream->rawGeometry());
    } else {
        drawCylinderMesh(cache, draw, viewDirection, start, end, outer, segments, step, 0.0, 0.0, true, true);
        // The two annuli close the gap between pipe and outer surface at the ends. The second
        // takes the reversed start direction, as the insulation is drawn as a straight cylinder
        // between the end points.
        drawAnnulusMesh(cache, draw, start, inner, outer, s, viewDirection, segments, false, true, true);
        drawAnnulusMesh(cache, draw, end, inner, outer, -s, viewDirection, segments, false, true, true);
    }

    bool frontClip = false;
    bool backClip = false;
    AcGePlane front;
    AcGePlane back;
    // When a front clipping plane cuts a view running nearly along the hose, the outer circle is
    // drawn where the plane crosses the line between the end points. The limit of 0.04 means an
    // absolute cosine of at least 0.96, about 16 degrees off the axis. Without a crossing nothing
    // is added.
    if (stream->isViewportDraw() && viewportClipPlanes(stream->viewportDraw(), frontClip, front, backClip, back) &&
        frontClip && std::fabs(std::fabs(viewDirection.normal().dotProduct(s)) - 1.0) <= 0.04) {
        AcGePoint3d cut;
        if (front.intersectWith(AcGeLineSeg3d(start, end), cut)) stream->geometry()->circle(cut, outer, front.normal());
    }
    return 1;
}

Acad::ErrorStatus nvkDbFlexRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                                double, int, const AcGeVector3d& viewDirection,
                                                                int) const
{
    const nvkDbFlexRohr* hose = nvkDbFlexRohr::cast(entity);
    if (!hose) return Acad::eWrongObjectType;
    if (!hose->hasFlexInsulation()) return Acad::eOk;
    const AcGeVector3d v = viewDirection.normal();
    const AcGeVector3d s = hose->richtVecFirstAns();
    const AcGeVector3d d = s.crossProduct(v).normal();
    const AcGePoint3d middle = hose->midpoint();
    // The grip sits on the insulation's surface, beside the axis as seen: thickness 30 and
    // diameter 100 put it 80 from the middle. From a cosine of 0.8 on, that is within about 37
    // degrees of the axis, that offset would be strongly tied to the depth of the view, and the
    // grip stays on the middle.
    const AcGePoint3d point =
        std::fabs(v.dotProduct(s)) < 0.8 ? middle + d * (hose->isostaerke() + hose->durchmesser() * 0.5) : middle;
    grips.append(CGripUtil::createGripData(entity, kInsulationGrip, 1, point, middle, d, viewDirection,
                                           &nvkInsulationGripToolTip, &onInsulationGripHot, nullptr,
                                           &insulationGripDimensions, getCentralPipeGripStatusChangedFunc()));
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbFlexRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbGripDataPtrArray& grips,
                                                                   const AcGeVector3d& offset, int)
{
    const std::wstring prefix = L"nvkDbFlexRohrInsulationDispRep";
    // All grips are checked before the first one is applied, so a foreign grip in the set leaves
    // the hose untouched.
    for (AcDbGripData* grip : grips) {
        CGripUtil* record = grip ? CGripUtil::fromAppData(grip->appData()) : nullptr;
        if (!record || record->gripName.compare(0, prefix.size(), prefix) != 0) return Acad::eInvalidGripName;
    }
    nvkDbFlexRohr* hose = nvkDbFlexRohr::cast(entity);
    if (!hose) return Acad::eWrongObjectType;
    // A drag with no number or an infinite offset says nothing of where the surface should be;
    // max() below would turn it into a drag onto the pipe and strip the insulation.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) return Acad::eInvalidInput;
    const AcGeVector3d s = hose->richtVecFirstAns();
    const AcGePoint3d middle = hose->midpoint();
    const double radius = hose->radius();
    for (AcDbGripData* grip : grips) {
        CGripUtil* record = CGripUtil::fromAppData(grip->appData());
        const AcGePoint3d gripPoint = grip->gripPoint();
        // Only movement across the hose may change the thickness. Projecting onto the plane
        // through the grip square to the start direction discards whatever part of the drag runs
        // along it.
        const AcGePlane across(gripPoint, s);
        const AcGePoint3d projection = (gripPoint + offset).orthoProject(across);
        AcGePoint3d reference = middle;
        // With a reference other than the axis, the surface point p on the reference side stays
        // put and the centre moves. The new circle passes through p and the dragged point, with
        // its centre on the line through p along e, at half their distance divided by the cosine.
        // With p at (0,80), e (0,1) and the drag at (0,-120), the centre lies 100 from p, at
        // (0,-20).
        if (hose->getBezugType() != kBezugAchse) {
            const AcGeVector3d e = hose->bezugOffsetAt(0).normal();
            const AcGePoint3d p = middle + e * (radius + hose->isostaerke());
            const AcGeVector3d w = p - projection;
            const double c = std::cos(std::fabs(e.angleTo(w, s)));
            // A drag at right angles to e would put the centre infinitely far away, so no
            // thickness can be derived.
            if (std::fabs(c) <= kTiny) return Acad::eInvalidInput;
            reference = p - e * (w.length() * 0.5 / c);
        }
        // Rounds to the nearest ten, halves upwards. With radius 50, a distance of 87 gives 37 + 5
        // = 42 and so 40, while 84 gives 39 and so 30. A distance of 20 gives -20, which the lower
        // bound of 0 turns into no insulation.
        const double tens = 10.0 * std::trunc((projection.distanceTo(reference) - radius + 5.0) / 10.0);
        // A reference point lost in the arithmetic (a drag far beyond any drawing) measures nothing.
        if (!std::isfinite(tens)) return Acad::eInvalidInput;
        const double thickness = std::max(0.0, tens);
        hose->setFlexIsostaerke(thickness);
        // Middle and thickness are read back from the hose after the change, so the grip's record
        // follows what the hose now holds rather than where the cursor was.
        record->currentPoint = hose->midpoint() + record->glyphDirection * (radius + hose->isostaerke());
        CGripUtil::updateDimensions();
    }
    return Acad::eOk;
}

int nvkDbFlexRohrInsulationDispRep::getLogicalOsnapPoints(const nvkVpDispCfg*, const AcDbEntity* entity,
                                                          AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                                          const AcGePoint3d&, const AcGeMatrix3d&,
                                                          AcGePoint3dArray& points, AcDbIntArray&) const
{
    const nvkDbFlexRohr* hose = nvkDbFlexRohr::cast(entity);
    // Other snap modes add nothing and still return 0, the same result as a quadrant request that
    // was served.
    if (!hose || mode != AcDb::kOsModeQuad) return 0;
    const double r = (hose->getAnschluss(0)->getDurchmesser() * 0.5 + hose->isostaerke()) * hose->objZeinh();
    const AcGeVector3d x = hose->getAnschluss(0)->getXVec() * r;
    const AcGeVector3d y = hose->getAnschluss(0)->getYVec() * r;
    // Four quadrant points each at start, end and middle make twelve. All use the axes and
    // diameter of port 0, so the quadrants line up along the hose.
    for (const AcGePoint3d& p : {hose->startPoint(), hose->endPoint(), hose->midpoint()}) {
        points.append(p + x);
        points.append(p + y);
        points.append(p - x);
        points.append(p - y);
    }
    return 0;
}

bool getFlexInsulationGripDims(const CGripUtil& grip, const AcDbEntity* entity, AcArray<CNvkAlignedDim*>& dims)
{
    const nvkDbFlexRohr* hose = nvkDbFlexRohr::cast(entity);
    if (!hose || grip.gripName != kInsulationGrip) return false;
    // The dimension spans the insulation alone: radius 50 and thickness 30 place its ends 50 and
    // 80 from the middle.
    const AcGePoint3d p1 = hose->midpoint() + grip.glyphDirection * hose->radius();
    const AcGePoint3d p2 = p1 + grip.glyphDirection * hose->isostaerke();
    dims.append(new CNvkAlignedDim(p1, p2, grip.viewDirection, 0,
                                   CDynDimUtil::createMillimeterDimText(p1, p2, hose->objZeinh()), 0));
    return true;
}

bool onFlexInsulationGripDimValue(const CGripUtil& grip, AcDbEntity* entity, double value)
{
    nvkDbFlexRohr* hose = nvkDbFlexRohr::cast(entity);
    if (!hose || grip.gripName != kInsulationGrip) return false;
    // A typed value is passed on as it is, without the rounding to tens that a drag gets. The true
    // returned below says that grip and entity matched, not that the setter accepted the value.
    hose->setFlexIsostaerke(value);
    return true;
}

// --- Axis ---

bool nvkDbFlexRohrAxisDispRep::fitFlexPath(std::vector<AcGePoint3d>& work, const nvkDbFlexRohr& hose, int mode,
                                           nvkFlexPathOutput& out)
{
    // The leading colons call the free function; without them the name would find this member
    // again. The settings must be in place beforehand, from the last draw or through settings().
    return ::fitFlexPath(m_settings, work, hose.getAnschluss(0)->getNormal(), hose.getAnschluss(1)->getNormal(), mode,
                         out);
}

int nvkDbFlexRohrAxisDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    // The same test makes the body view draw the single line, so the axis stays out and still
    // reports success.
    if (drawsAsSingleLine(*stream, *hose)) return 1;
    setAxisTraits(*stream);
    // Kept in the member rather than in a local, so that later fitFlexPath calls use the settings
    // of this draw. The default radius differs from the body's and counts only when the row cannot
    // be opened.
    m_settings = viewSettings(*hose, 35.0);
    const std::vector<AcGePoint3d>& points = nvkFlexViewPoints(*hose);
    const nvkFlexRun& run = hose->flexRun(m_settings, points, kFlexFitAxis, kFlexDrawAttempts);
    AcGiGeometry* geometry = stream->geometry();
    if (run.fitted) {
        const std::vector<AcGePoint3d>& arcs = run.output.arcs;
        // Each arc is given by its start, a point on it and its end. An unfitted run skips this
        // and is drawn from the polyline pairs alone.
        for (std::size_t i = 0; i + 2 < arcs.size(); i += 3) geometry->circularArc(arcs[i], arcs[i + 1], arcs[i + 2]);
    }
    const std::vector<AcGePoint3d> fallback = run.fitted ? std::vector<AcGePoint3d>() : unfittedPairs(run, points);
    const std::vector<AcGePoint3d>& straights = run.fitted ? run.output.straights : fallback;
    for (std::size_t i = 0; i + 1 < straights.size(); i += 2) stream->polyline(2, &straights[i]);
    return 1;
}

// --- Reference edge ---

int nvkDbFlexRohrBezugDispRep::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    nvkDbFlexRohr* hose = stream ? nvkDbFlexRohr::cast(stream->entity()) : nullptr;
    if (!hose) return 0;
    const AcGiRegenType regen = stream->regenType();
    // The edge is a drafting aid for line views: shaded display and explode leave it out and
    // report success.
    if (regen == kAcGiShadedDisplay || regen == kAcGiForExplode) return 1;
    // Without an offset at the start the edge would begin on the hose's own axis, so nothing is
    // drawn. Past this test each end is shifted by its own offset.
    if (hose->bezugOffsetAt(0).isZeroLength()) return 1;
    setBezugTraits(*stream);
    const AcGePoint3d points[2] = {hose->startPoint() + hose->bezugOffsetAt(0), hose->endPoint() + hose->bezugOffsetAt(1)};
    stream->polyline(2, points);
    return 1;
}

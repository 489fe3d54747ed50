// The grips of rigid pipe parts, their tool tips and their dynamic dimensions.
#include <cmath>
#include <string>

#include "AcDbEntity.h"
#include "CDynDimUtil.h"
#include "NvkAnschluss.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkGripCommon.h"
#include "nvkPipePorts.h"
#include "nvkPipeGrips.h"
#include "nvkTubeplanModule.h"

using nvkGrips::GripSpec;
using nvkGrips::appendGrip;
using nvkGrips::glyphAtPort;
using nvkGrips::named;

// Produces the grips of straight pipes, bends, tees, reducers, flanges and end parts and supplies
// the tool tips and dimensions their records point to. A get function casts the entity, answers
// eInvalidGripName for another class, brings the view direction to unit length and hands one
// filled GripSpec per grip to appendGrip. The callbacks stored there work later from the grip
// record, which leads them back to the part by its entityId and tells grips apart by name. The
// bend's functions also share bogenGripMode: producing bend grips resets it, and the bend's
// dimensions depend on it.
int bogenGripMode = 0;

AcCmEntityColor nvkPipeGripColour()
{
    AcCmEntityColor colour;
    // Set as an RGB value and not as a colour index: the grip tests compare the packed value,
    // colour method byte included.
    colour.setRGB(0, 255, 255);
    return colour;
}

namespace {

// A zero vector has no direction to normalise, so it counts as a view from above (Z). The unit
// length matters to callers that compare dot products with fixed limits, such as the 0.9 of the
// straight pipe.
AcGeVector3d unitView(const AcGeVector3d& viewDirection)
{
    return viewDirection.isZeroLength() ? AcGeVector3d::kZAxis : viewDirection.normal();
}

// The side vector of the dimension callbacks: w x w.perpVector().
AcGeVector3d sideOf(const AcGeVector3d& w)
{
    // The cross product is perpendicular to w, so the side vector lies in the view plane whichever
    // perpendicular perpVector picks. With w = (0,0,1) and a perpendicular of (1,0,0) it is
    // (0,1,0).
    return w.crossProduct(w.perpVector());
}

// Runs one dimension builder, which creates the object through the pointer reference. On success
// the pointer goes into the array and is no longer deleted here; when the builder answers false,
// whatever it may have created is deleted, and deleting a null pointer does nothing. A dimension
// that is not built takes no place in the array.
template <typename Builder>
void addAligned(AcArray<CNvkAlignedDim*>& aligned, Builder build)
{
    CNvkAlignedDim* dim = nullptr;
    if (build(dim) && dim) aligned.append(dim);
    else delete dim;
}

// A port counts as free when the link lookup finds no joined partner. The bend's axis dimensions
// take this state as a flag, one port each.
bool portFree(const nvkDbConnectedObject* part, int index)
{
    return !nvkLinkedPartner(part->getAnschluss(index)).joined();
}

}  // namespace

// ---------------------------------------------------------------- straight pipe

Acad::ErrorStatus getRohrGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                    int gripSize, const AcGeVector3d& viewDirection, int)
{
    const nvkDbRohr* pipe = entity ? nvkDbRohr::cast(entity) : nullptr;
    if (!pipe) return Acad::eInvalidGripName;
    const AcGeVector3d v = unitView(viewDirection);
    const AcGeVector3d d = pipe->richtVec();
    // For a unit direction the dot product is the cosine of the angle between view and axis, so
    // 0.9 is about 26 degrees. Seen 30 degrees off the axis (0.87) the pipe still gets its grips,
    // at 20 degrees (0.94) none. The answer stays eOk, because an empty list is a valid result and
    // no refusal.
    if (std::fabs(v.dotProduct(d)) > 0.9) return Acad::eOk;  // seen nearly end-on
    const NvkAnschluss* port0 = pipe->getAnschluss(0);
    // The glyph normal is the cross axis of port 0 that points more nearly along the view, so the
    // glyph turns its face to the viewer. The absolute values let an axis pointing away count the
    // same, and on a tie Y stays. Without a port the normal is Z.
    AcGeVector3d n = port0 ? port0->getYVec() : AcGeVector3d::kZAxis;
    if (port0 && std::fabs(v.dotProduct(port0->getXVec())) > std::fabs(v.dotProduct(port0->getYVec())))
        n = port0->getXVec();
    const AcGePoint3d m = pipe->midpoint();
    const AcGePoint3d s = pipe->startPoint();
    const AcGePoint3d e = pipe->endPoint();
    // Distance of the stretch handles from the pipe ends. It grows with the view unit size and the
    // grip size: a grip size of 5 at a unit size of 2 gives 30 drawing units.
    const double h = 3.0 * gripSize * viewUnitSize;
    // Shared by the five grips of the pipe. The two switches decide which callbacks a grip
    // carries: the middle grip shows dimensions but takes no typed value, the end grips have
    // neither, the stretch handles have both.
    auto spec = [&](const wchar_t* name, int kind, const AcGePoint3d& point, const AcGePoint3d& base,
                    const AcGeVector3d& dir, bool dims, bool value) {
        GripSpec g;
        g.name = name;
        g.kind = kind;
        g.point = point;
        g.base = base;
        g.direction = dir;
        g.normal = n;
        g.toolTip = &getRohrGripTooltip;
        g.hotGrip = &onRohrHotGrip;
        g.dimension = dims ? &getRohrGripDimensions : nullptr;
        g.value = value ? &setRohrGripDimValue : nullptr;
        appendGrip(pipe, grips, g, v);
    };
    // Start-side grips point along -d and end-side grips along d, so both point away from the
    // pipe. A move grip at one end has the opposite end as its base.
    spec(L"nvkDbRohr::MoveAllGrip", 0, m, m, d, true, false);
    spec(L"nvkDbRohr::MoveStartGrip", 0, s, e, -d, false, false);
    // The handle is drawn off the pipe, but its base is the true pipe end. A pipe from 0 to 1000
    // along X with h = 15 gets handles at -15 and 1015 with bases 0 and 1000.
    spec(L"nvkDbRohr::StretchStartGrip", 1, s - d * h, s, -d, true, true);
    spec(L"nvkDbRohr::MoveEndGrip", 0, e, s, d, false, false);
    spec(L"nvkDbRohr::StretchEndGrip", 1, e + d * h, e, d, true, true);
    return Acad::eOk;
}

// The host receives a bare pointer, so the text must outlive the call; the static strings keep it
// until the next call that fills the same one. Stretch handles answer with a fixed text and do not
// open the pipe.
const wchar_t* getRohrGripTooltip(AcDbGripData* grip)
{
    static std::wstring stretchText;
    static std::wstring buffer;
    CGripUtil* record = nvkGrips::recordOf(grip);
    if (named(record, L"nvkDbRohr::StretchStartGrip") || named(record, L"nvkDbRohr::StretchEndGrip")) {
        stretchText = nvkTubeplanText(L"Rohrleitung verkürzen/verlängern");
        return stretchText.c_str();
    }
    buffer.clear();
    nvkDbRohr* pipe = nullptr;
    // If the record is missing or the pipe cannot be opened, the buffer stays empty and the tip
    // consists of the option hint alone.
    if (record && acdbOpenObject(pipe, record->entityId, AcDb::kForRead) == Acad::eOk) {
        buffer = nvkGrips::pipeTooltip(pipe, pipe->richtVec(), pipe->midpoint(), pipe->objZeinh());
        // acdbOpenObject leaves the pipe open for read; without this close a later open for write
        // would be refused.
        pipe->close();
    }
    buffer += nvkGrips::optionHint();
    return buffer.c_str();
}

bool getRohrGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active, AcArray<CNvkAlignedDim*>& aligned,
                           AcArray<CNvkAngleDim*>&)
{
    const nvkDbRohr* pipe = entity ? nvkDbRohr::cast(entity) : nullptr;
    if (!pipe || !grip) return false;
    // The middle grip shows its dimensions only while it is active, whereas the stretch handles
    // show theirs in either state.
    if (named(grip, L"nvkDbRohr::MoveAllGrip") && !active) return false;
    const AcGeVector3d w = grip->viewDirection;
    const AcGeVector3d side = sideOf(w);
    // Typed values arrive as an index into this array, so the order is a contract with
    // setRohrGripDimValue: length first, then axis length.
    addAligned(aligned, [&](CNvkAlignedDim*& d) { return pipe->getLengthDimension(d, w, side, false); });
    addAligned(aligned, [&](CNvkAlignedDim*& d) { return pipe->getAxisLengthDimension(d, w, side, false); });
    return true;
}

// ---------------------------------------------------------------- bend

Acad::ErrorStatus getBogenGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double, int,
                                     const AcGeVector3d& viewDirection, int)
{
    const nvkDbBogen* bend = entity ? nvkDbBogen::cast(entity) : nullptr;
    if (!bend) return Acad::eInvalidGripName;
    // A menu choice holds only for the drag that follows it. Left at 1 it would hide the axis
    // dimensions of the next bend. The reset comes after the class check, so a refused entity does
    // not touch the mode.
    bogenGripMode = 0;
    const AcGeVector3d v = unitView(viewDirection);
    // The three bend grips share all callbacks and differ only in name, place and glyph vectors;
    // their base is the grip point itself.
    auto spec = [&](const wchar_t* name, const AcGePoint3d& point, const AcGeVector3d& dir, const AcGeVector3d& n) {
        GripSpec g;
        g.name = name;
        g.point = point;
        g.base = point;
        g.direction = dir;
        g.normal = n;
        g.toolTip = &getBogenGripTooltip;
        g.hotGrip = &onBogenHotGrip;
        g.dimension = &getBogenGripDimensions;
        g.value = &setBogenGripDimValue;
        g.status = &onBogenGripStatus;
        appendGrip(bend, grips, g, v);
    };
    AcGeVector3d dir, n;
    // dir and n are reused for both ports, so each glyphAtPort call must stand directly before the
    // spec call that uses its result.
    glyphAtPort(bend, 0, v, dir, n);
    spec(L"nvkDbBogen::MoveStartGrip", bend->startPoint(), dir, n);
    glyphAtPort(bend, 1, v, dir, n);
    spec(L"nvkDbBogen::MoveEndGrip", bend->endPoint(), dir, n);
    AcGeVector3d x = bend->endPoint() - bend->startPoint();
    // The chord from start to end gives the glyph of the middle grip its direction. If both ends
    // coincide there is no chord to normalise, and X stands in.
    x = x.isZeroLength() ? AcGeVector3d::kXAxis : x.normal();
    AcGeVector3d toCentre = bend->bogenCenterpoint() - bend->midpoint();
    const NvkAnschluss* port1 = bend->getAnschluss(1);
    AcGeVector3d y = port1 ? port1->getYVec() : AcGeVector3d::kYAxis;
    // Works on its arguments in place: x and toCentre go on below as direction and normal, so this
    // call has to come before the middle grip is added.
    CGripUtil::calcBestRichtAndNormVecForGlyph(x, toCentre, y, v);
    spec(L"nvkDbBogen::MoveMidGrip", bend->achsenZentrum(), x, toCentre);
    return Acad::eOk;
}

bool getBogenGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool, AcArray<CNvkAlignedDim*>& aligned,
                            AcArray<CNvkAngleDim*>& angular)
{
    const nvkDbBogen* bend = entity ? nvkDbBogen::cast(entity) : nullptr;
    if (!bend || !grip) return false;
    const AcGeVector3d w = grip->viewDirection;
    const AcGeVector3d side = sideOf(w);
    bool angleReadOnly = true;
    // During an angle drag only the angle is shown, and it is read-only when the bend's angle is
    // fixed. In the other modes both axis dimensions come first and the angle is read-only. With
    // port 0 free and port 1 joined, the first axis dimension gets true and the second false.
    if (bogenGripMode == 1) {
        angleReadOnly = bend->isAngleFix() != 0;
    } else {
        const bool free0 = portFree(bend, 0);
        const bool free1 = portFree(bend, 1);
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return bend->getFirstAxisDimension(d, w, side, free0, true); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return bend->getSecondAxisDimension(d, w, side, free1, false); });
    }
    // The same ownership rule as in addAligned, written out because the angle goes into the other
    // array.
    CNvkAngleDim* angle = nullptr;
    if (bend->getAngleDimension(angle, w, side, angleReadOnly) && angle) angular.append(angle);
    else delete angle;
    return true;
}

const wchar_t* getBogenGripTooltip(AcDbGripData* grip)
{
    static std::wstring buffer;
    CGripUtil* record = nvkGrips::recordOf(grip);
    buffer = record ? nvkGrips::fittingTooltip(record->entityId) : nvkGrips::optionHint();
    return buffer.c_str();
}

// ---------------------------------------------------------------- tee, reducer, flange, end part

namespace {

// Common record of tee, reducer, flange and end part grips. The base equals the grip point, and
// each grip carries onFittingGripStatus, through which the neighbours follow when the edit ends.
template <typename Part>
void fittingGrip(const Part* part, AcDbGripDataPtrArray& grips, const AcGeVector3d& v, const wchar_t* name,
                 const AcGePoint3d& point, const AcGeVector3d& dir, const AcGeVector3d& n, GripToolTipPtr tip,
                 GripOperationPtr hot, CGripUtil::DimensionFunc dims, CGripUtil::ValueFunc value)
{
    GripSpec g;
    g.name = name;
    g.point = point;
    g.base = point;
    g.direction = dir;
    g.normal = n;
    g.toolTip = tip;
    g.hotGrip = hot;
    g.dimension = dims;
    g.value = value;
    g.status = &onFittingGripStatus;
    appendGrip(part, grips, g, v);
}

}  // namespace

Acad::ErrorStatus getTStueckGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double, int,
                                       const AcGeVector3d& viewDirection, int)
{
    const nvkDbTStueck* tee = entity ? nvkDbTStueck::cast(entity) : nullptr;
    if (!tee) return Acad::eInvalidGripName;
    const AcGeVector3d v = unitView(viewDirection);
    AcGeVector3d in = tee->eingangVec();
    const NvkAnschluss* branch = tee->getAnschluss(2);
    // Without a branch port Y takes the place of the branch direction, and the branch grip further
    // down falls back to the axis point.
    AcGeVector3d b = branch ? branch->getNormal() : AcGeVector3d::kYAxis;
    AcGeVector3d cross = in.crossProduct(b);
    // Inlet and branch span the tee's plane, and cross is its normal: (1,0,0) and (0,1,0) give
    // (0,0,1). Parallel vectors give zero, which has no direction, so any perpendicular of the
    // inlet is taken.
    cross = cross.isZeroLength() ? in.perpVector() : cross.normal();
    CGripUtil::calcBestRichtAndNormVecForGlyph(in, b, cross, v);
    auto add = [&](const wchar_t* name, const AcGePoint3d& p, const AcGeVector3d& dir, const AcGeVector3d& n) {
        fittingGrip(tee, grips, v, name, p, dir, n, &getTStueckGripTooltip, &onTStueckHotGrip,
                    &getTStueckGripDimensions, &setTStueckGripDimValue);
    };
    // Uses in and b as the glyph call above left them; the port grips that follow get their own
    // vectors.
    add(L"nvkDbTStueck::MoveMidGrip", tee->axisPoint(), in, b);
    AcGeVector3d dir, n;
    glyphAtPort(tee, 0, v, dir, n);
    add(L"nvkDbTStueck::MoveStartGrip", tee->startPoint(), dir, n);
    glyphAtPort(tee, 1, v, dir, n);
    add(L"nvkDbTStueck::MoveEndGrip", tee->endPoint(), dir, n);
    glyphAtPort(tee, 2, v, dir, n);
    add(L"nvkDbTStueck::MoveTGrip", branch ? branch->getPosition() : tee->axisPoint(), dir, n);
    return Acad::eOk;
}

Acad::ErrorStatus getUebergangGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double, int,
                                         const AcGeVector3d& viewDirection, int)
{
    const nvkDbUebergang* part = entity ? nvkDbUebergang::cast(entity) : nullptr;
    if (!part) return Acad::eInvalidGripName;
    const AcGeVector3d v = unitView(viewDirection);
    // The port number selects only the glyph's orientation, the place is passed separately. That
    // lets the middle grip stand on the axis point with the orientation of port 0.
    auto add = [&](const wchar_t* name, const AcGePoint3d& p, int port) {
        AcGeVector3d dir, n;
        glyphAtPort(part, port, v, dir, n);
        fittingGrip(part, grips, v, name, p, dir, n, &getUebergangGripTooltip, &onUebergangHotGrip,
                    &getUebergangGripDimensions, &setUebergangGripDimValue);
    };
    add(L"nvkDbUebergang::MoveMidGrip", part->axisPoint(), 0);
    add(L"nvkDbUebergang::MoveStartGrip", part->startPoint(), 0);
    add(L"nvkDbUebergang::MoveEndGrip", part->endPoint(), 1);
    return Acad::eOk;
}

Acad::ErrorStatus getFlanschGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double, int,
                                       const AcGeVector3d& viewDirection, int)
{
    const nvkDbFlansch* part = entity ? nvkDbFlansch::cast(entity) : nullptr;
    if (!part) return Acad::eInvalidGripName;
    const AcGeVector3d v = unitView(viewDirection);
    auto add = [&](const wchar_t* name, const AcGePoint3d& p, int port) {
        AcGeVector3d dir, n;
        glyphAtPort(part, port, v, dir, n);
        fittingGrip(part, grips, v, name, p, dir, n, &getFlanschGripTooltip, &onFlanschHotGrip,
                    &getFlanschGripDimensions, &setFlanschGripDimValue);
    };
    // A flange gets its two end grips only, without one in the middle.
    add(L"nvkDbFlansch::MoveStartGrip", part->startPoint(), 0);
    add(L"nvkDbFlansch::MoveEndGrip", part->endPoint(), 1);
    return Acad::eOk;
}

Acad::ErrorStatus getEndbauteilGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double, int,
                                          const AcGeVector3d& viewDirection, int)
{
    const nvkDbEndbauteil* part = entity ? nvkDbEndbauteil::cast(entity) : nullptr;
    if (!part) return Acad::eInvalidGripName;
    const AcGeVector3d v = unitView(viewDirection);
    AcGeVector3d dir, n;
    // Both grips of an end part take their orientation from port 0, so it is worked out once,
    // ahead of the lambda that captures it.
    glyphAtPort(part, 0, v, dir, n);
    auto add = [&](const wchar_t* name, const AcGePoint3d& p) {
        fittingGrip(part, grips, v, name, p, dir, n, &getEndbauteilGripTooltip, &onEndbauteilHotGrip,
                    &getEndbauteilGripDimensions, &setEndbauteilGripDimValue);
    };
    add(L"nvkDbEndbauteil::MoveEndGrip", part->endPoint());
    add(L"nvkDbEndbauteil::MoveStartGrip", part->startPoint());
    return Acad::eOk;
}

// Each expansion has a static buffer of its own, so the tip of a tee does not overwrite that of a
// flange. Without a record only the option hint is returned.
#define NVK_FITTING_TOOLTIP(FUNCTION)                                                   \
    const wchar_t* FUNCTION(AcDbGripData* grip)                                         \
    {                                                                                   \
        static std::wstring buffer;                                                     \
        CGripUtil* record = nvkGrips::recordOf(grip);                                   \
        buffer = record ? nvkGrips::fittingTooltip(record->entityId) : nvkGrips::optionHint(); \
        return buffer.c_str();                                                          \
    }
NVK_FITTING_TOOLTIP(getTStueckGripTooltip)
NVK_FITTING_TOOLTIP(getUebergangGripTooltip)
NVK_FITTING_TOOLTIP(getFlanschGripTooltip)
NVK_FITTING_TOOLTIP(getEndbauteilGripTooltip)
#undef NVK_FITTING_TOOLTIP

bool getTStueckGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool, AcArray<CNvkAlignedDim*>& aligned,
                              AcArray<CNvkAngleDim*>&)
{
    const nvkDbTStueck* tee = entity ? nvkDbTStueck::cast(entity) : nullptr;
    if (!tee || !grip) return false;
    const AcGeVector3d w = grip->viewDirection;
    const AcGeVector3d side = sideOf(w);
    // The middle grip shows the full set. The T length is requested twice with different last
    // flags, so the two requests are separate entries; their order sets the index of a typed
    // value.
    if (named(grip, L"nvkDbTStueck::MoveMidGrip")) {
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getFirstAxisDimension(d, w, side, false, true); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getSecondAxisDimension(d, w, side, false, true); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getThirdAxisDimension(d, w, side, false, true); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getTLengthDimension(d, w, side, false); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getLengthDimension(d, w, side, true, false); });
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getTLengthDimension(d, w, side, true); });
    } else if (named(grip, L"nvkDbTStueck::MoveTGrip")) {
        // Here the T length is the first entry, while at the start and end grips the first entry
        // is the length. An index therefore has a meaning only together with the grip's name.
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getTLengthDimension(d, w, side, true); });
    } else {
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return tee->getLengthDimension(d, w, side, true, true); });
    }
    return true;
}

namespace {

// The grip must not be null; the callers check it first. Without the second axis the length moves
// up from index 2 to index 1, provided the dimensions before it were built.
bool axisAndLengthDims(const nvkDbPipeBaseObject* part, CGripUtil* grip, bool secondAxis,
                       AcArray<CNvkAlignedDim*>& aligned)
{
    const AcGeVector3d w = grip->viewDirection;
    const AcGeVector3d side = sideOf(w);
    addAligned(aligned, [&](CNvkAlignedDim*& d) { return part->getFirstAxisDimension(d, w, side, false, true); });
    if (secondAxis)
        addAligned(aligned, [&](CNvkAlignedDim*& d) { return part->getSecondAxisDimension(d, w, side, false, true); });
    addAligned(aligned, [&](CNvkAlignedDim*& d) { return part->getLengthDimension(d, w, side, true, false); });
    return true;
}

}  // namespace

bool getUebergangGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool, AcArray<CNvkAlignedDim*>& aligned,
                                AcArray<CNvkAngleDim*>&)
{
    const nvkDbUebergang* part = entity ? nvkDbUebergang::cast(entity) : nullptr;
    // The chain stops at a wrong class or a missing grip, so the arrays stay untouched when the
    // answer is false.
    return part && grip && axisAndLengthDims(part, grip, true, aligned);
}

bool getFlanschGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool, AcArray<CNvkAlignedDim*>& aligned,
                              AcArray<CNvkAngleDim*>&)
{
    const nvkDbFlansch* part = entity ? nvkDbFlansch::cast(entity) : nullptr;
    return part && grip && axisAndLengthDims(part, grip, true, aligned);
}

bool getEndbauteilGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool, AcArray<CNvkAlignedDim*>& aligned,
                                 AcArray<CNvkAngleDim*>&)
{
    const nvkDbEndbauteil* part = entity ? nvkDbEndbauteil::cast(entity) : nullptr;
    // An end part is asked for one axis dimension only, followed by its length.
    return part && grip && axisAndLengthDims(part, grip, false, aligned);
}

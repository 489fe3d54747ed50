// Grips of flexible pipes: control points, segments, the whole pipe and its connections.
#include <cmath>
#include <cwchar>

#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "CDialog.h"
#include "CDynDimUtil.h"
#include "CModuleResourceSwitch.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "nvkDbFlexRohr.h"
#include "nvkGripCommon.h"
#include "nvkPipePorts.h"
#include "nvkGripMenus.h"
#include "nvkPipeProp.h"
#include "nvkPipingCommands.h"
#include "InsertAndMoveManager.h"
#include "nvkPartsDataDict.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeGrips.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using AcDbGripOperations::ReturnValue;
using nvkGrips::named;

namespace {

// The grip names decide everything that follows: they are stored in each grip record and compared
// again in the move, tooltip, dimension and hot grip functions. A new name needs the same
// "nvkDbFlexRohr::" prefix, because the move function rejects grips without it.
const wchar_t* const kStretch = L"nvkDbFlexRohr::StretchControlPointsGrip";
const wchar_t* const kSegment = L"nvkDbFlexRohr::DblControlPointsGrip";
const wchar_t* const kMoveAll = L"nvkDbFlexRohr::MoveAllGrip";
const wchar_t* const kMoveStart = L"nvkDbFlexRohr::MoveStartGrip";
const wchar_t* const kMoveEnd = L"nvkDbFlexRohr::MoveEndGrip";

// Connection-snap mode of the connection grips; nothing sets it but STRETCH, which clears it.
int g_connectionSnapMode = 0;

// A zero vector has no direction, so it is handed back unchanged and callers can still test it
// with isZeroLength.
AcGeVector3d unit(const AcGeVector3d& v)
{
    return v.isZeroLength() ? v : v.normal();
}

// Projects p onto the line through a and b and accepts it when the foot lies between the ends and
// coincides with p. With a = (0,0,0), b = (10,0,0) and p = (4,0,0), t is 40 / 100 = 0.4 and the
// foot is p itself; p = (4,1,0) gives the same t but fails the final comparison.
bool onSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    const AcGeVector3d ab = b - a;
    const double length = ab.length();
    // A segment of no length would divide by zero below, so it is treated as the single point a.
    if (length <= AcGeContext::gTol.equalPoint()) return p.isEqualTo(a);
    const double t = (p - a).dotProduct(ab) / (length * length);
    // t is a fraction of the length, so the point tolerance, which is a distance, is divided by
    // the length before it widens the range 0 to 1.
    if (t < -AcGeContext::gTol.equalPoint() / length || t > 1.0 + AcGeContext::gTol.equalPoint() / length) return false;
    return (a + ab * t).isEqualTo(p);
}

// Whether the dragged point and every control point moved by the offset stay within the
// coordinates the module takes; the refusal is printed once otherwise.
bool withinDrawing(const AcGePoint3dArray& points, const AcGeVector3d& offset, const AcGePoint3d& dragged)
{
    if (!nvkCheckPointLimit(dragged)) return false;
    // All control points are tested with the offset, even when the grip will move just one or two
    // of them, so the test is stricter than the edit needs. Leaving at the first point out of
    // range keeps it to one message.
    for (const AcGePoint3d& p : points)
        if (!nvkWithinLimit(nvkLimit::kCoordinate, p.x + offset.x) ||
            !nvkWithinLimit(nvkLimit::kCoordinate, p.y + offset.y) ||
            !nvkWithinLimit(nvkLimit::kCoordinate, p.z + offset.z))
            return nvkCheckPointLimit(p + offset);
    return true;
}

}  // namespace

// Builds the grips afresh from the current path. Each grip carries a drawn position and a separate
// base point; the move function works from the base point, so the two must not be mixed up.
Acad::ErrorStatus getFlexRohrGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double viewUnitSize,
                                        int gripSize, const AcGeVector3d& viewDirection, int)
{
    const nvkDbFlexRohr* pipe = entity ? nvkDbFlexRohr::cast(entity) : nullptr;
    if (!pipe) return Acad::eInvalidGripName;
    const AcGeVector3d v = viewDirection.isZeroLength() ? AcGeVector3d::kZAxis : viewDirection.normal();
    const AcGeVector3d d1 = pipe->richtVecFirstAns();
    const AcGeVector3d d2 = pipe->richtVecSecondAns();
    // When the view runs nearly along the first connection direction (cosine above 0.9, about 26
    // degrees or less), the call succeeds without adding grips.
    if (std::fabs(v.dotProduct(d1)) > 0.9) return Acad::eOk;
    const NvkAnschluss* port0 = pipe->getAnschluss(0);
    AcGeVector3d g = port0 ? port0->getYVec() : AcGeVector3d::kZAxis;
    // Of the port's X and Y axes, the one more nearly parallel to the view becomes the grip
    // normal. Looking along Z with Y = (0,1,0) and X = (0,0,1), the products are 0 and 1, so X is
    // taken.
    if (port0 && std::fabs(v.dotProduct(port0->getXVec())) > std::fabs(v.dotProduct(port0->getYVec())))
        g = port0->getXVec();
    // The shift grows with the view unit size, so it looks equally large at each zoom. A grip size
    // of 5 and a unit size of 0.2 give 3 * 5 * 0.2 = 3 drawing units.
    const double h = 3.0 * gripSize * viewUnitSize;
    auto add = [&](const wchar_t* name, int kind, const AcGePoint3d& point, const AcGePoint3d& base,
                   const AcGeVector3d& dir, const AcGeVector3d& n, bool dims) {
        nvkGrips::GripSpec s;
        s.name = name;
        s.kind = kind;
        s.point = point;
        s.base = base;
        s.direction = dir;
        s.normal = n;
        s.toolTip = &getFlexRohrGripTooltip;
        s.hotGrip = &onFlexRohrHotGrip;
        s.dimension = dims ? &getFlexRohrGripDimensions : nullptr;
        nvkGrips::appendGrip(pipe, grips, s, v);
    };
    const AcGePoint3dArray points = pipe->getControlPoints();
    const int n = points.length();
    // Needs i of at least 1, as it spans points i - 1 and i. Without a given normal it derives one
    // perpendicular to u, which is itself perpendicular to the segment.
    auto segment = [&](int i, const AcGeVector3d& normal) {
        const AcGePoint3d mid = points[i - 1] + (points[i] - points[i - 1]) * 0.5;
        const AcGeVector3d u = unit((points[i] - points[i - 1]).perpVector());
        add(kSegment, 2, mid, mid, u, normal.isZeroLength() ? unit(u.perpVector()) : normal, true);
    };
    // Every control point gets a stretch grip, and every point after the first also gets a grip
    // for the segment leading to it. Four points therefore give four stretch and three segment
    // grips; a single point gives one stretch grip and no segment.
    for (int i = 0; i < n; ++i) {
        if (i == 0) {
            // Only the drawn position is shifted along the direction. The base stays exactly on
            // the control point, because the move function finds the point by comparing positions.
            add(kStretch, 1, points[0] + d1 * h, points[0], d1, g, true);
        } else if (i < n - 1) {
            add(kStretch, 0, points[i], points[i], d1, g, true);
            segment(i, AcGeVector3d());
        } else {
            add(kStretch, 1, points[i] + d2 * h, points[i], d2, g, true);
            segment(i, g);
        }
    }
    const AcGePoint3d m = pipe->midpoint();
    add(kMoveAll, 0, m, m, d1, g, true);
    // The two connection grips have the opposite end of the pipe as base point, so a drag offset
    // is added to that end and not to the grip's own position. They show no dimensions.
    add(kMoveStart, 0, pipe->startPoint(), pipe->endPoint(), -d1, g, false);
    add(kMoveEnd, 0, pipe->endPoint(), pipe->startPoint(), d1, g, false);
    return Acad::eOk;
}

// Applies a drag offset to the pipe according to the name of the first grip in appData; further
// entries are ignored. Once the grip is recognised the result is eOk whether or not the pipe
// changed, so success does not prove a change.
Acad::ErrorStatus moveFlexRohrGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& appData,
                                           const AcGeVector3d& offset, int)
{
    nvkDbFlexRohr* pipe = entity ? nvkDbFlexRohr::cast(entity) : nullptr;
    CGripUtil* grip = appData.isEmpty() ? nullptr : CGripUtil::fromAppData(appData[0]);
    if (!pipe || !grip || grip->gripName.rfind(L"nvkDbFlexRohr::", 0) != 0) return Acad::eInvalidGripName;
    const AcGePoint3d B = grip->basePoint;
    const AcGePoint3d N = B + offset;
    bool changed = false;
    AcGePoint3d current = N;
    // A point typed or dragged beyond the coordinates the module takes (1e300, nan) is refused
    // with its message, and the pipe keeps its path.
    if (!withinDrawing(pipe->getControlPoints(), offset, N)) {
        // The dimensions are refreshed on refusal too, so they match the unchanged pipe.
        CGripUtil::updateDimensions(pipe);
        return Acad::eOk;
    }
    if (named(grip, kMoveAll)) {
        changed = pipe->transformBy(AcGeMatrix3d::translation(offset)) == Acad::eOk;
        // The current point is read back from the pipe after the transformation and not taken from
        // the dragged point.
        current = pipe->midpoint();
    } else if (named(grip, kStretch) || named(grip, kSegment)) {
        AcGePoint3dArray points = pipe->getControlPoints();
        if (named(grip, kStretch)) {
            for (int i = 0; i < points.length(); ++i) {
                // The point is found by position, not by index. If several control points
                // coincide, only the first one moves, because the loop stops there.
                if (points[i].isEqualTo(B)) {
                    points[i] = N;
                    changed = true;
                    break;
                }
            }
        } else {
            int found = -1;
            // There is no break here, so the last segment containing the base point wins. With
            // points (0,0,0), (10,0,0), (10,10,0), base (5,0,0) and offset (0,2,0), found is 1 and
            // the path becomes (0,2,0), (10,2,0), (10,10,0): the neighbouring segment follows at
            // the shared corner.
            for (int j = 1; j < points.length(); ++j) {
                if (onSegment(points[j - 1], points[j], B)) found = j;
            }
            if (found > 0) {
                points[found - 1] += offset;
                points[found] += offset;
                changed = true;
            }
        }
        // A base point no longer on the pipe leaves it unchanged.
        if (changed) {
            // The path is recalculated after the new points are handed over, since it depends on
            // them.
            changed = pipe->setControlPoints(points) != 0;
            pipe->recalcPath();
        }
    } else if (named(grip, kMoveStart) || named(grip, kMoveEnd)) {
        const AcGePoint3dArray points = pipe->getControlPoints();
        if (!points.isEmpty()) {
            const bool start = named(grip, kMoveStart);
            // The new connection direction runs from the pipe's own end to the dragged point. If
            // both coincide there is no direction, and the connection stays as it is.
            const AcGeVector3d direction = N - (start ? points[0] : points[points.length() - 1]);
            if (!direction.isZeroLength()) {
                changed = (start ? pipe->setAns1Richtung(direction.normal()) : pipe->setAns2Richtung(direction)) != 0;
            }
        }
    }
    if (changed) grip->currentPoint = current;
    CGripUtil::updateDimensions(pipe);
    return Acad::eOk;
}

const wchar_t* getFlexRohrGripTooltip(AcDbGripData* data)
{
    // The function returns a raw pointer into this buffer, so the text must outlive the call. It
    // is valid only until the next call, which overwrites it.
    static std::wstring buffer;
    CGripUtil* grip = nvkGrips::recordOf(data);
    if (named(grip, kStretch)) return (buffer = nvkTubeplanText(L"Kontrolpunkt verschieben")).c_str();
    if (named(grip, kSegment)) return (buffer = nvkTubeplanText(L"Kontrolpünkte verschieben")).c_str();
    if (named(grip, kMoveAll)) return (buffer = nvkTubeplanText(L"Flexrohr verschieben")).c_str();
    buffer.clear();
    nvkDbFlexRohr* pipe = nullptr;
    // If the pipe cannot be opened, the buffer stays empty and the tooltip consists of the option
    // hint alone.
    if (grip && acdbOpenObject(pipe, grip->entityId, AcDb::kForRead) == Acad::eOk) {
        buffer = nvkGrips::pipeTooltip(pipe, pipe->richtVecFirstAns(), pipe->midpoint(), pipe->objZeinh());
        pipe->close();
    }
    buffer += nvkGrips::optionHint();
    return buffer.c_str();
}

bool getFlexRohrGripDimensions(CGripUtil* grip, const AcDbEntity* entity, bool active,
                               AcArray<CNvkAlignedDim*>& aligned, AcArray<CNvkAngleDim*>&)
{
    const nvkDbFlexRohr* pipe = entity ? nvkDbFlexRohr::cast(entity) : nullptr;
    if (!pipe || !grip) return false;
    // The grip for the whole pipe shows its dimensions only while it is active; the others that
    // have dimensions show them at once.
    if (named(grip, kMoveAll) && !active) return false;
    const AcGeVector3d w = grip->viewDirection;
    // A cross product with the view direction is perpendicular to it, so the dimensions are offset
    // within the view plane.
    const AcGeVector3d side = w.crossProduct(w.perpVector());
    CNvkAlignedDim* dim = nullptr;
    // An appended dimension is passed on to the caller through the array; one that was created but
    // not accepted is deleted here. The pointer has to be reset before the second request, or a
    // failure there could delete the dimension already in the array.
    if (pipe->getLengthDimension(dim, w, side, false) && dim) aligned.append(dim);
    else delete dim;
    dim = nullptr;
    if (pipe->getAxisLengthDimension(dim, w, side, false) && dim) aligned.append(dim);
    else delete dim;
    return true;
}

void setGripUcs(CGripUtil* grip)
{
    CGripUtil::setUcsIconVisibility(false);
    if (named(grip, kMoveAll)) CGripUtil::setUcsOrigin(grip->basePoint);
}

namespace {

// A snapshot of what the menu needs, so the pipe does not stay open while the user chooses. The
// defaults stand for a pipe that could not be opened: no connection is offered and no sizes are
// listed.
struct FlexState {
    bool free0 = false;
    bool free1 = false;
    double dn = 0;
    std::vector<double> dns;
};

FlexState readFlex(const AcDbObjectId& id)
{
    FlexState st;
    nvkDbFlexRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return st;
    const NvkAnschluss* p0 = pipe->getAnschluss(0);
    const NvkAnschluss* p1 = pipe->getAnschluss(1);
    // A port counts as free only if it exists and has no joined partner.
    st.free0 = p0 && !nvkLinkedPartner(p0).joined();
    st.free1 = p1 && !nvkLinkedPartner(p1).joined();
    st.dn = pipe->dn();
    // The table id is fetched before close, as the pipe pointer must not be used afterwards.
    const AcDbObjectId table = pipe->getPartDictId();
    pipe->close();
    AcDbObjectPointer<nvkPartsDataDict> dict(table, AcDb::kForRead);
    if (dict.openStatus() == Acad::eOk) dict->getDataArray(1, st.dns);
    return st;
}

// Carries out the chosen menu keyword. Only STRETCH returns eOk, which lets the drag go on; the
// other branches finish the action here. An unknown keyword changes nothing and just asks for new
// grips.
ReturnValue flexAction(CGripUtil* grip, const std::wstring& keyword, const std::map<std::wstring, double>& dnEntries)
{
    const AcDbObjectId id = grip->entityId;
    if (keyword == L"EDIT") {
        editPipePartProperties(id);
        return AcDbGripOperations::eGetNewGripPoints;
    }
    if (auto dn = dnEntries.find(keyword); dn != dnEntries.end()) {
        nvkDbFlexRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForWrite) != Acad::eOk) return AcDbGripOperations::eGetNewGripPoints;
        const NvkAnschluss* p0 = pipe->getAnschluss(0);
        const NvkAnschluss* p1 = pipe->getAnschluss(1);
        // The connection state is read before the part changes, because it decides afterwards
        // whether to ask about the neighbours.
        const bool connected = nvkLinkedPartner(p0).joined() || nvkLinkedPartner(p1).joined();
        AcDbObjectId row;
        {
            AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForRead);
            if (table.openStatus() == Acad::eOk) row = table->getAt(dn->second);
        }
        const bool changed = !row.isNull() && pipe->changePartRecord(row) == Acad::eOk;
        // The pipe is closed before the message box and before the neighbours are adjusted; while
        // it is open for write, no other code could open it by its id.
        pipe->close();
        if (row.isNull()) {
            AfxMessageBox(nvkTubeplanText(L"Die Dimensionsänderung konnte nicht durchgeführt werden.Bitte verwenden Sie "
                                          L"den Eigenschaften-Dialog.")
                              .c_str(),
                          MB_OK);
        }
        if (changed && connected && nvkGrips::askNeighboursFollow()) nvkGrips::neighboursFollow(id, true);
        return AcDbGripOperations::eGetNewGripPoints;
    }
    if (keyword == L"MOVE") {
        nvkDbFlexRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForRead) != Acad::eOk) return AcDbGripOperations::eGetNewGripPoints;
        const NvkAnschluss* p0 = pipe->getAnschluss(0);
        const NvkAnschluss* p1 = pipe->getAnschluss(1);
        const bool connected = nvkLinkedPartner(p0).joined() || nvkLinkedPartner(p1).joined();
        const AcGeVector3d in = pipe->eingangVec();
        const AcGePoint3d m = pipe->midpoint();
        pipe->close();
        bool moved = false;
        // The connection grips move the pipe by port 0 or 1; the middle grip moves it by its
        // midpoint and entry direction. These were read above because the pipe is already closed.
        if (named(grip, kMoveStart)) moved = InsertAndMoveManager::startMove(id, 64, 0, 64, false);
        else if (named(grip, kMoveEnd)) moved = InsertAndMoveManager::startMove(id, 64, 1, 64, false);
        else moved = InsertAndMoveManager::startMove(id, 1024, m, in, 1024, false);
        if (moved && connected && nvkGrips::askNeighboursFollow()) nvkGrips::neighboursFollow(id, false);
        return AcDbGripOperations::eGetNewGripPoints;
    }
    if (keyword == L"STRETCH") {
        g_connectionSnapMode = 0;
        return AcDbGripOperations::eOk;
    }
    if (keyword == L"KONS-E" || keyword == L"KONS-X") {
        // The menu offers these keywords only on the two connection grips, so anything but the
        // start grip means port 1.
        const int port = named(grip, kMoveStart) ? 0 : 1;
        nvkDbFlexRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, id, AcDb::kForWrite) != Acad::eOk) return AcDbGripOperations::eGripHotToWarm;
        const NvkAnschluss* p = pipe->getAnschluss(port);
        // The port belongs to the pipe, so it is copied before close; p is later only tested for
        // null. The new data object is handed to nvkContinuePiping and not deleted here.
        const NvkAnschluss copy = p ? *p : NvkAnschluss();
        pipe->close();
        if (!p) return AcDbGripOperations::eGripHotToWarm;
        auto* data = new nvkPipeConstructData();
        data->setBasicData(7, copy, id, port, keyword == L"KONS-X");
        nvkContinuePiping(data);
        return AcDbGripOperations::eGripHotToWarm;
    }
    return AcDbGripOperations::eGetNewGripPoints;
}

}  // namespace

ReturnValue onFlexRohrHotGrip(AcDbGripData* data, const AcDbObjectId&, int)
{
    CGripUtil* grip = nvkGrips::recordOf(data);
    if (!grip) return AcDbGripOperations::eGripHotToWarm;
    // Stretch and segment grips have no menu and go straight into the drag.
    if (named(grip, kStretch) || named(grip, kSegment)) {
        setGripUcs(grip);
        return AcDbGripOperations::eOk;
    }
    const FlexState st = readFlex(grip->entityId);
    const bool startGrip = named(grip, kMoveStart);
    const bool endGrip = named(grip, kMoveEnd);
    std::wstring menu = L"|CMD|";
    auto icon = [](const wchar_t* key, int id) { return nvkFormatMenuKey(key, {std::to_wstring(id)}); };
    // Continuing the pipe is offered only at the end being gripped, and only while that end is
    // free.
    if ((startGrip && st.free0) || (endGrip && st.free1)) {
        menu += icon(L"@s.H.1@<KONS-X|Mit Achspunkt anschließen||%i>", 26140);
        menu += icon(L"@s.H.1@<KONS-E|Mit Endpunkt anschließen||%i>", 26139);
        menu += L"<SEPARATOR>";
    }
    menu += icon(L"@s.H.1@<MOVE|Rohrleitung verschieben||%i>", 26143);
    if (startGrip || endGrip) menu += L"<STRETCH|Anschlußrichtung ändern||26142>";
    menu += L"<SEPARATOR>";
    menu += nvkTubeplanText(L"<SM_DIM|Dimension");
    // Maps each menu keyword to its size. A size of 50.0 is formatted as "50" and stored under "DN
    // 50"; this must equal the keyword in the menu text, because flexAction looks up the answer in
    // this map.
    std::map<std::wstring, double> dnEntries;
    for (double dn : st.dns) {
        std::wstring text = sformat(L"%.0f", dn);
        menu += dn == st.dn ? nvkFormatMenuKey(L"@s.H.1@<DN %.0f|DN %.0f||%i>", {text, text, L"26157"})
                            : nvkFormatMenuKey(L"@s.H.1@<DN %.0f|DN %.0f>", {text, text});
        dnEntries[std::wstring(L"DN ") + text] = dn;
    }
    menu += L">";
    menu += icon(L"@s.H.1@<EDIT|Eigenschaften...||%d>", 26144);
    CString answer;
    {
        // The block ends the resource switch and the keyword manager before the action runs, which
        // may open dialogs of its own.
        CModuleResourceSwitch resources;
        NvkKeyWordManager keywords(true);
        keywords.init(CString(menu), false, nullptr);
        answer = keywords.getCommandFromContextMenu(1, nullptr);
    }
    if (answer.IsEmpty()) return AcDbGripOperations::eGripHotToWarm;
    const ReturnValue result = flexAction(grip, answer.str(), dnEntries);
    // A drag needs its coordinate system set up first; after any other action the pipe may have
    // changed and is examined instead.
    if (result == AcDbGripOperations::eOk) setGripUcs(grip);
    else nvkGrips::examineChanged(grip->entityId);
    return result;
}

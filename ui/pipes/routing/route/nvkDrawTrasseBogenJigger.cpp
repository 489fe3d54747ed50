/*
 * Turns a bundle of parallel pipes: one bend per route line is built, swung about the reference
 * line's inlet axis while the cursor moves, and the existing pipes are lengthened or shortened to
 * meet the bends. createStepPart builds the bends, sampler turns the cursor angle into m_rotation,
 * and updateGeometry applies it to the first line's bend, from which placeFurtherLines derives the
 * other lines. Menu keywords arrive through handleDragResult; finishStep adds the parts to the
 * drawing and prepares the data of the next pipe step, and endStep joins the reference line or
 * gives the pipes back. Whenever the reference bend is shifted, m_pivot, m_rotation and
 * m_inversePrevious have to move with it, or the next cursor sample turns about the old corner.
 */
#include "nvkDrawTrasseBogenJigger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstdint>
#include <unordered_set>

#include "AcDbDatabase.h"
#include "AcEdUcs.h"
#include "AcGePlane.h"
#include "CDialog.h"
#include "CDlgInput.h"
#include "CModuleResourceSwitch.h"
#include "GeometryConstants.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkConstructInput.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkJigChain.h"
#include "nvkJigGeometry.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkJigDistances.h"
#include "nvkSetUcs.h"
#include "nvkTrasseGeometry.h"
#include "nvkTubeplanModule.h"
#include "nvkJigJoining.h"
#include "sformat.h"

namespace {

// Multiply by this to get radians, divide to get degrees. Both units occur here: the part tables,
// m_allowed and m_offered hold degrees, while the bends' own angles and the cursor samples are
// radians.
constexpr double kDeg = kPi / 180.0;

// A template: the three "%s" take the height submenu, the holding entry and the angle entries, the
// two "%i" the arrow entries' numbers. buildMenu fills them strictly from left to right.
constexpr const wchar_t* kMenu =
    L"Bogenausrichtung zeigen:|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück>------<SEPARATOR>"
    L"%s------<SEPARATOR><-|-|Optionen%s%s><LINKS|LINKS|-||%i><RECHTS|RECHTS|-||%i>------<SEPARATOR>"
    L"<FUHR|FUHR|Führungsseite wechseln>";
// The four keywords are mapped to the modes 0 to 3 in handleDragResult, so a renamed keyword has
// to change there too.
constexpr const wchar_t* kHeightMenu =
    L"<Höhensprung ...<HEIGHT-CEIL|HEIGHT-CEIL|unter Raumdecke><HEIGHT-SEL|HEIGHT-SEL|aus Geschosstabelle>"
    L"<HEIGHT-MANU|HEIGHT-MANU|manuelle Höheneingabe><HEIGHT-WALK|HEIGHT-WALK|über Durchgangshöhe>>";

nvkDbBogen* asBend(AcDbEntity* e) { return nvkDbBogen::cast(e); }

// The pattern must hold exactly one floating-point conversion, since a single double is passed for
// it.
std::wstring format(const std::wstring& pattern, double value)
{
    return sformat(pattern.c_str(), value);
}

// Replaces the next "%s" or "%i" of the pattern.
std::wstring fill(std::wstring text, const std::wstring& marker, const std::wstring& with)
{
    // Only the first marker is replaced, so repeated calls walk through the template. A text
    // without the marker comes back unchanged.
    const std::size_t at = text.find(marker);
    if (at != std::wstring::npos) text.replace(at, marker.size(), with);
    return text;
}

// The corner where the line (p, d) meets the line (q, e); false when they are parallel.
bool meet(const AcGePoint3d& p, const AcGeVector3d& d, const AcGePoint3d& q, const AcGeVector3d& e, AcGePoint3d& at)
{
    // Solves for the point on the first line that is nearest to the second; for lines that cross,
    // this is the crossing. With p (0,0,0), d along X, q (5,-3,0) and e along Y, b is 0, w is
    // (-5,3,0) and s is 5, so the corner is (5,0,0).
    const AcGeVector3d u = d.normal(), v = e.normal();
    const double b = u.dotProduct(v);
    const double denominator = 1.0 - b * b;
    // The denominator is the squared sine of the angle between the lines, so lines within about
    // 1e-6 radians count as parallel. The output point stays untouched then, and placeFurtherLines
    // relies on that for its fallback position.
    if (denominator < 1e-12) return false;
    const AcGeVector3d w = p - q;
    const double s = (b * v.dotProduct(w) - u.dotProduct(w)) / denominator;
    at = p + u * s;
    return true;
}

}  // namespace

nvk3dBaseJigger* nvkDrawTrasseBogenJigger::create() { return new nvkDrawTrasseBogenJigger(); }

// The first line's bend leads the bundle: the cursor turns this one, and the others are computed
// from it. Null before the bends are built, so callers test the result.
nvkDbBogen* nvkDrawTrasseBogenJigger::referenceBend() const
{
    return m_lineParts.empty() ? nullptr : asBend(m_lineParts.front());
}

// Answers null for a line beyond the list as well as for a part that is not a bend, so loops over
// the lines can simply skip it.
nvkDbBogen* nvkDrawTrasseBogenJigger::lineBend(std::size_t line) const
{
    return line < m_lineParts.size() ? asBend(m_lineParts[line]) : nullptr;
}

AcDbEntity* nvkDrawTrasseBogenJigger::entity() const { return referenceBend(); }

// Finds the table through the bend's part row, whose owner it is, and reads the angles (degrees)
// listed for the bend's nominal size. snapAngle pairs angles and rows by index, so both lists have
// to come from the same call.
void nvkDrawTrasseBogenJigger::tableAngles(const nvkDbBogen* bend, std::vector<double>& degrees, AcDbObjectIdArray* rows)
{
    // Emptied before the first early return, so a failed lookup leaves empty lists and not the
    // values of an earlier bend.
    degrees.clear();
    if (rows) rows->removeAll();
    if (!bend) return;
    nvkPartsDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, bend->getPartRecId(), AcDb::kForRead) != Acad::eOk) return;
    // The owner's id is copied out so that the row can be closed before the table is opened; each
    // object opened here is closed again on the way out.
    const AcDbObjectId tableId = row->ownerId();
    row->close();
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
    table->getL2DataArray(bend->dn(), degrees);
    if (rows) table->getL2RecordIds(bend->dn(), *rows);
    table->close();
}

// Looks in the bend's own table for the row of the same nominal size with the given angle in
// degrees. A null id means that the table lacks the angle or could not be read; callers then keep
// the present row or refuse the angle.
AcDbObjectId nvkDrawTrasseBogenJigger::rowForAngle(const nvkDbBogen* bend, double degrees)
{
    nvkPartsDataDictRecord* row = nullptr;
    if (!bend || acdbOpenObject(row, bend->getPartRecId(), AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId tableId = row->ownerId();
    row->close();
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectIdArray ids;
    // Rounded to six decimals because the degrees often come from a division by kDeg:
    // 45.00000000000001 has to look up the same row as 45.
    table->getL3RecordIds(bend->dn(), std::round(degrees * 1e6) / 1e6, ids);
    table->close();
    return ids.isEmpty() ? AcDbObjectId() : ids[0];
}

// Brings the state of an earlier run of the step back to its start values. It reads m_data without
// a test, so createStepPart checks that pointer first.
void nvkDrawTrasseBogenJigger::resetStep()
{
    m_phase = 0;
    m_orientationOffset = 0.0;
    // DBL_MAX stands for "no sample yet"; applyAngleSample and turnQuarter test for exactly this
    // value.
    m_lastAngle = DBL_MAX;
    m_rotation = AcGeMatrix3d();
    m_inversePrevious = AcGeMatrix3d();
    m_transitionId = AcDbObjectId();
    m_fixedAngle = false;
    m_guideSide = false;
    m_typedAngle = false;
    m_bendsMade = false;
    m_turnShift = 0.0;
    m_realigned = false;
    m_replacedVertical = false;
    // The lines as the turn found them the first time it was asked: a turn asked again after a
    // step back finds its pipes as the step back left them, which must be the same.
    auto* turn = dynamic_cast<nvkTrasseTurnData*>(m_data);
    if (turn && turn->linesTaken) {
        m_pipeEnds = turn->linesBefore;
        return;
    }
    // The ends are kept twice: in m_pipeEnds for endStep, which gives them back when no bends were
    // made, and in the turn's data, where undoStep finds them later.
    m_pipeEnds = nvkTrassePipeEnds(m_data->previousParts);
    if (turn) {
        turn->linesBefore = m_pipeEnds;
        turn->linesTaken = true;
    }
}

// On a vertical pipe the user is asked for the reference edge; otherwise the one from the step
// data is kept, also when the pipe cannot be opened. False means the question was answered with a
// negative edge, and createStepPart then gives up.
bool nvkDrawTrasseBogenJigger::takeReferenceEdge()
{
    m_referenceEdge = m_data->referenceEdge;
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, m_data->connectionOwner, AcDb::kForRead) != Acad::eOk) return true;
    const bool vertical = (pipe->endPoint() - pipe->startPoint()).isParallelTo(AcGeVector3d::kZAxis);
    pipe->close();
    if (!vertical) return true;
    const int edge = askReferenceEdge();
    if (edge < 0) return false;
    m_referenceEdge = edge;
    return true;
}

// Builds the bend of line j and appends exactly one entry to each of the parallel lists m_offsets,
// m_lineParts, m_adapters and m_joinTried, so one index means the same line in all of them. On
// failure nothing is appended and the new bend is deleted.
bool nvkDrawTrasseBogenJigger::makeLineBend(std::size_t j, double& sum)
{
    const NvkAnschluss& c = m_data->connection;
    const nvkTrasseLineEntry& entry = m_entries[j];
    const AcDbObjectId record =
        static_cast<int>(j) < m_data->bendRecords.length() ? m_data->bendRecords[static_cast<int>(j)] : AcDbObjectId();
    auto* bend = new nvkDbBogen();
    bend->setObjZeinh(zeinh());
    AcDbEntity* adapter = nullptr;
    bool placed = false;
    // Only the reference line is fitted to the connected part here. The further lines are first
    // put at the same connection and get their real place in placeFurtherLines.
    if (j == 0 && m_data->connected) {
        std::wstring keyword;
        nvk3dBaseConstructData* newData = nullptr;
        double angle = DBL_MAX;
        if (!nvkJigPrepareBogen(bend, m_data, keyword, newData, angle, 0, 0)) {
            delete bend;
            setNextItemFromKeyword(keyword);
            return false;
        }
        placed = true;
        if (newData) {
            // A connection owner other than the pipe means that a part now sits between pipe and
            // bend; it is taken over as this line's adapter.
            if (newData->connected && newData->connectionOwner != m_data->connectionOwner) {
                m_transitionId = newData->connectionOwner;
                adapter = takeOverAdapter(m_transitionId);
            }
            // The data go to the construct when there is one; without it nobody else would release
            // them, so they are deleted here.
            if (m_construct) m_construct->addDataInstance(newData);
            else delete newData;
            m_data->constructItem = kItemRouteBends;
        }
    }
    // A 90-degree bend at the connection is the start form. The record is null when the step data
    // hold fewer bend rows than there are lines.
    if (!placed) bend->setDataWithStartPoint(record, c.getPosition(), c.getNormal(), -c.getXVec(), kPi / 2);
    applyLineValues(bend, entry, true);
    // The further lines' bends are placed by their axes, as their pipes are; a new bend would
    // otherwise keep the first corner of its section as its reference edge.
    if (!placed) bend->setBezugAt(0, kBezugAchse);
    // A single bend of fixed angles binds the whole bundle: updateGeometry then looks for an angle
    // that suits all the fixed tables.
    if (bend->isAngleFix()) m_fixedAngle = true;
    if (j == 0 && m_data->connected) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, m_data->connectionOwner, AcDb::kForWrite) == Acad::eOk) {
            AcGePoint3d pipeEnd = bend->startPoint();
            if (auto* a = nvkDbConnectedObject::cast(adapter)) {
                // The adapter sits before the bend; the pipe ends at the adapter.
                const AcGeVector3d shift = bend->startPoint() - a->getAnschluss(1)->getPosition();
                // The adapter's port 1 is brought onto the bend's inlet and its port 0 becomes the
                // pipe's end. With the bend starting at 500 and an adapter 100 long, the pipe ends
                // at 400.
                adapter->transformBy(AcGeMatrix3d::translation(shift));
                pipeEnd = a->getAnschluss(0)->getPosition();
            }
            pipe->setGeometry(pipe->startPoint(), pipeEnd, pipe->normal());
            pipe->close();
        }
    }
    // The entries hold the distance to the previous line, the offsets the distance to the first:
    // 0, 150 and 200 become 0, 150 and 350.
    sum += entry.distance;
    m_offsets.push_back(sum);
    m_lineParts.push_back(bend);
    m_adapters.push_back(adapter);
    // The reference line counts as tried from the start, because endStep joins it; the other lines
    // are joined while placeFurtherLines runs.
    m_joinTried.push_back(j == 0);
    return true;
}

// Takes from the finished reference bend what the drag measures against: the pivot, the turning
// axis, the route's width and the zero direction of the turn. It has to run after all bends exist,
// since the width depends on the last one.
void nvkDrawTrasseBogenJigger::captureReference(nvkDbBogen* reference)
{
    if (nvkDbBogen* last = asBend(m_lineParts.back()))
        m_routeWidth = last->rohrRadius() + last->isostaerke() + (m_offsets.empty() ? 0.0 : m_offsets.back());
    if (m_data->connected) {
        if (NvkAnschluss* inlet = reference->getAnschluss(0)) inlet->setTemporaryOccupied(true);
    }
    m_axisMode = m_data->axisPoint;
    m_bendDirection = m_data->startVec;
    m_pivot = reference->achsenZentrum();
    m_rotationAxis = reference->eingangVec();
    m_useDefaultAngle = nvkJigSettingInt(L"3DT_USE_DEFAULT_ANGLE", 1) != 0;
    if (const NvkAnschluss* p0 = reference->getAnschluss(0)) m_port0Copy = *p0;
    // The outlet without its share along the inlet axis is the direction that counts as turn angle
    // 0. For an inlet along X and an outlet of (0.7,0.7,0) it is (0,1,0). An outlet running along
    // the axis has no such share, so the bend's own side vector is used.
    const AcGeVector3d a = m_rotationAxis.normal();
    const AcGeVector3d out = reference->ausgangVec();
    const AcGeVector3d side = out - a * out.dotProduct(a);
    m_turn0 = side.length() > 1e-9 ? side.normal() : reference->spToBauteilCenVec();
}

// Each line's offset from the reference pipe, as the bundle stands before the turn.
void nvkDrawTrasseBogenJigger::measureLineOffsets(const nvkDbBogen* reference)
{
    // Lines without a readable pipe keep the zero offset.
    m_lineOffsets.assign(m_lineParts.size(), AcGeVector3d(0, 0, 0));
    AcGePoint3d refEnd = reference->startPoint();
    const AcGeVector3d refDir = reference->eingangVec();
    for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
        if (static_cast<int>(i) >= m_data->previousParts.length()) break;
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, m_data->previousParts[static_cast<int>(i)], AcDb::kForRead) != Acad::eOk) break;
        const AcGePoint3d e = pipe->endPoint();
        pipe->close();
        // Measured square to the reference pipe, so it does not matter that the pipes end at
        // different lengths: for a reference along X through (1000,0,0) and a pipe end at
        // (900,150,0), the nearest point is (900,0,0) and the offset (0,150,0).
        m_lineOffsets[i] = e - nvkTrasseGeometry::closestOnLine(refEnd, refDir, e);
    }
}

// The order matters: the route has to be loaded before bends can be made from its entries, the
// reference values need the finished bends, and placeFurtherLines needs the measured offsets.
// False ends the preparation, for instance when the reference edge or the first bend is refused.
bool nvkDrawTrasseBogenJigger::createStepPart()
{
    if (!m_data) return false;
    resetStep();
    loadRoute();
    if (!takeReferenceEdge()) return false;
    double sum = 0.0;
    for (std::size_t j = 0; j < m_entries.size(); ++j)
        if (!makeLineBend(j, sum)) return false;
    nvkDbBogen* reference = referenceBend();
    if (!reference) return false;
    captureReference(reference);
    measureLineOffsets(reference);
    // Lets the first updateGeometry do its work even before the cursor has given an angle.
    m_updateRequested = true;
    placeFurtherLines();
    return true;
}

// Puts the menu together from the present state of the reference bend; without a bend the height
// entries are left out and the default angle is shown.
std::wstring nvkDrawTrasseBogenJigger::buildMenu() const
{
    nvkDbBogen* reference = referenceBend();
    std::wstring height;
    if (reference) {
        // The angle is measured about the bend's normal and runs from 0 to 360 degrees. An inlet
        // pointing straight up gives 0, so no height jump is offered; one pointing straight down
        // gives 180 and keeps the entries.
        const double toZ = reference->eingangVec().angleTo(AcGeVector3d::kZAxis, reference->normal());
        if (toZ > 3.0 * kDeg) height = nvkTubeplanText(kHeightMenu);
    }
    const std::wstring holding = nvkTubeplanText(m_axisMode ? L"<CHANGE-WEICHHEIT||Bogen an Achse halten>"
                                                            : L"<CHANGE-WEICHHEIT||Bogen am Eingang halten>");
    const double current = (reference ? reference->angle() : m_defaultAngle) / kDeg;
    std::wstring angles = format(nvkTubeplanText(L"<USE-DEFAULTANGLE||Bogenwinkel fix (%.1f°)>"), current);
    if (reference && reference->isAngleFix()) {
        // The number in the keyword is the index into m_offered, which takeOfferedAngle reads
        // back. The list must therefore not change while this menu is in use.
        for (std::size_t i = 0; i < m_offered.size(); ++i)
            angles += L"<FIXANGLE" + std::to_wstring(i) + L"||" + format(L"%.20g°", m_offered[i]) + L">";
    } else {
        angles += nvkTubeplanText(L"<SET-DEFAULTANGLE||Bogenwinkel einstellen...>");
    }
    std::wstring menu = nvkTubeplanText(kMenu);
    // The order of the calls decides which text lands where, because each one fills the first
    // marker still open.
    menu = fill(menu, L"%s", height);
    menu = fill(menu, L"%s", holding);
    menu = fill(menu, L"%s", angles);
    menu = fill(menu, L"%i", L"37");
    menu = fill(menu, L"%i", L"39");
    return menu;
}

// Chooses a drawing plane through the pivot in which the cursor angle can be read, and remembers
// the axes really in force for cursorTurn.
void nvkDrawTrasseBogenJigger::setUcsForStep()
{
    const AcGeVector3d v = arxCurrentView().direction;
    m_viewDir = v;
    AcGeVector3d n(0, 0, 0), x(0, 0, 0), y(0, 0, 0);
    if (m_data && m_data->connected) {
        n = m_data->connection.getNormal();
        x = m_data->connection.getXVec();
        y = m_data->connection.getYVec();
    }
    AcGeVector3d ux = -x, uy = -y;
    // For unit vectors 0.15 is the cosine of about 81.4 degrees. A plane square to the connection
    // is used while the view meets it at a steeper slant than that; otherwise it would be seen
    // almost edge-on, and a plane holding the connection's direction is taken.
    if (std::abs(v.dotProduct(n)) > 0.15) {
        ux = -x;
        uy = -y;
    } else if (std::abs(v.dotProduct(y)) > 0.15) {
        ux = -x;
        uy = n;
    } else {
        ux = -n;
        uy = -y;
    }
    // Replaces the choice above for a connection that is not vertical: the plane then always holds
    // the connection's direction as its Y axis.
    if (n.length() > 1e-12 && !n.isParallelTo(AcGeVector3d::kZAxis)) {
        uy = n;
        ux = -n.perpVector();
    }
    // Vectors of length zero, as without a connection, or parallel ones span no plane; only the
    // origin is set then.
    if (ux.length() < 1e-12 || uy.length() < 1e-12 || ux.isParallelTo(uy)) {
        setUCS(m_pivot);
    } else {
        setUCS(m_pivot, ux.normal(), uy.normal());
    }
    // The axes the acquired angles are measured in.
    AcGeMatrix3d ucs;
    // Read back from the drawing and not taken from ux and uy, since the acquired angles refer to
    // the system that is current.
    if (acedGetCurrentUCS(ucs) == Acad::eOk) {
        AcGePoint3d origin;
        AcGeVector3d z;
        ucs.getCoordSystem(origin, m_ucsX, m_ucsY, z);
    }
}

// Converts an angle measured from the UCS X axis into a turn about the bend's inlet axis, counted
// from the outlet's side at the start of the step. With the axis along Z, turn0 along X and the
// UCS X axis along Y, the base is 90 degrees, so a cursor angle of 30 gives 120; if the UCS Y axis
// points along +X, the sense is reversed and the result is 60.
double nvkDrawTrasseBogenJigger::cursorTurn(double ucsAngle, const AcGeVector3d& ucsX, const AcGeVector3d& ucsY,
                                            const AcGeVector3d& axis, const AcGeVector3d& turn0)
{
    if (axis.length() < 1e-12) return ucsAngle;
    const AcGeVector3d a = axis.normal();
    // Removes the part of a vector that runs along the axis, leaving what can be seen as a
    // direction about it.
    auto across = [&](const AcGeVector3d& v) { return v - a * v.dotProduct(a); };
    const AcGeVector3d e1v = across(turn0);
    const AcGeVector3d xv = across(ucsX);
    // With the outlet side or the UCS X axis lying along the axis there is no base angle to
    // compute, so the cursor angle is passed on as it is.
    if (e1v.length() < 1e-9 || xv.length() < 1e-9) return ucsAngle;
    const AcGeVector3d e1 = e1v.normal();
    const AcGeVector3d e2 = a.crossProduct(e1);
    // Where the UCS X axis lies about the axis, seen from the outlet side at step start.
    const AcGeVector3d x = xv.normal();
    const double base = std::atan2(x.dotProduct(e2), x.dotProduct(e1));
    // The sense in which the UCS angle turns about the axis (a UCS plane holding the axis has
    // none: its Y axis lies along the axis, and either sense gives the same two sides).
    const AcGeVector3d yv = across(ucsY);
    double sense = 1.0;
    if (yv.length() > 1e-9 && xv.crossProduct(yv).dotProduct(a) < 0.0) sense = -1.0;
    return base + sense * ucsAngle;
}

// Refreshes what depends on settings and part tables. Dropping the last sample makes the next
// cursor angle count even if the cursor has not moved.
void nvkDrawTrasseBogenJigger::updateMenuStates()
{
    m_lastAngle = DBL_MAX;
    m_typedAngle = false;
    m_updateRequested = true;
    nvkDbBogen* reference = referenceBend();
    if (!reference) return;
    // The former snap is ended first; its handle is overwritten on the next line and could not be
    // ended afterwards.
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = activateAnschlussOsnap(1, reference->getAnschluss(1), 0, 1, 0);
    const bool slopeOn = nvkJigSettingInt(L"3DT_GEFAELLE_AKTIV", 0) != 0;
    m_slopeAngle = nvkJigSettingDouble(L"3DT_GEFAELLE_WINKEL", 0.0);
    m_slopeDirection = nvkJigSettingInt(L"3DT_GEFAELLE_RICHTUNG", 1);
    // Direction 0 is the mark for "no slope", which alignSlope tests; a slope angle of practically
    // zero is treated like a slope switched off.
    if (!slopeOn || std::abs(m_slopeAngle) <= 1e-10) m_slopeDirection = 0;

    // The unit of m_defaultAngle depends on the bend: degrees from the part table when its angles
    // are fixed, radians otherwise. useDefaultAngle converts accordingly.
    if (reference->isAngleFix()) {
        tableAngles(reference, m_allowed, &m_allowedRecords);
        const double wanted = nvkJigSettingDouble(L"3DT_CURRENT_L2_DATA_Boegen", 90.0);
        m_defaultAngle = wanted;
        // A stored angle that this table does not list, such as 60 in a table of 45 and 90, is
        // replaced by the table's first angle.
        if (!m_allowed.empty() && std::find(m_allowed.begin(), m_allowed.end(), wanted) == m_allowed.end())
            m_defaultAngle = m_allowed.front();
    } else {
        m_defaultAngle = nvkJigSettingDouble(L"3DT_DEFAULT_ANGLE", kPi / 2);
    }
    if (m_phase == 0) {
        m_rotationAxis = reference->eingangVec();
        setUcsForStep();
        std::vector<double> own;
        tableAngles(reference, own, nullptr);
        std::vector<std::vector<double>> others;
        for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
            nvkDbBogen* bend = lineBend(i);
            // Bends whose angle is free put no limit on the choice, so only the tables of fixed
            // bends are collected.
            if (!bend || !bend->isAngleFix()) continue;
            std::vector<double> angles;
            tableAngles(bend, angles, nullptr);
            others.push_back(angles);
        }
        m_offered = nvkTrasseGeometry::offeredAngles(own, others);
        setMenu(buildMenu());
        setItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, m_useDefaultAngle);
        setItemState(L"CHANGE-WEICHHEIT", kNvkMenuChecked, !m_axisMode);
    }
}

// Keeps the total turn since the start of the step, not the difference to the last sample;
// updateGeometry works out the difference. A repeated angle is answered with kNoChange so that
// nothing is redrawn for it.
int nvkDrawTrasseBogenJigger::applyAngleSample(double angle)
{
    if (m_lastAngle != DBL_MAX && std::abs(angle - m_lastAngle) < 1e-12) return kNoChange;
    m_lastAngle = angle;
    m_rotation = AcGeMatrix3d::rotation(angle, m_rotationAxis, m_pivot);
    m_newAngle = true;
    m_sampleChanged = true;
    return kNormal;
}

nvkDrawTrasseBogenJigger::DragStatus nvkDrawTrasseBogenJigger::sampler()
{
    setUserInputControls(130);
    // After the first phase the orientation stands and the cursor angle is no longer read.
    if (m_phase != 0) return kNormal;
    offerKeywords();
    double angle = 0.0;
    const DragStatus status = acquireAngle(angle, m_pivot);
    if (status != kNormal) return status;
    // The angle is the orientation point's in the UCS; the bend turns about its inlet so that
    // its outlet points to that side.
    const double turn = cursorTurn(angle, m_ucsX, m_ucsY, m_rotationAxis, m_turn0);
    // The quarter turns chosen in the menu are added to every cursor angle, so they last while the
    // cursor moves on.
    return static_cast<DragStatus>(applyAngleSample(turn + m_orientationOffset));
}

// Gives all lines the same angle (degrees) with their corners kept. Fixed bends change to another
// table row, the others take the angle directly.
void nvkDrawTrasseBogenJigger::applyFixedAngle(double degrees)
{
    for (std::size_t i = 0; i < m_lineParts.size(); ++i) {
        nvkDbBogen* bend = lineBend(i);
        if (!bend) continue;
        AcDbObjectId row = bend->getPartRecId();
        double angle = degrees * kDeg;
        if (bend->isAngleFix()) {
            const AcDbObjectId found = rowForAngle(bend, degrees);
            if (found.isNull()) continue;  // its table lacks the angle: the bend keeps its row
            row = found;
        }
        bend->setDataWithAxisPoint(row, bend->achsenZentrum(), bend->eingangVec(), bend->spToBauteilCenVec(), angle);
    }
}

// Applies the latest turn to the reference bend, corrects its angle for a target direction and
// lets the rest of the bundle follow. It answers 1 when the geometry is valid, also when nothing
// had to be done, and 0 when it could not be changed.
int nvkDrawTrasseBogenJigger::updateGeometry()
{
    nvkDbBogen* reference = referenceBend();
    if (!reference) return 0;
    if (!m_newAngle && !m_updateRequested) return 1;
    // A requested update takes the inlet as it stands now as the base for the reference edge;
    // later samples translate the edge from this copy and not from one another.
    if (m_updateRequested) {
        if (const NvkAnschluss* p0 = reference->getAnschluss(0)) m_port0Copy = *p0;
        m_bezug0 = reference->getBezugTypeAt(0);
    }
    if (m_phase != 0) return 0;
    // The bend already carries the previous turn, so only the difference is applied: after 30
    // degrees, a new total of 50 turns it by another 20.
    const AcGeMatrix3d step = m_rotation * m_inversePrevious;
    if (reference->transformBy(step) != Acad::eOk) return 0;
    // Bends moved for misaligned lines go back to the step's connection once the turn leaves
    // the outlet they were moved for (or at once after a re-placement for a vertical outlet).
    if ((m_realigned && !reference->ausgangVec().isCodirectionalTo(m_realignedOutlet)) || m_replacedVertical) {
        const AcGePoint3d corner = reference->achsenZentrum();
        reference->setDataWithStartPoint(reference->getPartRecId(), m_data->connection.getPosition(),
                                         reference->eingangVec(), reference->spToBauteilCenVec(), reference->angle());
        // The pivot goes with the corner; otherwise the next turn would swing the bend about the
        // place it has just left.
        movePivot(reference->achsenZentrum() - corner);
        m_realigned = false;
        m_replacedVertical = false;
    }
    // The reference edge names the same point of the cross-section as before the turn (the
    // inlet's axes turned with the bend).
    if (const NvkAnschluss* p0 = reference->getAnschluss(0))
        reference->setBezugAt(0, nvkBezug::translate(m_port0Copy.getXVec(), m_port0Copy.getYVec(), p0->getXVec(),
                                                     p0->getYVec(), m_bezug0));
    // Records that the bend now stands at m_rotation; the next sample is computed from here.
    m_inversePrevious = m_rotation.inverse();

    // The outlet is wanted in the bend's plane at right angles to the target direction. With the
    // inlet and the target along X and the bend's normal along Z, w points along -Y, which is 270
    // degrees from the inlet. Both senses of that line serve, so 180 is taken off and the wanted
    // angle is 90.
    if (m_bendDirection.length() > 1e-12) {
        const AcGeVector3d a = reference->normal();
        const AcGeVector3d w = m_bendDirection.crossProduct(a);
        // A target direction along the bend's normal gives no cross product, and the angle stays
        // as it is.
        if (w.length() > 1e-12) {
            double wanted = reference->eingangVec().angleTo(w.normal(), a);
            if (wanted > kPi) wanted -= kPi;
            if (std::abs(wanted - reference->angle()) > 1e-10) {
                // An arbitrary angle is impossible with fixed bends, so the tables are brought
                // together and the angle nearest to the wanted one is used for the whole bundle.
                if (m_fixedAngle) {
                    std::vector<std::vector<double>> tables;
                    for (AcDbEntity* e : m_lineParts) {
                        nvkDbBogen* bend = asBend(e);
                        if (!bend || !bend->isAngleFix()) continue;
                        std::vector<double> angles;
                        tableAngles(bend, angles, nullptr);
                        tables.push_back(angles);
                    }
                    m_allowed = nvkTrasseGeometry::intersectAngles(tables);
                    applyFixedAngle(nvkTrasseGeometry::nearestAllowedAngle(m_allowed, wanted / kDeg));
                } else {
                    // A free bend takes the wanted angle as far as its limits allow: 100 degrees
                    // with a maximum of 90 becomes 90.
                    const double angle = std::clamp(wanted, reference->minAngle(), reference->maxAngle());
                    if (m_axisMode)
                        reference->setDataWithAxisPoint(reference->getPartRecId(), reference->achsenZentrum(),
                                                        reference->eingangVec(), reference->spToBauteilCenVec(), angle);
                    else
                        reference->setDataWithStartPoint(reference->getPartRecId(), reference->startPoint(),
                                                         reference->eingangVec(), reference->spToBauteilCenVec(), angle);
                }
            }
        }
    }
    // applyTurnShift compares the lines' corners with the reference corner, so the lines have to
    // be placed first. The misaligned lines come last, because they replace positions set by both
    // earlier calls.
    placeFurtherLines();
    applyTurnShift();
    realignMisalignedLines();
    m_newAngle = false;
    m_updateRequested = false;
    return 1;
}

void nvkDrawTrasseBogenJigger::movePivot(const AcGeVector3d& shift)
{
    // The turn goes on about the moved corner.
    m_pivot += shift;
    // Moving back, turning and moving forth again is the same rotation about the shifted point.
    // For a quarter turn about the origin and a shift of (10,0,0), the point (10,0,0) now stays
    // where it is.
    m_rotation = AcGeMatrix3d::translation(shift) * m_rotation * AcGeMatrix3d::translation(-shift);
    m_inversePrevious = m_rotation.inverse();
}

// Handles bundles in which some further pipe does not run parallel to the reference inlet, where
// the usual placing along the pipe would not give an even turn. The bends are set out again from
// the starts of the pipes, and the pipes are then stretched to them.
void nvkDrawTrasseBogenJigger::realignMisalignedLines()
{
    nvkDbBogen* reference = referenceBend();
    if (!reference || !m_data || m_realigned) return;
    const int lines = std::min(static_cast<int>(m_lineParts.size()), m_data->previousParts.length());
    std::vector<AcGePoint3d> starts(static_cast<std::size_t>(std::max(lines, 0)));
    int misaligned = -1;
    for (int i = 0; i < lines; ++i) {
        nvkDbRohr* pipe = nullptr;
        // Nothing has been moved yet, so a pipe that cannot be opened ends the attempt with the
        // bundle unchanged.
        if (acdbOpenObject(pipe, m_data->previousParts[i], AcDb::kForRead) != Acad::eOk) return;
        starts[static_cast<std::size_t>(i)] = pipe->startPoint();
        const AcGeVector3d along = pipe->endPoint() - pipe->startPoint();
        pipe->close();
        // Only the first such line is remembered; in the vertical case below its bend sets the
        // plane for all others.
        if (i > 0 && misaligned < 0 && !along.isParallelTo(reference->eingangVec())) misaligned = i;
    }
    if (misaligned < 0) return;
    const NvkAnschluss* inlet0 = reference->getAnschluss(0);
    if (!inlet0) return;
    const AcGeVector3d n0 = inlet0->getNormal().normal();
    if (!reference->ausgangVec().isParallelTo(AcGeVector3d::kZAxis)) {
        // The plane of the reference pipe's inlet connection.
        AcGePlane plane;
        {
            nvkDbRohr* pipe = nullptr;
            if (acdbOpenObject(pipe, m_data->previousParts[0], AcDb::kForRead) != Acad::eOk) return;
            const NvkAnschluss* start = pipe->getAnschluss(0);
            // The plane is copied out before the pipe is closed, because the port belongs to the
            // pipe.
            plane = AcGePlane(start->getPosition(), start->getNormal());
            pipe->close();
        }
        for (int j = 0; j < lines; ++j) {
            nvkDbBogen* bend = lineBend(static_cast<std::size_t>(j));
            if (!bend) continue;
            const double offset = static_cast<std::size_t>(j) < m_offsets.size() ? m_offsets[static_cast<std::size_t>(j)] : 0.0;
            const AcGeVector3d onPlane = plane.closestPointTo(starts[static_cast<std::size_t>(j)]) - bend->achsenZentrum();
            // The lines are staggered along the run, the reference line farthest ahead: with a
            // width of 437 and offsets of 0, 150 and 350 the corners lie 1092.5, 942.5 and 742.5
            // beyond the plane.
            const AcGeVector3d forward = -bend->getAnschluss(0)->getNormal().normal() * (2.5 * m_routeWidth - offset);
            bend->transformBy(AcGeMatrix3d::translation(onPlane + forward));
            // The pivot belongs to the reference line alone, so the shifts of the other lines
            // leave it as it is.
            if (j == 0) movePivot(onPlane + forward);
        }
        m_realigned = true;
        m_realignedOutlet = reference->ausgangVec();
    } else {
        nvkDbBogen* first = lineBend(static_cast<std::size_t>(misaligned));
        if (!first) return;
        // For a vertical outlet the misaligned line's bend starts 10 drawing units along the run
        // from its pipe's start, and its inlet plane takes up the corners of all other lines.
        first->setDataWithStartPoint(first->getPartRecId(), starts[static_cast<std::size_t>(misaligned)] - n0 * 10.0,
                                     reference->eingangVec(), reference->spToBauteilCenVec(), first->angle());
        const NvkAnschluss* firstInlet = first->getAnschluss(0);
        const AcGePlane plane(firstInlet->getPosition(), firstInlet->getNormal());
        for (int j = 0; j < lines; ++j) {
            if (j == misaligned) continue;
            nvkDbBogen* bend = lineBend(static_cast<std::size_t>(j));
            if (!bend) continue;
            bend->setDataWithAxisPoint(bend->getPartRecId(), plane.closestPointTo(starts[static_cast<std::size_t>(j)]),
                                       bend->eingangVec(), bend->spToBauteilCenVec(), bend->angle());
        }
        // Makes the next updateGeometry put the reference bend back at the connection, since this
        // placement holds only for the turn it was made for.
        m_replacedVertical = true;
    }
    stretchPreviousPipes();
}

// Moves the whole turn along the inlet direction by the route's width when a further line's corner
// lies on the side of the reference corner that the "BOW_TRASSE" setting excludes. It works only
// with a target direction.
void nvkDrawTrasseBogenJigger::applyTurnShift()
{
    nvkDbBogen* reference = referenceBend();
    if (!reference || !m_data || m_bendDirection.length() < 1e-12) return;
    const int mode = nvkJigSettingInt(L"BOW_TRASSE", 0);
    const double sine = std::sin(reference->angle());
    const NvkAnschluss* inlet = reference->getAnschluss(0);
    // A sine near zero belongs to a bend that is straight or turns right back; the division below
    // would give a boundless shift.
    if (!inlet || std::abs(sine) < 1e-9) return;
    const AcGeVector3d back = inlet->getNormal().normal();
    const AcGeVector3d run = -back;
    bool needed = false;
    if (!reference->ausgangVec().isParallelTo(AcGeVector3d::kZAxis)) {
        const AcGePoint3d corner = reference->achsenZentrum();
        for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
            const nvkDbBogen* bend = lineBend(i);
            if (!bend) continue;
            // Positive when the line's corner lies farther along the run than the reference
            // corner, negative when it lies before it. Differences up to 1e-6 count as level.
            const double ahead = (bend->achsenZentrum() - corner).dotProduct(run);
            if ((mode == 0 && ahead > 1e-6) || (mode != 0 && ahead < -1e-6)) needed = true;
        }
    }
    // The width seen along the inlet grows as the bend gets flatter: 437 stays 437 at 90 degrees
    // and becomes about 618 at 45.
    const double size = m_routeWidth / std::abs(sine);
    const double target = needed ? (mode == 0 ? size : -size) : 0.0;
    if (std::abs(target - m_turnShift) < 1e-9) return;
    // m_turnShift holds what is already applied, so only the rest is moved and repeated calls do
    // not add up: from 437 to a target of 0 the bend moves by -437.
    const AcGeVector3d shift = back * (target - m_turnShift);
    m_turnShift = target;
    const AcGeMatrix3d move = AcGeMatrix3d::translation(shift);
    reference->transformBy(move);
    m_pivot += shift;
    m_rotation = move * m_rotation * AcGeMatrix3d::translation(-shift);
    m_inversePrevious = m_rotation.inverse();
    // The previous pipes follow their bends' inlets.
    followReferenceBend();
    // Placed again, because the other lines' corners are computed from the reference corner that
    // has just moved.
    placeFurtherLines();
}

// Puts each further bend where its own pipe's axis meets its outlet axis, which runs parallel to
// the reference outlet at the line's offset. It also ends the pipe at the bend or its adapter and
// tries the joining where that is still open. Everything is taken from the reference bend, so this
// has to follow every change to it.
void nvkDrawTrasseBogenJigger::placeFurtherLines()
{
    nvkDbBogen* reference = referenceBend();
    if (!reference || !m_data) return;
    const AcGePoint3d corner = reference->achsenZentrum();
    const AcGeVector3d inlet = reference->eingangVec().normal();
    const AcGeVector3d outlet = reference->ausgangVec().normal();
    const AcGeVector3d turn = reference->spToBauteilCenVec();
    const double angle = reference->angle();
    AcGeMatrix3d turnBy;
    // Without a change of direction there is no axis to turn about, and the offsets are used
    // unturned.
    if (!inlet.isParallelTo(outlet)) turnBy = AcGeMatrix3d::rotation(inlet.angleTo(outlet), inlet.crossProduct(outlet));
    for (std::size_t i = 1; i < m_lineParts.size() && i < m_lineOffsets.size(); ++i) {
        if (static_cast<int>(i) >= m_data->previousParts.length()) break;
        const AcDbObjectId pipeId = m_data->previousParts[static_cast<int>(i)];
        nvkDbBogen* bend = lineBend(i);
        nvkDbRohr* pipe = nullptr;
        // Leaves the loop and does not just skip the line: all lines after one without a bend or
        // an accessible pipe keep their present position.
        if (!bend || acdbOpenObject(pipe, pipeId, AcDb::kForWrite) != Acad::eOk) break;
        const AcGePoint3d pipeStart = pipe->startPoint();
        const AcGeVector3d pipeDir = (pipe->endPoint() - pipeStart).normal();
        // The offset turns with the route. For a corner at the origin, an inlet along X, an outlet
        // along Y and an offset of (0,150,0), the turned offset is (-150,0,0). The pipe at y = 150
        // then meets the outlet axis x = -150 at (-150,150,0), which keeps 150 between the lines
        // on both legs.
        AcGeVector3d moved = m_lineOffsets[i];
        moved.transformBy(turnBy);
        // Stands when the pipe and the outlet are parallel and have no common corner: the bend is
        // then set beside the reference corner.
        AcGePoint3d at = corner + m_lineOffsets[i];
        meet(pipeStart, pipeDir, corner + moved, outlet, at);
        AcDbObjectId row = bend->getPartRecId();
        double lineAngle = angle;
        if (bend->isAngleFix() && std::abs(bend->angle() - angle) > 1e-9) {
            // A fixed-angle bend takes the row of the angle; without one it keeps its own.
            const AcDbObjectId found = rowForAngle(bend, angle / kDeg);
            if (found.isNull()) lineAngle = bend->angle();
            else row = found;
        }
        bend->setDataWithAxisPoint(row, at, pipeDir, turn, lineAngle);
        AcGePoint3d pipeEnd = bend->startPoint();
        if (i < m_adapters.size() && m_adapters[i]) {
            if (auto* a = nvkDbConnectedObject::cast(m_adapters[i])) {
                m_adapters[i]->transformBy(AcGeMatrix3d::translation(bend->startPoint() - a->getAnschluss(1)->getPosition()));
                pipeEnd = a->getAnschluss(0)->getPosition();
            }
        }
        pipe->setGeometry(pipeStart, pipeEnd, pipe->normal());
        // The pipe is closed before the joining because it may have to be opened for writing once
        // more below.
        pipe->close();
        if (i < m_joinTried.size() && !m_joinTried[i]) {
            const AcGePoint3d start = joinLineToPart(bend, pipeId, 1, i);
            if (m_adapters[i] && !start.isEqualTo(bend->startPoint())) {
                // The joining put an adapter between the pipe and the bend: the pipe ends before it.
                if (auto* a = nvkDbConnectedObject::cast(m_adapters[i])) {
                    m_adapters[i]->transformBy(AcGeMatrix3d::translation(bend->startPoint() - a->getAnschluss(1)->getPosition()));
                    if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) == Acad::eOk) {
                        pipe->setGeometry(pipeStart, a->getAnschluss(0)->getPosition(), pipe->normal());
                        pipe->close();
                    }
                }
            }
        }
    }
}

// Every turn stretches the lines' pipes to their bends, also without a target direction: the
// further lines' bends are moved off their pipes' ends by the turn itself, and the pipes would
// otherwise end short of them (or run into them).
void nvkDrawTrasseBogenJigger::stretchPreviousPipes()
{
    if (!m_data || !m_data->connected) return;
    for (std::size_t i = 0; i < m_lineParts.size() && static_cast<int>(i) < m_data->previousParts.length(); ++i)
        followBend(i);
}

// A line's adapter stays on its bend's inlet and the line's pipe ends at the adapter (or at the
// bend without one), wherever the bend was moved: an adapter left behind would stand apart
// from the bend it joins, and the pipe would run into the bend.
void nvkDrawTrasseBogenJigger::followBend(std::size_t line)
{
    nvkDbBogen* bend = lineBend(line);
    if (!bend || !m_data || static_cast<int>(line) >= m_data->previousParts.length()) return;
    AcGePoint3d end = bend->startPoint();
    if (line < m_adapters.size() && m_adapters[line]) {
        if (auto* adapter = nvkDbConnectedObject::cast(m_adapters[line])) {
            if (adapter->getAnschluss(0) && adapter->getAnschluss(1)) {
                m_adapters[line]->transformBy(
                    AcGeMatrix3d::translation(bend->startPoint() - adapter->getAnschluss(1)->getPosition()));
                end = adapter->getAnschluss(0)->getPosition();
            }
        }
    }
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, m_data->previousParts[static_cast<int>(line)], AcDb::kForWrite) != Acad::eOk) return;
    if (!pipe->endPoint().isEqualTo(end)) pipe->setGeometry(pipe->startPoint(), end, pipe->normal());
    pipe->close();
}

void nvkDrawTrasseBogenJigger::followReferenceBend() { followBend(0); }

void nvkDrawTrasseBogenJigger::replaceReference(AcDbObjectId row, double angle)
{
    nvkDbBogen* reference = referenceBend();
    if (!reference) return;
    // A null row changes the angle only and keeps the part the bend already has.
    if (row.isNull()) row = reference->getPartRecId();
    if (m_axisMode)
        reference->setDataWithAxisPoint(row, m_pivot, reference->eingangVec(), reference->spToBauteilCenVec(), angle);
    else
        reference->setDataWithStartPoint(row, m_pivot, reference->eingangVec(), reference->spToBauteilCenVec(), angle);
}

// Checks an angle in radians and brings it to one the reference bend can take; 0 means refused.
// With table angles 30, 45 and 90, an input of 44.99995 degrees becomes 45, while 50 is refused
// unless forced, which also gives 45. For a free bend the angle passes unchanged and the record
// stays null.
int nvkDrawTrasseBogenJigger::snapAngle(double& angleOut, AcDbObjectId& recordOut, double angle, bool force) const
{
    recordOut = AcDbObjectId();
    // Bends of 0, 180 or 360 degrees are refused within 1e-4 radians, whatever the table or the
    // force flag says.
    for (double refused : {0.0, kPi, 2 * kPi})
        if (std::abs(angle - refused) <= 1e-4) return 0;
    if (angle < 0.0) return 0;
    nvkDbBogen* reference = referenceBend();
    if (reference && reference->isAngleFix()) {
        if (m_allowed.empty()) return 0;
        std::size_t best = 0;
        for (std::size_t i = 1; i < m_allowed.size(); ++i)
            if (std::abs(m_allowed[i] - angle / kDeg) < std::abs(m_allowed[best] - angle / kDeg)) best = i;
        if (!force && std::abs(m_allowed[best] - angle / kDeg) > 1e-4) return 0;
        angleOut = m_allowed[best] * kDeg;
        if (static_cast<int>(best) < m_allowedRecords.length()) recordOut = m_allowedRecords[static_cast<int>(best)];
        return 1;
    }
    angleOut = angle;
    return 1;
}

bool nvkDrawTrasseBogenJigger::setDynDimensionValue(int, double value)
{
    // Set before the checks and cleared only on success, so after a refused entry endDrag goes on
    // dragging and does not finish the step with the old angle.
    m_typedAngle = true;
    if (value <= 0.0 || value > kPi) return false;
    double angle = value;
    AcDbObjectId row;
    if (!snapAngle(angle, row, value, false)) {
        nvkJigMessage(L"Der gewünschte Winkel ist nicht einstellbar.");
        return false;
    }
    replaceReference(row, angle);
    placeFurtherLines();
    m_typedAngle = false;
    return true;
}

// Gives the outlet the slope from the settings before the parts are written. Answers the rounds
// the slope solver needed, 0 when it was not used.
int nvkDrawTrasseBogenJigger::alignSlope()
{
    nvkDbBogen* reference = referenceBend();
    if (!reference || m_slopeDirection == 0) return 0;
    const AcGeVector3d inlet = reference->eingangVec().normal();
    const AcGeVector3d outlet = reference->ausgangVec().normal();
    const AcGeVector3d a = reference->normal();
    int rounds = 0;
    // A level bend normal means that the bend lies in a vertical plane; there the slope can only
    // come from the bend's angle, which a fixed bend cannot change. In all other positions the
    // angle is kept and the bend is turned about its inlet.
    if (std::abs(a.z) <= 1e-10) {
        if (reference->isAngleFix()) return 0;
        const double angle =
            nvkTrasseGeometry::alignVerticalBend(inlet, outlet, a, reference->angle(), m_slopeAngle, m_slopeDirection);
        if (std::abs(angle - reference->angle()) > 1e-12)
            reference->setDataWithStartPoint(reference->getPartRecId(), reference->startPoint(), inlet,
                                             reference->spToBauteilCenVec(), angle);
    } else {
        bool converged = false;
        const double slope = m_slopeDirection < 0 ? -m_slopeAngle : m_slopeAngle;
        const AcGeVector3d turned = nvkJigGeometry::solveOutletSlope(inlet, outlet, slope, rounds, converged);
        // The double cross product leaves the part of the new outlet that is square to the inlet:
        // for an inlet along X and an outlet of (0.6,0.8,0) it is (0,0.8,0). This is the side
        // vector the bend is set with.
        const AcGeVector3d plane = inlet.crossProduct(turned).crossProduct(inlet);
        if (plane.length() > 1e-12)
            reference->setDataWithStartPoint(reference->getPartRecId(), reference->startPoint(), inlet, plane.normal(),
                                             reference->angle());
        const double angle = reference->angle();
        if (m_axisMode && angle > 86.0 * kDeg && angle < 90.0 * kDeg - 1e-12) {
            // Applies to bends just short of a right angle that are held at the axis. With a
            // radius of 100, an angle of 88 degrees and a unit factor of 1 the shift is 100 *
            // 0.966 * 0.035, about 3.4.
            const double shift = reference->bogenRadius() * std::tan(angle / 2) * std::sin(kPi / 2 - angle) * zeinh();
            reference->transformBy(AcGeMatrix3d::translation(reference->getAnschluss(0)->getNormal().normal() * shift));
        }
    }
    placeFurtherLines();
    return rounds;
}

void nvkDrawTrasseBogenJigger::restorePipeEnds()
{
    nvkTrasseRestorePipeEnds(m_pipeEnds);
    // Emptied after use, so the same ends are not given back a second time.
    m_pipeEnds.clear();
}

// Turns the previewed bundle into drawing parts and hands the route on to the next pipe step. The
// slope comes first because it can move the bends; the pipes are stretched to the final places
// before the parts are appended and joined.
void nvkDrawTrasseBogenJigger::finishStep()
{
    // From here on the bends own the pipes' ends, and endStep must not put the old ends back.
    m_bendsMade = true;
    alignSlope();
    stretchPreviousPipes();
    appendTrasseEntities();
    // Join each bend to its line's pipe (directly or through the adapter).
    for (std::size_t i = 0; i < m_appendedLineIds.size(); ++i) {
        if (static_cast<int>(i) >= m_data->previousParts.length()) break;
        const AcDbObjectId pipe = m_data->previousParts[static_cast<int>(i)];
        const AcDbObjectId adapter = i < m_appendedAdapterIds.size() ? m_appendedAdapterIds[i] : AcDbObjectId();
        if (i == 0) continue;  // the reference line is joined by the end of the step
        if (!adapter.isNull()) {
            nvkJoinCoincidentPorts(pipe, adapter);
            nvkJoinCoincidentPorts(adapter, m_appendedLineIds[i]);
        } else {
            nvkJoinCoincidentPorts(m_appendedLineIds[i], pipe);
        }
    }
    auto* next = new nvkPipeConstructData();
    next->unitFactor = m_data->unitFactor;
    const AcDbObjectId first = m_appendedLineIds.empty() ? AcDbObjectId() : m_appendedLineIds.front();
    nvkDbBogen* bend = nullptr;
    if (acdbOpenObject(bend, first, AcDb::kForRead) == Acad::eOk) {
        const NvkAnschluss* port1 = bend->getAnschluss(1);
        // The route goes on from the outlet; port 0 is used only when port 1 is missing or already
        // connected.
        const int port = port1 && !port1->isConnected() ? 1 : 0;
        if (const NvkAnschluss* p = bend->getAnschluss(port))
            next->setBasicData(kItemRoutePipes, *p, first, port, false, m_data->pipeRecords, m_data->bendRecords,
                               m_referenceEdge);
        bend->close();
    }
    // Set here as well, because setBasicData is passed over when the first bend cannot be opened.
    next->constructItem = kItemRoutePipes;
    next->startVec = m_bendDirection;
    setForcedUp(next, m_bendDirection);
    // The first bend is already named as the connection owner, so the list starts with the second
    // line. turnParts puts both together again for undo and redo.
    for (std::size_t i = 1; i < m_appendedLineIds.size(); ++i) next->previousParts.append(m_appendedLineIds[i]);
    // The turn's adapters go with its bends when the route steps back over the turn.
    for (AcDbObjectId adapter : m_appendedAdapterIds)
        if (!adapter.isNull()) next->idList3.append(adapter);
    setNextData(next);
    if (m_construct) m_construct->addDataInstance(next);
}

// The drag ended on a point or Enter: a typed angle or the first phase without the default
// angle go on dragging, otherwise the step ends.
int nvkDrawTrasseBogenJigger::endDrag()
{
    if (m_typedAngle) {
        m_typedAngle = false;
        return 0;
    }
    if (m_phase == 0 && !m_useDefaultAngle) {
        m_phase = 1;
        return 0;
    }
    finishStep();
    return 1;
}

void nvkDrawTrasseBogenJigger::turnQuarter(const std::wstring& keyword)
{
    // The former offset is taken out first, so the cursor's own share stays: at 20 degrees without
    // an offset, "LINKS" gives an offset of 90 and a sample of 110, and the unmoved cursor gives
    // 110 again.
    const double raw = m_lastAngle == DBL_MAX ? 0.0 : m_lastAngle - m_orientationOffset;
    m_orientationOffset += keyword == L"LINKS" ? kPi / 2 : -kPi / 2;
    applyAngleSample(raw + m_orientationOffset);
    update();
}

void nvkDrawTrasseBogenJigger::toggleAxisMode(nvkDbBogen* reference)
{
    m_axisMode = !m_axisMode;
    replaceReference(AcDbObjectId(), reference->angle());
    if (m_axisMode) m_pivot = reference->achsenZentrum();
    stretchPreviousPipes();
    placeFurtherLines();
}

// The bundle's guide line goes to its other side: the reference bend moves across the route's
// width and the first line's pipe follows it.
void nvkDrawTrasseBogenJigger::switchGuideSide(nvkDbBogen* reference)
{
    const AcGeVector3d normal = reference->getAnschluss(0)->getNormal().normal();
    const AcGeVector3d shift = normal * (m_guideSide ? -m_routeWidth : m_routeWidth);
    reference->transformBy(AcGeMatrix3d::translation(shift));
    m_pivot += shift;
    m_rotation = AcGeMatrix3d::translation(shift) * m_rotation * AcGeMatrix3d::translation(-shift);
    m_inversePrevious = m_rotation.inverse();
    followReferenceBend();
    placeFurtherLines();
    m_guideSide = !m_guideSide;
}

// In the first phase the keyword switches the default angle on or off; later it places the bends
// at the default angle and ends the step.
int nvkDrawTrasseBogenJigger::useDefaultAngle(nvkDbBogen* reference)
{
    if (m_phase == 0) {
        m_useDefaultAngle = !m_useDefaultAngle;
        nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", m_useDefaultAngle ? 1 : 0);
        return 0;
    }
    if (reference->isAngleFix()) {
        const AcDbObjectId row = rowForAngle(reference, m_defaultAngle);
        // Without a table row for the default angle nothing is changed and the drag goes on.
        if (row.isNull()) return 0;
        replaceReference(row, m_defaultAngle * kDeg);
    } else {
        replaceReference(AcDbObjectId(), m_defaultAngle);
    }
    stretchPreviousPipes();
    placeFurtherLines();
    m_useDefaultAngle = true;
    nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", 1);
    finishStep();
    return 1;
}

// Asks for the default angle; an angle that cannot be set is refused and the stored one kept.
int nvkDrawTrasseBogenJigger::setDefaultAngle()
{
    const std::wstring value = sformat(L"%.1f", m_defaultAngle / kDeg);
    double degrees = 0.0;
    {
        // The inner block limits the resource switch to the dialog; it has ended before the
        // message below can appear.
        CModuleResourceSwitch resources;
        CDlgInput dialog(CString(nvkTubeplanText(L"Geben Sie den gewünschten Winkel ein:").c_str()), CString(value.c_str()),
                         CString(L"°"));
        if (dialog.DoModal() != IDOK || !dialog.getNumber(degrees)) return 0;
    }
    if (!nvkJigGeometry::isDefaultBendAngle(degrees)) {
        nvkJigMessage(L"Der gewünschte Winkel ist nicht einstellbar.");
        return 0;
    }
    m_defaultAngle = degrees * kDeg;
    nvkJigSetSetting(L"3DT_DEFAULT_ANGLE", m_defaultAngle);
    m_useDefaultAngle = true;
    nvkJigSetSetting(L"3DT_USE_DEFAULT_ANGLE", 1);
    replaceReference(AcDbObjectId(), m_defaultAngle);
    // With a target direction left in place, updateGeometry would work out an angle from it again
    // and override the one just typed.
    m_bendDirection = AcGeVector3d(0, 0, 0);
    placeFurtherLines();
    if (m_phase == 1) {
        finishStep();
        return 1;
    }
    return 0;
}

// One of the offered angles, taken only when every line's bend of fixed angles has a row for it.
int nvkDrawTrasseBogenJigger::takeOfferedAngle(const std::wstring& keyword, nvkDbBogen* reference)
{
    // Skips the eight letters of "FIXANGLE", so "FIXANGLE2" gives index 2.
    const std::size_t index = static_cast<std::size_t>(std::wcstol(keyword.c_str() + 8, nullptr, 10));
    if (index >= m_offered.size()) return 0;
    const double degrees = m_offered[index];
    const AcDbObjectId row = rowForAngle(reference, degrees);
    if (row.isNull()) return 0;
    // All lines are tested before the first bend is changed, so a refusal leaves the bundle as it
    // was.
    for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
        nvkDbBogen* bend = lineBend(i);
        if (bend && bend->isAngleFix() && rowForAngle(bend, degrees).isNull()) return 0;
    }
    replaceReference(row, degrees * kDeg);
    m_bendDirection = AcGeVector3d(0, 0, 0);
    placeFurtherLines();
    if (m_phase == 1) {
        finishStep();
        return 1;
    }
    m_useDefaultAngle = true;
    setItemState(L"USE-DEFAULTANGLE", kNvkMenuChecked, true);
    return 0;
}

// Asks for a target height and lets the step services draw the parts that lead there. An abandoned
// question or a jump without parts answers 0, and the drag goes on.
int nvkDrawTrasseBogenJigger::jumpToHeight(int mode, nvkDbBogen* reference)
{
    AcGePoint3d target;
    AcGePlane plane;
    const AcGePoint3d start = m_data->connected ? m_data->connection.getPosition() : m_data->startPoint;
    if (!getPunktVertikal(target, plane, start, mode, reference, &nvkJigClearDistance)) return 0;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    std::unordered_set<std::uint64_t> before;
    // The handles present before the jump are noted, because the new parts are recognised
    // afterwards only by not being among them.
    if (db)
        for (AcDbObjectId id : db->allObjectIds()) before.insert(id.handle().value());
    const int drawn = stepServices().drawTrasseParts(this, target.z);
    if (drawn == 0) return 0;
    // The height jump's bends have taken the pipes' ends. The jump is this step's part: the
    // step is remembered with every part the jump drew, so that stepping back over it takes
    // them all away and gives the lines back as the turn found them.
    m_bendsMade = true;
    nvk3dBaseConstructData* next = nextData();
    if (!db || !next) return drawn;
    AcDbObjectId first;
    for (AcDbObjectId id : db->allObjectIds()) {
        if (id.isErased() || before.count(id.handle().value())) continue;
        AcDbEntity* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        const bool isPart = nvkDbConnectedObject::cast(part) != nullptr;
        part->close();
        if (!isPart) continue;
        // Parts in this list are erased and brought back together with the bends when the route is
        // undone or redone.
        next->idList3.append(id);
        if (first.isNull()) first = id;
    }
    // The first new part stands for the whole jump as the step's appended part.
    if (!first.isNull()) setAppendedId(first);
    return drawn;
}

int nvkDrawTrasseBogenJigger::handleDragResult(int status)
{
    // Each end of a drag ends the snap; updateMenuStates sets up a new one.
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base == 2) {
        // Only stepping back takes the previous segment's pipes away; a cancel keeps them.
        if (status > 0 && keywordOf(status) == L"Zurück" && m_data) {
            // A copy is extended, so the lists in the step data themselves stay unchanged.
            AcDbObjectIdArray parts = m_data->previousParts;
            for (int i = 0; i < m_data->idList3.length(); ++i) parts.append(m_data->idList3[i]);
            setPartsErased(parts, true);
            // The segment stepped back over finds the lines as it first found them.
            if (auto* turn = dynamic_cast<nvkTrasseTurnData*>(m_data); turn && turn->definitionTaken)
                nvkJigSetSetting(L"TRASSE_DEF", turn->definitionBefore);
        }
        return 2;
    }
    // Only result 4 leaves the decision to this class; other results of the base class are passed
    // on.
    if (base != 4) return base;
    if (status == 0 || status == -1 || status == -3) return endDrag();
    if (status < 0) return 0;
    const std::wstring keyword = keywordOf(status);
    nvkDbBogen* reference = referenceBend();
    if (!reference) return 0;
    if (keyword == L"LINKS" || keyword == L"RECHTS") {
        turnQuarter(keyword);
        return 0;
    }
    if (keyword == L"CHANGE-WEICHHEIT") {
        toggleAxisMode(reference);
        return 0;
    }
    if (keyword == L"FUHR") {
        switchGuideSide(reference);
        return 0;
    }
    if (keyword == L"USE-DEFAULTANGLE") return useDefaultAngle(reference);
    if (keyword == L"SET-DEFAULTANGLE") return setDefaultAngle();
    // A prefix test, since an index follows the word.
    if (keyword.rfind(L"FIXANGLE", 0) == 0) return takeOfferedAngle(keyword, reference);
    int mode = -1;
    if (keyword == L"HEIGHT-MANU") mode = 0;
    else if (keyword == L"HEIGHT-CEIL") mode = 1;
    else if (keyword == L"HEIGHT-WALK") mode = 2;
    else if (keyword == L"HEIGHT-SEL") mode = 3;
    if (mode >= 0 && m_data) return jumpToHeight(mode, reference);
    return 0;
}

// Last call of the step, also after a cancel. With bends made it links the reference line to its
// pipe; without them it returns the pipes to their former ends and frees the port taken on the
// connected part.
void nvkDrawTrasseBogenJigger::endStep()
{
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    if (!m_bendsMade) restorePipeEnds();
    if (!m_data || !m_data->connected) return;
    if (!m_appended) {
        nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
        return;
    }
    if (m_appendedLineIds.empty() || m_appendedLineIds.front().isNull()) return;
    const AcDbObjectId adapter = m_appendedAdapterIds.empty() ? AcDbObjectId() : m_appendedAdapterIds.front();
    if (adapter.isNull()) {
        AcDbObject* a = nullptr;
        AcDbObject* b = nullptr;
        // Ports can be linked only within one drawing. When the databases differ, or one of the
        // parts cannot be opened, both ports are marked free again.
        bool sameDrawing = false;
        if (acdbOpenObject(a, m_appendedLineIds.front(), AcDb::kForRead) == Acad::eOk) {
            if (acdbOpenObject(b, m_data->connectionOwner, AcDb::kForRead) == Acad::eOk) {
                sameDrawing = a->database() == b->database();
                b->close();
            }
            // Both parts are closed before the joining, which gets only their ids.
            a->close();
        }
        if (sameDrawing) nvkJoinPorts(m_appendedLineIds.front(), 0, m_data->connectionOwner, m_data->connectionIndex);
        else {
            nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
            nvkSetPortOccupied(m_appendedLineIds.front(), 0, false);
        }
    } else {
        // The adapter stands between the two, so the pipe is joined to the adapter and the adapter
        // to the bend, never the pipe to the bend directly.
        nvkJoinCoincidentPorts(m_data->connectionOwner, adapter);
        nvkJoinCoincidentPorts(adapter, m_appendedLineIds.front());
    }
}

// Stepping back over a turn takes away every bend and adapter of the step and gives the lines'
// pipes back as the turn first found them (ends, links and occupation); stepping forward
// brings every part back and the pipes end on them again. The step handed on names the
// further lines' bends, so a redo that brought back only the reference bend would continue
// the route from erased bends.
namespace {

// Gathers the reference bend, the further lines' bends and the adapters or height parts from the
// step handed on, so that undo and redo treat the same set.
AcDbObjectIdArray turnParts(const nvk3dBaseConstructData* record)
{
    AcDbObjectIdArray parts;
    parts.append(record->connectionOwner);
    for (int i = 0; i < record->previousParts.length(); ++i) parts.append(record->previousParts[i]);
    for (int i = 0; i < record->idList3.length(); ++i) parts.append(record->idList3[i]);
    return parts;
}

// Each pipe ends where its end port is joined.
void endPipesAtTheirPartners(const AcDbObjectIdArray& pipes)
{
    for (int i = 0; i < pipes.length(); ++i) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, pipes[i], AcDb::kForWrite) != Acad::eOk) continue;
        const NvkAnschluss* port = pipe->getAnschluss(1);
        nvkDbConnectedObject* partner = nullptr;
        // A pipe with a free end keeps its geometry; one joined to a bend whose inlet is at 850 is
        // set to end at 850.
        if (port && port->isConnected() &&
            acdbOpenObject(partner, port->getConBauteilId(), AcDb::kForRead) == Acad::eOk) {
            const NvkAnschluss* other = partner->getAnschluss(port->getConAnsNr());
            // The position is copied before the partner is closed, because the port belongs to it.
            const AcGePoint3d at = other ? other->getPosition() : pipe->endPoint();
            partner->close();
            if (!at.isEqualTo(pipe->endPoint())) pipe->setGeometry(pipe->startPoint(), at, pipe->normal());
        }
        pipe->close();
    }
}

}  // namespace

// The record is the step handed on by the turn, the data are those of the turn itself. Without a
// record, or when its bend cannot be opened, nothing is erased and the answer is false.
bool nvkDrawTrasseBogenJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    setData(data);
    m_pipeEnds.clear();
    // Together with the emptied list this keeps a following endStep from giving back ends that
    // belong to an earlier run.
    m_bendsMade = true;
    if (!record) return false;
    AcDbObject* bend = nullptr;
    // The last argument also admits a bend that is already erased.
    if (acdbOpenObject(bend, record->connectionOwner, AcDb::kForRead, true) != Acad::eOk) return false;
    bend->close();
    setPartsErased(turnParts(record), true);
    if (auto* turn = dynamic_cast<nvkTrasseTurnData*>(data); turn && turn->linesTaken)
        nvkTrasseRestorePipeEnds(turn->linesBefore);
    return true;
}

bool nvkDrawTrasseBogenJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    setData(data);
    m_pipeEnds.clear();
    m_bendsMade = true;
    if (!record) return false;
    // The parts are brought back first, because the pipes take their ends from joined partners,
    // which are opened without admitting erased ones.
    setPartsErased(turnParts(record), false);
    if (data) endPipesAtTheirPartners(data->previousParts);
    return true;
}

/*
 * Drags one straight segment of a bundle of parallel pipes and hands it on to the bend step.
 * createStepPart builds one pipe per route line, the first being the reference. The cursor or a
 * typed length moves m_end, and updateGeometry then derives the lines from m_start, m_end and
 * m_up. Without a connected part the lines are set out sideways by their offsets; with one, each
 * further line starts at its own previous part. An accepted segment is appended, then joined, then
 * described to the next step, in that order, because joining and the next step's data need the ids
 * of the appended pipes.
 */
#include "nvkDrawTrasseRohrJigger.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "AcEdUcs.h"
#include "AcGePlane.h"
#include "HostLog.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "nvkDrawRohrJigger.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkConstructInput.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkJigGeometry.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkJigDistances.h"
#include "nvkSetUcs.h"
#include "nvkTrasseGeometry.h"
#include "nvkJigChain.h"
#include "nvkTrasseJoin.h"
#include "nvkTubeplanModule.h"
#include "nvkJigJoining.h"

namespace {

constexpr const wchar_t* kMenu =
    L"Rohrleitungsende zeigen oder [Ende/Zurück] :|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><Abbiegen ... "
    L"<BOW-BEFORE|BOW-BEFORE|- vor Rohr/Wand><BOW-AFTER|BOW-AFTER|- hinter Rohr/Wand><BOW-ON|BOW-ON|- auf Rohr/Wand>>"
    L"------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück>";
constexpr const wchar_t* kMirrorItem = L"------<SEPARATOR><SPIEGELN|SPIEGELN|Trasse spiegeln>";

// Gives null for an entity that is not a pipe, so callers test the result before using it.
nvkDbRohr* asPipe(AcDbEntity* e) { return nvkDbRohr::cast(e); }

// The name of the parts set that owns a catalogue row (row -> table -> set); empty when not found.
std::wstring partsSetOfRow(AcDbObjectId rowId)
{
    // Each object is closed as soon as the id of its owner has been read, so a failed open further
    // up returns the empty name with nothing left open.
    AcDbObject* row = nullptr;
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return std::wstring();
    const AcDbObjectId tableId = row->ownerId();
    row->close();
    AcDbObject* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return std::wstring();
    const AcDbObjectId setId = table->ownerId();
    table->close();
    nvkPartsSet* set = nullptr;
    // The typed open also fails when the owner is of another class, which gives the empty name as
    // well.
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return std::wstring();
    const std::wstring name = set->getName();
    set->close();
    return name;
}

// The unit vector along which line offsets are measured: level and to the left of the run as seen
// from above. A run along +X gives +Y, so an offset of 200 lands at y = 200.
AcGeVector3d sideOf(const AcGeVector3d& direction, const AcGeVector3d& up)
{
    AcGeVector3d side = AcGeVector3d::kZAxis.crossProduct(direction);
    // A vertical run has no level side of its own, as its cross product with Z vanishes; the up
    // vector then decides.
    if (side.length() < 1e-10) side = up.crossProduct(direction);
    // The last fallback covers an up vector parallel to the run, so that no zero vector is
    // normalised.
    return side.length() < 1e-12 ? AcGeVector3d::kYAxis : side.normal();
}

}  // namespace

nvk3dBaseJigger* nvkDrawTrasseRohrJigger::create() { return new nvkDrawTrasseRohrJigger(); }

nvkDbRohr* nvkDrawTrasseRohrJigger::referencePipe() const
{
    return m_lineParts.empty() ? nullptr : asPipe(m_lineParts.front());
}

// Null for an index past the last line as well as for a part that is not a pipe; the loops below
// skip such a line or stop at it.
nvkDbRohr* nvkDrawTrasseRohrJigger::linePipe(std::size_t line) const
{
    return line < m_lineParts.size() ? asPipe(m_lineParts[line]) : nullptr;
}

AcDbEntity* nvkDrawTrasseRohrJigger::entity() const { return referencePipe(); }

std::wstring nvkDrawTrasseRohrJigger::buildMenu() const
{
    std::wstring menu = kMenu;
    // Mirroring is offered only at the start of a route. On a continued one the further lines
    // start at parts that are already placed.
    if (m_data && m_data->connectionOwner.isNull()) menu += kMirrorItem;
    return menu;
}

// Builds the pipes, then the starting state of the drag. It returns false when the reference edge
// is cancelled, when the first pipe cannot be prepared or when there is no reference pipe.
bool nvkDrawTrasseRohrJigger::createStepPart()
{
    if (!m_data) return false;
    // Kept from before a possible SPIEGELN, which rewrites this setting; appendAndContinue passes
    // the text on as definitionBefore.
    m_definitionAtStart = nvkJigSettingText(L"TRASSE_DEF", L"");
    loadRoute();
    const bool continued = !m_data->connectionOwner.isNull();
    if (continued) {
        // A continued route keeps the edge chosen at its start; only a new route asks for it, and
        // a negative answer ends the step before any pipe is made.
        m_referenceEdge = m_data->referenceEdge;
    } else {
        const int edge = askReferenceEdge();
        if (edge < 0) return false;
        m_referenceEdge = edge;
        m_data->referenceEdge = edge;
    }
    m_forcedUp = forcedUpOf(m_data);
    // The forced up vector is cleared in the data once read, so it serves this step only;
    // m_forcedUp keeps the value for the reference pipe below.
    if (m_forcedUp.length() > 1e-12) setForcedUp(m_data, AcGeVector3d(0, 0, 0));

    const double z = zeinh();
    double sum = 0.0;
    for (std::size_t j = 0; j < m_entries.size(); ++j) {
        const nvkTrasseLineEntry& entry = m_entries[j];
        // A line without a catalogue row gets a null id, and its pipe then keeps the dimensions it
        // already has.
        const AcDbObjectId record =
            static_cast<int>(j) < m_data->pipeRecords.length() ? m_data->pipeRecords[static_cast<int>(j)] : AcDbObjectId();
        // Entry distances count from line to line, while offsets count from the reference axis:
        // distances 0, 200 and 150 give offsets 0, 200 and 350.
        sum += entry.distance;
        m_offsets.push_back(sum);
        auto* pipe = new nvkDbRohr();
        AcDbEntity* adapter = nullptr;
        if (j == 0) {
            // Both settings are written before the first pipe is prepared, so that they already
            // hold for the preparation.
            nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", partsSetOfRow(record));
            nvkJigSetSetting(L"3DT_CURRENT_SYS_PN", pressureAt(entry.position));
            std::wstring keyword;
            nvk3dBaseConstructData* newData = nullptr;
            if (!nvkJigPrepareRohr(pipe, m_data, keyword, newData)) {
                // The pipe is not yet in m_lineParts, so it has to be deleted here; the keyword
                // that ended the preparation selects the next item.
                delete pipe;
                setNextItemFromKeyword(keyword);
                return false;
            }
            if (newData) {
                // The joining put an adapter at the previous part: it becomes the line's adapter.
                if (newData->connected && newData->connectionOwner != m_data->connectionOwner)
                    adapter = takeOverAdapter(newData->connectionOwner);
                // The construct takes over the extra data instance; without a construct it is
                // deleted here.
                if (m_construct) m_construct->addDataInstance(newData);
                else delete newData;
                m_data->constructItem = kItemRoutePipes;
            }
            if (!record.isNull() && record != pipe->getPartRecId()) {
                // The axis and up vector are saved before the catalogue row is changed and set
                // again afterwards, so the new size leaves the pipe where the preparation put it.
                const AcGePoint3d s = pipe->startPoint(), e = pipe->endPoint();
                const AcGeVector3d up = pipe->normal();
                pipe->setDimensions(record);
                pipe->setGeometry(s, e, up);
            }
            if (m_forcedUp.length() > 1e-12) pipe->setGeometry(pipe->startPoint(), pipe->endPoint(), m_forcedUp);
            applyLineValues(pipe, entry, true);
        } else {
            pipe->setObjZeinh(z);
            if (!record.isNull()) pipe->setDimensions(record);
            const AcGePoint3d s = m_data->startPoint;
            // Only a starting position, 10 long along X and shifted along Y; updateGeometry sets
            // the real one.
            pipe->setGeometry(s, s + AcGeVector3d::kXAxis * 10.0, AcGeVector3d::kZAxis);
            pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d::kYAxis * sum));
            applyLineValues(pipe, entry, true);
        }
        // The lines are placed by their axes; the reference edge only lifts the further lines.
        pipe->setBezugAt(0, 4);
        pipe->setBezugAt(1, 4);
        m_lineParts.push_back(pipe);
        m_adapters.push_back(adapter);
        // A line that has already taken over an adapter counts as tried from the start.
        m_joinTried.push_back(adapter != nullptr);
    }
    nvkDbRohr* reference = referencePipe();
    if (!reference) return false;

    m_start = reference->startPoint();
    m_direction = (reference->endPoint() - m_start).normal();
    // The up vector of the reference pipe, including a forced one, is the one updateGeometry gives
    // to the further lines too.
    m_up = reference->normal();
    m_dimBase = m_start;
    m_end = m_start + m_direction * 10.0;
    m_minLength = 10.0;
    m_maxLength = DBL_MAX;
    m_firstUpdate = true;
    m_typedDim = -1;
    // No acquired point equals this value, so the first sample is always taken as a change.
    m_lastSample = AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX);

    if (m_data->connected) {
        const NvkAnschluss& c = m_data->connection;
        m_start = c.getPosition();
        m_direction = c.getNormal().normal();
        m_end = m_start + m_direction * 10.0;
        m_viewDir = arxCurrentView().direction;
        const AcGeVector3d n = c.getNormal(), x = c.getXVec(), y = c.getYVec();
        // Picks a drawing plane that is not seen edge-on. The first two choices contain the pipe
        // axis and are tested by how far the view leans towards their normal, y or x. When both
        // values are at most 0.15 the view runs nearly along the pipe, and the plane across it is
        // used.
        if (std::abs(m_viewDir.dotProduct(y)) > 0.15) setUCS(m_start, -n, -x);
        else if (std::abs(m_viewDir.dotProduct(x)) > 0.15) setUCS(m_start, -n, y);
        else setUCS(m_start, -y, -x);
        // The minimum length: from the connected part's axis point, plus its socket.
        nvkDbConnectedObject* previous = nullptr;
        if (acdbOpenObject(previous, m_data->connectionOwner, AcDb::kForRead) == Acad::eOk) {
            // Dimension 0 counts from this axis point, not from the port, so m_dimBase can lie
            // behind m_start.
            m_dimBase = previous->axisPointFromAnschluss(m_data->connectionIndex);
            double socket = 0.0;
            if (auto* pipePart = nvkDbPipeBaseObject::cast(previous)) socket = pipePart->getMuffenTiefeAt(m_data->connectionIndex);
            previous->close();
            // The distance is divided by the unit factor because m_minLength is kept without it;
            // applySample multiplies it in again.
            m_minLength = nvkTrasseGeometry::minimumLength(m_dimBase.distanceTo(m_start) / z, socket,
                                                           reference->getMuffenTiefeAt(1) <= 0.0);
        }
    } else {
        setUCS(m_start);
    }
    if (NvkAnschluss* end = reference->getAnschluss(1)) m_snapHandle = activateAnschlussOsnap(1, end, 0, 1, 0);
    if (auto* adapter = nvkDbConnectedObject::cast(m_adapters.front())) {
        if (const NvkAnschluss* far = adapter->getAnschluss(1)) {
            // With an adapter in between, the reference pipe begins at the adapter's far port.
            // m_dimBase stays at the previous part, so dimension 0 includes the adapter's length.
            m_start = far->getPosition();
            m_end = m_start + m_direction * 10.0;
        }
    }
    m_sampleChanged = true;
    return true;
}

void nvkDrawTrasseRohrJigger::updateMenuStates() { setMenu(buildMenu()); }

// Turns a cursor point into m_end. A connected pipe keeps its direction and changes only in
// length; a free one may turn, so its up vector is found again for each sample.
void nvkDrawTrasseRohrJigger::applySample(const AcGePoint3d& cursor)
{
    const double z = zeinh();
    AcGePoint3d end;
    if (m_data && m_data->connected) {
        end = nvkTrasseGeometry::continuedEnd(m_start, m_direction, cursor);
    } else {
        const AcGeVector3d given = m_data ? m_data->startVec : AcGeVector3d(0, 0, 0);
        end = nvkJigGeometry::projectFreeEnd(m_start, given, cursor);
        m_up = nvkJigGeometry::freeUpVector(m_start, end);
    }
    // An unlimited length is passed on without the unit factor, since DBL_MAX times a factor above
    // 1 would overflow to infinity.
    const double maximum = m_maxLength >= DBL_MAX / 2 ? DBL_MAX : m_maxLength * z;
    m_end = nvkJigGeometry::limitLength(m_start, end, m_minLength * z, maximum);
    m_sampleChanged = true;
}

nvkDrawTrasseRohrJigger::DragStatus nvkDrawTrasseRohrJigger::sampler()
{
    setUserInputControls(130);
    setSpecialCursorType(kCrosshair);
    offerKeywords();
    AcGePoint3d point;
    const DragStatus status = acquirePoint(point, m_start);
    if (status != kNormal) return status;
    // An unmoved cursor leaves m_end alone, so a resting mouse causes no new geometry.
    if (point.isEqualTo(m_lastSample)) return kNoChange;
    m_lastSample = point;
    applySample(point);
    return status;
}

// Recomputes the lines from the drag state and can be called repeatedly: pipes are set afresh from
// start and end, so moves do not add up. It returns 1 on every path.
int nvkDrawTrasseRohrJigger::updateGeometry()
{
    m_sampleChanged = false;
    nvkDbRohr* reference = referencePipe();
    if (!reference) return 1;
    const double r0 = reference->radius(), t0 = reference->isostaerke();
    if (!m_data || !m_data->connected) {
        const AcGeVector3d offset = reference->bezugOffsetAt(0);
        if (!reference->setGeometry(m_start - offset, m_end - offset, m_up)) return 1;
        m_direction = (reference->endPoint() - reference->startPoint()).normal();
        const AcGeVector3d side = sideOf(m_direction, m_up);
        for (std::size_t i = 0; i < m_lineParts.size() && i < m_offsets.size(); ++i) {
            nvkDbRohr* pipe = linePipe(i);
            if (!pipe || !pipe->setGeometry(m_start - offset, m_end - offset, m_up)) continue;
            AcGeVector3d move = side * m_offsets[i];
            // The lift for the reference edge is worked out against the radius and insulation of
            // the reference pipe, so that pipe needs none itself.
            if (i > 0)
                move += AcGeVector3d::kZAxis *
                        nvkTrasseGeometry::referenceEdgeLift(m_referenceEdge, pipe->radius(), pipe->isostaerke(), r0, t0);
            pipe->transformBy(AcGeMatrix3d::translation(move));
        }
        return 1;
    }
    reference->setGeometry(m_start, m_end, m_up);
    // All lines share this run vector, which keeps them parallel and equally long even when their
    // starts are staggered.
    const AcGeVector3d run = m_end - m_start;
    for (std::size_t i = 1; i < m_lineParts.size() && i < m_offsets.size(); ++i) {
        // Here previousParts leaves out the reference line, whose previous part is the connection
        // owner: entry i - 1 belongs to line i.
        if (static_cast<int>(i) - 1 >= m_data->previousParts.length()) break;
        const AcDbObjectId previousId = m_data->previousParts[static_cast<int>(i) - 1];
        nvkDbRohr* pipe = linePipe(i);
        int port = -1;
        AcGePoint3d at;
        {
            nvkDbConnectedObject* previous = nullptr;
            if (!pipe || acdbOpenObject(previous, previousId, AcDb::kForRead) != Acad::eOk) break;
            port = nvkTrassePortAlong(previous, m_direction, m_data->connectionIndex);
            if (port >= 0) at = previous->getAnschluss(port)->getPosition();
            // Closed before the calls below, which receive the id of the same part; an object
            // still open for read could not be opened there for write.
            previous->close();
        }
        if (port < 0) continue;
        // Done once per step, for the first further line only; m_firstUpdate is cleared after the
        // loop, so later cursor moves do not stretch the neighbour again.
        if (m_firstUpdate && i == 1 && m_referenceEdge != 0) nvkTrasseStretchVerticalNeighbour(previousId, port);
        pipe->setGeometry(at, at + run, m_up);
        const AcGePoint3d start = joinLineToPart(pipe, previousId, port, i);
        // When the joining moves the start, for instance past an adapter, the whole pipe shifts
        // with it and keeps its length.
        if (!start.isEqualTo(at)) pipe->setGeometry(start, start + run, m_up);
    }
    m_firstUpdate = false;
    return 1;
}

void nvkDrawTrasseRohrJigger::getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>&,
                                               const AcGeVector3d& viewDir)
{
    nvkDbRohr* reference = referencePipe();
    if (!reference) return;
    nvkAddPipeLengthDimensions(*reference, m_data && m_data->connected, m_dimBase, m_start, m_direction, zeinh(),
                               viewDir, aligned);
}

// Sets the end from a typed length. Dimension 0 counts from m_dimBase and others from m_start:
// with a unit factor of 1 and m_dimBase 50 behind the start, typing 200 into dimension 0 gives a
// pipe of 150.
bool nvkDrawTrasseRohrJigger::setDynDimensionValue(int index, double value)
{
    const double z = zeinh();
    AcGePoint3d end = (index != 0 ? m_start : m_dimBase) + m_direction * (value * z);
    m_typedDim = index;
    // A typed value that ends behind the start is held at the start, so a connected pipe cannot
    // reverse its direction.
    if (m_data && m_data->connected) end = m_start + m_direction * std::max(0.0, (end - m_start).dotProduct(m_direction));
    if (!nvkAcceptTypedPipeLength(end.distanceTo(m_start), m_minLength, z)) return false;
    m_end = end;
    m_sampleChanged = true;
    updateGeometry();
    return true;
}

// Tilts a level, unconnected segment by moving the pipe ends in Z while the starts stay. A
// connected segment is left as it is.
void nvkDrawTrasseRohrJigger::applySlope()
{
    if (!m_data || m_data->connected) return;
    if (nvkJigSettingInt(L"3DT_GEFAELLE_AKTIV", 0) == 0) return;
    const double angle = nvkJigSettingDouble(L"3DT_GEFAELLE_WINKEL", 0.0);
    if (std::abs(angle) <= 1e-10) return;
    nvkDbRohr* reference = referencePipe();
    if (!reference) return;
    const AcGeVector3d d = reference->endPoint() - reference->startPoint();
    // Only a level run is tilted, so a pipe that already rises or falls does not get the slope
    // added on top.
    if (std::abs(d.normal().z) > 1e-10) return;
    // The angle is in radians and the direction setting gives the sign: a run of 1000 with a
    // tangent of 0.01 moves the ends by 10, upwards for direction 1 and downwards otherwise.
    const double rise = d.length() * std::tan(angle) * (nvkJigSettingInt(L"3DT_GEFAELLE_RICHTUNG", 1) == 1 ? 1.0 : -1.0);
    // Every line falls with the reference line, so the bundle stays parallel.
    for (AcDbEntity* e : m_lineParts) {
        if (nvkDbRohr* pipe = asPipe(e)) pipe->setGeometry(pipe->startPoint(), pipe->endPoint() + AcGeVector3d(0, 0, rise), pipe->normal());
    }
}

void nvkDrawTrasseRohrJigger::joinAppended()
{
    for (std::size_t i = 0; i < m_appendedLineIds.size(); ++i) {
        AcDbObjectId target;
        // The reference line joins the connection owner and the further lines join their entries
        // in previousParts; a line without a target stays unjoined at its start.
        if (i == 0) target = m_data && m_data->connected ? m_data->connectionOwner : AcDbObjectId();
        else if (m_data && static_cast<int>(i) - 1 < m_data->previousParts.length())
            target = m_data->previousParts[static_cast<int>(i) - 1];
        if (target.isNull()) continue;
        const AcDbObjectId adapter = i < m_appendedAdapterIds.size() ? m_appendedAdapterIds[i] : AcDbObjectId();
        if (!adapter.isNull()) {
            // With an adapter the chain is previous part, adapter, pipe; the pipe is not joined to
            // the previous part directly.
            nvkJoinCoincidentPorts(adapter, target);
            nvkJoinCoincidentPorts(m_appendedLineIds[i], adapter);
        } else {
            nvkJoinCoincidentPorts(m_appendedLineIds[i], target);
        }
    }
}

// Appends the segment and prepares the bend step. A zero bend direction means that the drag gave
// none; the turn keywords pass the normal of the plane they found.
void nvkDrawTrasseRohrJigger::appendAndContinue(bool axisPoint, const AcGeVector3d& bendDirection)
{
    appendTrasseEntities();
    joinAppended();
    auto* next = new nvkTrasseTurnData();
    next->unitFactor = m_data->unitFactor;
    const AcDbObjectId reference = m_appendedLineIds.empty() ? AcDbObjectId() : m_appendedLineIds.front();
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, reference, AcDb::kForRead) == Acad::eOk) {
        // The connection is read from the appended pipe's end port, so it includes any slope
        // applied just before.
        if (const NvkAnschluss* port = pipe->getAnschluss(1))
            next->setBasicData(kItemRouteBends, *port, reference, 1, axisPoint, m_data->pipeRecords,
                               m_data->bendRecords, m_referenceEdge);
        pipe->close();
    }
    next->constructItem = kItemRouteBends;
    next->startVec = bendDirection;
    next->definitionTaken = true;
    next->definitionBefore = m_definitionAtStart;
    // Unlike the list this step reads, this one includes the reference pipe, so entry j belongs to
    // line j.
    for (AcDbObjectId id : m_appendedLineIds) next->previousParts.append(id);
    // The segment's adapters go with its pipes when the route steps back over the segment.
    for (AcDbObjectId adapter : m_appendedAdapterIds)
        if (!adapter.isNull()) next->idList3.append(adapter);
    setNextData(next);
    if (m_construct) m_construct->addDataInstance(next);
}

// Returns 1 once the segment is appended and the route continued, 2 when the step ends without
// that, and 0 when the answer does neither. Results of the base class other than 4 are passed
// through.
int nvkDrawTrasseRohrJigger::handleDragResult(int status)
{
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base == 2) {
        // Only stepping back takes the previous step's parts away; a cancel keeps them.
        if (status > 0 && keywordOf(status) == L"Zurück") eraseStepParts();
        return 2;
    }
    if (base != 4) return base;
    if (status == 0) {
        if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
        m_snapHandle = 0;
        // The end counts as an axis point unless the length was typed into dimension 1; a dragged
        // end leaves m_typedDim at -1 and so counts as one.
        appendAndContinue(m_typedDim != 1, AcGeVector3d(0, 0, 0));
        return 1;
    }
    if (status == -1) {
        setNextItem(kItemEnd);
        return 2;
    }
    if (status < 0) return 0;
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    const std::wstring keyword = keywordOf(status);
    int mode = -1;
    if (keyword == L"BOW-BEFORE") mode = 0;
    else if (keyword == L"BOW-AFTER") mode = 1;
    else if (keyword == L"BOW-ON") mode = 2;
    if (mode >= 0) {
        // The bend step needs the same mode: it decides there how the bundle is shifted at the
        // wall or pipe.
        nvkJigSetSetting(L"BOW_TRASSE", mode);
        nvkJigSetSetting(L"USE_STD_DIST", 1);
        nvkDbRohr* reference = referencePipe();
        if (!reference) return 0;
        AcGePoint3d turn;
        AcGePlane plane;
        const AcGeVector3d dir = (reference->endPoint() - reference->startPoint()).normal();
        if (!getPunktRichtungsaenderung(turn, plane, reference->startPoint(), dir, mode, reference,
                                        &nvkJigClearDistance))
            return 0;
        // After a turn the lines start staggered along the run: a turning point short of a
        // further line's start would reverse that pipe (or leave it at its dragged length), so
        // the point is refused unless every line keeps a pipe of at least the shortest length.
        std::vector<AcGePoint3d> ends(m_lineParts.size(), turn);
        for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
            const nvkDbRohr* pipe = linePipe(i);
            if (!pipe) continue;
            // Each line ends level with the turning point on its own axis, so all ends lie in one
            // plane across the run.
            ends[i] = nvkTrasseGeometry::closestOnLine(pipe->startPoint(), dir, turn);
            // With a unit factor of 1, a line starting 300 along the run and a turning point at
            // 305 leave a pipe of 5, which is refused; exactly 10 passes thanks to the tolerance.
            // The loop finishes before any pipe is changed, so a refusal leaves the bundle as
            // dragged.
            if ((ends[i] - pipe->startPoint()).dotProduct(dir) < 10.0 * zeinh() - 1e-9) {
                acutPrintf(L"\nDer Abbiegepunkt liegt nicht vor dem Anfang jeder Leitung der Trasse.\n");
                return 0;
            }
        }
        if (!reference->setGeometry(reference->startPoint(), turn, reference->normal())) return 0;
        for (std::size_t i = 1; i < m_lineParts.size(); ++i) {
            if (nvkDbRohr* pipe = linePipe(i)) pipe->setGeometry(pipe->startPoint(), ends[i], pipe->normal());
        }
        // The slope comes after the ends are set, as it works from the final length, and before
        // appending, so that the next step connects to the tilted end.
        applySlope();
        appendAndContinue(true, plane.normal());
        return 1;
    }
    if (keyword == L"SPIEGELN") {
        const std::wstring mirrored = nvkMirrorTrasseDef(nvkJigSettingText(L"TRASSE_DEF", L""));
        // The mirrored text is stored as well as used, so the setting and this step's offsets
        // describe the same bundle.
        nvkJigSetSetting(L"TRASSE_DEF", mirrored);
        m_entries = nvkParseTrasseDef(mirrored);
        m_offsets = nvkTrasseOffsets(m_entries);
        m_sampleChanged = true;
        updateGeometry();
        return 0;
    }
    return 0;
}

// Gives the connected port free again when the step ends without appending its pipes; after an
// append the port stays occupied.
void nvkDrawTrasseRohrJigger::endStep()
{
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    if (m_data && m_data->connected && !m_appended)
        nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
}

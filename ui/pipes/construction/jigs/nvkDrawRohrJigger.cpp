/*
 * Draws a straight pipe as one interactive step of a run and, on its own, cuts a finished pipe
 * into pieces of catalogue length. createStepPart prepares the pipe and its limits, then the
 * sampler turns the cursor into a start and end, updateGeometry puts these into the pipe, and
 * handleDragResult appends it or acts on a menu keyword. endStep comes last: it splits a pipe of
 * fixed length and only then joins the run's previous part, because the split may change which
 * part is the appended one. Lengths and limits are held in millimetres and points in drawing
 * units, so zeinh() stands between them throughout. The pipe belongs to the jigger until it has
 * been appended.
 */
#include "nvkDrawRohrJigger.h"

#include "nvkTubeplanLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "AcDbDatabase.h"
#include "AcEdUcs.h"
#include "CDialog.h"
#include "CDynDimUtil.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkConstructInput.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkJigGeometry.h"
#include "nvkJigSettings.h"
#include "nvkJigSettingKeys.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkJigDistances.h"
#include "nvkSetUcs.h"
#include "CTranslationManager.h"
#include "nvkTubeplanModule.h"
#include "standardRealtimeCheckDialog.h"
#include "nvkJigJoining.h"
#include "sformat.h"

namespace {

// The %s in the options submenu is filled by composeMenu through plain text replacement, not by a
// format call, so a percent sign in a table name does no harm. The keywords in capitals are the
// ones handleDragResult compares with and createStepPart enables or disables; a change here has to
// be made there too.
const wchar_t* const kPipeMenu =
    L"Rohrleitungsende zeigen oder [Ende/Zurück] :|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung>"
    L"<BOGEN|BOGEN|Bogen/Winkel><TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe>"
    L"<FLANSCH|FLANSCH|Flansch><KAPPE|KAPPE|Rohrkappe>------<SEPARATOR><EBENE|EBENE|Zeichnungsebene kippen>"
    L"<Abbiegen ... <BOW-BEFORE|BOW-BEFORE|- vor Rohr/Wand><BOW-AFTER|BOW-AFTER|- hinter Rohr/Wand>"
    L"<BOW-ON|BOW-ON|- auf Rohr/Wand>><Höhensprung ...<HEIGHT-CEIL|HEIGHT-CEIL|unter Raumdecke>"
    L"<HEIGHT-SEL|HEIGHT-SEL|aus Geschosstabelle><HEIGHT-MANU|HEIGHT-MANU|manuelle Höheneingabe>"
    L"<HEIGHT-WALK|HEIGHT-WALK|über Durchgangshöhe>><Verbinden mit...<AUTO-CONNECT|AUTO-CONNECT|offenem Anschluss...>"
    L"<ANSCHWEISS|ANSCHWEISS|Rohrleitung (Anschweissen)... ><T-ANBIND|T-ANBIND|Rohrleitung (T-Stück-Einbau)... >>"
    L"------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück><REDO,R|REDO,R|Wiederherstellen>------<SEPARATOR>"
    L"<-|-|Optionen%s------<SEPARATOR><REALTIMECHECK,RC|ECHTZEITPRUEFUNG,EP|Echtzeit-Prüfung>>"
    L"<PROPERTIES,P|PROPERTIES,P|Eigenschaften...>";

std::wstring replaceFirst(std::wstring text, const std::wstring& what, const std::wstring& with)
{
    const std::size_t at = text.find(what);
    if (at != std::wstring::npos) text.replace(at, what.size(), with);
    return text;
}

// The shortest pipe a run holds, in millimetres: a pipe refuses to become shorter.
constexpr double kMinPieceLength = 10.0;

// The fixed length and the delivery length of a pipe row (millimetres; 0 when none).
bool rowLengths(AcDbObjectId rowId, double& fixed, double& delivery)
{
    nvkDbRohrDataDictRecord* row = nullptr;
    // On failure both outputs stay as the caller set them, so callers start them at 0.
    if (acdbOpenObject(row, rowId, AcDb::kForRead) != Acad::eOk) return false;
    // A piece shorter than the shortest pipe there can be is damaged catalogue data: split by
    // it, one drawn pipe became thousands of pieces lying on one another. Such a length counts
    // as none and the pipe stays whole.
    auto pieceLength = [](double length) { return length >= kMinPieceLength && length < 1e300 ? length : 0.0; };
    // With the limit of 10 a length of 6000 stays 6000 and 9.5 becomes 0. A NaN becomes 0 as well,
    // because its comparison is false.
    fixed = pieceLength(row->zusatzwert2);
    delivery = pieceLength(row->stangenLaenge);
    row->close();
    return true;
}

// The name of the parts set the pipe's row belongs to. The stored name is only the one read
// with a saved part; a pipe made in this step knows its set by the row.
std::wstring partsSetNameOf(const nvkDbRohr* pipe)
{
    if (!pipe) return std::wstring();
    const std::wstring name = nvkPartsSetsManager::instance()->partsSetName(pipe->getPartsSetId());
    return name.empty() ? pipe->storedPartsSetName() : name;
}

// The first own port of a part that is joined to nothing; -1 when none.
int firstFreePort(AcDbObjectId part)
{
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return -1;
    int free = -1;
    // The loop ends at the first hit through its own condition, so the object is closed in one
    // place whatever the outcome.
    for (int i = 0; i < object->anschlussAnzahl(false) && free < 0; ++i) {
        const NvkAnschluss* p = object->getAnschluss(i);
        if (p && !p->isConnected()) free = i;
    }
    object->close();
    return free;
}

// The position of a part's port (the fallback when it does not open).
AcGePoint3d portPosition(AcDbObjectId part, int port, const AcGePoint3d& fallback)
{
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return fallback;
    const NvkAnschluss* p = object->getAnschluss(port);
    const AcGePoint3d at = p ? p->getPosition() : fallback;
    object->close();
    return at;
}

// Whether a part's port is joined to another part.
bool portConnected(AcDbObjectId part, int port)
{
    nvkDbConnectedObject* object = nullptr;
    if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) return false;
    const NvkAnschluss* p = object->getAnschluss(port);
    const bool connected = p && p->isConnected();
    object->close();
    return connected;
}

// The joining of a new piece to the last piece (both ends of the piece offered); the couplings
// it inserted, in chain order. Without the joining service the pieces meet directly.
void joinCoupledPiece(nvkDbRohr* piece, AcDbObjectId lastPiece, double unitFactor, std::vector<AcDbObjectId>& inserted)
{
    nvkDbConnectedObject* last = nullptr;
    if (acdbOpenObject(last, lastPiece, AcDb::kForRead) != Acad::eOk) return;
    // The joining expects the data of a step that goes on from a connection, so port 1 of the last
    // piece is dressed up as such data. The port and message the joining reports are dropped; the
    // caller works out the free end from the inserted couplings.
    nvkPipeConstructData local;
    if (const NvkAnschluss* end = last->getAnschluss(1)) local.setBasicData(kItemBend, *end, lastPiece, 1, false);
    last->close();
    local.unitFactor = unitFactor;
    int port = 0;
    std::wstring message;
    nvkJigConnectToPreviousPart(piece, {0, 1}, &local, inserted, port, message);
}

bool perpendicularToZ(const AcGeVector3d& d) { return std::abs(d.normal().z) <= NvkAnschluss::getTol().equalVector(); }

}  // namespace

nvk3dBaseJigger* nvkDrawRohrJigger::create() { return new nvkDrawRohrJigger(); }

nvkDrawRohrJigger::nvkDrawRohrJigger() = default;

nvkDrawRohrJigger::~nvkDrawRohrJigger()
{
    // Once appended, the pipe belongs to the drawing database and must not be deleted here. The
    // flag is set only when append gave a valid id, so a step that was cancelled or left by
    // keyword still frees its pipe.
    if (!m_appendedPipe) delete m_pipe;
}

AcDbEntity* nvkDrawRohrJigger::entity() const { return m_pipe; }

// The result refers to a thread-local pointer that a later call may set to another text. Whoever
// needs the text for longer should copy the shared pointer, not hold the reference.
const std::shared_ptr<const std::wstring>& nvkDrawRohrJigger::buildMenu() const
{
    // Every pipe of a run asks for the same menu: it is made again only when the distance tables
    // or the language it is shown in change.
    struct Shown {
        // These three values are the whole key of the kept menu. Anything else composeMenu comes
        // to depend on has to be added here, or an outdated menu would go on being shown.
        std::vector<std::wstring> tables;
        std::wstring language;
        const CTranslationModule* translation = nullptr;
        bool operator==(const Shown&) const = default;
    };
    thread_local Shown lastShown;
    thread_local std::shared_ptr<const std::wstring> lastMenu;
    Shown shown{nvkJigDistanceTables(), CTranslationManager::GetInstance()->GetActualLanguage(), nvkTubeplanTranslation()};
    if (lastMenu && shown == lastShown) return lastMenu;
    // A new object for a new text: the kept menus know a text by its object.
    lastMenu = std::make_shared<const std::wstring>(composeMenu(shown.tables));
    // The key is stored after the text was made, so an exception in composeMenu leaves the old
    // text with its old key.
    lastShown = std::move(shown);
    return lastMenu;
}

std::wstring nvkDrawRohrJigger::composeMenu(const std::vector<std::wstring>& tables) const
{
    // The number in each USE-DEFDISTS keyword is the table's index, which updateMenuStates uses
    // again to set the check mark. Both must count the tables in the same order.
    std::wstring options = nvkTubeplanText(L"<NO-DEFDISTS||keine Standardabstände verwenden>");
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Table names come from data: escaped, so they stay one entry.
        options += L"<USE-DEFDISTS-" + std::to_wstring(i) + L"||" +
                   std::wstring(NKWM::EscapeMenuText(CString(tables[i].c_str())).GetString()) + L">";
    }
    std::wstring menu = replaceFirst(nvkTubeplanText(kPipeMenu), L"%s", options);
    // The extra entry goes directly behind the closing bracket of the cap's entry. The search runs
    // on the translated text, and if it does not find the keyword the menu simply stays without
    // the addition.
    const std::size_t kappe = menu.find(L"<KAPPE|");
    if (kappe != std::wstring::npos) {
        const std::size_t close = menu.find(L'>', kappe);
        if (close != std::wstring::npos) menu.insert(close + 1, nvkTubeplanText(L"<SONDER||Komponente>"));
    }
    return menu;
}

void nvkDrawRohrJigger::refreshAxis()
{
    if (!m_pipe) return;
    m_start = m_pipe->startPoint();
    m_end = m_pipe->endPoint();
    const AcGeVector3d d = m_end - m_start;
    // A pipe of no length has no direction of its own; the last good one is kept so that later
    // projections onto the axis still work.
    if (d.length() > 1e-12) m_direction = d.normal();
}

bool nvkDrawRohrJigger::createStepPart()
{
    if (!m_data) return false;
    m_pipe = new nvkDbRohr();
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    // When the preparation ends with a keyword instead of a pipe, that keyword decides the next
    // item and no drag follows. The unused pipe is freed by the destructor.
    if (!nvkJigPrepareRohr(m_pipe, m_data, keyword, newData)) {
        setNextItemFromKeyword(keyword);
        return false;
    }
    adoptPreparedData(newData);
    refreshAxis();
    // The axis point is where the first length dimension starts. It equals the pipe's start unless
    // a previous part supplies its own axis point below, for instance one lying inside that part.
    m_axisPoint = m_start;
    m_up = m_pipe->normal();
    m_typedDim = -1;
    m_minLength = kMinPieceLength;
    m_maxLength = DBL_MAX;
    double fixed = 0.0, delivery = 0.0;
    // Three cases are kept apart: DBL_MAX when the row could not be read, 0 when the row has no
    // fixed length, and a real length otherwise. endStep splits the pipe only in the last case.
    m_fixedLength = rowLengths(m_pipe->getPartRecId(), fixed, delivery) ? fixed : DBL_MAX;
    // No real point equals this value, so the first sample always counts as a change.
    m_lastSample = AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX);
    if (m_data->connected) {
        nvkDbConnectedObject* previous = nullptr;
        if (acdbOpenObject(previous, m_data->connectionOwner, AcDb::kForWrite) == Acad::eOk) {
            m_axisPoint = previous->axisPointFromAnschluss(m_data->connectionIndex);
            // The mark is temporary: endStep either replaces it by a real joining or takes it off
            // when no pipe was appended.
            if (NvkAnschluss* port = previous->getAnschluss(m_data->connectionIndex)) port->setTemporaryOccupied(true);
            previous->close();
        }
        setReferenceEdgeFromDirection(m_data->heightDirection);
        updateRealtimeLimit();
    }
    if (NvkAnschluss* own = m_pipe->getAnschluss(0)) own->setTemporaryOccupied(true);
    // The handle has to go back to deActivateAnschlussOsnap once. handleDragResult does this when
    // the drag ends with a point or a keyword, and endStep does it for the remaining cases;
    // setting the handle to 0 tells endStep that it is done.
    m_snapHandle = activateAnschlussOsnap(1, m_pipe->getAnschluss(1), 0, 1, 0);
    // UCS at the start, turned to the view.
    const ArxViewState view = arxCurrentView();
    m_viewDir = view.direction;
    if (m_data->connected) {
        const NvkAnschluss& c = m_data->connection;
        const AcGeVector3d n = c.getNormal(), x = c.getXVec(), y = c.getYVec();
        // The drawing plane should not be seen edge-on. For a unit view direction, a share above
        // 0.15 along y means the view is less than about 81 degrees off y, so the plane of n and x
        // is seen well enough; otherwise x is tried the same way. If neither fits, the view runs
        // along the connection's normal and the plane of x and y is taken.
        if (std::abs(m_viewDir.dotProduct(y)) > 0.15) setUCS(m_start, -n, -x);
        else if (std::abs(m_viewDir.dotProduct(x)) > 0.15) setUCS(m_start, -n, y);
        else setUCS(m_start, -y, -x);
    } else {
        setUCS(m_start);
    }
    m_useDefaultDistances = nvkJigSettingInt(nvkJigKeys::useDefaultDistances, 1) != 0;
    setMenu(buildMenu());
    if (m_data->connected) {
        setItemState(L"EBENE", kNvkMenuDisabled, true);
    } else {
        // These items need a part to go on from, which a pipe starting in free space does not
        // have.
        for (const wchar_t* k : {L"BOGEN", L"TSTUECK", L"REDU", L"KAPPE", L"AUTO-CONNECT", L"ANSCHWEISS", L"T-ANBIND"})
            setItemState(k, kNvkMenuDisabled, true);
        if (std::abs(m_direction.z) <= 1e-10) {
            setItemState(L"HEIGHT-CEIL", kNvkMenuDisabled, true);
            setItemState(L"HEIGHT-WALK", kNvkMenuDisabled, true);
        }
    }
    return true;
}

void nvkDrawRohrJigger::updateMenuStates()
{
    // At most one table is checked, the one assigned to the pipe's parts set, and only while
    // default distances are in use. Otherwise the entry for no default distances carries the mark.
    setItemState(L"NO-DEFDISTS", kNvkMenuChecked, !m_useDefaultDistances);
    const int assigned = nvkJigDistanceTableOf(partsSetNameOf(m_pipe));
    const std::size_t count = nvkJigDistanceTableCount();
    for (std::size_t i = 0; i < count; ++i)
        setItemState(L"USE-DEFDISTS-" + std::to_wstring(i), kNvkMenuChecked,
                     m_useDefaultDistances && static_cast<int>(i) == assigned);
    setItemState(L"REALTIMECHECK", kNvkMenuChecked, nvkJigSettingInt(nvkJigKeys::realtimeCheck, 0) != 0);
}

void nvkDrawRohrJigger::applySample(const AcGePoint3d& point)
{
    const double z = zeinh();
    AcGePoint3d end;
    if (m_data && m_data->connected) {
        // A pipe that continues a connection has its start and direction fixed, so the cursor only
        // sets its length. A free pipe may turn, and its up vector has to follow each new end.
        end = nvkJigGeometry::projectContinuedEnd(m_start, m_direction, point);
    } else {
        end = nvkJigGeometry::projectFreeEnd(m_start, m_data ? m_data->startVec : AcGeVector3d(0, 0, 0), point);
        m_up = nvkJigGeometry::freeUpVector(m_start, end);
    }
    // An unlimited length must stay DBL_MAX: multiplied by a factor above 1 it would overflow, and
    // by a smaller one it would turn into an ordinary limit. With a factor of 0.001 the minimum of
    // 10 mm becomes 0.01 drawing units.
    const double maximum = m_maxLength >= DBL_MAX / 2 ? DBL_MAX : m_maxLength * z;
    m_end = nvkJigGeometry::limitLength(m_start, end, m_minLength * z, maximum);
}

nvkDrawRohrJigger::DragStatus nvkDrawRohrJigger::sampler()
{
    setUserInputControls(130);
    setSpecialCursorType(kCrosshair);
    offerKeywords();
    AcGePoint3d point;
    const DragStatus status = acquirePoint(point, m_start);
    // Keywords and cancelling pass through unchanged; handleDragResult deals with them.
    if (status != kNormal) return status;
    // A picked end beyond the drawing's range, on the start or making an absurd pipe is
    // refused with a message and asked again (the pipe is not clamped to a stub).
    if (isFinalSample() &&
        (!nvkCheckPointLimit(point) || !nvkCheckLimit(nvkLimit::kLength, point.distanceTo(m_start) / zeinh()))) {
        refuseSample();
        return kNoChange;
    }
    nvkSnapToAnschluss(point, m_data ? m_data->connectionOwner : AcDbObjectId());
    // The comparison comes after the snapping, so moving the cursor around within reach of one
    // connection does not rebuild the pipe each time.
    if (point.isEqualTo(m_lastSample)) return kNoChange;
    m_lastSample = point;
    m_sampleChanged = true;
    applySample(point);
    return status;
}

void nvkDrawRohrJigger::setReferenceEdgeFromDirection(const AcGeVector3d& n)
{
    if (!m_pipe) return;
    const AcGeVector3d d = m_direction;
    // A height direction that is missing or runs along the pipe says nothing about which side is
    // up, so a fixed reference edge is used.
    if (n.length() < 1e-12 || n.isParallelTo(d)) {
        m_pipe->setBezugAt(0, 4);
        return;
    }
    const NvkAnschluss* port = m_pipe->getAnschluss(0);
    if (!port) return;
    // The part of n along the pipe is taken away and the rest reversed, giving the downward side
    // square to the axis. For d = (1,0,0) and n = (0.6,0,0.8) this is (0,0,-0.8), made (0,0,-1) by
    // normalising, and the cross product gives the side direction (0,-0.8,0).
    const AcGeVector3d v = -(n - d * n.dotProduct(d));
    m_pipe->setBezugAt(0, nvkBezug::translate(d.crossProduct(n), v.normal(), port->getXVec(), port->getYVec(), 3));
}

int nvkDrawRohrJigger::updateGeometry()
{
    m_sampleChanged = false;
    m_firstUpdate = false;
    if (!m_pipe) return 1;
    int placed = 0;
    if (m_data && m_data->connected) {
        placed = m_pipe->setGeometry(m_start, m_end, m_up);
    } else {
        if (m_data) setReferenceEdgeFromDirection(m_data->heightDirection);
        // The dragged points are reference-edge points; the axis lies at the offset.
        const AcGeVector3d offset = m_pipe->bezugOffsetAt(0);
        placed = m_pipe->setGeometry(m_start - offset, m_end - offset, m_up);
        if (placed) {
            // The pipe's own start stays where the step started.
            const AcGePoint3d start = m_start;
            const AcGePoint3d end = m_end;
            refreshAxis();
            m_start = start;
            m_end = end;
            return 1;
        }
    }
    if (placed) {
        // The end stays the dragged one, while start and direction are taken from the pipe as it
        // was really placed.
        const AcGePoint3d end = m_end;
        refreshAxis();
        m_end = end;
    }
    return 1;
}

void nvkDrawRohrJigger::updateRealtimeLimit()
{
    m_maxLength = DBL_MAX;
    if (!m_pipe || !m_data || nvkJigSettingInt(nvkJigKeys::realtimeCheck, 0) == 0) return;
    const double distance = nvkJigSettingDouble(nvkJigKeys::realtimeCheckDistance, kRealtimeCheckDefaultDistance);
    double diameter = m_pipe->durchmesser();
    // Insulation lies on both sides, so a pipe of 100 mm with 30 mm of insulation is tested as 160
    // mm wide.
    if (m_pipe->isostaerke() > 0.0 && m_pipe->hasInsulationToDraw()) diameter += 2.0 * m_pipe->isostaerke();
    const double z = zeinh();
    const NvkAnschluss& c = m_data->connection;
    AcGePlane plane;
    nvkPreCollisionTest::findCollPointsInDir(plane, c.getPosition(), c.getNormal(), c.getYVec(), diameter * z,
                                             distance * z, m_data->connectionOwner, collisionParams());
    for (int i = 0; i < collisionParams().length(); ++i) {
        const double mm = collisionParams()[i].distance / z;
        // Hits no farther away than the connection's diameter are passed over as belonging to the
        // surroundings of the joint itself. With a diameter of 100 and hits at 40 and 850 mm, the
        // pipe may become 850 mm long. Without a farther hit the length stays unlimited.
        if (mm > c.getDurchmesser()) {
            m_maxLength = mm;
            break;
        }
    }
}

// The order of the dimensions is a contract with setDynDimensionValue: index 0 is measured from
// the axis point when that differs from the start, and the pipe's own length comes after it. If
// there is only the own length it has index 0, which still fits because axis point and start then
// coincide. The dimensions are made with new and handed over in the list.
void nvkAddPipeLengthDimensions(nvkDbRohr& pipe, bool fromConnection, const AcGePoint3d& axisPoint,
                                const AcGePoint3d& start, const AcGeVector3d& direction, double unitFactor,
                                const AcGeVector3d& viewDir, std::vector<CNvkAlignedDim*>& aligned)
{
    if (fromConnection && !axisPoint.isEqualTo(start)) {
        AcGeVector3d n = direction.crossProduct(viewDir);
        AcGePoint3d a = axisPoint, b = pipe.endPoint();
        // Looking straight along the pipe gives a zero vector and no side to put the dimension on,
        // so it is left out.
        if (n.length() > 1e-12) {
            n = n.normal();
            const AcGeVector3d side = viewDir.crossProduct(viewDir.perpVector());
            // Turning the normal and swapping the end points go together, so that the dimension
            // keeps its sense when it changes to the other side of the pipe.
            if (!CDynDimUtil::isVectorOnCorrectDimSide(n, viewDir, side)) {
                n = -n;
                std::swap(a, b);
            }
            const AcGeVector3d offset = n * (pipe.radius() * unitFactor);
            aligned.push_back(new CNvkAlignedDim(a + offset, b + offset, n, 1,
                                                 CDynDimUtil::createMillimeterDimText(a, b, unitFactor), 0));
        }
    }
    CNvkAlignedDim* length = nullptr;
    if (pipe.getLengthDimension(length, viewDir, viewDir.crossProduct(viewDir.perpVector()), true) && length)
        aligned.push_back(length);
}

void nvkDrawRohrJigger::getDynDimensions(std::vector<CNvkAlignedDim*>& aligned, std::vector<CNvkAngleDim*>&,
                                         const AcGeVector3d& viewDir)
{
    if (!m_pipe) return;
    nvkAddPipeLengthDimensions(*m_pipe, m_data && m_data->connected, m_axisPoint, m_start, m_direction, zeinh(),
                               viewDir, aligned);
}

// The length comes in drawing units but the minimum in millimetres. With a factor of 0.001 and a
// minimum of 10, a length of 0.005 leads to the question, while 0.01 passes despite rounding. A
// length outside the general limit is refused without asking.
bool nvkAcceptTypedPipeLength(double length, double minLength, double unitFactor)
{
    if (!nvkCheckLimit(nvkLimit::kLength, length / unitFactor)) return false;
    if (length >= minLength * unitFactor || std::abs(length - minLength * unitFactor) <= 1e-10) return true;
    std::wstring text = sformat(nvkTubeplanText(L"Mit dem angebenen Wert wird die minimale Rohrlänge von %.20g mm unterschritten.\n"
                                  L"Wollen Sie trotzdem fortfahren?")
                      .c_str(),
                  minLength);
    return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool nvkDrawRohrJigger::setDynDimensionValue(int index, double value)
{
    if (!m_pipe) return false;
    const double z = zeinh();
    AcGePoint3d end = (index == 0 ? m_axisPoint : m_start) + m_direction * (value * z);
    m_typedDim = index;
    // A value typed for the dimension from the axis point includes the stretch before the pipe. If
    // that stretch is 80 mm, typing 500 gives a pipe of 420 mm, and typing 60 would point
    // backwards, so it is held at 0 and left to the length check.
    if (m_data && m_data->connected) end = m_start + m_direction * std::max(0.0, (end - m_start).dotProduct(m_direction));
    if (!nvkAcceptTypedPipeLength(end.distanceTo(m_start), m_minLength, z)) return false;
    m_end = end;
    m_sampleChanged = true;
    updateGeometry();
    return true;
}

void nvkDrawRohrJigger::applySlope()
{
    // A connected pipe takes its direction from its predecessor; lifting its end would break the
    // line at the joint.
    if (!m_pipe || (m_data && m_data->connected)) return;
    if (nvkJigSettingInt(nvkJigKeys::slopeOn, 0) == 0) return;
    const double angle = nvkJigSettingDouble(nvkJigKeys::slopeAngle, 0.0);
    if (std::abs(angle) <= 1e-10 || !perpendicularToZ(m_direction)) return;
    const AcGePoint3d start = m_pipe->startPoint();
    const AcGePoint3d end = m_pipe->endPoint();
    // The angle is in radians and the end moves straight up or down, so a length of 1000 with an
    // angle of 0.02 shifts it by about 20. The plan position is kept and the pipe grows slightly
    // longer.
    const double dz = start.distanceTo(end) * std::tan(angle);
    const int direction = nvkJigSettingInt(nvkJigKeys::slopeDirection, 1);
    const AcGePoint3d moved = end + AcGeVector3d::kZAxis * (direction == 1 ? dz : -dz);
    if (m_pipe->moveEndPoint(moved)) m_end = moved;
}

int nvkDrawRohrJigger::handleDragResult(int status)
{
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    // Only the result 4 leaves the decision to this step; every other answer of the base class is
    // final.
    if (base != 4) return base;
    if (status == 0) {
        applySlope();
        // The snapped connection is handled in two halves: the pipe is fitted to it before it is
        // appended, and the joining follows afterwards because it needs the pipe's id. A run that
        // has reached another part's connection has no next item.
        if (connectToSnappedAnschluss()) {
            const AcDbObjectId id = append();
            m_appendedPipe = !id.isNull();
            joinSnappedEnd(id);
            setNextItem(kItemNone);
        } else {
            const AcDbObjectId id = append();
            m_appendedPipe = !id.isNull();
            setNextAtPort(kItemBend, id, 1, m_typedDim != 1);
        }
        deActivateAnschlussOsnap(m_snapHandle);
        m_snapHandle = 0;
        return 1;
    }
    if (status == -1) return 2;
    deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    const std::wstring keyword = keywordOf(status);
    const nvkPipeStepServices& hooks = stepServices();
    if (keyword == L"REDO") {
        setNextItem(kItemRedo);
        return 2;
    }
    if (handleDistanceKeyword(keyword, partsSetNameOf(m_pipe))) {
        m_useDefaultDistances = nvkJigSettingInt(nvkJigKeys::useDefaultDistances, 1) != 0;
        return 0;
    }
    if (keyword == L"REALTIMECHECK") {
        if (toggleRealtimeCheck()) updateRealtimeLimit();
        return 0;
    }
    if (keyword.rfind(L"BOW-", 0) == 0) {
        // The mode is 0 for a bend before the obstacle, 1 for behind it and 2 for on it. If no
        // point is found or the pipe cannot reach it, the drag simply goes on.
        const int mode = keyword == L"BOW-AFTER" ? 1 : keyword == L"BOW-ON" ? 2 : 0;
        nvkJigSetSetting(L"USE_STD_DIST", 1);
        AcGePoint3d point;
        AcGePlane plane;
        if (!getPunktRichtungsaenderung(point, plane, m_pipe->startPoint(), m_direction, mode, m_pipe,
                                        &nvkJigClearDistance))
            return 0;
        if (!m_pipe->moveEndPoint(point)) return 0;
        m_end = point;
        applySlope();
        const AcDbObjectId id = append();
        m_appendedPipe = !id.isNull();
        nvk3dBaseConstructData* next = setNextAtPort(kItemBend, id, 1, true);
        // The bend that follows is to turn in the plane just picked, so the plane's normal is
        // handed on as its height direction.
        next->heightDirection = plane.normal();
        return 1;
    }
    if (keyword.rfind(L"HEIGHT-", 0) == 0) {
        double z = 0.0;
        if (!pickHeightTarget(keyword, m_pipe, z)) return 0;
        // The current data is remembered first, since drawing the height change can move the step
        // on to new data. With the old data at hand the whole change can be kept as one step for
        // undoing.
        const nvk3dBaseConstructData* before = m_data;
        const int drawn = hooks.drawTrasseParts(this, z);
        if (drawn == 1) keepHeightChangeAsStep(before);
        return drawn;
    }
    // Any keyword that is not one of the run's connection keywords keeps the drag going.
    return std::max(handleRunKeyword(keyword), 0);
}

void nvkDrawRohrJigger::endStep()
{
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    dropAdaptersOfUnplacedStep();
    const AcDbObjectId appended = appendedId();
    if (!appended.isNull() && m_fixedLength > 0.0 && m_fixedLength < DBL_MAX) {
        std::vector<AcDbObjectId> pieces;
        splitRohrIntoDeliveryLengths(pieces, appended, false, false);
        // No piece came out of the split, so the run has not advanced. The next step gets a copy
        // of this step's data and starts from the same place again.
        if (pieces.empty()) {
            setAppendedId(AcDbObjectId());
            auto* copy = new nvkPipeConstructData(*m_data);
            setNextData(copy);
            if (m_construct) m_construct->addDataInstance(copy);
        } else {
            // Split or whole, a pipe of fixed length is followed by the next-part menu at its
            // end, never by a bend held at its axis point: such a bend could not shorten the
            // pipe and would push it back with its neighbours. Where the last piece took over
            // the port the pipe was dragged onto, the run ends there.
            setAppendedId(pieces.front());
            if (!portConnected(pieces.back(), 1)) setNextAtPort(kItemContinueAfterSplit, pieces.back(), 1, false);
        }
    }
    // This has to follow the split: the appended part is now the first piece, and its port 0 is
    // the one that meets the previous part.
    if (m_data && m_data->connected) {
        const AcDbObjectId part = appendedId();
        if (!part.isNull()) nvkJoinPorts(part, 0, m_data->connectionOwner, m_data->connectionIndex);
        else nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
    }
}

bool nvkDrawRohrJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyUndoStep(data, record, false);
}

bool nvkDrawRohrJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyRedoStep(data, record, false);
}

void splitRohrIntoDeliveryLengths(std::vector<AcDbObjectId>& ids, AcDbObjectId pipeId, bool b, bool c)
{
    // An empty list afterwards means that no pipe stands for the old one in the result, a list
    // with just the given id that it was left whole. Otherwise the list holds pieces and couplings
    // in order along the run.
    ids.clear();
    nvkDbRohr* pipe = nullptr;
    if (acdbOpenObject(pipe, pipeId, AcDb::kForWrite) != Acad::eOk) return;
    double fixed = 0.0, delivery = 0.0;
    if (!rowLengths(pipe->getPartRecId(), fixed, delivery)) {
        pipe->close();
        return;
    }
    // A fixed length takes precedence over the delivery length. Both, like the pipe's length e and
    // the rest g, are in millimetres.
    const bool fixedMode = fixed > 0.0;
    double d = fixedMode ? fixed : delivery;
    const double e = pipe->length();
    if (d <= 0.0 || std::abs(d - e) <= 1e-6) {
        pipe->close();
        ids.push_back(pipeId);
        return;
    }
    // The pipe is shorter than a single piece. Only with both flags set is a short piece made from
    // it; otherwise a pipe of fixed length stays as it is, and one with only a delivery length is
    // removed.
    if (d > e && !(b && c)) {
        if (fixedMode) ids.push_back(pipeId);
        else pipe->erase();
        pipe->close();
        return;
    }
    // The pipe goes; pieces take its place along its axis.
    const double z = pipe->objZeinh() > 0.0 ? pipe->objZeinh() : 1.0;
    const AcGePoint3d pipeStart = pipe->startPoint();
    const AcGeVector3d direction = pipe->richtVec();
    const NvkAnschluss* firstPort = pipe->getAnschluss(0);
    // The neighbours and their ports have to be read now, because the pipe is erased and closed
    // before the first piece is made.
    const AcDbObjectId firstNeighbour = firstPort ? firstPort->getConBauteilId() : AcDbObjectId();
    const int firstNeighbourPort = firstPort ? firstPort->getConAnsNr() : -1;
    const NvkAnschluss* endPort = pipe->getAnschluss(1);
    const AcDbObjectId endNeighbour = endPort && endPort->isConnected() ? endPort->getConBauteilId() : AcDbObjectId();
    const int endNeighbourPort = endPort ? endPort->getConAnsNr() : -1;
    AcDbObjectId rowId = pipe->getPartRecId();
    auto* original = static_cast<nvkDbRohr*>(pipe->clone());
    pipe->erase();
    pipe->close();
    AcGePoint3d current = pipeStart;
    double g = e;
    AcDbObjectId lastPiece;
    // For a pipe of 14000 and pieces of 6000 without couplings, two pieces are made and 2000
    // remain. The flag b lets the loop take up that rest, though with a fixed length it also needs
    // c. A rest of 1 mm or less is never made into a piece.
    for (int guard = 0; (g >= d - 1e-6 || b) && g > 1.0 && guard < 100000; ++guard) {
        if (g < d - 1e-6 && fixedMode && !c) break;
        auto* piece = static_cast<nvkDbRohr*>(original->clone());
        if (!piece) break;
        piece->setDimensions(rowId);
        // The clone brings along the old pipe's connections; left in place, every piece would
        // claim the same neighbours.
        for (int i = 0; i < piece->anschlussAnzahl(false); ++i) {
            if (NvkAnschluss* port = piece->getAnschluss(i)) port->clearConnection();
        }
        // Joined to the last piece through the joining, which puts couplings between pieces
        // whose ends do not meet directly; the piece then starts behind them.
        AcDbObjectId joinPart = lastPiece;
        int joinPort = 1;
        if (!lastPiece.isNull()) {
            std::vector<AcDbObjectId> inserted;
            joinCoupledPiece(piece, lastPiece, z, inserted);
            if (!inserted.empty()) {
                const int free = firstFreePort(inserted.back());
                if (free >= 0) {
                    joinPart = inserted.back();
                    joinPort = free;
                    current = portPosition(joinPart, joinPort, current);
                }
                ids.insert(ids.end(), inserted.begin(), inserted.end());
            }
        }
        // The room is measured again because couplings may have moved the start. For a length of
        // 12050, pieces of 6000 and a coupling of 100, the loop begins its second round with 6050
        // left, but behind the coupling only 5950 remain and no whole piece fits.
        const double left = e - pipeStart.distanceTo(current) / z;
        if (fixedMode && !c && left < d - 1e-6) {
            // The couplings took the room of a whole piece: neither they nor a short piece stay.
            for (std::size_t k = ids.size(); k > 0 && ids[k - 1] != lastPiece; --k) {
                AcDbEntity* coupling = nullptr;
                if (acdbOpenObject(coupling, ids[k - 1], AcDb::kForWrite) == Acad::eOk) {
                    coupling->erase();
                    coupling->close();
                }
                ids.pop_back();
            }
            nvkDbConnectedObject* last = nullptr;
            if (acdbOpenObject(last, lastPiece, AcDb::kForWrite) == Acad::eOk) {
                // The last good piece was joined to a coupling that has just been erased, so its
                // end is set free again.
                if (NvkAnschluss* end = last->getAnschluss(1)) end->clearConnection();
                last->close();
            }
            delete piece;
            break;
        }
        const double pieceLength = std::min(d, left);
        piece->moveStartPoint(current);
        piece->moveEndPoint(current + direction * (pieceLength * z));
        const AcDbObjectId id = nvkAppendToModelSpace(piece);
        if (id.isNull()) break;
        ids.push_back(id);
        if (!lastPiece.isNull()) {
            nvkJoinPorts(joinPart, joinPort, id, 0);
        } else if (!firstNeighbour.isNull()) {
            nvkJoinPorts(firstNeighbour, firstNeighbourPort, id, 0);
        }
        lastPiece = id;
        current = current + direction * (pieceLength * z);
        // The rest is taken from the distance to the pipe's start, not by subtracting piece
        // lengths, so the room used by couplings is counted in.
        g = e - pipeStart.distanceTo(current) / z;
    }
    delete original;
    // The end neighbour goes over to the last piece where that piece ends at its port; a shorter
    // run of pieces leaves the port free. Neither neighbour keeps naming the erased pipe.
    if (!endNeighbour.isNull() && !lastPiece.isNull()) {
        // The two fallback points differ on purpose: if neither port can be read, they do not
        // compare equal and nothing is joined.
        const AcGePoint3d lastEnd = portPosition(lastPiece, 1, AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
        if (lastEnd.isEqualTo(portPosition(endNeighbour, endNeighbourPort, AcGePoint3d(-DBL_MAX, 0, 0)),
                              NvkAnschluss::getTol()))
            nvkJoinPorts(lastPiece, 1, endNeighbour, endNeighbourPort);
    }
    for (const auto& [neighbour, port] : {std::make_pair(firstNeighbour, firstNeighbourPort),
                                          std::make_pair(endNeighbour, endNeighbourPort)}) {
        nvkDbConnectedObject* part = nullptr;
        if (neighbour.isNull() || acdbOpenObject(part, neighbour, AcDb::kForWrite) != Acad::eOk) continue;
        // Only a port that still names the erased pipe is cleared. A neighbour already joined to a
        // piece names that piece by now and keeps its connection.
        if (NvkAnschluss* back = part->getAnschluss(port); back && back->getConBauteilId() == pipeId)
            back->clearConnection();
        part->close();
    }
}

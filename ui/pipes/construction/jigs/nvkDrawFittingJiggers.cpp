/*
 * Runs the construction steps that join a fitting to the previous part's free port. Tees,
 * eccentric transitions and network components are built in createStepPart and turned by the
 * cursor: sampler stores an angle, updateGeometry applies it, and handleDragResult appends the
 * part or acts on a keyword. Flanges, gaskets, end parts and transitions of other kinds have
 * nothing to turn, so createStepPart appends them at once and returns false. In both families
 * endStep settles the outcome: an appended fitting gets its ports joined, while an unplaced one is
 * deleted and the port it had claimed is released.
 */
#include "nvkDrawFittingJiggers.h"

#include <cmath>
#include <numbers>

#include "AcDbDatabase.h"
#include "AcEdUcs.h"
#include "GeometryConstants.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkConstructInput.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkEditPlacedTransition.h"
#include "nvkJigSettings.h"
#include "nvkJigJoining.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanModule.h"

namespace {

// In these menus fillMenu replaces placeholders by position, so each text needs one %s for the
// hold option and two %i, the first for LINKS and the second for RECHTS. The keywords are compared
// literally in handleTurnKeyword and handleDragResult; renaming one here without changing it there
// makes the entry do nothing.
const wchar_t* const kTeeMenu =
    L"T-Stück-Ausrichtung zeigen:|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung>"
    L"<BOGEN|BOGEN|Bogen/Winkel><TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe>"
    L"<FLANSCH|FLANSCH|Flansch><KAPPE|KAPPE|Rohrkappe>------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück>"
    L"<REDO,R|REDO,R|Wiederherstellen>------<SEPARATOR><-|-|Optionen%s><PROPERTIES,P|PROPERTIES,P|Eigenschaften...>"
    L"<LINKS|LINKS|-||%i><RECHTS|RECHTS|-||%i>";
const wchar_t* const kTransitionMenu =
    L"Ausrichtung zeigen:|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung><BOGEN|BOGEN|Bogen/Winkel>"
    L"<TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe><FLANSCH|FLANSCH|Flansch>"
    L"<KAPPE|KAPPE|Rohrkappe>------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück><REDO,R|REDO,R|Wiederherstellen>"
    L"------<SEPARATOR><-|-|Optionen%s><PROPERTIES,P|PROPERTIES,P|Eigenschaften...><LINKS|LINKS|-||%i>"
    L"<RECHTS|RECHTS|-||%i>";
// Has no PROPERTIES entry, in line with the component's handleDragResult, which does nothing for
// that keyword.
const wchar_t* const kComponentMenu =
    L"Bauteilausrichtung zeigen:|CMD|<-|-|Bauteilwechsel<ROHR|ROHR|Rohrleitung><BOGEN|BOGEN|Bogen/Winkel>"
    L"<TSTUECK|TSTUECK|T-Stück><FLANSCH|FLANSCH|Flansch><REDU|REDU|Reduzierung><KAPPE|KAPPE|Rohrkappe> >"
    L"<-|-|Optionen%s>------<SEPARATOR><Ende,E|Ende,E|Ende><Zurück,Z|Zurück,Z|Zurück><REDO,R|REDO,R|Wiederherstellen>"
    L"<LINKS|LINKS|-||%i><RECHTS|RECHTS|-||%i>";

// Works on a copy and leaves out a placeholder the text lacks. The option goes in first, so an
// option containing %i would take the key meant for LINKS.
std::wstring fillMenu(std::wstring text, const std::wstring& option)
{
    const std::size_t s = text.find(L"%s");
    if (s != std::wstring::npos) text.replace(s, 2, option);
    // Each pass finds the first %i still left, so 37 lands in the LINKS entry and 39 in the RECHTS
    // entry.
    for (const wchar_t* key : {L"37", L"39"}) {
        const std::size_t i = text.find(L"%i");
        if (i != std::wstring::npos) text.replace(i, 2, key);
    }
    return text;
}

}  // namespace

// Shows the user a plane picked to suit the view, but keeps first and second themselves for
// acquireTurn, which measures the angle in their plane. Parallel or zero vectors span no plane:
// their cross product has no length, m_hasFrame becomes false and acquireTurn falls back to the
// UCS in force.
void nvkTurningFittingJigger::ucsFromFrame(const AcGePoint3d& at, const AcGeVector3d& first, const AcGeVector3d& second)
{
    const AcGeVector3d third = first.crossProduct(second);
    AcGeVector3d x, y;
    ucsPlaneByView(arxCurrentView().direction, first, second, third, 0.15, x, y);
    setUCS(at, x, y);
    m_frameFirst = first;
    m_frameSecond = second;
    m_hasFrame = third.length() > 1e-12;
}

nvkTurningFittingJigger::DragStatus nvkTurningFittingJigger::acquireTurn(double& angle)
{
    if (!m_hasFrame) return acquireAngle(angle, m_anchor);
    // The fitting turns about the joining axis, so the angle to the cursor is taken across that
    // axis. The plane the view picks may hold the axis (the run seen from above or the front):
    // an angle taken there tilted the part out of that plane, by the cursor's angle to the run.
    AcGeMatrix3d shown;
    // The UCS on show is saved and put back after the measurement, so the user keeps the plane
    // chosen for the view. If it could not be read, nothing is restored and the frame's plane
    // stays current.
    const bool restore = acedGetCurrentUCS(shown) == Acad::eOk;
    setUCS(m_anchor, m_frameFirst, m_frameSecond);
    const DragStatus status = acquireAngle(angle, m_anchor);
    if (restore) acedSetCurrentUCS(shown);
    return status;
}

// --- Turning fittings -------------------------------------------------------------------

nvkTurningFittingJigger::~nvkTurningFittingJigger()
{
    // After a successful append the database owns the entity, and deleting it here would destroy
    // an object still in the drawing. Before that, or when append returned a null id, the jigger
    // is the owner.
    if (!m_appended) delete m_fitting;
}

AcDbEntity* nvkTurningFittingJigger::entity() const { return m_fitting; }

int nvkTurningFittingJigger::makeRoom() { return checkFreeSpaceForFitting(m_fitting, m_joining); }

// Turns the cursor angle into an absolute rotation by adding the offset collected from LINKS and
// RECHTS. With the cursor at 30 degrees and one LINKS, the total is 90 + 30 = 120 degrees. An
// unchanged total returns kNoChange, so the geometry is not rebuilt for nothing.
nvkTurningFittingJigger::DragStatus nvkTurningFittingJigger::sampler()
{
    setUserInputControls(130);
    offerKeywords();
    double angle = 0.0;
    const DragStatus status = acquireTurn(angle);
    if (status != kNormal) return status;
    const double total = m_rotationOffset + angle;
    if (total == m_lastSampled) return kNoChange;
    m_lastSampled = total;
    m_totalAngle = total;
    m_sampleChanged = true;
    m_rotation.setToRotation(total, m_rotationAxis, m_anchor);
    return status;
}

// Turns the whole fitting to the absolute angle of the last sample, although transformBy only adds
// to the present position. The matrix product first takes back the previous turn and then applies
// the new one: after 30 degrees, a sample of 50 moves the part by 20.
int nvkTurningFittingJigger::turnByMatrix()
{
    if (!m_fitting) return 0;
    // The joining connection and its reference edge are kept as they were before the first turn of
    // the drag. Later translations start from this copy and not from the last result, so repeated
    // samples cannot add up errors. updateMenuStates sets the flag again for a new drag.
    if (m_firstUpdate) {
        if (const NvkAnschluss* p = m_fitting->getAnschluss(m_joining)) m_joiningCopy = *p;
        m_joiningBezug = m_fitting->getBezugTypeAt(m_joining);
        m_firstUpdate = false;
    }
    if (m_fitting->transformBy(m_rotation * m_inversePrevious) != Acad::eOk) return 0;
    // The reference edge names the same point of the joining connection's cross-section as
    // before the turn (the connection's axes turned with the fitting).
    if (const NvkAnschluss* p = m_fitting->getAnschluss(m_joining)) {
        m_fitting->setBezugTypeAt(m_joining, nvkBezug::translate(m_joiningCopy.getXVec(), m_joiningCopy.getYVec(),
                                                                 p->getXVec(), p->getYVec(), m_joiningBezug));
    }
    // Updated only after a successful transform. When transformBy fails, the old inverse still
    // describes where the part really is, and the next sample starts from there.
    m_inversePrevious = m_rotation.inverse();
    return 1;
}

// The option text names the hold now in force, not the one a click would switch to, and the check
// mark follows the same flag. The hold cannot be switched when the step data has no axis point,
// nor REDO chosen when the construction has no step ahead.
void nvkTurningFittingJigger::setTurnMenu(const std::wstring& menu, const std::wstring& holdOn,
                                          const std::wstring& holdOff)
{
    setMenu(fillMenu(nvkTubeplanText(menu), nvkTubeplanText(m_holdAtAxis ? holdOn : holdOff)));
    setItemState(L"CHANGE-WEICHHEIT", kNvkMenuChecked, m_holdAtAxis);
    if (m_data && !m_data->axisPoint) setItemState(L"CHANGE-WEICHHEIT", kNvkMenuDisabled, true);
    if (m_construct && !m_construct->isForwardPossible()) setItemState(L"REDO", kNvkMenuDisabled, true);
}

// A null id from append leaves m_appended false, so the destructor still frees the fitting.
void nvkTurningFittingJigger::appendAndContinue(int item)
{
    const AcDbObjectId id = append();
    m_appended = !id.isNull();
    setNextAtPort(item, id, otherPort(), false);
}

// Handles the keywords common to the turning fittings. It returns 2 for REDO, 0 when the drag's
// settings changed, and -1 for a keyword it doesn't know, which the callers turn into 0. LINKS and
// RECHTS only shift the offset by a quarter turn; the part itself moves with the next sample.
int nvkTurningFittingJigger::handleTurnKeyword(const std::wstring& keyword)
{
    if (keyword == L"REDO") {
        setNextItem(kItemRedo);
        makeRoom();
        return 2;
    }
    if (keyword == L"CHANGE-WEICHHEIT") {
        m_holdAtAxis = !m_holdAtAxis;
        makeRoom();
        return 0;
    }
    if (keyword == L"LINKS") {
        m_rotationOffset += kPi / 2;
        return 0;
    }
    if (keyword == L"RECHTS") {
        m_rotationOffset -= kPi / 2;
        return 0;
    }
    return -1;
}

// Without a connection there is no port to join or release, and an unplaced fitting is then left
// to the destructor.
void nvkTurningFittingJigger::endStep()
{
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = 0;
    if (!m_data || !m_data->connected) return;
    const AcDbObjectId appended = appendedId();
    if (!appended.isNull()) {
        nvkJoinPorts(appended, m_joining, m_data->connectionOwner, m_data->connectionIndex);
        return;
    }
    nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
    delete m_fitting;
    // Must be null before makeRoom, which reads the pointer. For a network component the null also
    // makes adjustPreviousPart aim at the original connection point, so the previous part returns
    // to where it ended before the step.
    m_fitting = nullptr;
    makeRoom();
    dropAdaptersOfUnplacedStep();
}

bool nvkTurningFittingJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data,
                                       nvk3dBaseConstructData* record)
{
    return familyUndoStep(data, record, true);
}

bool nvkTurningFittingJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data,
                                       nvk3dBaseConstructData* record)
{
    return familyRedoStep(data, record, true);
}

// --- Tee --------------------------------------------------------------------------------

nvk3dBaseJigger* nvkDrawTStueckJigger::create() { return new nvkDrawTStueckJigger(); }

bool nvkDrawTStueckJigger::createStepPart()
{
    if (!m_data || !m_data->connected) return false;
    nvkDbTStueck* tee = nullptr;
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    // When preparation yields no tee, the keyword it returned decides the next step and false ends
    // this one without a drag.
    if (!nvkJigPrepareTStueck(tee, m_joining, m_data, keyword, newData) || !tee) {
        delete tee;
        setNextItemFromKeyword(keyword);
        return false;
    }
    m_fitting = tee;
    // Comes before the hold, axis and port lines because they read m_data: with adapters in front,
    // the fitting joins the last adapter and not the previous part.
    adoptPreparedData(newData);
    m_rotationOffset = 0.0;
    m_holdAtAxis = m_data->axisPoint;
    m_anchor = tee->axisPoint();
    // The step's start vector is the turning axis; if it has no length, the connection's normal
    // takes its place, as a zero vector gives no rotation.
    m_rotationAxis = m_data->getStartVec().length() > 1e-12 ? m_data->getStartVec() : m_data->connection.getNormal();
    // Claims the port for the length of the step. endStep releases it again if the tee is not
    // appended.
    nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, true);
    if (NvkAnschluss* p = tee->getAnschluss(m_joining)) p->setTemporaryOccupied(true);
    makeRoom();
    return true;
}

void nvkDrawTStueckJigger::updateMenuStates()
{
    // No real angle equals DBL_MAX, so the first sample of the drag is taken as a change even if
    // it repeats the last angle of an earlier one.
    m_lastSampled = DBL_MAX;
    m_firstUpdate = true;
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = activateAnschlussOsnap(0, nullptr, 0, 0, 0);
    m_varGuard = 1;
    auto* tee = static_cast<nvkDbTStueck*>(m_fitting);
    const NvkAnschluss* own = tee ? tee->getAnschluss(m_joining) : nullptr;
    if (tee && own && m_data) {
        // Joined by the run: the branch's direction at rotation 0 (the inlet's X vector), so
        // that the angle to the cursor is the branch rotation.
        const NvkAnschluss* inlet = tee->getAnschluss(nvkDbTStueck::kPortA);
        if (m_joining < 2) ucsFromFrame(m_anchor, inlet ? inlet->getXVec() : tee->runDirection(), own->getYVec());
        else ucsFromFrame(m_anchor, m_data->connection.getXVec(), m_data->connection.getYVec());
    }
    setTurnMenu(kTeeMenu, L"<CHANGE-WEICHHEIT||TStueck an Achse halten>", L"<CHANGE-WEICHHEIT||TStueck am Eingang halten>");
}

int nvkDrawTStueckJigger::updateGeometry()
{
    if (!m_sampleChanged) return 1;
    m_sampleChanged = false;
    auto* tee = static_cast<nvkDbTStueck*>(m_fitting);
    if (!tee) return 1;
    // Joined by a run port (0 or 1), the run stays put and only the branch turns, set directly to
    // the total angle. Joined by the branch, the whole tee has to turn about the joining axis.
    if (m_joining < 2) {
        tee->changeRotationT(m_totalAngle);
        return 0;
    }
    return turnByMatrix();
}

int nvkDrawTStueckJigger::handleDragResult(int status)
{
    // Read before the base handler runs, so the kind of the following pipe is the one in force
    // when the drag ended.
    const bool flexible = nvkLastPipeTableIsFlexible();
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base != 4) return base;
    // These statuses accept the shown position. Room is made before the append, so the previous
    // part already fits when the tee enters the drawing.
    if (status == 0 || status == -3 || status == -1) {
        makeRoom();
        appendAndContinue(flexible ? kItemFlexPipe : kItemPipe);
        return 1;
    }
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"PROPERTIES") return repeatStepWithProperties(kItemTee);
    const int turned = handleTurnKeyword(keyword);
    return turned < 0 ? 0 : turned;
}

// --- Reducer / transition -----------------------------------------------------------------

nvk3dBaseJigger* nvkDrawUebergangJigger::create() { return new nvkDrawUebergangJigger(); }

bool nvkDrawUebergangJigger::createStepPart()
{
    if (!m_data || !m_data->connected) return false;
    nvkDbUebergang* transition = nullptr;
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    if (!nvkJigPrepareUebergang(transition, m_joining, m_data, keyword, newData) || !transition) {
        delete transition;
        setNextItemFromKeyword(keyword);
        return false;
    }
    m_fitting = transition;
    adoptPreparedData(newData);
    // Only an eccentric transition changes its look when turned, so only this kind gets a drag.
    // Other kinds skip it: they are appended below, and false tells the caller there is nothing to
    // drag.
    if (transition->getUebergangArt() == nvkDbUebergang::kExzentrisch) {
        m_rotationOffset = 0.0;
        m_holdAtAxis = m_data->axisPoint;
        m_anchor = transition->midPoint();
        m_rotationAxis = m_data->getStartVec().length() > 1e-12 ? m_data->getStartVec() : m_data->connection.getNormal();
        nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, true);
        if (NvkAnschluss* p = transition->getAnschluss(m_joining)) p->setTemporaryOccupied(true);
        makeRoom();
        return true;
    }
    const bool flexible = nvkLastPipeTableIsFlexible();
    makeRoom();
    appendAndContinue(flexible ? kItemFlexPipe : kItemPipe);
    return false;
}

void nvkDrawUebergangJigger::updateMenuStates()
{
    m_lastSampled = DBL_MAX;
    m_firstUpdate = true;
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = activateAnschlussOsnap(1, nullptr, 0, 0, 0);
    m_varGuard = 1;
    // Y is passed before X, so angle 0 lies along the connection's Y vector and angles count the
    // opposite way to an X, Y frame.
    if (const NvkAnschluss* own = m_fitting ? m_fitting->getAnschluss(m_joining) : nullptr)
        ucsFromFrame(m_anchor, own->getYVec(), own->getXVec());
    setTurnMenu(kTransitionMenu, L"<CHANGE-WEICHHEIT||mittig halten>", L"<CHANGE-WEICHHEIT||am Eingang halten>");
}

int nvkDrawUebergangJigger::updateGeometry()
{
    if (!m_sampleChanged) return 1;
    m_sampleChanged = false;
    // Sets the absolute angle at the joining port, so no earlier turn has to be taken back as in
    // turnByMatrix.
    if (auto* transition = static_cast<nvkDbUebergang*>(m_fitting)) transition->changeRotationExzAt(m_joining, m_totalAngle);
    return 0;
}

int nvkDrawUebergangJigger::handleDragResult(int status)
{
    const bool flexible = nvkLastPipeTableIsFlexible();
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base != 4) return base;
    if (status == 0 || status == -3 || status == -1) {
        makeRoom();
        appendAndContinue(flexible ? kItemFlexPipe : kItemPipe);
        return 1;
    }
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"PROPERTIES") {
        // Edits the transition in place and stays in the drag, unlike the tee, which repeats its
        // step. Room is made again only if the edit reports a change.
        if (nvkEditPlacedTransition(m_fitting)) makeRoom();
        return 0;
    }
    const int turned = handleTurnKeyword(keyword);
    return turned < 0 ? 0 : turned;
}

// --- Network component ----------------------------------------------------------------------

nvk3dBaseJigger* nvkDrawNetComponentJigger::create() { return new nvkDrawNetComponentJigger(); }

// Unlike the other fittings, a component may start without a connection; only the step data itself
// is required.
bool nvkDrawNetComponentJigger::createStepPart()
{
    if (!m_data) return false;
    nvk3dBaseConstructData* newData = nullptr;
    if (!nvkJigPrepareNetComponent(m_fitting, m_joining, m_data, newData) || !m_fitting) return false;
    adoptPreparedData(newData);
    m_rotationOffset = 0.0;
    m_holdAtAxis = m_data->axisPoint;
    m_anchor = m_fitting->startPoint();
    m_rotationAxis = m_data->getStartVec().length() > 1e-12 ? m_data->getStartVec() : m_data->connection.getNormal();
    return true;
}

void nvkDrawNetComponentJigger::updateMenuStates()
{
    m_lastSampled = DBL_MAX;
    m_firstUpdate = true;
    if (m_snapHandle) deActivateAnschlussOsnap(m_snapHandle);
    m_snapHandle = activateAnschlussOsnap(0, nullptr, 0, 0, 0);
    m_varGuard = 1;
    if (m_data) ucsFromFrame(m_anchor, m_data->connection.getXVec(), m_data->connection.getYVec());
    setTurnMenu(kComponentMenu, L"<CHANGE-WEICHHEIT||Bauteil an Achse halten>",
                L"<CHANGE-WEICHHEIT||Bauteil am Eingang halten>");
}

// Needs no check for a new sample: with an unchanged rotation the two matrices cancel out and the
// part stays where it is.
int nvkDrawNetComponentJigger::updateGeometry() { return turnByMatrix(); }

int nvkDrawNetComponentJigger::makeRoom()
{
    adjustPreviousPart();
    return 1;
}

// Moves the end of the previous part to the component's joining port, or back to the connection
// point when there is no component. It acts only on a connected step with an axis point.
void nvkDrawNetComponentJigger::adjustPreviousPart()
{
    if (!m_data || !m_data->connected || !m_data->axisPoint) return;
    AcGePoint3d target = m_data->connection.getPosition();
    if (m_fitting) {
        if (const NvkAnschluss* p = m_fitting->getAnschluss(m_joining)) target = p->getPosition();
    }
    nvkDbConnectedObject* previous = nullptr;
    // Opened with erased objects allowed, because the previous part may be erased at this moment
    // and is brought back below.
    if (acdbOpenObject(previous, m_data->connectionOwner, AcDb::kForWrite, true) != Acad::eOk) return;
    // A part that fails either test keeps its length. Port 0 moves the start and port 1 the end;
    // at other ports nothing moves and the step still counts as done.
    if (previous->isCatalogRecordCondition() == 0 && previous->ausschnitteAufAchse()) {
        int moved = 1;
        if (m_data->connectionIndex == 0) moved = previous->moveStartPoint(target);
        else if (m_data->connectionIndex == 1) moved = previous->moveEndPoint(target);
        // If the move is refused, the part is closed as it is, and an erased one stays erased.
        if (!moved) {
            previous->close();
            return;
        }
    }
    if (previous->isErased()) previous->erase(false);
    previous->close();
}

int nvkDrawNetComponentJigger::handleDragResult(int status)
{
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base != 4) return base;
    if (status == 0 || status == -3 || status == -1) {
        adjustPreviousPart();
        appendAndContinue(kItemPipe);
        return 1;
    }
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"PROPERTIES") return 0;
    const int turned = handleTurnKeyword(keyword);
    return turned < 0 ? 0 : turned;
}

// --- Flange, gasket, end part -----------------------------------------------------------------

nvkDrawPlacedFittingJigger::~nvkDrawPlacedFittingJigger()
{
    if (!m_appended) delete m_fitting;
}

AcDbEntity* nvkDrawPlacedFittingJigger::entity() const { return m_fitting; }

// Appends the fitting in one go; joining the ports is left to endStep. The room argument has to
// agree with m_makesRoom, which endStep, undoStep and redoStep use to decide the same question.
void nvkDrawPlacedFittingJigger::place(bool room, int nextItem, bool nextAtOtherPort)
{
    if (room) checkFreeSpaceForFitting(m_fitting, m_joining);
    const AcDbObjectId id = append();
    m_appended = !id.isNull();
    // The next part starts at the opposite end of a two-port fitting: joined at 0 it continues at
    // 1, joined at 1 it continues at 0.
    if (nextAtOtherPort) setNextAtPort(nextItem, id, m_joining == 0 ? 1 : 0, false);
    else setNextItem(nextItem);
}

void nvkDrawPlacedFittingJigger::endStep()
{
    if (!m_data || !m_data->connected) return;
    const AcDbObjectId appended = appendedId();
    if (!appended.isNull()) {
        nvkJoinPorts(appended, m_joining, m_data->connectionOwner, m_data->connectionIndex);
        return;
    }
    nvkSetPortOccupied(m_data->connectionOwner, m_data->connectionIndex, false);
    delete m_fitting;
    m_fitting = nullptr;
    // The fitting is gone, so the room check runs with null in its place, and only for fittings
    // that make room at all.
    if (m_makesRoom) checkFreeSpaceForFitting(nullptr, m_joining);
}

bool nvkDrawPlacedFittingJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data,
                                          nvk3dBaseConstructData* record)
{
    return familyUndoStep(data, record, m_makesRoom);
}

bool nvkDrawPlacedFittingJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data,
                                          nvk3dBaseConstructData* record)
{
    return familyRedoStep(data, record, m_makesRoom);
}

nvk3dBaseJigger* nvkDrawFlanschJigger::create() { return new nvkDrawFlanschJigger(); }

bool nvkDrawFlanschJigger::createStepPart()
{
    if (!m_data || !m_data->connected) return false;
    nvkDbFlansch* flange = nullptr;
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    if (!nvkJigPrepareFlansch(flange, m_joining, m_data, 1, keyword, newData) || !flange) {
        delete flange;
        setNextItemFromKeyword(keyword);
        return false;
    }
    m_fitting = flange;
    adoptPreparedData(newData);
    place(true, kItemPipe, true);
    return false;
}

nvk3dBaseJigger* nvkDrawFlDichtungJigger::create() { return new nvkDrawFlDichtungJigger(); }

bool nvkDrawFlDichtungJigger::createStepPart()
{
    if (!m_data || !m_data->connected) return false;
    nvkDbUebergang* gasket = nullptr;
    std::wstring keyword;
    if (!nvkJigPrepareFlDichtung(gasket, m_joining, m_data, 1, keyword) || !gasket) {
        delete gasket;
        setNextItemFromKeyword(keyword);
        return false;
    }
    m_fitting = gasket;
    // A flange follows the gasket at its far side, and no room is made for the gasket itself.
    place(false, kItemFlange, true);
    return false;
}

nvk3dBaseJigger* nvkDrawEndbauteilJigger::create() { return new nvkDrawEndbauteilJigger(); }

bool nvkDrawEndbauteilJigger::createStepPart()
{
    if (!m_data || !m_data->connected) return false;
    nvkDbEndbauteil* endPart = nullptr;
    std::wstring keyword;
    nvk3dBaseConstructData* newData = nullptr;
    if (!nvkJigPrepareEndbauteil(endPart, m_data, 1, keyword, newData) || !endPart) {
        delete endPart;
        // Not yet adopted, so the prepared data still belongs to this method and has to be freed
        // here.
        delete newData;
        setNextItemFromKeyword(keyword);
        return false;
    }
    // Adapters in front of the end part: it joins the last of them, not the previous part.
    adoptPreparedData(newData);
    m_fitting = endPart;
    // The preparation reports no joining port for an end part, so it is set here, before place and
    // endStep use it. No later part can follow at a port, so the next item is kItemEnd.
    m_joining = 0;
    place(true, kItemEnd, false);
    return false;
}

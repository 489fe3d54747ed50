/*
 * Connects two part ports with an automatically found pipe route. connectAnschluesse drives the
 * job: it settles the two ports, has prepareRouting fill in display, parts set, pressure and
 * insulation data, lets runOptions collect guide surfaces when interactive, and has route start
 * the routing engine. The engine's callbacks are given a null context pointer and reach the job
 * through current(), so the job made by create() must live until route returns. prepareRouting and
 * route open both parts for writing themselves, so the parts must be closed before either is
 * called. A route that fails is undone from a state taken beforehand.
 */
#include "nvkPipeAutoConnect.h"

#include <cmath>
#include <chrono>
#include <thread>

#include "AcGi.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "CDoOsnapAns.h"
#include "CModuleResourceSwitch.h"
#include "CStartDataExpDlg.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "CDialog.h"
#include "nvkAutoConnect.h"
#include "nvkConnectWeg.h"
#include "nvkConstructInput.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkFrameworkManager.h"
#include "nvkIsoManager.h"
#include "nvkJigSettings.h"
#include "nvkPartsSetsManager.h"
#include "nvkJigDistances.h"
#include "nvkSurfaceFinder.h"
#include "nvkTubeplanModule.h"

namespace {

// The job the callbacks work for. It is not owned here: create() sets it, the caller deletes the
// job and the destructor resets the pointer.
nvkPipeAutoConnect* g_current = nullptr;

// runOptions compares these keywords literally and branches on the prefixes BOW- and HEIGHT-, so a
// changed keyword has to be changed there too.
const wchar_t* const kOptionsMenu =
    L"|CMD|<START|START|Starten...>------<SEPARATOR><BOW-BEFORE|BOW-BEFORE|- vor Rohr/Wand entlang>"
    L"<BOW-AFTER|BOW-AFTER|- hinter Rohr/Wand entlang><BOW-ON|BOW-ON|- auf Rohr/Wand entlang>------<SEPARATOR>"
    L"<HEIGHT-CEIL|HEIGHT-CEIL|- unter Raumdecke><HEIGHT-WALK|HEIGHT-WALK|- über Durchgangshöhe>"
    L"<HEIGHT-MANU|HEIGHT-MANU|- manuelle Höheneingabe><HEIGHT-SEL|HEIGHT-SEL|- aus Geschosstabelle>";

// A port picked with the connection snap: false when cancelled or no port was hit.
bool pickPort(const std::wstring& prompt, AcDbObjectId& part, int& port, AcDbObjectId excluded)
{
    ads_point picked;
    if (acedGetPoint(nullptr, nvkTubeplanText(prompt).c_str(), picked) != RTNORM) return false;
    AcGePoint3d point(picked[0], picked[1], picked[2]);
    // Part and port are taken from the snapping data in SolidbaseDbData, asked for after this
    // snap; the picked point itself is not used any further.
    nvkSnapToAnschluss(point, excluded);
    SolidbaseDbData* data = SolidbaseDbData::instance();
    NvkAnschluss* snapped = nullptr;
    if (!data || !data->getAnschlussSnappingData(snapped, part, port) || part.isNull()) return false;
    return true;
}

// Gives a null id for an empty or unknown name or an unreadable layer table; prepareRouting then
// falls back to the first part's layer.
AcDbObjectId layerNamed(const std::wstring& name)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || name.empty()) return AcDbObjectId();
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id;
    table->getAt(name.c_str(), id);
    table->close();
    return id;
}

double unitFactor()
{
    SolidbaseDbData* data = SolidbaseDbData::instance();
    return data ? data->zeinh() : 1.0;
}

}  // namespace

// A normal of zero length is replaced by the Z axis, since the circle needs a direction to be
// drawn in.
nvkAutoConnectSurfacePreview::nvkAutoConnectSurfacePreview(const AcGePoint3d& meeting, const AcGeVector3d& normal,
                                                           double radius, const AcGePoint3d& port)
    : m_meeting(meeting), m_normal(normal.length() > 1e-12 ? normal.normal() : AcGeVector3d::kZAxis), m_radius(radius),
      m_port(port)
{
}

bool nvkAutoConnectSurfacePreview::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    worldDraw->geometry().circle(m_meeting, m_radius, m_normal);
    const AcGePoint3d line[2] = {m_meeting, m_port};
    worldDraw->geometry().polyline(2, line);
    // True tells AutoCAD that the graphics are complete and no drawing per viewport has to follow.
    return true;
}

nvkAutoConnectSurfacePreview* nvkPipeAutoConnect::makeSurfacePreview(const AcGePlane& surface,
                                                                      const AcGeVector3d& direction,
                                                                      const AcGePoint3d& position)
{
    // V: where the line from the port along the search direction meets the surface.
    AcGePoint3d meeting = position;
    // A direction parallel to the surface never meets it, and the division below would fail; the
    // meeting point then stays at the port.
    const double along = direction.dotProduct(surface.normal());
    if (std::abs(along) > 1e-12) {
        // t counts in lengths of direction, so that vector need not be a unit vector. Example:
        // port at height 500, surface at 2500, direction straight up: along = 1, t = 2000 and the
        // meeting point is 2000 above the port.
        const double t = (surface.pointOnPlane() - position).dotProduct(surface.normal()) / along;
        meeting = position + direction * t;
    }
    return new nvkAutoConnectSurfacePreview(meeting, surface.normal(), 1000.0 * unitFactor(), position);
}

// The caller owns the job and deletes it. A newer job takes over as the current one without
// deleting the one before.
nvkPipeAutoConnect* nvkPipeAutoConnect::create()
{
    g_current = new nvkPipeAutoConnect();
    return g_current;
}

nvkPipeAutoConnect* nvkPipeAutoConnect::current() { return g_current; }

nvkPipeAutoConnect::~nvkPipeAutoConnect()
{
    clearPreviews();
    // Reset just when this job is still the current one, so that deleting an older job does not
    // take a newer one away from the callbacks.
    if (g_current == this) g_current = nullptr;
}

// Each end of a part may sit on any other part of the route, earlier or later: a part's inlet
// sits on the part before it along the route, so for parts listed in route order a check
// against later parts only would void every route of three parts or more.
bool nvkAutoConnectRouteIsClosed(const std::vector<nvkDbConnectedObject*>& parts, const NvkAnschluss* joinedA,
                                 const NvkAnschluss* joinedB)
{
    const int count = static_cast<int>(parts.size());
    for (int i = 0; i < count; ++i) {
        int matched = 0;
        for (int end = 0; end < 2; ++end) {
            const NvkAnschluss* port = parts[static_cast<std::size_t>(i)]->getAnschluss(end);
            if (!port) continue;
            // Either joined port may be null; it then simply matches nothing.
            bool found = (joinedA && port->fitsLage(*joinedA)) || (joinedB && port->fitsLage(*joinedB));
            for (int k = 0; k < count && !found; ++k) {
                if (k == i) continue;
                const nvkDbConnectedObject* other = parts[static_cast<std::size_t>(k)];
                for (int p = 0; p < other->anschlussAnzahl(true) && !found; ++p) {
                    const NvkAnschluss* candidate = other->getAnschluss(p);
                    found = candidate && port->fitsLage(*candidate);
                }
            }
            if (found) ++matched;
        }
        if (matched == 2) continue;
        // Reached at the first part without two matched ends. That is accepted for the last part
        // alone, and just with one end matched: match counts of 2, 2, 1 pass, 2, 1, 2 do not. An
        // end without a port counts as unmatched, and an empty list as closed.
        return i == count - 1 && matched > 0;
    }
    return true;
}

// The previews are drawn by the jig and not added to the database here, so the job owns and
// deletes them.
void nvkPipeAutoConnect::clearPreviews()
{
    for (AcDbEntity* preview : previews) delete preview;
    previews.clear();
    currentPreview = 0;
}

AcEdJig::DragStatus nvkPipeAutoConnect::sampler()
{
    // A null response has to be let through, because chooseSurface takes it as the request for the
    // next preview.
    setUserInputControls(kAccept3dCoordinates | kNullResponseAccepted);
    AcGePoint3d point;
    const DragStatus status = acquirePoint(point);
    // The picture depends on currentPreview and not on the cursor, so a mere move is reported as
    // no change and spares a redraw.
    return status == kNormal ? kNoChange : status;
}

// Null when there is no preview at the current index, which includes an empty list.
AcDbEntity* nvkPipeAutoConnect::entity() const
{
    if (currentPreview < 0 || currentPreview >= static_cast<int>(previews.size())) return nullptr;
    return previews[static_cast<std::size_t>(currentPreview)];
}

// Fills the job with everything the new parts need. Returns 0 when a part cannot be opened or the
// start data dialog is not confirmed, and leaves both parts closed in either case.
int nvkPipeAutoConnect::prepareRouting(nvkPipeAutoConnect* jig)
{
    if (!jig) return 0;
    // Display properties of new parts: the pipe kind for the first part's medium.
    {
        // This open for reading is closed again before the parts are opened for writing below;
        // AutoCAD refuses to open an object for writing while it is open for reading.
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, jig->firstPart, AcDb::kForRead) == Acad::eOk) {
            nvkFrameworkManager* framework = nvkFrameworkManager::instance();
            std::wstring storey, plant, trade, planType, component, medium;
            const std::wstring layerName = part->layer();
            framework->deComposeLayername(layerName, storey, plant, trade, planType, component, medium);
            const nvkEntPropsContainer props = framework->getEntityPropsFor(L"ROHRE", medium);
            jig->colour = props.color;
            jig->layer = layerNamed(props.layer);
            // The layer the scheme names may not exist in this drawing.
            if (jig->layer.isNull()) jig->layer = part->layerId();
            // The scheme's line type for pipes (by layer), not the first part's own.
            AcDbDatabase* db = part->database();
            jig->linetype = db ? db->byLayerLinetype() : AcDbObjectId();
            jig->lineWeight = props.lineWeight;
            part->close();
        }
    }
    // Insulation from the first port, else the second.
    bool insulationFound =
        nvkDbPipeBaseObject::findIsoDataAmAnschluss(jig->firstPart, jig->firstPort, jig->isoThickness,
                                                    jig->isoRecord, jig->isoText) != 0 ||
        nvkDbPipeBaseObject::findIsoDataAmAnschluss(jig->secondPart, jig->secondPort, jig->isoThickness,
                                                    jig->isoRecord, jig->isoText) != 0;
    nvkDbConnectedObject* first = nullptr;
    nvkDbConnectedObject* second = nullptr;
    if (acdbOpenObject(first, jig->firstPart, AcDb::kForWrite) != Acad::eOk) return 0;
    if (acdbOpenObject(second, jig->secondPart, AcDb::kForWrite) != Acad::eOk) {
        first->close();
        return 0;
    }
    const nvkDbPipeBaseObject* firstPipe = nvkDbPipeBaseObject::cast(first);
    const nvkDbPipeBaseObject* secondPipe = nvkDbPipeBaseObject::cast(second);
    // The first part has precedence. When only the second is a pipe, the parts set comes from it,
    // but the pressure still comes from port 0 of the first part.
    if (firstPipe) {
        jig->firstPartsSet = firstPipe->getPartsSetId();
        jig->pressure = firstPipe->getSystemDruckAt(0);
    } else if (secondPipe) {
        jig->secondPartsSet = secondPipe->getPartsSetId();
        if (const NvkAnschluss* port = first->getAnschluss(0)) jig->pressure = port->getSystemDruck();
    }
    // Whichever set is missing is taken from the other side. If neither part is a pipe, both can
    // stay null here, and the dialog below supplies them.
    if (jig->firstPartsSet.isNull()) jig->firstPartsSet = jig->secondPartsSet;
    if (jig->secondPartsSet.isNull()) jig->secondPartsSet = jig->firstPartsSet;
    // One missing piece is enough to ask, and the confirmed settings then replace all the start
    // data, including a set and pressure already read from a pipe.
    if (!insulationFound || (!firstPipe && !secondPipe)) {
        int answer = IDCANCEL;
        {
            CModuleResourceSwitch resources;
            CStartDataExpDlg dialog;
            answer = static_cast<int>(dialog.DoModal());
        }
        if (answer != IDOK) {
            first->close();
            second->close();
            return 0;
        }
        const AcDbObjectId set = nvkPartsSetsManager::instance()->findPartsSet(nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L""));
        jig->firstPartsSet = set;
        jig->secondPartsSet = set;
        jig->pressure = nvkJigSettingDouble(L"3DT_CURRENT_SYS_PN", 0.0);
        jig->isoThickness = nvkJigSettingDouble(L"3DT_CUR_ISOSTAERKE", 0.0);
        jig->isoRecord = nvkIsoManager::findIsoDictRec(nvkJigSettingText(L"3DT_CUR_ISOMAT", L""));
        jig->isoText = nvkJigSettingText(L"3DT_CUR_ISOTHICKNESS_TYPE", L"");
    }
    first->close();
    second->close();
    return 1;
}

int nvkPipeAutoConnect::route(nvkPipeAutoConnect* jig, AcArray<nvkConnectWeg*>* routes)
{
    if (!jig) return 0;
    nvkDbConnectedObject* first = nullptr;
    nvkDbConnectedObject* second = nullptr;
    if (acdbOpenObject(first, jig->firstPart, AcDb::kForWrite) != Acad::eOk) return 0;
    if (acdbOpenObject(second, jig->secondPart, AcDb::kForWrite) != Acad::eOk) {
        first->close();
        return 0;
    }
    const double slope = nvkJigSettingDouble(L"3DT_GEFAELLE_WINKEL", 0.0);
    jig->created.removeAll();
    // Taken before the engine starts, because the join callback can move pipe ends and hide a pipe
    // while the search is still running.
    nvkAutoConnectPartsState before;
    before.take(first, second);
    const AcDbObjectId answer = nvkAutoConnect::start(
        jig->created, first, jig->firstPort, nvkDbRohr::cast(first) != nullptr, second, jig->secondPort,
        nvkDbRohr::cast(second) != nullptr, true, slope, &autoConnectBendCallback, &autoConnectOffsetCallback,
        &autoConnectJoinCallback, nullptr, jig->surfaces, routes);

    // This check of the finished geometry runs just with NO_OPT set. A created part that cannot be
    // opened voids the route just like an open end does.
    if (nvkJigSettingInt(L"NO_OPT", 0) != 0 && !jig->created.isEmpty()) {
        std::vector<nvkDbConnectedObject*> parts;
        bool openFailed = false;
        for (AcDbObjectId id : jig->created) {
            nvkDbConnectedObject* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) {
                openFailed = true;
                break;
            }
            parts.push_back(part);
        }
        const bool voided = openFailed || !nvkAutoConnectRouteIsClosed(parts, first->getAnschluss(jig->firstPort),
                                                                       second->getAnschluss(jig->secondPort));
        // The parts have to be closed before the undo, which opens them for writing to erase them.
        for (nvkDbConnectedObject* part : parts) part->close();
        if (voided) {
            nvkAutoConnectUndoRouting(jig->created, first, jig->firstPort, second, jig->secondPort, before);
            first->close();
            second->close();
            return 0;
        }
    }
    // No route: whatever a join changed of the two parts goes back.
    if (answer.isNull()) nvkAutoConnectUndoRouting(jig->created, first, jig->firstPort, second, jig->secondPort, before);
    first->close();
    second->close();
    return answer.isNull() ? 0 : 1;
}

void nvkAutoConnectPartsState::take(const nvkDbConnectedObject* first, const nvkDbConnectedObject* second)
{
    const nvkDbConnectedObject* parts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        if (!parts[i]) continue;
        // Records whether the part is a straight pipe, since restore moves the ends of such pipes
        // alone; visibility is put back for other parts too.
        run[i] = nvkDbRohr::cast(parts[i]) != nullptr;
        start[i] = parts[i]->startPoint();
        end[i] = parts[i]->endPoint();
        visible[i] = parts[i]->visibility() == AcDb::kVisible;
    }
}

void nvkAutoConnectPartsState::restore(nvkDbConnectedObject* first, nvkDbConnectedObject* second) const
{
    nvkDbConnectedObject* parts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        nvkDbConnectedObject* part = parts[i];
        // A part that is null or not open for writing is left as it is, so callers must restore
        // before they close the parts.
        if (!part || !part->isWriteEnabled()) continue;
        if (run[i]) {
            // An end is moved only if it differs from the recorded one, so an untouched pipe is
            // not modified.
            if (!part->startPoint().isEqualTo(start[i])) part->moveStartPoint(start[i]);
            if (!part->endPoint().isEqualTo(end[i])) part->moveEndPoint(end[i]);
        }
        const AcDb::Visibility wanted = visible[i] ? AcDb::kVisible : AcDb::kInvisible;
        if (part->visibility() != wanted) part->setVisibility(wanted);
    }
}

// Takes a failed route back: erases the created parts, frees the two ports and restores the
// recorded state. Both parts must still be open for writing. A created part that cannot be opened
// is passed over.
void nvkAutoConnectUndoRouting(const AcDbObjectIdArray& created, nvkDbConnectedObject* first, int firstPort,
                               nvkDbConnectedObject* second, int secondPort, const nvkAutoConnectPartsState& before)
{
    for (AcDbObjectId id : created) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) == Acad::eOk) {
            entity->erase();
            entity->close();
        }
    }
    // The two ports are free again.
    for (NvkAnschluss* port : {first ? first->getAnschluss(firstPort) : nullptr,
                               second ? second->getAnschluss(secondPort) : nullptr}) {
        // Cleared only when the connection leads to one of the created parts; a connection to
        // another part stays.
        if (port && created.contains(port->getConBauteilId())) port->clearConnection();
    }
    before.restore(first, second);
}

// found and directions belong together by index, and found must not be empty, as the stepping
// below divides by the number of previews. Returns false on cancel, with surfaces unchanged.
bool nvkPipeAutoConnect::chooseSurface(const std::vector<AcGePlane>& found, const std::vector<AcGeVector3d>& directions,
                                       const AcGePoint3d& position)
{
    // With a single surface there is nothing to choose, so the user is not asked.
    if (found.size() == 1) {
        surfaces.append(found[0]);
        return true;
    }
    clearPreviews();
    for (std::size_t i = 0; i < found.size(); ++i) previews.push_back(makeSurfacePreview(found[i], directions[i], position));
    setDispPrompt(nvkTubeplanText(
                      L"\nAbstandsflächen-Optionen mit rechter Maustaste durchschalten. Weiter mit linker Maustaste.")
                      .c_str());
    currentPreview = 0;
    for (;;) {
        const DragStatus status = drag();
        if (status == kNull) {
            // Wraps round at the end: with three previews the index runs 0, 1, 2, 0.
            currentPreview = (currentPreview + 1) % static_cast<int>(previews.size());
            continue;
        }
        if (status == kCancel) {
            clearPreviews();
            return false;
        }
        break;
    }
    // Saved first, because clearPreviews sets currentPreview back to 0.
    const int chosen = currentPreview;
    clearPreviews();
    surfaces.append(found[static_cast<std::size_t>(chosen)]);
    return true;
}

// Shows the menu again after each choice, so surfaces from several choices add up until START is
// picked. False means the user left the menu or cancelled the surface choice; start is true after
// START alone.
bool nvkPipeAutoConnect::runOptions(const NvkAnschluss& port, nvkDbConnectedObject* part, bool& start)
{
    start = false;
    const AcGePoint3d position = port.getPosition();
    // Straight ahead and to the four sides of the port; backwards, into the part itself, is left
    // out.
    const std::vector<AcGeVector3d> directions = {port.getNormal(), port.getXVec(), -port.getXVec(), port.getYVec(),
                                                  -port.getYVec()};
    NvkKeyWordManager menu(true);
    menu.init(NKWM::GetContextMenuHint() + CString(nvkTubeplanText(kOptionsMenu).c_str()), false, nullptr);
    for (;;) {
        const std::wstring command = menu.getCommandFromContextMenu(menuValue).str();
        if (command.empty()) return false;
        if (command == L"START") {
            start = true;
            return true;
        }
        if (command.rfind(L"BOW-", 0) == 0) {
            const int mode = command == L"BOW-BEFORE" ? 0 : command == L"BOW-AFTER" ? 1 : 2;
            menuValue = 8;
            nvkJigSetSetting(L"USE_STD_DIST", 1);
            std::vector<AcGePlane> found;
            std::vector<AcGeVector3d> foundDirections;
            for (const AcGeVector3d& direction : directions) {
                AcGePoint3d turn;
                AcGePlane plane;
                if (!getPunktRichtungsaenderungEx(turn, plane, position, direction, mode, part,
                                                  &nvkJigClearDistance))
                    continue;
                // Such a surface runs parallel to the search direction, so a pipe going that way
                // would never reach it.
                if (plane.normal().isPerpendicularTo(direction)) continue;
                bool known = false;
                // Surfaces with parallel normals count as one, whatever their distance. Of two
                // opposite walls found along the port's X vector and against it, the first stays,
                // because that direction is searched earlier.
                for (const AcGePlane& other : found) known = known || other.normal().isParallelTo(plane.normal());
                if (known) continue;
                found.push_back(plane);
                foundDirections.push_back(direction.normal());
            }
            if (found.empty()) {
                AfxMessageBox(nvkTubeplanText(L"Es konnte keine gültige Rohrleitung/Wand ermittelt werden.").c_str(),
                              MB_OK);
                continue;
            }
            // Cancelling here ends the whole connection, whereas finding no surface above just
            // leads back to the menu.
            if (!chooseSurface(found, foundDirections, position)) return false;
            continue;
        }
        if (command.rfind(L"HEIGHT-", 0) == 0) {
            const int mode = command == L"HEIGHT-SEL"    ? 3
                             : command == L"HEIGHT-CEIL" ? 1
                             : command == L"HEIGHT-WALK" ? 2
                                                         : 0;
            menuValue = 0;
            if (mode == 1) std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the wait cursor's moment
            AcGePoint3d target;
            AcGePlane plane;
            // If no point is found, nothing is added and the menu comes up again.
            if (getPunktVertikal(target, plane, position, mode, part, &nvkJigClearDistance))
                surfaces.append(plane);
            continue;
        }
    }
}

// Returns 1 when a route was made, otherwise 0. A given part id is used together with its port
// number; a null id makes the user pick that port. The job keeps its ports and surfaces, so each
// connection should start with a new job.
int nvkPipeAutoConnect::connectAnschluesse(nvkPipeAutoConnect* jig, AcDbObjectId& firstPart, int firstPort,
                                           AcDbObjectId& secondPart, int secondPort, int interactive,
                                           AcArray<nvkConnectWeg*>* routes)
{
    if (!jig) return 0;
    CDoOsnapAns snap(true);
    if (!firstPart.isNull()) {
        jig->firstPart = firstPart;
        jig->firstPort = firstPort;
    } else if (!pickPort(L"Ersten Bauteilanschluss wählen:", jig->firstPart, jig->firstPort, AcDbObjectId())) {
        return 0;
    }
    if (!secondPart.isNull()) {
        jig->secondPart = secondPart;
        jig->secondPort = secondPort;
    } else if (!pickPort(L"Zweiten Bauteilanschluss wählen:", jig->secondPart, jig->secondPort, AcDbObjectId())) {
        return 0;
    }
    // Two ports of one part pass this test; just a port paired with itself is refused.
    if (jig->firstPart == jig->secondPart && jig->firstPort == jig->secondPort) return 0;
    if (!prepareRouting(jig)) return 0;

    nvkDbConnectedObject* first = nullptr;
    if (acdbOpenObject(first, jig->firstPart, AcDb::kForWrite) != Acad::eOk) return 0;
    const NvkAnschluss* port = first->getAnschluss(jig->firstPort);
    if (!port) {
        first->close();
        return 0;
    }
    // A copy, so that the menu works with the port's values as they were when the part was opened.
    const NvkAnschluss firstPortCopy = *port;
    if (interactive) {
        bool start = false;
        // Leaving the menu without START ends the job before anything is routed.
        if (!jig->runOptions(firstPortCopy, first, start) || !start) {
            first->close();
            return 0;
        }
    }
    // Must come before route, which opens the same part for writing again and would be refused
    // while it is still open here.
    first->close();
    // The mode is set around route alone and reset for either result; the returns above leave the
    // setting untouched.
    nvkJigSetSetting(L"AUTOROUTING_MODE", std::wstring(L"PIPE"));
    const int result = route(jig, routes);
    nvkJigSetSetting(L"AUTOROUTING_MODE", std::wstring());
    return result;
}


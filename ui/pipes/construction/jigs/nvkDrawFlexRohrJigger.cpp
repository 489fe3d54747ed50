/*
 * Draws a flexible hose as one step of the pipe run. The whole path is picked in a prompt loop
 * while createStepPart runs, before any drag: free points and snapped connections gather in a
 * HosePath, from which the hose is built and appended. How the picking ended is kept in
 * m_pickStatus; sampler passes it on as the answer of the first drag, and handleDragResult then
 * joins the end, moves it or chooses the next item. After appending, the step works on fresh data
 * that describe the hose's end, and m_pipeId being set is the sign that a hose exists. Database
 * objects are opened briefly and closed again before another helper opens the same hose for
 * writing.
 */
#include "nvkDrawFlexRohrJigger.h"

#include <algorithm>
#include <cmath>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "nvkConstructInput.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDispCfgManager.h"
#include "nvkJigChain.h"
#include "nvkJigSettings.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkJigDistances.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "SolidbaseDbData.h"
#include "standardRealtimeCheckDialog.h"

namespace {

constexpr int kReferenceType = 3;
// Written as Pn to the hose's end connection and as system pressure to the copy from which the
// next part starts.
constexpr double kHosePressure = 10.0;

// The keywords here are the ones handleDragResult compares with, so renaming one means changing
// both places. The %s is filled by setupMenu.
const wchar_t* const kFlexMenu =
    L"Nächsten Kontrollpunkt wählen:|CMD|<Ende,E|Ende,E|Ende>------<SEPARATOR><ROHR|ROHR|Rohrleitung>"
    L"<BOGEN|BOGEN|Bogen/Winkel><TSTUECK|TSTUECK|T-Stück><REDU|REDU|Reduzierung><UEBERGANG|UEBERGANG|Übergang/Muffe>"
    L"<FLANSCH|FLANSCH|Flansch><KAPPE|KAPPE|Rohrkappe>------<SEPARATOR>"
    L"<Abbiegen ... <BOW-BEFORE|BOW-BEFORE|- vor Rohr/Wand><BOW-AFTER|BOW-AFTER|- hinter Rohr/Wand>"
    L"<BOW-ON|BOW-ON|- auf Rohr/Wand>><Höhensprung ...<HEIGHT-CEIL|HEIGHT-CEIL|unter Raumdecke>"
    L"<HEIGHT-SEL|HEIGHT-SEL|aus Geschosstabelle><HEIGHT-MANU|HEIGHT-MANU|manuelle Höheneingabe>"
    L"<HEIGHT-WALK|HEIGHT-WALK|über Durchgangshöhe>><Verbinden mit...<AUTO-CONNECT|AUTO-CONNECT|offenem Anschluss...>"
    L"<ANSCHWEISS|ANSCHWEISS|Rohrleitung (Anschweissen)... ><T-ANBIND|T-ANBIND|Rohrleitung (T-Stück-Einbau)... >>"
    L"------<SEPARATOR><Zurück,Z|Zurück,Z|Zurück><REDO,R|REDO,R|Wiederherstellen>------<SEPARATOR>"
    L"<-|-|Optionen%s------<SEPARATOR><REALTIMECHECK,RC|ECHTZEITPRUEFUNG,EP|Echtzeit-Prüfung>>"
    L"<PROPERTIES,P|PROPERTIES,P|Eigenschaften...>";

// The connection snap, on while the points are picked.
class ConnectionSnap {
public:
    // The handle ties the activation to this object's lifetime, so every way out of createStepPart
    // switches the snap off again. A copy would deactivate the same handle a second time, hence
    // the deleted copy operations.
    ConnectionSnap() : m_handle(activateAnschlussOsnap(0, nullptr, 0, 0, 0)) {}
    ~ConnectionSnap() { deActivateAnschlussOsnap(m_handle); }
    ConnectionSnap(const ConnectionSnap&) = delete;
    ConnectionSnap& operator=(const ConnectionSnap&) = delete;

private:
    int m_handle;
};

// Where the hose's last leg begins, on the line through its end along the exit direction: the
// turn point is found along that line. A hose whose path turns would otherwise have its end
// swung onto the line through its start.
AcGePoint3d lastLegStart(const AcGePoint3dArray& path, const AcGePoint3d& start, const AcGePoint3d& end,
                         const AcGeVector3d& exit)
{
    if (exit.isZeroLength()) return start;
    const AcGeVector3d d = exit.normal();
    // The point before the end is the second last of the path; a path with fewer than two points
    // falls back to the start.
    const AcGePoint3d previous = path.length() >= 2 ? path[path.length() - 2] : start;
    // Length of the last leg measured along the exit direction. With previous (0,0,0), end
    // (10,5,0) and exit (1,0,0) it is 10, and the leg is taken to begin at (0,5,0), not at
    // (0,0,0). If the previous point is not behind the end, the end itself is returned.
    const double along = (end - previous).dotProduct(d);
    return along > 0.0 ? end - d * along : end;
}

// Both legs of a U run forwards out of their connections, by a length a part can have.
// `into`: the hose's direction at its start, pointing into the connection it leaves.
bool uLegsAhead(const AcGePoint3d& start, const AcGePoint3d& first, const AcGePoint3d& end, const AcGePoint3d& second,
                const AcGeVector3d& into)
{
    // `into` points into the connection, so its negation points out of it. One direction serves
    // both legs because the caller gets here only when both connections face the same way.
    const AcGeVector3d d = -into.normal();
    SolidbaseDbData* dbData = SolidbaseDbData::instance();
    // Lengths are divided by zeinh before the limit check; without usable data the factor is 1 and
    // they are compared as drawn.
    const double z = dbData && dbData->zeinh() > 0.0 ? dbData->zeinh() : 1.0;
    // Each value is a signed distance: it is negative when the turning point lies behind its
    // connection.
    for (const double ahead : {(first - start).dotProduct(d), (second - end).dotProduct(d)})
        if (!nvkWithinLimit(nvkLimit::kLength, ahead / z)) return false;
    return true;
}

// Compares the z part of the unit vector with the connection tolerance, so the length of the
// direction does not matter. A zero vector must be ruled out first, as applySlope does.
bool perpendicularToZ(const AcGeVector3d& d) { return std::abs(d.normal().z) <= NvkAnschluss::getTol().equalVector(); }

// The row of the size in the parts set's hose table ("Rohre"); null when any of it is missing.
AcDbObjectId hoseRow(const std::wstring& setName, double size)
{
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    if (!set) return AcDbObjectId();
    const AcDbObjectId tableId = set->getLruDictFor(L"Rohre");
    // Only the id is needed from here on, so the set is closed before the table is opened; each
    // path that opened an object closes it again.
    set->close();
    nvkPartsDataDict* table = nullptr;
    if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId row = table->getAt(size);
    table->close();
    return row;
}

bool setHasTable(const std::wstring& setName, const std::wstring& group)
{
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(setName, nullptr, AcDb::kForRead);
    if (!set) return false;
    const bool has = !set->getLruDictFor(group).isNull();
    set->close();
    return has;
}

}  // namespace

nvk3dBaseJigger* nvkDrawFlexRohrJigger::create() { return new nvkDrawFlexRohrJigger(); }

// Builds the menu anew for each step, so the options list the distance tables as they are now. The
// number in USE-DEFDISTS-0, USE-DEFDISTS-1 and so on is the position in nvkJigDistanceTables,
// which makes that order part of the keyword's meaning.
void nvkDrawFlexRohrJigger::setupMenu()
{
    std::wstring options = nvkTubeplanText(L"<NO-DEFDISTS||keine Standardabstände verwenden>");
    const std::vector<std::wstring> tables = nvkJigDistanceTables();
    for (std::size_t i = 0; i < tables.size(); ++i)
        options += NKWM::MenuEntry(CString((L"USE-DEFDISTS-" + std::to_wstring(i)).c_str()), L"",
                                   CString(tables[i].c_str()))
                       .GetString();
    std::wstring menu = nvkTubeplanText(kFlexMenu);
    // Replaced by hand and not through a format call, so a percent sign in a table name is
    // inserted as it stands.
    const std::size_t at = menu.find(L"%s");
    if (at != std::wstring::npos) menu.replace(at, 2, options);
    setMenu(menu);
}

// Turns the keyword just typed at a point prompt into its position in the keyword list, counted
// from 1. That is the same positive number a drag would report, so keywordOf can read it back
// later. Input that matches no entry gives kNormal.
int nvkDrawFlexRohrJigger::typedKeyword()
{
    wchar_t input[512] = {0};
    acedGetInput(input, 512);
    const CString keyword = m_keywords.getInternalKeyWordFor(CString(input));
    for (int k = 1; !keyword.IsEmpty(); ++k) {
        const CString at = m_keywords.getInternalKeyWordAt(k);
        // An empty entry marks the end of the list.
        if (at.IsEmpty()) break;
        if (at == keyword) return k;
    }
    return kNormal;
}

// Adds a snapped connection according to how many were snapped before: the first fixes the start,
// the second fixes the end and finishes the path. Stop also ends the picking but leaves the path
// empty, which createStepPart reads as no hose.
nvkDrawFlexRohrJigger::PickNext nvkDrawFlexRohrJigger::addConnection(HosePath& path, const NvkAnschluss& connection,
                                                                     AcDbObjectId part, int port)
{
    ++path.snappedCount;
    if (path.snappedCount == 1) {
        // A connection picked first becomes the start; free points before it are dropped.
        path.points.setLogicalLength(0);
        path.start = connection.getPosition();
        // A connection's normal points out of its part, and the hose directions point out of the
        // hose at either end, so they are the reversed normals.
        path.ds = -connection.getNormal();
        path.points.append(path.start);
        m_startPart = part;
        m_startPort = port;
        return PickNext::More;
    }
    if (path.snappedCount > 2) {
        path.points.append(connection.getPosition());
        return PickNext::More;
    }
    path.de = -connection.getNormal();
    m_endConnected = true;
    const AcGePoint3d end = connection.getPosition();
    // Applies only when nothing was picked between the two connections; with points in between,
    // the path is taken as picked.
    if (path.points.length() == 1 && path.de.isEqualTo(path.ds)) {
        // Both connections face the same way: the hose runs out and back in a U.
        const AcGeLine3d l1(path.start, path.ds);
        const AcGeLine3d l2(end, path.de);
        // If one connection lies on the axis of the other, both legs would fall on the same line
        // and no U is possible.
        if (l1.isOn(end) || l2.isOn(path.start)) {
            path.points.setLogicalLength(0);
            return PickNext::Stop;
        }
        ads_point middle, reference;
        // The midpoint between the connections is only the base of the rubber band; acedGetPoint
        // expects it in UCS coordinates.
        KoordtransWCS_UCS(path.start + (end - path.start) / 2.0, middle);
        const std::wstring ask = L"\r\n" + nvkTubeplanText(L"Bezugspunkt wählen:");
        AcGePoint3d first, second;
        for (;;) {
            if (acedGetPoint(middle, ask.c_str(), reference) != RTNORM) {
                path.points.setLogicalLength(0);
                return PickNext::Stop;
            }
            // The plane through the picked point, square to the connections' axis, sets how far
            // out the U turns. Connections at (0,0,0) and (0,4,0) facing (1,0,0) with a pick at
            // (3,1,0) give the turning points (3,0,0) and (3,4,0), so the path has four points.
            const AcGePlane plane(KoordtransUCS_WCS(reference), path.ds);
            if (!plane.intersectWith(l1, first) || !plane.intersectWith(l2, second)) {
                path.points.setLogicalLength(0);
                return PickNext::Stop;
            }
            // The U leaves both connections forwards: a plane through them, behind them or
            // beyond any drawing would lay the hose sideways out of its ends, back into the
            // parts it comes from, or out of reach.
            if (uLegsAhead(path.start, first, end, second, path.ds)) break;
            acutPrintf(L"\n%ls\n",
                       nvkTubeplanText(L"Der Bezugspunkt muss vor beiden Anschlüssen liegen.").c_str());
        }
        path.points.append(first);
        path.points.append(second);
    }
    path.points.append(end);
    return PickNext::Done;
}

// Collects points until a keyword, Enter, a cancel or a second connection ends the picking. It
// returns the keyword's number or kNormal and leaves the points picked so far in the path; whether
// they suffice is decided by createStepPart.
int nvkDrawFlexRohrJigger::pickHosePath(HosePath& path)
{
    for (;;) {
        const std::wstring prompt =
            L"\r\n" + nvkTubeplanText(path.points.isEmpty() ? L"Ersten Kontrollpunkt wählen:"
                                                            : L"Nächsten Kontrollpunkt wählen:");
        // acedInitGet holds for the next input call only, so it has to be repeated in each round.
        acedInitGet(0, m_keywords.getKeyWordList().GetString());
        ads_point base, picked;
        if (!path.points.isEmpty()) KoordtransWCS_UCS(path.points.last(), base);
        // For the first point `base` has not been filled, so null is passed and no rubber band is
        // drawn.
        const int result = acedGetPoint(path.points.isEmpty() ? nullptr : base, prompt.c_str(), picked);
        // A keyword of the step ends the picking; it is answered once the hose exists.
        if (result == RTKWORD) return typedKeyword();
        if (result != RTNORM) return kNormal;
        AcGePoint3d point = KoordtransUCS_WCS(picked);
        nvkSnapToAnschluss(point);
        SolidbaseDbData* dbData = SolidbaseDbData::instance();
        NvkAnschluss* snapped = nullptr;
        AcDbObjectId snappedPart;
        int snappedPort = -1;
        if (!dbData || !dbData->getAnschlussSnappingData(snapped, snappedPart, snappedPort) || !snapped) {
            // A point picked twice (a double click) adds no leg: a leg of no length has no
            // direction, and the hose's end would leave in any.
            if (path.points.isEmpty() || !point.isEqualTo(path.points.last())) path.points.append(point);
            continue;
        }
        // The connection is copied while its part is open, because the pointer into the part must
        // not be used after the close. If the part or its port cannot be had, the pick is dropped
        // and the prompt comes again.
        NvkAnschluss connection;
        {
            nvkDbPipeBaseObject* part = nullptr;
            if (acdbOpenObject(part, snappedPart, AcDb::kForRead) != Acad::eOk) continue;
            const NvkAnschluss* port = part->getAnschluss(snappedPort);
            if (port) connection = *port;
            part->close();
            if (!port) continue;
        }
        // Done and Stop both come back as kNormal; only the emptied path tells them apart.
        if (addConnection(path, connection, snappedPart, snappedPort) != PickNext::More) return kNormal;
    }
}

// Needs at least two path points. A failed append leaves m_pipeId null and sets kNull, so the step
// ends without a hose.
void nvkDrawFlexRohrJigger::appendHose(HosePath& path, AcDbObjectId row, int status)
{
    auto* hose = new nvkDbFlexRohr();
    hose->setDatabaseDefaults(acdbHostApplicationServices()->workingDatabase());
    hose->setBauteilBezug(kReferenceType);
    const AcGePoint3dArray& points = path.points;
    const int n = points.length();
    // Directions not given by a connection come from the first and last legs, both pointing out of
    // the hose. For the points (0,0,0), (5,0,0), (5,3,0) they are (-1,0,0) at the start and
    // (0,1,0) at the end.
    if (path.ds.isZeroLength()) path.ds = points[0] - points[1];
    if (path.de.isZeroLength()) path.de = points[n - 1] - points[n - 2];
    hose->setGeometry(points, path.ds.normal(), path.de.normal());
    hose->setDimensions(row);
    const AcDbObjectId id = nvkAppendToModelSpace(hose);
    if (id.isNull()) {
        m_pickStatus = kNull;
        return;
    }
    // A hose that begins at a connection is joined to it at once.
    if (!m_startPart.isNull()) nvkJoinPorts(id, 0, m_startPart, m_startPort);
    // The step goes on from the hose's end with data of its own: the data the step was handed
    // stays as it was, so that a step back starts the hose again where it began.
    auto* atEnd = new nvkPipeConstructData(*m_data);
    nvkDbFlexRohr* appended = nullptr;
    if (acdbOpenObject(appended, id, AcDb::kForWrite) == Acad::eOk) {
        if (NvkAnschluss* end = appended->getAnschluss(1)) {
            // The Pn value is set before the copy is taken, so both carry it; the system pressure
            // goes to the copy alone.
            end->data().setPn(kHosePressure);
            NvkAnschluss copy = *end;
            copy.setSystemDruck(kHosePressure);
            atEnd->connection = copy;
            atEnd->connected = true;
        }
        appended->close();
    }
    atEnd->connectionOwner = id;
    atEnd->connectionIndex = 1;
    // Within a construct the new data are registered there; without one the jig keeps them itself
    // in m_ownData.
    if (m_construct) m_construct->addDataInstance(atEnd);
    else m_ownData.reset(atEnd);
    setData(atEnd);
    m_pipeId = id;
    setAppendedId(id);
    m_pickStatus = status;
}

// Returns false only when there are no step data. In the other cases it returns true even if
// nothing was drawn, and m_pickStatus tells the first drag how to go on.
bool nvkDrawFlexRohrJigger::createStepPart()
{
    // Everything the picking fills is reset first, so an early return leaves no hose or start part
    // of an earlier run behind, and kNull stands as the answer.
    m_endConnected = false;
    m_pipeId = AcDbObjectId();
    m_pickStatus = kNull;
    m_startPart = AcDbObjectId();
    m_startPort = -1;
    if (!m_data) return false;
    setupMenu();
    ConnectionSnap snap;
    // Has to be noted before the hose is appended: appendHose gives the step new data marked as
    // connected, and applySlope must still know how the hose began.
    m_startedAtConnection = m_data->connected;

    HosePath path;
    if (m_data->connected) {
        path.start = m_data->connection.getPosition();
        path.ds = -m_data->connection.getNormal();
        path.points.append(path.start);
        // The run's own connection counts as the first one, so the next connection snapped becomes
        // the hose's end.
        path.snappedCount = 1;
        m_startPart = m_data->connectionOwner;
        m_startPort = m_data->connectionIndex;
    }

    m_partsSetName = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    // A hose that continues the run takes the size of the connection it leaves; otherwise the
    // current size setting counts.
    const double size = m_data->connected ? m_data->connection.getDn() : nvkJigSettingDouble(L"3DT_CURRENT_L1_DATA", 0.0);
    const AcDbObjectId row = hoseRow(m_partsSetName, size);
    // Without a row nothing is picked; the step ends (handleDragResult answers 2).
    if (row.isNull()) return true;

    const int status = pickHosePath(path);
    // Too few points make no hose, but a keyword is still passed on, which lets REDO be answered
    // before any point is picked.
    if (path.points.length() < 2) {
        m_pickStatus = status > 0 ? status : kNull;
        return true;
    }
    appendHose(path, row, status);
    return true;
}

nvkDrawFlexRohrJigger::DragStatus nvkDrawFlexRohrJigger::sampler()
{
    // The first drag answers what the picking ended with. When a keyword left the step open,
    // the next drag asks for another keyword (Enter ends the step, a point goes on as after
    // the picking).
    if (m_pickStatus != kNoChange) {
        const int status = m_pickStatus;
        // kNoChange marks the answer as used up, so the next call asks the user.
        m_pickStatus = kNoChange;
        return static_cast<DragStatus>(status);
    }
    setUserInputControls(kNullResponseAccepted);
    offerKeywords();
    AcGePoint3d point;
    return acquirePoint(point);
}

// Reads the position and outward direction of port 1. On false the outputs are left as the caller
// set them.
bool nvkDrawFlexRohrJigger::hoseEnd(AcGePoint3d& position, AcGeVector3d& direction) const
{
    nvkDbFlexRohr* hose = nullptr;
    if (m_pipeId.isNull() || acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return false;
    const NvkAnschluss* end = hose->getAnschluss(1);
    if (end) {
        position = end->getPosition();
        direction = end->getNormal();
    }
    hose->close();
    return end != nullptr;
}

// Callers must check the result before building on the new end: joinSnappedHoseEnd drops its chain
// on false, and the BOW keywords keep the drag open.
bool nvkDrawFlexRohrJigger::moveHoseEnd(const AcGePoint3d& point)
{
    nvkDbFlexRohr* hose = nullptr;
    if (m_pipeId.isNull() || acdbOpenObject(hose, m_pipeId, AcDb::kForWrite) != Acad::eOk) return false;
    // The hose's own end move is a check; when it agrees, the last path point moves and the
    // end keeps its direction.
    const bool accepted = hose->moveEndPoint(point) != 0;
    if (accepted) {
        AcGePoint3dArray points = hose->getControlPoints();
        if (!points.isEmpty()) {
            points[points.length() - 1] = point;
            hose->setControlPoints(points);
            hose->recalcPath();
        }
    }
    hose->close();
    return accepted;
}

// Tilts the hose by moving its free end up or down. It does nothing for a hose that continued from
// the run's connection, with the slope switched off or with an angle of practically zero. It
// returns 1 in each case, so the result does not tell whether the end moved.
int nvkDrawFlexRohrJigger::applySlope()
{
    if (m_startedAtConnection) return 1;
    if (nvkJigSettingInt(L"3DT_GEFAELLE_AKTIV", 0) == 0) return 1;
    const double angle = nvkJigSettingDouble(L"3DT_GEFAELLE_WINKEL", 0.0);
    if (std::abs(angle) <= 1e-10) return 1;
    AcGePoint3d end;
    AcGeVector3d exit;
    AcGePoint3d begin;
    {
        nvkDbFlexRohr* hose = nullptr;
        if (m_pipeId.isNull() || acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return 1;
        begin = hose->startPoint();
        end = hose->endPoint();
        const NvkAnschluss* port = hose->getAnschluss(1);
        exit = port ? port->getNormal() : AcGeVector3d(0, 0, 0);
        hose->close();
    }
    // Only an end that leaves horizontally is moved.
    if (exit.isZeroLength() || !perpendicularToZ(exit)) return 1;
    // The angle is in radians and is applied to the straight distance between the ends, not to the
    // path length. A distance of 1000 and an angle of 0.01 give a rise of about 10.
    const double rise = begin.distanceTo(end) * std::tan(angle);
    // A direction setting of 1 raises the end, any other value lowers it.
    const double sign = nvkJigSettingInt(L"3DT_GEFAELLE_RICHTUNG", 0) == 1 ? 1.0 : -1.0;
    moveHoseEnd(end + AcGeVector3d(0, 0, sign * rise));
    return 1;
}

void nvkDrawFlexRohrJigger::setupRealtimeCheck()
{
    // DBL_MAX means that no obstacle limits the run; it stays in force on each early return.
    m_freeDistance = DBL_MAX;
    if (nvkJigSettingInt(L"USE_REALTIME_CHECK", 0) == 0 || !m_data) return;
    const double distance = nvkJigSettingDouble(L"LASTUSED_DIST_CHECK", kRealtimeCheckDefaultDistance);
    double outer = 0.0;
    {
        nvkDbFlexRohr* hose = nullptr;
        if (m_pipeId.isNull() || acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return;
        outer = hose->durchmesser();
        // Insulation counts on both sides, but only while its display is active: a diameter of 50
        // with 20 of insulation is checked as 90.
        const double t = hose->isostaerke();
        if (t > 0.0 && nvkDispCfgManager::instance().getVpDispCfg()->isDispRepTypeActive(L"B_Daemmung"))
            outer += 2.0 * t;
        hose->close();
    }
    const double f = m_data->zeinh();
    const NvkAnschluss& c = m_data->connection;
    AcGePlane plane;
    AcArray<nvkCollisionParam>& found = collisionParams();
    found.setLogicalLength(0);
    if (nvkPreCollisionTest::findCollPointsInDir(plane, c.getPosition(), c.getNormal(), c.getYVec(), outer, distance,
                                                 m_data->connectionOwner, found) <= 0)
        return;
    const double d = c.data().getDurchmesser();
    // Takes the first hit that passes the test, in the order the search delivered them. If none
    // passes, the distance stays unlimited.
    for (int i = 0; i < found.length(); ++i) {
        const double a = found[i].distance;
        if (a / f > d * f) {
            m_freeDistance = a / f;
            return;
        }
    }
}

// Connects the hose's end to the connection snapped last, directly or through a chain of parts.
// False means no join was made, and handleDragResult then goes on to choose the next item.
bool nvkDrawFlexRohrJigger::joinSnappedHoseEnd()
{
    SolidbaseDbData* dbData = SolidbaseDbData::instance();
    NvkAnschluss* snappedPort = nullptr;
    AcDbObjectId target;
    int targetPort = -1;
    if (!dbData || !dbData->getAnschlussSnappingData(snappedPort, target, targetPort) || !snappedPort) return false;
    // Copied by value, so the later steps do not depend on the snapping data staying unchanged.
    const NvkAnschluss snapped = *snappedPort;

    std::vector<nvkDbConnectedObject*> chain;
    std::wstring reason;
    AcGePoint3d hoseEnd;
    {
        nvkDbFlexRohr* hose = nullptr;
        if (m_pipeId.isNull() || acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return false;
        const NvkAnschluss* end = hose->getAnschluss(1);
        const bool fits = end && end->fitsLage(snapped);
        hoseEnd = end ? end->getPosition() : AcGePoint3d();
        if (!fits) {
            hose->close();
            return false;
        }
        // Besides the chain, the search is given hoseEnd, which afterwards is the point the hose
        // has to reach for the chain to fit.
        if (!nvkJigChainSearch(hose, 1, target, targetPort, chain, hoseEnd, reason)) {
            hose->close();
            nvkDropChainNotFound(chain, reason);
            return false;
        }
        // The hose must be closed here, because moveHoseEnd and the joining open it again and an
        // object open for reading cannot be opened for writing.
        hose->close();
    }
    // An empty chain means that no part is needed in between.
    if (chain.empty()) return nvkJoinPorts(m_pipeId, 1, target, targetPort);
    // The end is moved before the chain is appended, so a refusal leaves no chain parts in the
    // drawing.
    if (!moveHoseEnd(hoseEnd)) {
        nvkDropChainPipeTooShort(chain);
        return false;
    }
    AcDbObjectId endPart;
    int endPort = -1;
    nvkAppendChain(chain, target, hoseEnd, endPart, endPort);
    return endPart.isNull() || nvkJoinPorts(m_pipeId, 1, endPart, endPort);
}

// Answers the drag: 0 keeps it going, 1 finishes the step with the next item set, 2 ends it. The
// base class is asked first, and only its answer 4 leaves the decision to this method.
int nvkDrawFlexRohrJigger::handleDragResult(int status)
{
    const int base = nvkPipeBaseJigger::handleDragResult(status);
    if (base != 4) return base;
    // Forward again over a step taken back: asked before any point is picked.
    if (m_pipeId.isNull() && status > 0 && keywordOf(status) == L"REDO") {
        setNextItem(kItemRedo);
        return 2;
    }
    // From here on a hose exists, which the branches below rely on.
    if (m_pipeId.isNull()) return 2;
    const nvkPipeStepServices& hooks = stepServices();
    if (status == 0) {
        // An end that sits on a connection is held there: the slope would pull it off.
        if (!m_endConnected) applySlope();
        // Comes after the slope, since the join has to work with the end's final position. Once
        // joined, the run is complete and no next item follows.
        if (joinSnappedHoseEnd()) {
            setAppendedId(m_pipeId);
            setNextItem(kItemNone);
            return 1;
        }
        // With a bend table in the parts set, a free end goes on with a bend, while an end picked
        // on a connection ends the run. Without the table another hose follows.
        const bool hasBends = setHasTable(m_partsSetName, L"Boegen");
        if (hasBends && !m_endConnected) setNextAtPort(kItemBend, m_pipeId, 1, true);
        else if (hasBends) setNextItem(kItemEnd);
        else setNextAtPort(kItemFlexPipe, m_pipeId, 1, false);
        return 1;
    }
    if (status == -1) return 2;
    const std::wstring keyword = keywordOf(status);
    if (keyword == L"REDO") {
        setNextItem(kItemRedo);
        return 2;
    }
    if (handleDistanceKeyword(keyword, m_partsSetName)) return 0;
    if (keyword == L"REALTIMECHECK") {
        if (toggleRealtimeCheck()) setupRealtimeCheck();
        return 0;
    }
    if (keyword == L"BOW-BEFORE" || keyword == L"BOW-AFTER" || keyword == L"BOW-ON") {
        // The mode tells the point request where to turn: 0 before, 1 behind, 2 on the pipe or
        // wall.
        const int mode = keyword == L"BOW-AFTER" ? 1 : keyword == L"BOW-ON" ? 2 : 0;
        // Set before the point is asked for, so it stays on even if the request is then cancelled.
        nvkJigSetSetting(L"USE_STD_DIST", 1);
        AcGePoint3d begin, end;
        AcGeVector3d exit;
        if (!hoseEnd(end, exit)) return 0;
        {
            nvkDbFlexRohr* hose = nullptr;
            if (acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return 0;
            begin = lastLegStart(hose->getControlPoints(), hose->startPoint(), end, exit);
            hose->close();
        }
        AcGePoint3d point;
        AcGePlane plane;
        nvkDbFlexRohr* hose = nullptr;
        if (acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return 0;
        const bool given = getPunktRichtungsaenderung(point, plane, begin, exit, mode, hose, &nvkJigClearDistance);
        // Closed before moveHoseEnd opens the same hose for writing.
        hose->close();
        if (!given || !moveHoseEnd(point)) return 0;
        applySlope();
        setAppendedId(m_pipeId);
        nvk3dBaseConstructData* next = setNextAtPort(kItemBend, m_pipeId, 1, true);
        // The bend gets the normal of the plane found with the turn point as its start vector.
        next->startVec = plane.normal();
        return 1;
    }
    if (keyword.rfind(L"HEIGHT-", 0) == 0) {
        nvkDbFlexRohr* hose = nullptr;
        if (acdbOpenObject(hose, m_pipeId, AcDb::kForRead) != Acad::eOk) return 0;
        double z = 0.0;
        const bool picked = pickHeightTarget(keyword, hose, z);
        hose->close();
        if (!picked) return 0;
        // The data are noted before the parts are drawn, because the height change is recorded as
        // a step that begins from them.
        const nvk3dBaseConstructData* before = m_data;
        const int drawn = hooks.drawTrasseParts(this, z);
        if (drawn == 1) {
            // The hose, the bend and the riser are one step: a step back takes them together.
            keepHeightChangeAsStep(before);
            // The check for an existing entry keeps the hose from being listed twice.
            if (nvk3dBaseConstructData* next = nextData(); next && !next->idList3.contains(m_pipeId))
                next->idList3.append(m_pipeId);
        }
        return drawn;
    }
    // Any keyword that is not one of the run's connection keywords keeps the drag going.
    return std::max(handleRunKeyword(keyword), 0);
}

// Nothing is left to do, since the hose was already appended to the drawing in createStepPart.
void nvkDrawFlexRohrJigger::endStep() {}

bool nvkDrawFlexRohrJigger::undoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyUndoStep(data, record, false);
}

bool nvkDrawFlexRohrJigger::redoStep(nvk3dBaseConstruct*, nvk3dBaseConstructData* data, nvk3dBaseConstructData* record)
{
    return familyRedoStep(data, record, false);
}

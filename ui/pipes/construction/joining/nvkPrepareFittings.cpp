// Preparation of tees, transitions, flanges, flange gaskets and end parts for their step.
#include <cfloat>
#include <cmath>

#include "AcDbObjectPointer.h"
#include <algorithm>

#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "nvkBezug.h"
#include "nvk3dBaseConstructData.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPartCreation.h"
#include "nvkPartGathering.h"
#include "nvkPartPropertiesDialog.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeJoining.h"
#include "nvkPipePorts.h"

namespace {

constexpr int kMaxDialogRounds = 20;
const wchar_t* const kNotJoined = L"Verbindung zum Bauteil konnte nicht hergestellt werden";

// Keeps the fallback where normalising a vector of practically no length would give no usable
// direction.
AcGeVector3d unitOr(const AcGeVector3d& v, const AcGeVector3d& fallback)
{
    return v.length() > 1e-12 ? v.normal() : fallback;
}

// Position, direction and axes move to the chain's free end when the joining made one.
void moveToFreeEnd(nvkGathered& g, const nvk3dBaseConstructData* newData)
{
    if (!newData) return;
    const NvkAnschluss& c = newData->connection;
    g.position = c.getPosition();
    // A free end without a usable normal leaves the run's direction as it was.
    g.direction = unitOr(c.getNormal(), g.direction);
    g.xAxis = c.getXVec();
    g.yAxis = c.getYVec();
}

// Carries the dialog's answers into the gathered values. A pressure of 0 or less counts as no
// answer and keeps the old one. Only the first insulation thickness is stored here; tee and
// transition read the further ones from the request itself.
void takeAnswers(nvkGathered& g, const nvkPartPropertiesRequest& request)
{
    if (request.pressure > 0.0) g.pressure = request.pressure;
    g.isoThickness = request.isoThickness[0];
    g.isoType = request.isoType;
}

// The pressure a flange or gasket row is looked up with: the system pressure, raised to the
// connection's own PN range when the connection's geometry depends on its PN (a flange
// follows the stage of the part it is bolted to).
double flangeLookupPressure(const nvkGathered& g, const nvk3dBaseConstructData& data)
{
    if (!data.connected) return g.pressure;
    const NvkAnschlussBauteilData& c = data.connection.data();
    if (!c.istGeometriePnAbhaengig()) return g.pressure;
    // Raises the pressure but never lowers it: system pressure 6 with a range of 10 to 16 gives
    // 10, system pressure 12 stays 12, and an unknown -1 also becomes 10.
    return std::max(g.pressure, std::min(c.getMinPn(), c.getPn()));
}

// The connection's frame turned about the run by whole quarter turns, so that its X axis lies
// nearest the run's own perpendicular: a transition's eccentric rotation is then measured
// from the same frame whichever way the previous part's connection happens to be turned.
void squareFrame(nvkGathered& g)
{
    const AcGeVector3d d = g.direction.normal();
    const AcGeVector3d p0 = d.perpVector();
    int best = 0;
    // Lies below any dot product of two unit vectors, so the first quarter turn is taken as the
    // starting best.
    double bestDot = -2.0;
    for (int k = 0; k < 4; ++k) {
        AcGeVector3d turned = p0;
        // rotateBy changes the vector itself, which is why each round starts from a fresh copy of
        // p0. Testing p0 turned back by k quarters is the same as testing the X axis turned
        // forward by k. With p0 at 0 degrees and the X axis at 90, k = 3 matches exactly, and the
        // turn by 270 degrees below brings the axis onto p0.
        const double dot = turned.rotateBy(-k * M_PI / 2.0, d).dotProduct(g.xAxis);
        // The small margin lets the lower k win a tie, so rounding noise does not decide for an
        // axis halfway between two quarters.
        if (dot > bestDot + 1e-12) {
            bestDot = dot;
            best = k;
        }
    }
    // Both axes take the same turn about the run, so they keep their angle to each other.
    g.xAxis.rotateBy(best * M_PI / 2.0, d);
    g.yAxis.rotateBy(best * M_PI / 2.0, d);
}

// A row is owned by its table, so the owner id names the table; null when the row does not open.
AcDbObjectId tableOfRow(AcDbObjectId row)
{
    AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->ownerId() : AcDbObjectId();
}

}  // namespace

// The dialog is shown for each tee, without a catalogue lookup before it. The tee is placed
// provisionally to find the join, initialised again at the final position as if joined by
// connection 0, and only then turned or shifted so that the chosen connection takes that place.
int prepareTStueckForStep(nvkDbTStueck*& tee, int& joining, nvk3dBaseConstructData* data, std::wstring& message,
                          nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    tee = new nvkDbTStueck();
    if (!data) return 0;
    const double z = nvkStepUnitFactor(data);
    nvkGathered g = nvkBeginGathering(nvkPartKind::Tee, data);
    if (!nvkGatherFromConnection(g, *data, nvkPartKind::Tee)) return 0;
    nvkPartPropertiesRequest request;
    nvkPresetRequest(request, g, L"TStuecke");
    // A tee after a tee starts with the previous one's row and table, provided the owner lies in
    // the working drawing.
    if (g.ownerInWorkingDb && g.ownerKind == static_cast<int>(nvkPartKind::Tee)) {
        request.rowId = g.ownerRow;
        request.tableId = tableOfRow(g.ownerRow);
    }
    // The first pane opens only when something basic is unknown: the pressure is -1 or there is no
    // parts set.
    request.paneOpen[0] = g.pressure == -1.0 || g.partsSetId.isNull();
    request.paneOpen[1] = request.paneOpen[2] = true;
    if (!nvkRunPartPropertiesDialog(request, message)) return 0;
    const AcDbObjectId row = request.rowId;
    if (row.isNull()) return 0;
    takeAnswers(g, request);
    // An answer outside the tee's own connections falls back to connection 0.
    const int chosen = request.joiningPort >= 0 && request.joiningPort < nvkDbTStueck::kOwnPorts ? request.joiningPort : 0;
    const AcGeVector3d normal = data->connected ? -g.xAxis : AcGeVector3d::kZAxis;
    tee->setObjZeinh(z);
    tee->setSystemDruckAt(0, g.pressure);
    tee->setSwitchedRecordUsage(0);
    if (data->connected) {
        // Provisional placement: the joining needs the tee's connections at their real position
        // before it can look for adapters.
        tee->setDataWithStartPoint(row, g.position, g.direction, normal, 0.0);
        int joined = chosen;
        // A failed join is reported but does not end the preparation; the tee is then placed at
        // the position gathered from the connection.
        if (!connectToPreviousPart(joined, newData, z, data, {chosen}, tee)) nvkJigMessage(kNotJoined);
        const AcGePoint3d picked = g.position;
        moveToFreeEnd(g, newData);
        // A tee held at its axis point keeps its centre where the run's corner was picked; the
        // adapters the joining put before it are moved back against its inlet by the jig's room
        // check. Centred on their free end, it stood their length past the corner.
        if (data->axisPoint) g.position = picked;
    }
    // Computed again because the X axis may have changed with the move to the chain's free end.
    const AcGeVector3d finalNormal = data->connected ? -g.xAxis : normal;
    if (!initNewTStueck(tee, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, row, g.bezug, g.isoType,
                        g.isoThickness, request.isoThickness[1], request.isoThickness[2], g.isoRecord, data->axisPoint ? 0 : 1,
                        g.position, g.direction, finalNormal, 0.0))
        return 0;
    joining = chosen;
    nvkCarryPressure(tee, g.pressure);
    tee->setBezugTypeAt(chosen, g.bezug);
    if (chosen != 0) {
        // The chosen connection takes the place of connection 0.
        const NvkAnschluss* first = tee->getAnschluss(0);
        const NvkAnschluss* own = tee->getAnschluss(chosen);
        if (first && own && data->axisPoint) {
            // Held at its axis point: turned about it in the plane of the run.
            const AcGeVector3d axis = g.xAxis.crossProduct(g.direction);
            if (!axis.isZeroLength()) {
                // The angle is measured about axis from connection 0 to the chosen one, and the
                // tee is turned back by it: a branch standing at 90 degrees is turned by -90 and
                // then points where connection 0 did. When the X axis is parallel to the run there
                // is no axis, and the tee stays unturned.
                const double angle = first->getNormal().angleTo(own->getNormal(), axis);
                tee->transformBy(AcGeMatrix3d::rotation(-angle, axis, g.position));
            }
        } else if (first && own) {
            // Maps the chosen connection's whole frame onto that of connection 0, so position,
            // exit direction and rotation all match the place the tee was initialised for.
            const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(
                own->getPosition(), own->getXVec(), own->getYVec(), own->getNormal(), first->getPosition(),
                first->getXVec(), first->getYVec(), first->getNormal());
            tee->transformBy(align);
        }
    }
    // Only without adapters does the tee touch the previous part itself; with them the free end
    // belongs to the last adapter and a hose behind it must stay where it is. The pull comes after
    // the turn, since it needs the connection's final position.
    if (data->connected && !newData)
        if (const NvkAnschluss* own = tee->getAnschluss(chosen))
            nvkPullHoseEnd(data->connectionOwner, data->connectionIndex, own->getPosition());
    return 1;
}

// Dialog, provisional placement and join form one round, repeated until the join succeeds, the
// dialog is cancelled or the rounds run out. Unlike tee, flange and end part, a transition is not
// placed after a refused join.
int prepareUebergangForStep(nvkDbUebergang*& transition, int& joining, nvk3dBaseConstructData* data,
                            std::wstring& message, nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    transition = new nvkDbUebergang();
    if (!data) return 0;
    const double z = nvkStepUnitFactor(data);
    const std::wstring group = data->constructItem == kItemTransition ? L"Schraubuebergaenge" : L"Reduzierungen";
    nvkGathered g = nvkBeginGathering(nvkPartKind::Transition, data);
    if (!nvkGatherFromConnection(g, *data, nvkPartKind::Transition)) return 0;
    // Done once before the rounds, so that each attempt measures its rotation from the same frame.
    if (data->connected) squareFrame(g);
    for (int round = 0; round < kMaxDialogRounds; ++round) {
        // Built anew each round from the gathered values, which by then hold the pressure and
        // insulation answered in the round before.
        nvkPartPropertiesRequest request;
        nvkPresetRequest(request, g, group);
        request.paneOpen[1] = request.paneOpen[2] = true;
        if (!nvkRunPartPropertiesDialog(request, message)) return 0;
        const AcDbObjectId row = request.rowId;
        if (row.isNull()) return 0;
        takeAnswers(g, request);
        // Without a connection there is nothing to place it at: the dialog comes back.
        if (!data->connected) continue;
        const int chosen = request.joiningPort == 1 ? 1 : 0;
        // An eccentric transition is turned so that its flat side lies at the reference edge.
        double rotation = 0.0;
        const AcGeVector3d edge = nvkBezug::calcBezugVec(request.bezug, g.yAxis, g.direction, 1.0);
        // Measured about the run from the Y axis to the edge: an edge a quarter turn further on
        // gives pi/2. A zero edge vector names no side and leaves the rotation at 0.
        if (!edge.isZeroLength()) rotation = g.yAxis.angleTo(edge, g.direction);
        // Joined by connection 1 the part is built along the reversed run, and the same turn seen
        // about a reversed axis has the opposite sign.
        if (chosen == 1) rotation = -rotation;
        transition->setObjZeinh(z);
        transition->setSystemDruckAt(0, g.pressure);
        transition->setDataWithStartPoint(row, g.position, g.direction, g.yAxis, 0.0);
        int joined = chosen;
        if (!connectToPreviousPart(joined, newData, z, data, {chosen}, transition)) {
            nvkJigMessage(kNotJoined);
            continue;
        }
        moveToFreeEnd(g, newData);
        AcGeVector3d direction = g.direction;
        bool atStart = true;
        // The part is described from its other end: reversed direction and start flag 0 go
        // together, and changing only one of them would place it on the wrong side of the point.
        if (chosen == 1) {
            direction = -direction;
            atStart = false;
        }
        AcGePoint3d point = g.position;
        if (data->axisPoint) {
            // Held at its middle: half the part's length back along the run.
            transition->setDataWithStartPoint(row, g.position, g.direction, g.yAxis, 0.0);
            const NvkAnschluss* a = transition->getAnschluss(0);
            const NvkAnschluss* b = transition->getAnschluss(1);
            const double length = a && b ? a->getPosition().distanceTo(b->getPosition()) : 0.0;
            // A part 200 long starts 100 before the held point. If either connection is missing
            // the length is 0 and the point stays.
            point = g.position - g.direction * (length / 2.0);
        }
        if (!initNewUebergangExz(transition, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, row, g.bezug,
                                 g.isoType, g.isoThickness, request.isoThickness[1], g.isoRecord, atStart ? 1 : 0, point,
                                 direction, g.yAxis, rotation))
            return 0;
        joining = chosen;
        nvkCarryPressure(transition, g.pressure);
        if (!newData)
            if (const NvkAnschluss* own = transition->getAnschluss(chosen))
                nvkPullHoseEnd(data->connectionOwner, data->connectionIndex, own->getPosition());
        return 1;
    }
    // Reached when the rounds are used up, which counts as cancelled.
    return 0;
}

// The row comes from the previous flange or from the catalogue, and the dialog appears only when
// that fails or is asked for. Both ends of the flange are offered to the joining, and the end it
// picks decides the direction.
int prepareFlanschForStep(nvkDbFlansch*& flange, int& joining, nvk3dBaseConstructData* data, int mode,
                          std::wstring& message, nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    // Stays -1 on each early return; a real connection number is written only when the flange is
    // complete.
    joining = -1;
    flange = new nvkDbFlansch();
    if (!data) return 0;
    const double z = nvkStepUnitFactor(data);
    nvkGathered g = nvkBeginGathering(nvkPartKind::Flange, data);
    if (!nvkGatherFromConnection(g, *data, nvkPartKind::Flange)) return 0;
    AcDbObjectId row;
    // A flange after a flange takes over the same row and so skips the catalogue lookup.
    if (g.ownerInWorkingDb && g.ownerKind == static_cast<int>(nvkPartKind::Flange)) row = g.ownerRow;
    const double lookup = flangeLookupPressure(g, *data);
    if (row.isNull()) row = findPartsDataRecord(g.partsSetId, L"Flansche", false, lookup, g.dn, DBL_MAX);
    int chosen = 0;
    if (row.isNull() || mode == 2 || askedAgain(*data) || nvkCtrlDown()) {
        nvkPartPropertiesRequest request;
        nvkPresetRequest(request, g, L"Flansche");
        request.pressure = lookup;
        request.rowId = row;
        // The first pane opens when neither parts set nor row is known, and otherwise only for an
        // unknown pressure of -1.
        request.paneOpen[0] = !(g.partsSetId.isNull() && row.isNull()) ? g.pressure == -1.0 : true;
        request.paneOpen[1] = row.isNull() || askedAgain(*data);
        if (!nvkRunPartPropertiesDialog(request, message)) return 0;
        row = request.rowId;
        takeAnswers(g, request);
        chosen = request.joiningPort == 1 ? 1 : 0;
    }
    if (row.isNull()) return 0;
    flange->setObjZeinh(z);
    flange->setSystemDruckAt(0, g.pressure);
    int joined = chosen;
    if (data->connected) {
        flange->setDataWithStartPoint(row, g.position, g.direction, g.yAxis);
        // joined comes back as the end with the shorter adapter chain, end 0 when both are equal.
        // The dialog's choice remains only where the joining picks no end, as when the user goes
        // on without a join.
        if (!connectToPreviousPart(joined, newData, z, data, {0, 1}, flange)) {
            nvkJigMessage(kNotJoined);
            // After a failed join the flange is placed by connection 0, whatever was chosen
            // before.
            joined = 0;
        }
        moveToFreeEnd(g, newData);
    }
    AcGeVector3d direction = g.direction;
    bool atStart = true;
    if (joined == 1) {
        direction = -direction;
        // With the direction reversed the start flag becomes 0, except for a flange held at its
        // axis point, which keeps 1.
        atStart = data->axisPoint;
    }
    if (!initNewFlansch(flange, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, row, g.bezug, g.isoType,
                        g.isoThickness, g.isoRecord, atStart ? 1 : 0, g.position, direction, g.yAxis))
        return 0;
    joining = joined;
    nvkCarryPressure(flange, g.pressure);
    return 1;
}

// A gasket is placed straight at the gathered position: no adapters are sought, so there is no new
// step data and joining stays 0.
int prepareFlDichtungForStep(nvkDbUebergang*& gasket, int& joining, nvk3dBaseConstructData* data, int mode,
                             std::wstring& message)
{
    joining = 0;
    gasket = new nvkDbUebergang();
    if (!data) return 0;
    const double z = nvkStepUnitFactor(data);
    nvkGathered g = nvkBeginGathering(nvkPartKind::Gasket, data);
    if (!nvkGatherFromConnection(g, *data, nvkPartKind::Gasket)) return 0;
    const double lookup = flangeLookupPressure(g, *data);
    AcDbObjectId row = findPartsDataRecord(g.partsSetId, L"Flanschdichtungen", false, lookup, g.dn, DBL_MAX);
    if (row.isNull() || mode == 2 || askedAgain(*data) || nvkCtrlDown()) {
        nvkPartPropertiesRequest request;
        nvkPresetRequest(request, g, L"Flanschdichtungen");
        request.pressure = lookup;
        request.rowId = row;
        request.paneOpen[0] = !(g.partsSetId.isNull() && row.isNull()) ? g.pressure == -1.0 : true;
        request.paneOpen[1] = row.isNull() || askedAgain(*data);
        if (!nvkRunPartPropertiesDialog(request, message)) return 0;
        row = request.rowId;
        // Only the pressure is taken from the answers, because the gasket is initialised below
        // without insulation.
        if (request.pressure > 0.0) g.pressure = request.pressure;
    }
    if (row.isNull()) return 0;
    if (!initNewFlDichtung(gasket, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, row, g.bezug, L"", 0.0,
                           0.0, AcDbObjectId(), 1, g.position, g.direction, g.yAxis))
        return 0;
    nvkCarryPressure(gasket, g.pressure);
    return 1;
}

// Follows the flange's course with two differences: unknown insulation also brings up the dialog,
// and connection 0 is the only end offered for joining.
int prepareEndbauteilForStep(nvkDbEndbauteil*& endPart, nvk3dBaseConstructData* data, int mode,
                             std::wstring& message, nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    endPart = new nvkDbEndbauteil();
    if (!data) return 0;
    const double z = nvkStepUnitFactor(data);
    const std::wstring group = data->constructItem == kItemBlindFlange ? L"Blindflansche" : L"Boeden";
    nvkGathered g = nvkBeginGathering(nvkPartKind::EndPart, data);
    if (!nvkGatherFromConnection(g, *data, nvkPartKind::EndPart)) return 0;
    // The lookup takes the connection's system pressure, as the flange does.
    AcDbObjectId row = findPartsDataRecord(g.partsSetId, group, false, g.pressure, g.dn, DBL_MAX);
    if (row.isNull() || !g.insulationFound || mode == 2 || askedAgain(*data) || nvkCtrlDown()) {
        nvkPartPropertiesRequest request;
        nvkPresetRequest(request, g, group);
        request.rowId = row;
        // With a parts set the first pane opens only on a repeated request; without one, a missing
        // row is enough to open it.
        request.paneOpen[0] = g.partsSetId.isNull() ? row.isNull() || askedAgain(*data)
                                                    : askedAgain(*data);
        request.paneOpen[1] = true;
        if (!nvkRunPartPropertiesDialog(request, message)) return 0;
        row = request.rowId;
        takeAnswers(g, request);
    }
    if (row.isNull()) return 0;
    endPart->setObjZeinh(z);
    endPart->setSystemDruckAt(0, g.pressure);
    if (data->connected) {
        endPart->setDataWithStartPoint(row, g.position, g.direction, g.yAxis);
        int joined = 0;
        // A refused join is only reported; the end part is still built at the gathered position.
        if (!connectToPreviousPart(joined, newData, z, data, {0}, endPart)) nvkJigMessage(kNotJoined);
        moveToFreeEnd(g, newData);
    }
    // The start flag is 0 for a part held at its axis point and 1 for one that begins at the
    // position.
    if (!initNewEndbauteil(endPart, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, row, g.bezug,
                           g.isoType, g.isoThickness, g.isoRecord, data->axisPoint ? 0 : 1, g.position, g.direction,
                           g.yAxis))
        return 0;
    nvkCarryPressure(endPart, g.pressure);
    return 1;
}

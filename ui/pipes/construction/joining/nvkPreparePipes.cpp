// Preparation of straight pipes and bends for their step.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "CDialog.h"
#include "NORVAKVARS.h"
#include "nvk3dBaseConstructData.h"
#include "nvkBezug.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "NvkAnschluss.h"
#include "nvkIsoManager.h"
#include "nvkJigSettings.h"
#include "nvkJigSettingKeys.h"
#include "nvkPartCreation.h"
#include "nvkPartGathering.h"
#include "nvkPartPropertiesDialog.h"
#include "nvkPartPropertiesRequest.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPipeConstructItems.h"
#include "nvkPipeJoining.h"
#include "nvkTubeplanModule.h"

namespace {

// Half-width of the band around the configured slope. slopedDirection tilts only directions inside
// it: with a target of 2 degrees, a pipe at -6 to 10 degrees gets the slope, while one rising at
// 45 degrees keeps its own.
constexpr double kSlopeBand = 0.13962634015954636;  // 8 degrees
// A dialog answer the joining refuses again and again ends the step instead of looping.
constexpr int kMaxDialogRounds = 20;

// Guards normal() against a vector of almost no length, such as the cross product of parallel
// vectors. The fallback comes back as given, so it has to be a unit vector already where the
// caller needs one.
AcGeVector3d unitOr(const AcGeVector3d& v, const AcGeVector3d& fallback)
{
    return v.length() > 1e-12 ? v.normal() : fallback;
}

// The table and parts set that own a row.
void ownersOfRow(AcDbObjectId row, AcDbObjectId& table, AcDbObjectId& partsSet)
{
    // Both results keep the caller's values when the row does not open, and partsSet also does
    // when the table does not. A caller can therefore pass in a set it already knows and not lose
    // it.
    AcDbObjectPointer<nvkPartsDataDictRecord> record(row, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk) return;
    table = record->ownerId();
    AcDbObjectPointer<nvkPartsDataDict> owner(table, AcDb::kForRead);
    if (owner.openStatus() == Acad::eOk) partsSet = owner->ownerId();
}

// "SYSPN_<parts set>_<table>": the pressure last used with a table.
std::wstring rememberedPressureKey(AcDbObjectId partsSetId, AcDbObjectId tableId)
{
    std::wstring set, table;
    {
        // The inner block closes the parts set before the table is opened.
        AcDbObjectPointer<nvkPartsSet> owner(partsSetId, AcDb::kForRead);
        if (owner.openStatus() == Acad::eOk) set = owner->getId();
    }
    AcDbObjectPointer<nvkPartsDataDict> dict(tableId, AcDb::kForRead);
    if (dict.openStatus() == Acad::eOk) table = dict->getStrId();
    if (set.empty() || table.empty()) return std::wstring();
    // Reading and writing the pressure both build their key here, so the range is set before
    // either of them touches the variable. An empty key means that the set or the table has no
    // name to build it from.
    NORVAKVARS::setRange(L"SYSPN_" + set + L"_" + table, 0.1, 1000.0);  // a nominal pressure in bar
    return L"SYSPN_" + set + L"_" + table;
}

// A single suggestion of the parts set wins. With none or several there is no clear choice, so the
// pressure remembered for the table is taken, and -1.0 stands for "still unknown", which makes
// prepareRohrForStep ask.
double pressureWhenUnknown(AcDbObjectId partsSetId, AcDbObjectId tableId)
{
    {
        AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
        std::vector<double> suggestions;
        if (set.openStatus() == Acad::eOk && set->getPnSuggestionArray(suggestions) == 1 && suggestions.size() == 1)
            return suggestions.front();
    }
    const std::wstring key = rememberedPressureKey(partsSetId, tableId);
    return key.empty() ? -1.0 : nvkJigSettingDouble(key, -1.0);
}

void rememberPressure(AcDbObjectId partsSetId, AcDbObjectId tableId, double pressure)
{
    const std::wstring key = rememberedPressureKey(partsSetId, tableId);
    NORVAKVARS* vars = nvkTubeplanVars();
    if (key.empty() || !vars) return;
    // The variable has to exist before it can be set, and a new one is made as a drawing variable.
    if (!vars->exists(key)) vars->make_set(key, pressure, VST_DRAWING);
    vars->set(key, pressure);
}

// The first connection normal behind the owner that does not run along the direction: the
// walk goes from the owner's connection to its opposite one and on through the part joined
// there, as long as those normals are parallel to the direction. Zero when there is none.
AcGeVector3d firstBendingNormalBehind(const nvk3dBaseConstructData& data, const AcGeVector3d& direction)
{
    AcDbObjectId part = data.connectionOwner;
    int entry = data.connectionIndex;
    // The count ends a walk caught in a ring that does not lead back to the starting owner; the
    // check for the closed loop below sees only rings that do.
    for (int guard = 0; guard < 10000 && !part.isNull(); ++guard) {
        nvkDbConnectedObject* object = nullptr;
        if (acdbOpenObject(object, part, AcDb::kForRead) != Acad::eOk) break;
        const int ports = object->anschlussAnzahl(false);
        const int opposite = entry == 0 ? 1 : 0;
        // Only connections 0 and 1 count as opposite ends. A part with fewer than two, or one
        // entered through a third or later connection, ends the walk with the zero vector.
        const NvkAnschluss* port = ports >= 2 && entry < 2 ? object->getAnschluss(opposite) : nullptr;
        if (!port) {
            object->close();
            break;
        }
        // Everything needed from the port is copied before close(), because the port belongs to
        // the opened object.
        const AcGeVector3d normal = port->getNormal();
        const AcDbObjectId next = port->isConnected() ? port->getConBauteilId() : AcDbObjectId();
        const int nextEntry = port->getConAnsNr();
        object->close();
        // isParallelTo also accepts the opposite direction, so it does not matter which way a port
        // faces along the run.
        if (!normal.isParallelTo(direction)) return normal;
        if (next == data.connectionOwner) break;  // a closed loop
        part = next;
        entry = nextEntry;
    }
    return AcGeVector3d();
}

// The direction of a continued pipe with the configured slope.
AcGeVector3d slopedDirection(AcGeVector3d d, const nvk3dBaseConstructData& data)
{
    if (nvkJigSettingInt(nvkJigKeys::slopeOn, 0) == 0) return d;
    const double s = nvkJigSettingInt(nvkJigKeys::slopeDirection, 1) == 1 ? 1.0 : -1.0;
    const double target = s * nvkJigSettingDouble(nvkJigKeys::slopeAngle, 0.0);
    // A vertical pipe has no horizontal heading to tilt, so it is only snapped to exactly up or
    // down.
    if (d.isParallelTo(AcGeVector3d::kZAxis)) return AcGeVector3d(0.0, 0.0, d.z >= 0.0 ? 1.0 : -1.0);
    const AcGeVector3d h = data.heightDirection;
    const bool hasHeight = h.length() > 1e-12;
    // Rounding can leave z a little beyond 1, where asin would give NaN; the clamp prevents that.
    const double current = std::asin(std::max(-1.0, std::min(1.0, d.normal().z)));
    const bool inBand = current >= target - kSlopeBand - 1e-10 && current <= target + kSlopeBand + 1e-10;
    // Outside the band the pipe keeps its steepness. With a height direction h, h x (d x h)
    // removes the part of d that runs along h and leaves d perpendicular to it.
    if (!inBand) return hasHeight ? unitOr(h.crossProduct(d.crossProduct(h)), d) : d;
    if (data.connected && !hasHeight) {
        // The run's last turn fixes the vertical plane the sloped pipe stays in.
        AcGeVector3d n = firstBendingNormalBehind(data, d);
        // A vertical n would be zero once its z is cleared, and one not perpendicular to d does
        // not describe a plane through the pipe. In both cases d keeps its heading.
        if (!n.isZeroLength() && !n.isParallelTo(AcGeVector3d::kZAxis) && n.isPerpendicularTo(d)) {
            n.z = 0.0;
            d = unitOr(n.crossProduct(d.crossProduct(n)), d);
        }
    } else if (hasHeight) {
        d = unitOr(h.crossProduct(d.crossProduct(h)), d);
    }
    // Only z is replaced, so the heading in plan stays. With a slope angle of 0, a pipe rising at
    // 5 degrees is laid flat; with 0.02 radians, (1, 0, 0) becomes about (1, 0, 0.02) before it is
    // normalised.
    const double horizontal = std::hypot(d.x, d.y);
    d.z = horizontal * std::tan(target);
    return d.normal();
}

// Gives the part of the z axis perpendicular to d, which must be a unit vector: d = (0.6, 0, 0.8)
// gives (-0.48, 0, 0.36), normalised to (-0.8, 0, 0.6). Along a vertical d nothing of z remains,
// so the owner's normal takes over.
AcGeVector3d upFor(const AcGeVector3d& d, double threshold, const AcGeVector3d& ownerNormal)
{
    if (std::abs(d.x) <= threshold && std::abs(d.y) <= threshold) return unitOr(ownerNormal, AcGeVector3d::kYAxis);
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    return unitOr(z - d * z.dotProduct(d), AcGeVector3d::kYAxis);
}

AcGeVector3d ownerNormal(const nvk3dBaseConstructData& data)
{
    nvkDbConnectedObject* owner = nullptr;
    // A free start has no owner to open, so the connected test must come first. The y axis stands
    // in for both a free start and an owner that does not open.
    if (!data.connected || acdbOpenObject(owner, data.connectionOwner, AcDb::kForRead) != Acad::eOk)
        return AcGeVector3d::kYAxis;
    const AcGeVector3d n = owner->normal();
    owner->close();
    return n;
}

// Takes the pointer by reference, so that after a failed placement the caller holds null and not a
// deleted object.
void releaseNewData(nvk3dBaseConstructData*& newData)
{
    delete newData;
    newData = nullptr;
}

}  // namespace

// Collects the pipe's data from the connection or the settings, settles row and pressure, then
// tries the joining on a provisional pipe until it is accepted. Only after that does initNewRohr
// place the pipe, because adapters may have moved its start. Returns 1 when the pipe is placed and
// 0 when the step ends without it.
int prepareRohrForStep(nvkDbRohr* pipe, nvk3dBaseConstructData* data, int mode, std::wstring& message,
                       nvk3dBaseConstructData*& newData)
{
    newData = nullptr;
    if (!pipe || !data) return 0;
    const double z = nvkStepUnitFactor(data);
    nvkGathered g = nvkBeginGathering(nvkPartKind::Pipe, data);
    AcDbObjectId row;
    int reversed = 0;
    AcGeVector3d up;
    // A connection of type 5 supplies only position and direction; pressure, size and insulation
    // then come from the settings, as for a free start.
    const bool fromConnection = data->connected && data->connection.getVerbindungsTyp() != 5;
    if (fromConnection) {
        if (!nvkGatherFromConnection(g, *data, nvkPartKind::Pipe)) return 0;
        // The row of a pipe behind is taken over only under these conditions. Otherwise the search
        // below finds one by pressure and nominal size.
        if (g.ownerInWorkingDb && g.ownerKind == static_cast<int>(nvkPartKind::Pipe) && g.ownerRowCondition == 0)
            row = g.ownerRow;
        // The slope comes before the up vector, which has to be perpendicular to the final
        // direction.
        g.direction = slopedDirection(g.direction, *data);
        up = upFor(g.direction, 1e-5, ownerNormal(*data));
        if (row.isNull()) row = findPartsDataRecord(g.partsSetId, L"Rohre", false, g.pressure, g.dn, DBL_MAX);
    } else {
        g.position = data->connected ? data->connection.getPosition() : data->startPoint;
        g.direction = data->connected ? data->connection.getNormal()
                                      : unitOr(data->startVec, AcGeVector3d::kXAxis);
        up = upFor(g.direction, 1e-10, ownerNormal(*data));
        g.partsSetId = currentPartsSetId();
        // Stored settings out of their range (a drawing or file brought them in; the settings
        // command bounds only what is typed) are not known: the dialog asks for them.
        g.pressure = nvkJigSettingDouble(nvkJigKeys::pressure, -1.0);
        if (nvkDamagedPressure(g.pressure)) g.pressure = -1.0;
        g.dn = nvkJigSettingDouble(nvkJigKeys::nominalSize, 100.0);
        row = findPartsDataRecord(g.partsSetId, L"Rohre", false, g.pressure, g.dn, DBL_MAX);
        g.isoThickness = nvkJigSettingDouble(nvkJigKeys::insulationThickness, 0.0);
        g.isoRecord = nvkIsoManager::findIsoDictRec(nvkJigSettingText(nvkJigKeys::insulationMaterial, L""));
        g.isoType = nvkJigSettingText(nvkJigKeys::insulationThicknessType, L"");
        // A thickness outside the range counts as not found, which opens the dialog; it is set to
        // 0 so that the bad value is not preset there.
        g.insulationFound = g.isoThickness >= 0.0 && g.isoThickness <= nvkMaxInsulationThickness;
        if (!g.insulationFound) g.isoThickness = 0.0;
        reversed = nvkJigSettingInt(nvkJigKeys::startReversed, 0) != 0 ? 1 : 0;
    }
    if (!row.isNull()) {
        // The group's last-used table may be a hose table (a hose came before): a straight
        // pipe takes a straight table of the group, never a hose row.
        AcDbObjectId table, set;
        ownersOfRow(row, table, set);
        if (nvkPipeTableIsFlexible(table)) {
            if (!nvkUseStraightPipeTable(set, g.dn)) {
                AfxMessageBox(nvkTubeplanText(nvkNoStraightPipeTableText()).c_str(), MB_OK | MB_ICONWARNING);
                return 0;
            }
            // The search is repeated because the first row belonged to the hose table. It may find
            // nothing, and then the dialog asks for a row.
            row = findPartsDataRecord(set, L"Rohre", false, g.pressure, g.dn, DBL_MAX);
        }
    }
    AcDbObjectId tableId;
    // Table and set must be known before the pressure is looked up, since the remembered pressure
    // is stored per set and table.
    if (!row.isNull()) ownersOfRow(row, tableId, g.partsSetId);
    if (g.pressure == -1.0) g.pressure = pressureWhenUnknown(g.partsSetId, tableId);
    if (nvkDamagedPressure(g.pressure)) g.pressure = -1.0;  // a damaged suggestion or memory

    // Route items are not asked in this function: a missing row or a refused joining ends their
    // step at once.
    const bool routeItem = data->constructItem == kItemRoutePipes || data->constructItem == kItemRouteBends;
    int joining = 0;
    // A refused joining clears the row, which makes the next round ask again. The dialog can open
    // in rounds 0 to 19; round 20 returns 0 before showing it.
    for (int round = 0;; ++round) {
        const bool ask = g.pressure == -1.0 || row.isNull() || !g.insulationFound || mode == 2 ||
                         askedAgain(*data) || nvkCtrlDown();
        if (ask && !routeItem) {
            if (round >= kMaxDialogRounds) return 0;
            nvkPartPropertiesRequest request;
            nvkPresetRequest(request, g, L"Rohre");
            request.rowId = row;
            request.tableId = tableId;
            request.reversed = reversed;
            // The panes that open are those whose values are missing, or those to be looked at
            // again.
            request.paneOpen[0] = g.pressure == -1.0 || g.partsSetId.isNull();
            request.paneOpen[1] = row.isNull() || askedAgain(*data);
            request.paneOpen[2] = !g.insulationFound || askedAgain(*data);
            request.paneOpen[3] = askedAgain(*data);
            if (!nvkRunPartPropertiesDialog(request, message)) return 0;
            row = request.rowId;
            g.pressure = request.pressure;
            g.isoThickness = request.isoThickness[0];
            g.isoRecord = request.isoRecord;
            g.isoType = request.isoType;
            g.insulationFound = true;
            reversed = request.reversed;
            // A dialog forced by mode 2 is shown once; later rounds ask only for the other
            // reasons.
            mode = 0;
        }
        if (row.isNull()) return 0;
        // The dialog may have returned a row of another table, and rememberPressure needs the
        // owners of the row really used.
        ownersOfRow(row, tableId, g.partsSetId);
        pipe->setObjZeinh(z);
        pipe->setSystemDruckAt(0, g.pressure);
        pipe->setSwitchedRecordUsage(reversed);
        pipe->setDimensions(row);
        // A provisional pipe, 10.1 long for a unit factor of 1, gives the joining real connections
        // to compare. The final placement uses the same length.
        pipe->setGeometry(g.position, g.position + g.direction * (10.0 * 1.01 * z), up);
        if (connectToPreviousPart(joining, newData, z, data, {0, 1}, pipe)) break;
        // Nothing joins: the dialog comes back without the row.
        row = AcDbObjectId();
        if (routeItem || round >= kMaxDialogRounds) return 0;
    }
    // Joined by its end 1, the pipe lies the other way round, so the flag flips: a pipe already
    // reversed becomes unreversed.
    if (joining == 1) reversed = reversed ? 0 : 1;
    if (newData) {
        // The adapters belong to the new pipe: they carry its display properties and pressure.
        const AcDbObjectIdArray adapters = newData->idList3;
        AcDbObjectIdArray handedOver = adapters;  // emptied by the call
        setDisplayPropsOfParts(handedOver, g.colour, g.layer, g.linetype, g.lineweight, g.pressure);
        for (int i = 0; i < adapters.length(); ++i) {
            nvkDbConnectedObject* adapter = nullptr;
            if (acdbOpenObject(adapter, adapters[i], AcDb::kForWrite) != Acad::eOk) continue;
            nvkCarryPressure(adapter, g.pressure);
            adapter->close();
        }
        // With adapters in between, the pipe starts at their free connection. The up vector is
        // worked out again for the new direction, with the old one as the fallback for a vertical
        // pipe.
        g.position = newData->connection.getPosition();
        g.direction = unitOr(newData->connection.getNormal(), g.direction);
        up = upFor(g.direction, 1e-5, up);
    }
    int bezug = 4;
    if (fromConnection) {
        // The reference is carried over from the axes of the connection the pipe really meets, the
        // adapter's if there is one, to the pipe's own axes.
        const NvkAnschluss& c = newData ? newData->connection : data->connection;
        bezug = nvkBezug::translate(c.getXVec(), c.getYVec(), c.getNormal().crossProduct(up), up, g.bezug);
    }
    const int placed = initNewRohr(pipe, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, reversed, row,
                                   bezug, g.isoType, g.isoThickness, g.isoRecord, g.position,
                                   g.position + g.direction * (10.0 * 1.01 * z), up);
    if (!placed) {
        releaseNewData(newData);
        return 0;
    }
    nvkCarryPressure(pipe, g.pressure);
    // Remembered only after a successful placement, so an abandoned step leaves the stored
    // pressure as it was.
    rememberPressure(g.partsSetId, tableId, g.pressure);
    return 1;
}

// Works like prepareRohrForStep, but shows the dialog at most once and does not repeat the
// joining. An angleDegrees of DBL_MAX means that no angle was asked for, and the settings supply
// it.
int prepareBogenForStep(nvkDbBogen* bend, nvk3dBaseConstructData* data, int mode, std::wstring& message,
                        nvk3dBaseConstructData*& newData, bool takeFirst, double angleDegrees, bool noNearest)
{
    newData = nullptr;
    if (!bend || !data) return 0;
    const double z = nvkStepUnitFactor(data);
    const bool wasteWater = nvkJigSettingInt(nvkJigKeys::wasteWater, 0) != 0;
    nvkGathered g = nvkBeginGathering(nvkPartKind::Bend, data);
    const bool explicitAngle = angleDegrees != DBL_MAX;
    // The requested angle stays in degrees for the row search and the dialog, while defaultAngle
    // is in radians for the geometry: 45 becomes about 0.785.
    const double requested = explicitAngle ? angleDegrees : nvkJigSettingDouble(nvkJigKeys::bendAngle, 90.0);
    double defaultAngle =
        explicitAngle ? angleDegrees * M_PI / 180.0 : nvkJigSettingDouble(nvkJigKeys::defaultAngle, M_PI / 2.0);
    // A stored default angle beyond (0, half a turn] is no angle of a bend: the declared one.
    if (!explicitAngle && !(defaultAngle > 0.0 && defaultAngle <= M_PI)) defaultAngle = M_PI / 2.0;
    AcDbObjectId row;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;  // turn direction
    if (data->connected) {
        if (!nvkGatherFromConnection(g, *data, nvkPartKind::Bend)) return 0;
        if (g.ownerInWorkingDb && g.ownerKind == static_cast<int>(nvkPartKind::Bend)) {
            // An explicit angle takes the owner's row only if the owner's angle agrees within
            // 0.001 radians, about 0.06 degrees. Asking for 45 behind a 90 degree bend therefore
            // leads to a new search.
            const bool takeOwner = !explicitAngle ||
                                   (g.ownerBendFixed && std::abs(g.ownerBendAngle - defaultAngle) <= 0.001) ||
                                   (!g.ownerBendFixed && std::abs(g.ownerBendAngle - defaultAngle) <= 0.001);
            if (takeOwner) row = g.ownerRow;
        }
        nvkJigSetSetting(nvkJigKeys::nominalSize, g.dn);
        if (g.pressure == -1.0) g.pressure = nvkJigSettingDouble(nvkJigKeys::pressure, 6.0);
        // The stored setting can itself be -1.0, so the default is applied a second time.
        if (g.pressure == -1.0) g.pressure = 6.0;
        if (row.isNull()) findBogenRecord(row, g.partsSetId, takeFirst, g.pressure, g.dn, requested, noNearest);
        // The bend's own x axis is the mirror of the connection's; the placement takes the
        // turn direction, which is the reverse of that axis.
        xAxis = data->connection.getXVec();
    } else {
        g.position = data->startPoint;
        g.partsSetId = currentPartsSetId();
        g.pressure = nvkJigSettingDouble(nvkJigKeys::pressure, 6.0);
        g.dn = nvkJigSettingDouble(nvkJigKeys::nominalSize, 100.0);
        findBogenRecord(row, g.partsSetId, takeFirst, g.pressure, g.dn, requested, noNearest);
        // Without a connection there is no insulation to take over, so the dialog opens unless
        // waste water is set.
        g.insulationFound = false;
    }
    if (!row.isNull()) {
        AcDbObjectId table;
        ownersOfRow(row, table, g.partsSetId);
        AcDbObjectPointer<nvkPartsDataDict> dict(table, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk && dict->subTypeString() == L"Flexrohre rawData V1") g.pressure = 10.0;
    }
    int reversed = 0;
    const bool ask = g.pressure == -1.0 || row.isNull() || (!g.insulationFound && !wasteWater) || mode == 2 ||
                     askedAgain(*data) || nvkCtrlDown();
    if (ask) {
        nvkPartPropertiesRequest request;
        nvkPresetRequest(request, g, L"Boegen");
        request.rowId = row;
        request.angle = requested;
        request.paneOpen[0] = g.pressure == -1.0 || g.partsSetId.isNull();
        request.paneOpen[1] = row.isNull() || askedAgain(*data);
        request.paneOpen[2] = !g.insulationFound || askedAgain(*data);
        if (!nvkRunPartPropertiesDialog(request, message)) return 0;
        row = request.rowId;
        g.pressure = request.pressure;
        g.isoThickness = request.isoThickness[0];
        g.isoRecord = request.isoRecord;
        g.isoType = request.isoType;
        reversed = request.reversed;
    }
    if (row.isNull()) return 0;
    bend->setObjZeinh(z);
    bend->setSystemDruckAt(0, g.pressure);
    // Placed provisionally, so that the joining and the translation of the reference below can
    // read the bend's connections.
    bend->setDataWithStartPoint(row, g.position, g.direction, xAxis, defaultAngle);
    int joining = 0;
    // The bend is drawn whatever the joining answers.
    connectToPreviousPart(joining, newData, z, data, {0, 1}, bend);
    if (joining == 1) reversed = reversed ? 0 : 1;
    // A bend held at its axis point keeps its position here; initNewBogen is told so by the flag
    // it gets.
    if (newData && !data->axisPoint) {
        g.position = newData->connection.getPosition();
        g.direction = unitOr(newData->connection.getNormal(), g.direction);
        xAxis = newData->connection.getXVec();
    }
    int bezug = g.bezug;
    if (data->connected) {
        if (const NvkAnschluss* own = bend->getAnschluss(0))
            bezug = nvkBezug::translate(data->connection.getXVec(), data->connection.getYVec(), own->getXVec(),
                                        own->getYVec(), g.bezug);
    }
    const int placed = initNewBogen(bend, z, g.colour, g.layer, g.linetype, g.lineweight, g.pressure, reversed, row,
                                    bezug, g.isoType, g.isoThickness, g.isoRecord, data->axisPoint ? 1 : 0,
                                    g.position, g.direction, xAxis, defaultAngle);
    if (!placed) {
        releaseNewData(newData);
        return 0;
    }
    nvkCarryPressure(bend, g.pressure);
    // After a hose the bend starts where the hose ends (an adapter between moves as a part).
    if (data->connected && !newData)
        if (const NvkAnschluss* own = bend->getAnschluss(0))
            nvkPullHoseEnd(data->connectionOwner, data->connectionIndex, own->getPosition());
    return 1;
}

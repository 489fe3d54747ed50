// The engine's catalogue lookups per DN and the parts it places itself: wall discs and the
// reducers of an adapter chain.
#include <cmath>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGeRay3d.h"
#include "GeometryConstants.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkSanitaerAutoVerbinden.h"
#include "nvkAppPaths.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbNetComponent.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkNewNetComponent.h"
#include "nvkPartsSet.h"

namespace {

// A parts set whose tee tables give no pressure is searched as if every pressure were served.
constexpr double kUnlimitedPn = 630.0;
// Pressure that getFlexRecordForDn passes when it asks the hose set for its pipe tables;
// getPartsDataForDn takes its pressure from the set's tee tables instead.
constexpr double kFlexPn = 6.0;

// The 1 is the number of keys that follow; tee tables are queried with 3. An empty array means the
// table does not carry the size, and callers then go on to the next table.
AcDbObjectIdArray recordsFor(const nvkPartsDataDict* table, double dn)
{
    AcDbObjectIdArray ids;
    table->getRecordIds(ids, 1, dn);
    return ids;
}

// The bend slots of one pipe system.
struct BendSlots {
    // The pointers lead into the engine's own members, so writing through them fills the result.
    // The run slots are for the network pipe's size, the pref slots for the connection's size.
    AcDbObjectId* run45;
    AcDbObjectId* run90;
    AcDbObjectId* pref45;
    AcDbObjectId* pref90;
};

// Fills empty 45 and 90 degree slots from the records, in order; exact angles only.
void takeExactBends(const AcDbObjectIdArray& ids, AcDbObjectId& slot45, AcDbObjectId& slot90)
{
    for (const AcDbObjectId& id : ids) {
        // Slots keep their value from one table to the next, so an earlier table wins and later
        // ones only supply the angle still open.
        if (!slot45.isNull() && !slot90.isNull()) return;
        AcDbObjectPointer<nvkDbBogenDataDictRecord> record(id, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk) continue;
        const double angle = record->winkelKey;
        // Compared without tolerance: a 30 or 89.9 degree record fills neither slot.
        if (angle == 90.0 && slot90.isNull()) {
            slot90 = id;
        } else if (angle == 45.0 && slot45.isNull()) {
            slot45 = id;
        }
    }
}

// The entity hands out a copy of the name that must be freed with delete[], so it is copied into a
// string first. A null name becomes an empty one, which layerExists answers with false.
std::wstring layerNameOf(const AcDbEntity* entity)
{
    wchar_t* layer = entity->layer();
    std::wstring name = layer ? layer : L"";
    delete[] layer;
    return name;
}

bool layerExists(AcDbDatabase* db, const std::wstring& name)
{
    AcDbLayerTable* table = nullptr;
    if (!db || name.empty() || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk) return false;
    const bool found = table->has(name.c_str());
    table->close();
    return found;
}

// The port the disc is placed by: the fixture port of a double disc, else the first.
int referencePortOf(const nvkDbNetComponent* disc)
{
    return disc->anschlussAnzahl(false) >= 3 ? 2 : 0;
}

}  // namespace

// Must run before each lookup: most slots are filled only while null, so a record left from the
// previous size or pipe system would otherwise be kept as if it belonged to the new one.
void NvkSanitaerAutoVerbinden::clearPartsRecords()
{
    for (AcDbObjectId* slot : {&flowBend45, &flowBend90, &returnBend45, &returnBend90, &flowBend45Pref, &flowBend90Pref,
                               &returnBend45Pref, &returnBend90Pref, &hotBend45, &hotBend90, &coldBend45, &coldBend90,
                               &hotBend45Pref, &hotBend90Pref, &coldBend45Pref, &coldBend90Pref, &lastPipeRecord,
                               &pipeRecordPref, &pipeRecord, &flexRecord, &flexRecordPref})
        *slot = AcDbObjectId();
}

// The value must be set for the current system before getPartsDataForDn runs, as teeRecords does
// with the size of the fixture's port.
double NvkSanitaerAutoVerbinden::preferredDnOfCurrentType() const
{
    switch (currentType) {
    case PipeConnTypes::kFlow:
        return prefDnFlow;
    case PipeConnTypes::kReturn:
        return prefDnReturn;
    case PipeConnTypes::kColdWater:
        return prefDnCold;
    case PipeConnTypes::kHotWater:
        return prefDnHot;
    default:
        // The passes ask for these four systems only; any other has no preferred size.
        return 0.0;
    }
}

// Returns the tee record and leaves pipe, hose and bend records in the members, where they hold
// until the next call. Only the current system's bend slots are filled; those of the other systems
// are null afterwards. A null result does not mean that nothing was found: without a matching tee
// the pipes and bends are still looked up.
AcDbObjectId NvkSanitaerAutoVerbinden::getPartsDataForDn(AcDbObjectId partsSetId, double runDn)
{
    clearPartsRecords();
    const double preferred = preferredDnOfCurrentType();
    AcDbObjectIdArray bendTables, teeTables, pipeTables;
    bool neutral = false;
    {
        AcDbObjectPointer<nvkPartsSet> set(partsSetId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return AcDbObjectId();
        // The tee tables' highest pressure also selects the bend and pipe tables, so that all
        // three kinds are searched at the same pressure.
        double maxPn = set->getMaxPn(L"TStuecke");
        if (maxPn == 0.0) maxPn = kUnlimitedPn;
        set->getDataDicts(L"Boegen", maxPn, bendTables);
        set->getDataDicts(L"TStuecke", maxPn, teeTables);
        set->getDataDicts(L"Rohre", maxPn, pipeTables);
        neutral = set->getHersteller() == L"Neutral";
    }

    for (const AcDbObjectId& tableId : pipeTables) {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        const bool flexible = table->isSchlauchSystem();
        AcDbObjectIdArray ids = recordsFor(table.object(), preferred);
        if (!ids.isEmpty()) {
            // The first table with the size wins, rigid or flexible. lastPipeRecord simply follows
            // the latest assignment, so when one table supplies both sizes it ends on the run's
            // record.
            if (pipeRecordPref.isNull()) pipeRecordPref = lastPipeRecord = ids.first();
            if (flexible) flexRecordPref = ids.first();
        }
        ids = recordsFor(table.object(), runDn);
        if (!ids.isEmpty()) {
            if (pipeRecord.isNull()) pipeRecord = lastPipeRecord = ids.first();
            if (flexible) flexRecord = ids.first();
        }
        // Stops only when all four records are known; a set without hoses is therefore walked to
        // its last table.
        if (!pipeRecord.isNull() && !pipeRecordPref.isNull() && !flexRecordPref.isNull() && !flexRecord.isNull()) break;
    }

    // The table order wins over the reduced branch: an equal tee of the first table beats a
    // reduced tee of a later one.
    AcDbObjectId tee;
    for (const AcDbObjectId& tableId : teeTables) {
        AcDbObjectPointer<nvkDbTStueckDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        AcDbObjectIdArray ids;
        // Keys are run in, run out and branch. For a run of 28 and a connection of 15 the table is
        // asked for 28/28/15, then for 28/28/28. With the equal tee the branch has the run's size
        // and the leg has to reduce.
        table->getRecordIds(ids, 3, runDn, runDn, preferred);
        if (ids.isEmpty()) table->getRecordIds(ids, 3, runDn, runDn, runDn);
        if (!ids.isEmpty()) {
            tee = ids.first();
            break;
        }
    }

    // The null pointers must never reach the bend loop, which writes through them unchecked; the
    // default case returns before it.
    BendSlots slots{nullptr, nullptr, nullptr, nullptr};
    switch (currentType) {
    case PipeConnTypes::kHotWater:
        slots = {&hotBend45, &hotBend90, &hotBend45Pref, &hotBend90Pref};
        break;
    case PipeConnTypes::kColdWater:
        slots = {&coldBend45, &coldBend90, &coldBend45Pref, &coldBend90Pref};
        break;
    case PipeConnTypes::kFlow:
        slots = {&flowBend45, &flowBend90, &flowBend45Pref, &flowBend90Pref};
        break;
    case PipeConnTypes::kReturn:
        slots = {&returnBend45, &returnBend90, &returnBend45Pref, &returnBend90Pref};
        break;
    default:
        return tee;
    }
    for (const AcDbObjectId& tableId : bendTables) {
        AcDbObjectPointer<nvkDbBogenDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        AcDbObjectIdArray ids = recordsFor(table.object(), runDn);
        // A neutral maker's bends are of variable angle: one record serves both angles, until
        // a record with an angle shows the tables are not of that kind after all.
        if (neutral && !ids.isEmpty()) {
            AcDbObjectPointer<nvkDbBogenDataDictRecord> record(ids.first(), AcDb::kForRead);
            if (record.openStatus() != Acad::eOk) continue;
            // An angle above zero clears the flag for this table and all later ones, and for the
            // preferred size too. A first record of 90, say, sends both sizes through the exact
            // match.
            if (record->winkelKey > 0.0) neutral = false;
        }
        // An empty result takes the else branch, where there is nothing to walk and the slots stay
        // as they are.
        if (neutral && !ids.isEmpty()) {
            *slots.run45 = *slots.run90 = ids.first();
        } else {
            takeExactBends(ids, *slots.run45, *slots.run90);
        }
        ids = recordsFor(table.object(), preferred);
        if (neutral && !ids.isEmpty()) {
            *slots.pref45 = *slots.pref90 = ids.first();
        } else {
            takeExactBends(ids, *slots.pref45, *slots.pref90);
        }
    }
    return tee;
}

// Result goes to chosenFlexRecord. With no set chosen, or one that cannot be opened, the old value
// stays, so a caller that needs to recognise failure clears it beforehand. Once the tables are
// read, null means no hose of this size.
void NvkSanitaerAutoVerbinden::getFlexRecordForDn(double dn)
{
    if (flexPartsSetId.isNull()) return;
    AcDbObjectIdArray tables;
    {
        AcDbObjectPointer<nvkPartsSet> set(flexPartsSetId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return;
        set->getDataDicts(L"Rohre", kFlexPn, tables);
        // The table used last is tried first.
        const AcDbObjectId lastUsed = set->getLruDictFor(L"Rohre");
        // Moved rather than added, so it is not searched twice: A, B, C with B used last becomes
        // B, A, C.
        if (!lastUsed.isNull()) {
            for (int i = 0; i < tables.length(); ++i)
                if (tables[i] == lastUsed) {
                    tables.removeAt(i);
                    break;
                }
            tables.insertAt(0, lastUsed);
        }
    }
    chosenFlexRecord = AcDbObjectId();
    for (const AcDbObjectId& tableId : tables) {
        AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) continue;
        const AcDbObjectIdArray ids = recordsFor(table.object(), dn);
        // A rigid pipe table may carry the size as well; only a hose table's record counts.
        if (!ids.isEmpty() && table->isSchlauchSystem()) chosenFlexRecord = ids.first();
        if (!chosenFlexRecord.isNull()) break;
    }
}

// With prefDn 15 the single disc is Wandscheibe_15xRp1_2.dwg. The name must match a drawing in the
// folder insertWallDisc loads from.
std::wstring NvkSanitaerAutoVerbinden::wallDiscFileName(bool doubleDisc) const
{
    return std::wstring(doubleDisc ? L"Doppelwandscheibe_" : L"Wandscheibe_") + std::to_wstring(prefDn) +
           L"xRp1_2.dwg";
}

// Loads the disc, gives it the look of the pipe's medium, then moves and turns it before it goes
// into the drawing. component is set only on success; on every false return it is null.
bool NvkSanitaerAutoVerbinden::insertWallDisc(bool doubleDisc, nvkDbNetComponent*& component,
                                              const AcGeVector3d& direction, const AcGePoint3d& connectionPoint,
                                              const AcGePoint3d& pointOnPipe, const nvkDbConnectedObject* networkPipe)
{
    component = nullptr;
    if (!networkPipe) return false;
    const AcGeLineSeg3d pipeAxis(networkPipe->startPoint(), networkPipe->endPoint());
    AcDbDatabase* db = networkPipe->database();
    std::wstring storey, plant, trade, planType, kind, medium;
    nvkFrameworkManager* scheme = nvkFrameworkManager::instance();
    scheme->deComposeLayername(layerNameOf(networkPipe), storey, plant, trade, planType, kind, medium);
    const nvkEntPropsContainer props = scheme->getEntityPropsFor(L"ROHRE", medium);

    nvkDbNetComponent* disc = nullptr;
    if (!newNetComponent(disc, 1.0, getAppPathKind6() + L"Wandscheiben\\", wallDiscFileName(doubleDisc), false, db) ||
        !disc)
        return false;
    disc->setDatabaseDefaults(db);
    disc->setKurztext(std::wstring(doubleDisc ? L"Doppelwandscheibe DN" : L"Wandscheibe DN") + std::to_wstring(prefDn));
    disc->setColor(props.color);
    // A scheme layer the drawing lacks: the disc stays with the pipe on the pipe's layer.
    if (layerExists(db, props.layer)) {
        disc->setLayer(props.layer.c_str());
    } else {
        disc->setLayer(networkPipe->layerId());
    }
    disc->setLinetype(props.linetype.c_str());
    disc->setLineWeight(static_cast<AcDb::LineWeight>(props.lineWeight));

    const int reference = referencePortOf(disc);
    // Looks the port up at each use because every transform moves it. It dereferences without a
    // check, so the null test below has to come before its first call.
    auto port = [&]() -> const NvkAnschluss& { return *disc->getAnschluss(reference); };
    if (!disc->getAnschluss(reference)) {
        delete disc;
        return false;
    }
    // The move comes first: the later rotations all pass through the port's position and so leave
    // it on the connection point.
    disc->transformBy(AcGeMatrix3d::translation(connectionPoint - port().getPosition()));
    // Turned about world z by the signed angle, so that a wall at any angle is faced and not
    // mirrored.
    AcGeVector3d from = port().getNormal(), to = direction;
    // Only the level parts are compared. From (1,0,0) to (0,-1,0) the angle about z is 270
    // degrees; the unsigned 90 would turn the disc to the opposite side. If either vector is
    // vertical nothing is left to compare and the turn is skipped.
    from.z = to.z = 0.0;
    if (!from.isZeroLength() && !to.isZeroLength()) {
        const double angle = from.angleTo(to, AcGeVector3d::kZAxis);
        disc->transformBy(AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, port().getPosition()));
    }
    // The port has to look at the pipe: if the ray from it does not hit the axis between the
    // pipe's ends, the disc gets a half turn about z.
    AcGePoint3d hit;
    if (!AcGeRay3d(port().getPosition(), port().getNormal()).intersectWith(pipeAxis, hit))
        disc->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis, port().getPosition()));
    // A half turn about the port's own normal puts the disc upside down for a pipe that lies
    // higher, while position and facing stay as set above.
    if (pointOnPipe.z > connectionPoint.z)
        disc->transformBy(AcGeMatrix3d::rotation(kPi, port().getNormal(), port().getPosition()));

    // No delete on failure, since the append disposes of a part it refuses. The variable below
    // needs the id that only an inserted disc has.
    const AcDbObjectId discId = ObjektEinfuegen(disc);
    if (discId.isNull()) return false;
    NORVAKVARS vars;
    vars.make_set(L"TEC_INSNAME", std::wstring(L"DOSE"), VST_OBJECT, discId);
    component = disc;
    return true;
}

// Pulls a chain's reducers together end to end from startPoint and inserts them. Pipes and other
// parts of the chain are left alone and stay the caller's, who deletes whatever is not in
// reducers.
void NvkSanitaerAutoVerbinden::placeTransitionChain(const AcArray<AcDbEntity*>& chain, const AcDbEntity* layerReference,
                                                    AcArray<AcDbEntity*>& reducers, AcGePoint3d& endPoint,
                                                    const AcGePoint3d& startPoint) const
{
    AcArray<nvkDbConnectedObject*> placed;
    for (AcDbEntity* part : chain) {
        if (!part || !part->isKindOf(nvkDbUebergang::desc())) continue;
        if (layerReference) part->setLayer(layerReference->layerId());
        placed.append(static_cast<nvkDbConnectedObject*>(part));
    }
    AcGePoint3d running = startPoint;
    for (nvkDbConnectedObject* part : placed) {
        const NvkAnschluss* first = part->getAnschluss(0);
        const NvkAnschluss* second = part->getAnschluss(1);
        if (!first || !second) continue;
        // The port nearer the start is the one to attach. With the start at 0 and reducers at 40
        // to 55 and 100 to 120, the first moves to 0 to 15, the second to 15 to 35, and endPoint
        // is 35.
        const bool nearIsFirst = second->getPosition().distanceTo(startPoint) > first->getPosition().distanceTo(startPoint);
        const AcGePoint3d nearPoint = (nearIsFirst ? first : second)->getPosition();
        part->transformBy(AcGeMatrix3d::translation(running - nearPoint));
        // Read after the move, and before the append, which may delete the part. The running point
        // therefore also advances past a refused reducer.
        running = (nearIsFirst ? part->getAnschluss(1) : part->getAnschluss(0))->getPosition();
        // A part the drawing refuses is deleted by the append and is not handed back.
        if (!ObjektEinfuegen(part).isNull()) reducers.append(part);
    }
    // Without a usable reducer this is startPoint itself, so a hose then begins directly at the
    // port.
    endPoint = running;
}

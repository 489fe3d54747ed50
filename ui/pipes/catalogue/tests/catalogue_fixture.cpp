/*
 * Builds the surroundings a construction test needs: the host's init message to Tubecore, a
 * temporary settings store, and parts sets put together in code. A test first creates the drawing,
 * then a parts set in its database, then tables in that set and rows in those tables, since each
 * step needs the object id the step before it returned. Objects are handed over to the database as
 * they are added and closed at once, so later steps reopen them by id.
 */
#include "catalogue_fixture.h"

#include <dlfcn.h>

#include <cfloat>

#include "AcDbDictionary.h"
#include "AcDbObjectPointer.h"
#include "AcRx.h"
#include "NORVAKVARS.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

void initTubecoreForTests()
{
    // Set only once the library has been found, so a call made too early does not stop a later one
    // from sending the message.
    static bool done = false;
    if (done) return;
    // Tubecore is linked already; its entry is looked up in its own library, since Tubeplan
    // exports an entry of the same name.
    void* library = dlopen("Tubecore.so", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing: it gives a handle only when the library is already in the
    // process, and null otherwise.
    if (!library) return;
    using Entry = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "acrxEntryPoint"));
    if (entry) entry(AcRx::kInitAppMsg, nullptr);
    done = true;
}

ConstructionDrawing::ConstructionDrawing()
{
    // The store in use before is remembered and put back by the destructor, so drawings that
    // overlap must end in the reverse order of their creation.
    m_previousVars = nvkTubeplanVars();
    m_vars = new NORVAKVARS();
    m_vars->make(L"3DT_CURRENT_PARTS_SET", std::wstring(), 0);
    nvkTubeplanVars() = m_vars;
}

ConstructionDrawing::~ConstructionDrawing()
{
    // The global pointer is switched back before the delete, so it does not point at a freed
    // store.
    nvkTubeplanVars() = m_previousVars;
    delete m_vars;
}

void ConstructionDrawing::setCurrentPartsSet(const std::wstring& name)
{
    m_vars->set(L"3DT_CURRENT_PARTS_SET", name, 2);
}

BuiltPartsSet::BuiltPartsSet(AcDbDatabase* db, const std::wstring& name)
{
    auto* set = new nvkPartsSet();
    set->setName(name);
    set->setId(name);
    AcDbObjectId setsId = nvkPartsSetsManager::partsSetsDictionaryId(db, true);
    AcDbObjectPointer<AcDbDictionary> sets(setsId, AcDb::kForWrite);
    // Until setAt succeeds the new set belongs to this constructor and must be deleted here;
    // afterwards the database owns it and it may only be closed.
    if (sets.openStatus() != Acad::eOk || sets->setAt(name.c_str(), set, m_id) != Acad::eOk) {
        delete set;
        return;
    }
    set->close();
}

// Takes over the table: it is deleted when the set cannot be opened or refuses it, and closed
// otherwise. The caller must not use the pointer afterwards, only the returned id, which is null
// on failure.
AcDbObjectId BuiltPartsSet::addTable(nvkPartsDataDict* table, const std::wstring& tableId, int typeA, int typeE,
                                     double pnMin, double pnMax, int levels)
{
    table->setStrId(tableId);
    table->setPressureRange(pnMin, pnMax);
    table->setLeveldataCount(levels);
    // Only tables derived from the pipe base class have port types; for other tables typeA and
    // typeE are ignored.
    if (auto* pipeTable = nvkDbPipeBaseDataDict::cast(table)) {
        pipeTable->setVerbindungstypAt(0, typeA);
        pipeTable->setVerbindungstypAt(1, typeE);
    }
    AcDbObjectPointer<nvkPartsSet> set(m_id, AcDb::kForWrite);
    AcDbObjectId id;
    if (set.openStatus() != Acad::eOk || set->addDataDict(table, id) != Acad::eOk) {
        delete table;
        return AcDbObjectId();
    }
    table->close();
    return id;
}

// Takes over the row in the same way as addTable takes over its table. The keys are written before
// the append, while the row is still open and outside the table.
AcDbObjectId BuiltPartsSet::addRow(AcDbObjectId tableId, nvkPartsDataDictRecord* row, double key1, double key2)
{
    row->setDimValue(1, key1);
    if (key2 != DBL_MAX) row->setDimValue(2, key2);
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForWrite);
    AcDbObjectId id;
    if (table.openStatus() != Acad::eOk || table->appendRecord(row, id) != Acad::eOk) {
        delete row;
        return AcDbObjectId();
    }
    row->close();
    return id;
}

void BuiltPartsSet::setLastUsed(const std::wstring& group, AcDbObjectId tableId)
{
    AcDbObjectPointer<nvkPartsSet> set(m_id, AcDb::kForWrite);
    if (set.openStatus() == Acad::eOk) set->setLruDictFor(group, tableId);
}

AcDbObjectId BuiltPartsSet::addPipeRow(const std::wstring& tableId, double dn, double diameter, int type)
{
    const AcDbObjectId table = addTable(new nvkDbRohrDataDict(), tableId, type, type, 1, 40, 1);
    auto* row = new nvkDbRohrDataDictRecord();
    row->durchmesser = diameter;
    row->wandstaerke = 2.0;
    const AcDbObjectId id = table.isNull() ? AcDbObjectId() : addRow(table, row, dn);
    clearUebergangSearchCache();
    return id;
}

AcDbObjectId BuiltPartsSet::addAdapterRow(const std::wstring& tableId, double dn, double diameter, int typeIn,
                                          int typeOut, double length)
{
    auto* adapters = new nvkDbUebergangDataDict();
    adapters->uebergangArt = nvkDbUebergangDataDict::kUebergang;
    // The table has two key levels, so addRow below gets the DN twice: an adapter for DN 50 is
    // stored under 50 and 50.
    const AcDbObjectId table = addTable(adapters, tableId, typeIn, typeOut, 1, 40, 2);
    auto* row = new nvkDbUebergangDataDictRecord();
    row->durchmesser1 = row->durchmesser2 = diameter;
    row->laenge = length;
    const AcDbObjectId id = table.isNull() ? AcDbObjectId() : addRow(table, row, dn, dn);
    clearUebergangSearchCache();
    return id;
}

/*
 * Gives each level of the building tree one shared manager and links the levels for a walk down to
 * the room components. instance() builds a manager on first use, and its constructor hands a
 * level-specific name to start. collectRoomComponents passes collectThrough the record class of
 * its own level and the manager of the level below, so the walk runs from project through
 * building, section, storey and flat to room. The caller's ids array goes into each collectThrough
 * call to take the results.
 */
#include "ZonecoreManagers.h"

#include "ZonecorePlainRecords.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"

ZonecoreProjektManager::ZonecoreProjektManager() { start(L"NVK_GE_PROJEKTE"); }
ZonecoreGebaeudeManager::ZonecoreGebaeudeManager() { start(L"NVK_GE_GEBAEUDE"); }
ZonecoreBauabschnittManager::ZonecoreBauabschnittManager() { start(L"NVK_GE_BAUABSCHNITTE"); }
ZonecoreGeschossManager::ZonecoreGeschossManager() { start(L"NVK_GE_GESCHOSSE"); }
ZonecoreWohnungManager::ZonecoreWohnungManager() { start(L"NVK_GE_WOHNUNGEN"); }
ZonecoreRaumManager::ZonecoreRaumManager() { start(L"NVK_GE_RAEUME"); }
ZonecoreRaumbauteilManager::ZonecoreRaumbauteilManager() { start(L"NVK_GE_RAUMBAUTEILE"); }
ZonecoreSubbauteilManager::ZonecoreSubbauteilManager() { start(L"NVK_GE_SUBRAUMBAUTEILE"); }

// The function-local static is built on the first call, once even if threads race for it, and
// lives until the program ends. The pointer is borrowed: callers must not delete it. The other
// instance() methods follow the same pattern.
ZonecoreProjektManager* ZonecoreProjektManager::instance()
{
    static ZonecoreProjektManager manager;
    return &manager;
}

ZonecoreGebaeudeManager* ZonecoreGebaeudeManager::instance()
{
    static ZonecoreGebaeudeManager manager;
    return &manager;
}

ZonecoreBauabschnittManager* ZonecoreBauabschnittManager::instance()
{
    static ZonecoreBauabschnittManager manager;
    return &manager;
}

ZonecoreGeschossManager* ZonecoreGeschossManager::instance()
{
    static ZonecoreGeschossManager manager;
    return &manager;
}

ZonecoreWohnungManager* ZonecoreWohnungManager::instance()
{
    static ZonecoreWohnungManager manager;
    return &manager;
}

ZonecoreRaumManager* ZonecoreRaumManager::instance()
{
    static ZonecoreRaumManager manager;
    return &manager;
}

ZonecoreRaumbauteilManager* ZonecoreRaumbauteilManager::instance()
{
    static ZonecoreRaumbauteilManager manager;
    return &manager;
}

ZonecoreSubbauteilManager* ZonecoreSubbauteilManager::instance()
{
    static ZonecoreSubbauteilManager manager;
    return &manager;
}

void ZonecoreProjektManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreProjektRecord::desc(), ZonecoreGebaeudeManager::instance(), ids);
}

void ZonecoreGebaeudeManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreGebaeudeRecord::desc(), ZonecoreBauabschnittManager::instance(), ids);
}

void ZonecoreBauabschnittManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreBauabschnittRecord::desc(), ZonecoreGeschossManager::instance(), ids);
}

void ZonecoreGeschossManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreGeschossRecord::desc(), ZonecoreWohnungManager::instance(), ids);
}

void ZonecoreWohnungManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreWohnungRecord::desc(), ZonecoreRaumManager::instance(), ids);
}

// The chain ends here: nullptr tells collectThrough that no manager below takes over, although
// room components have a manager of their own.
void ZonecoreRaumManager::collectRoomComponents(AcDbObjectId recordId, AcDbObjectIdArray& ids)
{
    collectThrough(recordId, ZonecoreRaumRecord::desc(), nullptr, ids);
}

// A null record yields a null id before storeRecord is reached, so nothing is filed for it.
AcDbObjectId ZonecoreRaumManager::addRecord(ZonecoreBaseRecord* record, AcDbDatabase* database)
{
    if (!record) return AcDbObjectId();
    return storeRecord(record, database, true);
}

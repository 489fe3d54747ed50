/*
 * Finds, makes and fills the insulation records of a drawing through static calls that keep no
 * state of their own. The calls that take a database accept null for the host's working one.
 * getDict opens or makes the dictionary itself, while finding, creating and loading records are
 * handed to nvkIsoDictRec.
 */
#include "nvkIsoManager.h"

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "nvkIsoDictRec.h"

namespace {

AcDbDatabase* orWorking(AcDbDatabase* database)
{
    return database ? database : acdbHostApplicationServices()->workingDatabase();
}

}  // namespace

AcDbDictionary* nvkIsoManager::getDict(AcDb::OpenMode mode, AcDbDatabase* database)
{
    database = orWorking(database);
    if (!database) return nullptr;
    AcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return nullptr;
    AcDbObjectId id;
    bool found = named->getAt(L"NVK_ISO_DICT", id) == Acad::eOk;
    // Only a write request makes a missing dictionary; a read request leaves the drawing unchanged
    // and ends in null below.
    if (!found && mode == AcDb::kForWrite && named->upgradeOpen() == Acad::eOk) {
        auto* dict = new AcDbDictionary();
        if (named->setAt(L"NVK_ISO_DICT", dict, id) == Acad::eOk) {
            named->close();
            return dict;  // new and open for write
        }
        // The drawing did not take the new dictionary, so it is still owned here.
        delete dict;
    }
    named->close();
    AcDbDictionary* dict = nullptr;
    if (!found || acdbOpenObject(dict, id, mode) != Acad::eOk) return nullptr;
    return dict;
}

AcDbObjectId nvkIsoManager::findIsoDictRec(const std::wstring& name, AcDbDatabase* database)
{
    return nvkIsoDictRec::findIsoDictRec(orWorking(database), name, false);
}

std::wstring nvkIsoManager::getIsoStrId(AcDbObjectId recordId)
{
    nvkIsoDictRec* record = nullptr;
    if (recordId.isNull() || acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return std::wstring();
    // Copied before the close, because a closed record must not be read.
    std::wstring name = record->name();
    record->close();
    return name;
}

AcDbObjectId nvkIsoManager::createNewIsoDictRec(const std::wstring& name, AcDbDatabase* database)
{
    return nvkIsoDictRec::findIsoDictRec(orWorking(database), name, true);
}

int nvkIsoManager::loadIsoDictFromFile(const std::wstring& path, AcDbDatabase* database, std::wstring* errorText)
{
    return nvkIsoDictRec::loadIsoDictFromFile(orWorking(database), path, errorText);
}

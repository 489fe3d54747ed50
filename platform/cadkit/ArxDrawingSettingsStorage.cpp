#include "ArxDrawingSettingsStorage.h"

#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbXrecord.h"
#include "NORVAKVARS.h"
#include "resbuf.h"

namespace {

constexpr const wchar_t* kSettingsDictionary = L"NVK_SETTINGS";

AcDbDatabase* asDatabase(const void* database)
{
    return static_cast<AcDbDatabase*>(const_cast<void*>(database));
}

bool readRecordText(AcDbObjectId recordId, std::wstring& text)
{
    AcDbXrecord* record = nullptr;
    if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) return false;
    resbuf* chain = nullptr;
    record->rbChain(&chain);
    record->close();
    bool found = chain && chain->restype == 1 && chain->resval.rstring;
    if (found) text = chain->resval.rstring;
    acutRelRb(chain);
    return found;
}

}  // namespace

const void* ArxDrawingSettingsStorage::currentDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

bool ArxDrawingSettingsStorage::load(const void* database, const std::wstring& dictionary, std::wstring& text)
{
    AcDbDatabase* db = asDatabase(database);
    if (!db) return false;
    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId settingsId;
    named->getAt(kSettingsDictionary, settingsId);
    named->close();
    AcDbDictionary* settings = nullptr;
    if (acdbOpenObject(settings, settingsId, AcDb::kForRead) != Acad::eOk) return false;
    AcDbObjectId recordId;
    settings->getAt(dictionary.c_str(), recordId);
    settings->close();
    return readRecordText(recordId, text);
}

bool ArxDrawingSettingsStorage::save(const void* database, const std::wstring& dictionary, const std::wstring& text)
{
    AcDbDatabase* db = asDatabase(database);
    if (!db) return false;
    std::wstring current;
    if (load(database, dictionary, current) && current == text) return true;

    AcDbDictionary* named = nullptr;
    if (db->getNamedObjectsDictionary(named, AcDb::kForWrite) != Acad::eOk) return false;
    AcDbObjectId settingsId;
    if (named->getAt(kSettingsDictionary, settingsId) != Acad::eOk) {
        auto* created = new AcDbDictionary();
        if (named->setAt(kSettingsDictionary, created, settingsId) != Acad::eOk) {
            delete created;
            named->close();
            return false;
        }
        created->close();
    }
    named->close();

    AcDbDictionary* settings = nullptr;
    if (acdbOpenObject(settings, settingsId, AcDb::kForWrite) != Acad::eOk) return false;
    resbuf* chain = acutNewRb(1);
    acutRbSetString(chain, text.c_str());
    AcDbObjectId recordId;
    bool ok = false;
    AcDbXrecord* record = nullptr;
    if (settings->getAt(dictionary.c_str(), recordId) == Acad::eOk &&
        acdbOpenObject(record, recordId, AcDb::kForWrite) == Acad::eOk) {
        ok = record->setFromRbChain(chain) == Acad::eOk;
        record->close();
    } else {
        record = new AcDbXrecord();
        record->setFromRbChain(chain);
        ok = settings->setAt(dictionary.c_str(), record, recordId) == Acad::eOk;
        if (ok) record->close();
        else delete record;
    }
    acutRelRb(chain);
    settings->close();
    return ok;
}

void installDrawingSettingsInDrawings()
{
    static ArxDrawingSettingsStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
}

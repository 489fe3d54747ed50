/*
 * Reads and writes the jigs' settings in the module's variable store and keeps the last-used
 * "Rohre" table of a parts set on straight pipes. The public read and write overloads all end in
 * two templates, so text keys and ready-made keys behave alike. The table functions find the
 * current set through the partsSet setting, ask whether its last-used table is a hose table and,
 * if so, store a straight one in the set. Sets and tables are opened by hand here, so each return
 * path has to close what it opened.
 */
#include "nvkJigSettings.h"
#include "nvkJigSettingKeys.h"

#include "AcDbDatabase.h"
#include "NORVAKVARS.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanModule.h"

namespace {

// Null when the module has no store; both templates below test for that.
NORVAKVARS* vars() { return nvkTubeplanVars(); }

}  // namespace

namespace {

// Keys come as text or made once (NvkVarKey, found without its text); both read and write alike.
template <class Key, class Value>
Value settingOr(const Key& key, Value fallback)
{
    NORVAKVARS* v = vars();
    // The store writes into this copy. On failure the untouched fallback is returned, not what the
    // call may have left in the copy.
    Value value = fallback;
    if (!v || !v->get(key, value)) return fallback;
    return value;
}

// make_set needs the key as text; this pair supplies it for either kind of key.
const std::wstring& nameOf(const std::wstring& key) { return key; }
const std::wstring& nameOf(const NvkVarKey& key) { return key.name(); }

template <class Key, class Value>
void setSetting(const Key& key, const Value& value)
{
    // Any result but kVarOk is answered by creating the variable with this value as a
    // configuration variable.
    if (NORVAKVARS* v = vars(); v && v->set(key, value) != kVarOk) v->make_set(nameOf(key), value, VST_CONFIG);
}

}  // namespace

int nvkJigSettingInt(const std::wstring& key, int fallback) { return settingOr(key, fallback); }
double nvkJigSettingDouble(const std::wstring& key, double fallback) { return settingOr(key, fallback); }
std::wstring nvkJigSettingText(const std::wstring& key, const std::wstring& fallback) { return settingOr(key, fallback); }
int nvkJigSettingInt(const NvkVarKey& key, int fallback) { return settingOr(key, fallback); }
double nvkJigSettingDouble(const NvkVarKey& key, double fallback) { return settingOr(key, fallback); }
std::wstring nvkJigSettingText(const NvkVarKey& key, const std::wstring& fallback) { return settingOr(key, fallback); }

void nvkJigSetSetting(const std::wstring& key, int value) { setSetting(key, value); }
void nvkJigSetSetting(const std::wstring& key, double value) { setSetting(key, value); }
void nvkJigSetSetting(const std::wstring& key, const std::wstring& value) { setSetting(key, value); }
void nvkJigSetSetting(const NvkVarKey& key, int value) { setSetting(key, value); }
void nvkJigSetSetting(const NvkVarKey& key, double value) { setSetting(key, value); }
void nvkJigSetSetting(const NvkVarKey& key, const std::wstring& value) { setSetting(key, value); }

bool nvkLastPipeTableIsFlexible()
{
    const std::wstring name = nvkJigSettingText(nvkJigKeys::partsSet, L"");
    if (name.empty()) return false;
    // The set comes back open for read, so it is closed before the table is opened.
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(name, nullptr, AcDb::kForRead);
    if (!set) return false;
    const AcDbObjectId tableId = set->getLruDictFor(L"Rohre");
    set->close();
    return nvkPipeTableIsFlexible(tableId);
}

bool nvkPipeTableIsFlexible(AcDbObjectId tableId)
{
    nvkPartsDataDict* table = nullptr;
    if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return false;
    // A catalogue may give its hose tables a subtype of their own ("Wellschlauch"): the
    // table's kind tells them as well, as in the start-data dialog's class list.
    const bool flexible =
        table->subTypeString() == L"Flexrohre rawData V1" || table->getKindName() == L"Flexrohre rawData V1";
    table->close();
    return flexible;
}

bool nvkUseStraightPipeTable(AcDbObjectId partsSetId, double dn)
{
    nvkPartsSet* set = nullptr;
    // Open for write because the last-used table may be changed below.
    if (partsSetId.isNull() || acdbOpenObject(set, partsSetId, AcDb::kForWrite) != Acad::eOk) return false;
    if (!nvkPipeTableIsFlexible(set->getLruDictFor(L"Rohre"))) {
        set->close();
        return true;
    }
    AcDbObjectIdArray tables;
    set->getDataDicts(L"Rohre", 0.0, tables);
    AcDbObjectId chosen;
    for (int i = 0; i < tables.length(); ++i) {
        if (nvkPipeTableIsFlexible(tables[i])) continue;
        nvkPartsDataDict* table = nullptr;
        if (acdbOpenObject(table, tables[i], AcDb::kForRead) != Acad::eOk) continue;
        const bool hasSize = !table->getAt(dn).isNull();
        table->close();
        // The first straight table is kept as a fallback. With a hose table, then A without the
        // size, then B with it, A is noted first and B replaces it; if B lacks the size too, A
        // stays.
        if (chosen.isNull()) chosen = tables[i];
        if (hasSize) {
            chosen = tables[i];
            break;
        }
    }
    if (!chosen.isNull()) set->setLruDictFor(L"Rohre", chosen);
    set->close();
    return !chosen.isNull();
}

bool nvkUseStraightPipeTableOfCurrentSet(double dn)
{
    const std::wstring name = nvkJigSettingText(nvkJigKeys::partsSet, L"");
    if (name.empty()) return true;  // no set: the pipe's own preparation asks
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(name, nullptr, AcDb::kForRead);
    if (!set) return true;
    // Only the id is carried on: the set must be closed first, since an object still open for read
    // cannot be opened for write.
    const AcDbObjectId setId = set->objectId();
    set->close();
    return nvkUseStraightPipeTable(setId, dn);
}

const wchar_t* nvkNoStraightPipeTableText()
{
    return L"Der Bauteilsatz enthält keine Tabelle gerader Rohre: es kann keine gerade Rohrleitung gezeichnet werden.";
}

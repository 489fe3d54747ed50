#include "nvkJigSettings.h"

#include "AcDbDatabase.h"
#include "NORVAKVARS.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanModule.h"

namespace {

NORVAKVARS* vars() { return nvkTubeplanVars(); }

}  // namespace

int nvkJigSettingInt(const std::wstring& key, int fallback)
{
    NORVAKVARS* v = vars();
    int value = fallback;
    if (!v || !v->get(key, value)) return fallback;
    return value;
}

double nvkJigSettingDouble(const std::wstring& key, double fallback)
{
    NORVAKVARS* v = vars();
    double value = fallback;
    if (!v || !v->get(key, value)) return fallback;
    return value;
}

std::wstring nvkJigSettingText(const std::wstring& key, const std::wstring& fallback)
{
    NORVAKVARS* v = vars();
    std::wstring value = fallback;
    if (!v || !v->get(key, value)) return fallback;
    return value;
}

void nvkJigSetSetting(const std::wstring& key, int value)
{
    if (NORVAKVARS* v = vars(); v && v->set(key, value) != kVarOk) v->make_set(key, value, VST_CONFIG);
}

void nvkJigSetSetting(const std::wstring& key, double value)
{
    if (NORVAKVARS* v = vars(); v && v->set(key, value) != kVarOk) v->make_set(key, value, VST_CONFIG);
}

void nvkJigSetSetting(const std::wstring& key, const std::wstring& value)
{
    if (NORVAKVARS* v = vars(); v && v->set(key, value) != kVarOk) v->make_set(key, value, VST_CONFIG);
}

bool nvkLastPipeTableIsFlexible()
{
    const std::wstring name = nvkJigSettingText(L"3DT_CURRENT_PARTS_SET", L"");
    if (name.empty()) return false;
    nvkPartsSet* set = nvkPartsSetsManager::instance()->findPartsSet(name, nullptr, AcDb::kForRead);
    if (!set) return false;
    const AcDbObjectId tableId = set->getLruDictFor(L"Rohre");
    set->close();
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return false;
    // A catalogue may give its hose tables a subtype of their own ("Wellschlauch"): the
    // table's kind tells them as well, as in the start-data dialog's class list.
    const bool flexible =
        table->subTypeString() == L"Flexrohre rawData V1" || table->getKindName() == L"Flexrohre rawData V1";
    table->close();
    return flexible;
}

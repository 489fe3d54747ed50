#include "nvkPositionenManager.h"

#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "HostLog.h"
#include "nvkDbNumberManager.h"
#include "nvkLabelJig.h"

namespace {

// The objects of a selection, in selection order; false when cancelled.
bool selectObjects(AcDbObjectIdArray& ids)
{
    ads_name set;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return false;
    Adesk::Int32 length = 0;
    acedSSLength(set, &length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity;
        AcDbObjectId id;
        if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) ids.append(id);
    }
    acedSSFree(set);
    return true;
}

AcGePoint3d centreOf(AcDbObjectId id)
{
    AcDbEntity* entity = nullptr;
    AcGePoint3d centre;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || !entity) return centre;
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) == Acad::eOk)
        centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
    entity->close();
    return centre;
}

}  // namespace

std::wstring nvkPositionenManager::managerName(int list, const std::wstring& group, const std::wstring& prefix)
{
    const std::wstring base = list <= 0 ? std::wstring(L"nvkDbDuctPosNr_") : L"nvkDbDuctPosNr" + std::to_wstring(list + 1) + L"_";
    return base + group + L"_" + prefix;
}

int nvkPositionenManager::startPositionieren(const std::wstring& group, nvkPosIsSupportedFunc isSupported,
                                             nvkPosCollectNumbersFunc collectNumbers,
                                             nvkPosCacheObjectFunc cacheObject,
                                             nvkPosFindEqualNumberFunc findEqualNumber,
                                             nvkPosPlaceLabelFunc placeLabel)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !isSupported || !collectNumbers || !cacheObject || !findEqualNumber) return -1;

    wchar_t answer[256] = {0};
    acedInitGet(0, L"1 2 3");
    int status = acedGetKword(L"\nPositionsliste [1/2/3] <1>: ", answer, 256);
    if (status != RTNORM && status != RTNONE) return -1;
    const int list = status == RTNONE ? 0 : answer[0] - L'1';

    wchar_t prefixText[256] = {0};
    if (acedGetString(0, L"\nPrefix <>: ", prefixText, 256) != RTNORM) return -1;
    const std::wstring prefix = prefixText;

    acedInitGet(0, L"Ja Nein");
    answer[0] = 0;
    status = acedGetKword(L"\nNummern beschriften? [Ja/Nein] <Nein>: ", answer, 256);
    if (status != RTNORM && status != RTNONE) return -1;
    const bool label = status == RTNORM && std::wstring(answer) == L"Ja";

    AcDbObjectIdArray selected;
    if (!selectObjects(selected)) return -1;
    AcDbObjectIdArray objects;
    for (int i = 0; i < selected.length(); ++i)
        if (isSupported(selected[i])) objects.append(selected[i]);

    const AcDbObjectId managerId = nvkDbNumberManager::getOrCreate(db, managerName(list, group, prefix), prefix);
    nvkDbNumberManager* manager = nullptr;
    if (managerId.isNull() || acdbOpenObject(manager, managerId, AcDb::kForRead) != Acad::eOk || !manager) return -1;
    AcDbObjectIdArray numbered;
    manager->getNumberedEnts(numbered);
    collectNumbers(numbered, manager);
    manager->close();

    // Every manager of the list: the item list files a part under each one that numbers it.
    const std::wstring listManagers =
        list <= 0 ? std::wstring(L"nvkDbDuctPosNr_*") : L"nvkDbDuctPosNr" + std::to_wstring(list + 1) + L"_*";
    int count = 0;
    int keptElsewhere = 0;
    std::vector<std::wstring> numberedBy;
    for (int i = 0; i < objects.length(); ++i) {
        const AcDbObjectId id = objects[i];
        // A part numbered already keeps its number; under another prefix of this list it is
        // counted as kept there (a second number would list it twice and give the installer two).
        if (nvkDbNumberManager::hasNumbers(db, listManagers, id, numberedBy) > 0) {
            bool here = false;
            if (acdbOpenObject(manager, managerId, AcDb::kForRead) == Acad::eOk && manager) {
                int number = 0;
                int subNumber = 0;
                here = manager->getNumbers(id, number, subNumber);
                manager->close();
            }
            if (!here) ++keptElsewhere;
            continue;
        }
        // Not numbered by any manager of the list, this one included.
        if (acdbOpenObject(manager, managerId, AcDb::kForWrite) != Acad::eOk || !manager) break;
        int number = 0;
        int subNumber = 0;
        if (!findEqualNumber(id, number, subNumber)) {
            number = manager->nextFreeNumber();
            subNumber = 0;
        }
        manager->setNumbers(id, number, subNumber);
        manager->downgradeOpen();
        cacheObject(id, manager);
        manager->close();
        ++count;
        if (!label || !placeLabel) continue;
        // Escape at the label's position ends the run; what was numbered so far stays.
        nvkLabelJig::clearPlacementCancelled();
        placeLabel(id, centreOf(id));
        if (nvkLabelJig::placementCancelled()) break;
    }
    if (keptElsewhere > 0)
        acutPrintf(L"\n%d Objekt(e) behalten ihre Nummer mit anderem Prefix.", keptElsewhere);
    acutPrintf(L"\n%d Objekt(e) nummeriert.\n", count);
    return count;
}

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

struct NumberedEntry {
    AcDbObjectId id;
    int number = 0;
    int subNumber = 0;
};

std::vector<NumberedEntry> numberedEntries(AcDbObjectId managerId)
{
    std::vector<NumberedEntry> entries;
    nvkDbNumberManager* manager = nullptr;
    if (acdbOpenObject(manager, managerId, AcDb::kForRead) != Acad::eOk || !manager) return entries;
    AcDbObjectIdArray ids;
    manager->getNumberedEnts(ids);
    for (int i = 0; i < ids.length(); ++i) {
        NumberedEntry entry{ids[i]};
        manager->getNumbers(ids[i], entry.number, entry.subNumber);
        entries.push_back(entry);
    }
    manager->close();
    return entries;
}

// Whether the object equals one of the given objects, as the module's callbacks judge it.
bool equalsOneOf(AcDbObjectId object, const AcDbObjectIdArray& others, AcDbObjectId managerId,
                 nvkPosCollectNumbersFunc collectNumbers, nvkPosFindEqualNumberFunc findEqualNumber, int& number,
                 int& subNumber)
{
    nvkDbNumberManager* manager = nullptr;
    if (acdbOpenObject(manager, managerId, AcDb::kForRead) != Acad::eOk || !manager) return false;
    collectNumbers(others, manager);
    manager->close();
    return findEqualNumber(object, number, subNumber);
}

// A selected part numbered here whose data changed after numbering, so that it no longer equals
// the parts numbered before it with the same number, takes the number of a part it equals among
// the others, else the next free one: one number never stands for two different parts. The first
// part holding a number keeps it. A part the module gives no data for is left as it is. Answers
// how many parts got a new number; the module's cache is left holding every numbered part.
int renumberChangedParts(const AcDbObjectIdArray& objects, AcDbObjectId managerId,
                         nvkPosCollectNumbersFunc collectNumbers, nvkPosFindEqualNumberFunc findEqualNumber)
{
    int renumbered = 0;
    bool cacheChanged = false;
    for (int i = 0; i < objects.length(); ++i) {
        const AcDbObjectId id = objects[i];
        const std::vector<NumberedEntry> entries = numberedEntries(managerId);
        AcDbObjectIdArray peers;
        AcDbObjectIdArray others;
        const NumberedEntry* own = nullptr;
        for (const NumberedEntry& entry : entries)
            if (entry.id == id) own = &entry;
        if (!own) continue;
        for (const NumberedEntry& entry : entries) {
            if (&entry == own) break;
            if (entry.number == own->number && entry.subNumber == own->subNumber) peers.append(entry.id);
        }
        if (peers.isEmpty()) continue;
        for (const NumberedEntry& entry : entries)
            if (entry.number != own->number || entry.subNumber != own->subNumber) others.append(entry.id);
        cacheChanged = true;
        int number = 0;
        int subNumber = 0;
        if (equalsOneOf(id, peers, managerId, collectNumbers, findEqualNumber, number, subNumber)) continue;
        AcDbObjectIdArray self;
        self.append(id);
        if (!equalsOneOf(id, self, managerId, collectNumbers, findEqualNumber, number, subNumber)) continue;
        const bool found = equalsOneOf(id, others, managerId, collectNumbers, findEqualNumber, number, subNumber);
        nvkDbNumberManager* manager = nullptr;
        if (acdbOpenObject(manager, managerId, AcDb::kForWrite) != Acad::eOk || !manager) break;
        if (!found) {
            number = manager->nextFreeNumber();
            subNumber = 0;
        }
        manager->setNumbers(id, number, subNumber);
        manager->close();
        ++renumbered;
    }
    if (cacheChanged) {
        nvkDbNumberManager* manager = nullptr;
        if (acdbOpenObject(manager, managerId, AcDb::kForRead) == Acad::eOk && manager) {
            AcDbObjectIdArray numbered;
            manager->getNumberedEnts(numbered);
            collectNumbers(numbered, manager);
            manager->close();
        }
    }
    return renumbered;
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

    // Every manager of the list: the item list files a part under each one that numbers it.
    const std::wstring listManagers =
        list <= 0 ? std::wstring(L"nvkDbDuctPosNr_*") : L"nvkDbDuctPosNr" + std::to_wstring(list + 1) + L"_*";
    std::vector<std::wstring> numberedBy;
    // A prefix's manager is its heading in the item list: a run that numbers nothing makes none.
    const std::wstring name = managerName(list, group, prefix);
    if (nvkDbNumberManager::getInstanceFor(db, name).isNull()) {
        bool anyToNumber = false;
        for (int i = 0; i < objects.length() && !anyToNumber; ++i)
            anyToNumber = nvkDbNumberManager::hasNumbers(db, listManagers, objects[i], numberedBy) == 0;
        if (!anyToNumber) {
            acutPrintf(L"\n0 Objekt(e) nummeriert.\n");
            return 0;
        }
    }
    const AcDbObjectId managerId = nvkDbNumberManager::getOrCreate(db, name, prefix);
    nvkDbNumberManager* manager = nullptr;
    if (managerId.isNull() || acdbOpenObject(manager, managerId, AcDb::kForRead) != Acad::eOk || !manager) return -1;
    AcDbObjectIdArray numbered;
    manager->getNumberedEnts(numbered);
    collectNumbers(numbered, manager);
    manager->close();
    const int renumbered = renumberChangedParts(objects, managerId, collectNumbers, findEqualNumber);

    int count = 0;
    int keptElsewhere = 0;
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
    if (renumbered > 0) acutPrintf(L"\n%d geänderte(s) Objekt(e) neu nummeriert.", renumbered);
    acutPrintf(L"\n%d Objekt(e) nummeriert.\n", count);
    return count + renumbered;
}

/*
 * Answers what the manifold code asks about parts sets: which ones the installation has, their
 * pressures and pipe sizes, and the catalogue row for a part of a manifold type. The descriptions
 * lie in one static list that reloadPartsSetInfos refills and readVerteilerMaterialSets copies
 * from. The other functions find a set by name and open it for reading through AcDbObjectPointer,
 * which closes it at the end of its scope.
 */
#include "nvkVerteilerPartsSets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "AcDbObjectPointer.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanLimits.h"
#include "nvkVerteilerBalkenDaten.h"

namespace {

// Every reload replaces the elements, so no pointer to an entry may be kept across one.
std::vector<partsSetInfo>& partsSetInfos()
{
    static std::vector<partsSetInfo> infos;
    return infos;
}

// A damaged or foreign parts set may hold any number as a size or a pressure: only what could
// be one is offered (NaN fails both tests), so no nozzle is given it from a list and the sort
// of the sizes keeps a strict order.
bool isOfferedDn(double dn)
{
    return dn > 0.0 && dn <= nvkTubeplanLimit(nvkLimit::kDn).highest;
}

bool isOfferedPn(double pn)
{
    return pn > 0.0 && pn <= nvkTubeplanLimit(nvkLimit::kPressure).highest;
}

}  // namespace

int reloadPartsSetInfos()
{
    partsSetInfos().clear();
    nvkPartsSetsManager::instance()->getPartsSetsInfo(partsSetInfos(), L"Piping", {}, L"*");
    return partsSetInfos().empty() ? 0 : 1;
}

int readVerteilerMaterialSets(std::vector<std::unique_ptr<nvkVerteilerMaterialSet>>& list)
{
    reloadPartsSetInfos();
    for (const partsSetInfo& info : partsSetInfos()) {
        auto set = std::make_unique<nvkVerteilerMaterialSet>();
        set->partsSet = info.displayName;
        set->maker = info.hersteller;
        set->material = info.werkstoff;
        list.push_back(std::move(set));
    }
    return partsSetInfos().empty() ? 0 : 1;
}

int collectPnListe(std::vector<double>& list, const std::wstring& partsSet)
{
    AcDbObjectPointer<nvkPartsSet> set(findOrLoadPartsSet(partsSet), AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return 0;
    std::vector<double> values;
    set->getPnSuggestionArray(values);
    std::copy_if(values.begin(), values.end(), std::back_inserter(list), isOfferedPn);
    return 1;
}

// With largestDn 50 a size of 50 is taken and 65 is not; with 0 both are; with -1 neither is, yet
// the result is still 1 when the tables open.
int collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn)
{
    AcDbObjectIdArray tables;
    {
        // The block closes the set before its tables are opened.
        AcDbObjectPointer<nvkPartsSet> set(findOrLoadPartsSet(partsSet), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return 0;
        set->getDataDicts(L"Rohre", pn, tables);
    }
    if (tables.isEmpty()) return 0;
    for (const AcDbObjectId& id : tables) {
        AcDbObjectPointer<nvkPartsDataDict> table(id, AcDb::kForRead);
        // Sizes of the tables before this one are already in the list, so the caller has to go by
        // the result.
        if (table.openStatus() != Acad::eOk) return 0;
        std::vector<double> sizes;
        table->getDataArray(1, sizes);
        for (double dn : sizes) {
            if (largestDn < 0.0 || !isOfferedDn(dn)) continue;
            // The small tolerance keeps a size that differs from the limit only by rounding.
            if (largestDn > 0.0 && dn - largestDn > 1e-10) continue;
            if (std::find(list.begin(), list.end(), dn) == list.end()) list.push_back(dn);
        }
    }
    // A single table keeps its stored order. Sorting covers the whole list, entries the caller put
    // in before included.
    if (tables.length() > 1) std::sort(list.begin(), list.end());
    return 1;
}

AcDbObjectId getTypeDictRecord(const nvkVerteilerBalkenDaten* type, const std::wstring& kind, double key1,
                               double key2)
{
    if (!type) return AcDbObjectId();
    // The position of a kind here is the index into the type's dictionaries, so the order must
    // stay that of the Dict enum in nvkVerteilerTypen.cpp.
    static const wchar_t* const kKinds[5] = {L"Rohre", L"Boeden", L"Boegen", L"Reduzierungen", L"Flansche"};
    int which = -1;
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i]) which = i;
    if (which < 0) return AcDbObjectId();
    AcDbObjectId tableId;
    {
        AcDbObjectPointer<nvkPartsSet> set(findOrLoadPartsSet(type->partsSet), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk || type->dictionaries[which].empty()) return AcDbObjectId();
        tableId = set->getDataDictId(type->dictionaries[which]);
    }
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk) return AcDbObjectId();
    const int levels = table->getLeveldataCount();
    if (levels == 1) return table->getAt(key1);
    if (levels == 2) return table->getAt(key1, key2);
    return AcDbObjectId();
}

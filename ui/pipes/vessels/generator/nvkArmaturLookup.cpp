/*
 * Finds one parts set by name in the working drawing and reads pressure stages, nominal sizes,
 * flange rows and pipe rows from it. The set's id is looked up anew for each query instead of
 * being stored, so answers follow a change of working drawing. What persists between calls is the
 * name, the folder and the list of offered sets, and setArmaturZiel replaces the first two and
 * empties the third. Without a name the queries yield 0 or a null id.
 */
#include "nvkArmaturLookup.h"

#include <algorithm>
#include <cmath>

#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "nvkCatalogueLookup.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"

namespace {

// A pressure stage or nominal size of a damaged drawing that is no number, or none above 0, is
// not offered: the dialog would show it and ask for rows no set has, and one NaN in the list
// leaves the ascending sort without an order.
bool offerable(double value) { return std::isfinite(value) && value > 0.0; }

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

}  // namespace

bool nvkArmaturLookup::ensurePartsSetsInfo()
{
    // An empty list is not remembered as an answer: the manager is asked again on the next call.
    if (!m_infos.empty()) return true;
    nvkPartsSetsManager::instance()->getPartsSetsInfo(m_infos, L"Piping", {}, L"*", workingDatabase());
    return !m_infos.empty();
}

AcDbObjectId nvkArmaturLookup::getArmaturPartsSet()
{
    if (m_name.empty()) return AcDbObjectId();
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    AcDbDatabase* db = workingDatabase();
    const AcDbObjectId found = manager->findPartsSet(m_name, db);
    if (!found.isNull()) return found;
    if (!ensurePartsSetsInfo()) return AcDbObjectId();
    for (const partsSetInfo& info : m_infos) {
        if (info.displayName != m_name) continue;
        // The first entry of that name decides, even if loading it fails. An entry without a file
        // path is loaded by its name instead.
        return info.filePath.empty() ? manager->loadPartsSet(info.displayName, db)
                                     : manager->loadPartsSetFromFile(info.filePath, db);
    }
    return AcDbObjectId();
}

int nvkArmaturLookup::getArmaturPnListe(std::vector<double>& values)
{
    AcDbObjectPointer<nvkPartsSet> set(getArmaturPartsSet(), AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return 0;
    std::vector<double> suggestions;
    set->getPnSuggestionArray(suggestions);
    for (double pn : suggestions)
        if (offerable(pn)) values.push_back(pn);
    return 1;
}

int nvkArmaturLookup::getArmaturDnListe(std::vector<double>& values, double pn)
{
    AcDbObjectIdArray tables;
    {
        // The inner scope closes the set before its tables are opened; the ids alone are carried
        // out.
        AcDbObjectPointer<nvkPartsSet> set(getArmaturPartsSet(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk) return 0;
        set->getDataDicts(L"Rohre", pn, tables);
    }
    for (int i = 0; i < tables.length(); ++i) {
        AcDbObjectPointer<nvkPartsDataDict> table(tables[i], AcDb::kForRead);
        // Sizes appended from earlier tables stay in the list although 0 is returned.
        if (table.openStatus() != Acad::eOk) return 0;
        std::vector<double> sizes;
        table->getDataArray(1, sizes);
        for (double dn : sizes)
            if (offerable(dn) && std::find(values.begin(), values.end(), dn) == values.end()) values.push_back(dn);
    }
    // A single table keeps its own row order, so rows 150, 15, 20 are returned like that.
    if (tables.length() > 1) std::sort(values.begin(), values.end());
    return 1;
}

AcDbObjectId nvkArmaturLookup::findArmaturFlansch(double pn, double dn)
{
    const AcDbObjectId set = getArmaturPartsSet();
    AcDbObjectId row;
    if (set.isNull() || !findFlanschRecordForConnection(row, set, pn, dn, -1)) return AcDbObjectId();
    return row;
}

AcDbObjectId nvkArmaturLookup::findArmaturRohr(double pn, double dn)
{
    const AcDbObjectId set = getArmaturPartsSet();
    AcDbObjectId row;
    int reversed = 0;
    if (set.isNull() || !findRohrRecordForConnections(row, reversed, set, pn, dn, -1, -1)) return AcDbObjectId();
    return row;
}

void nvkArmaturLookup::setArmaturZiel(const std::wstring& folder, const std::wstring& partsSetName)
{
    m_infos.clear();
    m_folder = folder;
    m_name = partsSetName;
}

nvkArmaturLookup& armaturGeneratorLookup()
{
    static nvkArmaturLookup lookup;
    return lookup;
}

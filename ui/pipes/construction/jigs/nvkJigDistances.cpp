// The distance tables as the pipe jig's menu and its clear distances use them (the
// distances package of this module).
#include "nvkJigDistances.h"

#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"

// Gives the jigs index-based access to the distance tables held by the shared manager. Nothing is
// cached: each call walks the manager's list again, so an index is only meaningful while the list
// keeps its order. Display names are collected in that same order, and a parts set is linked to a
// table by looking up the table at an index.
std::vector<std::wstring> nvkJigDistanceTables()
{
    std::vector<std::wstring> names;
    nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
    POSITION position = manager->getFirstTabellePosition();
    while (position) {
        if (nvkAbstandsTabelle* table = manager->getNextTabelle(position)) names.push_back(table->getDisplayName());
    }
    return names;
}

std::size_t nvkJigDistanceTableCount()
{
    std::size_t count = 0;
    nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
    POSITION position = manager->getFirstTabellePosition();
    while (position) {
        if (manager->getNextTabelle(position)) ++count;
    }
    return count;
}

namespace {

// Counts list positions from 0; a negative index or one past the end matches nothing and gives
// null.
nvkAbstandsTabelle* tableAt(int index)
{
    nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
    POSITION position = manager->getFirstTabellePosition();
    for (int i = 0; position; ++i) {
        nvkAbstandsTabelle* table = manager->getNextTabelle(position);
        if (i == index) return table;
    }
    return nullptr;
}

}  // namespace

// Compares table pointers, not names, so an assigned table in third place gives 2. The result is
// -1 both when nothing is assigned and when the assigned table is not in the list.
int nvkJigDistanceTableOf(const std::wstring& partsSet)
{
    nvkAbstandsTabellenManager* manager = nvkAbstandsTabellenManager::instance();
    nvkAbstandsTabelle* assigned = manager->getTabelleForPartsSet(partsSet);
    if (!assigned) return -1;
    POSITION position = manager->getFirstTabellePosition();
    for (int i = 0; position; ++i) {
        if (manager->getNextTabelle(position) == assigned) return i;
    }
    return -1;
}

int nvkJigAssignDistanceTable(const std::wstring& partsSet, int index)
{
    nvkAbstandsTabelle* table = tableAt(index);
    // An index without a table leaves the existing assignment untouched.
    if (!table) return 0;
    nvkAbstandsTabellenManager::instance()->setTabelleForPartsSet(partsSet, table);
    return 1;
}

double nvkJigClearDistance(const AcDbEntity* part, AcDbObjectId reference)
{
    return nvkAbstandsTabellenManager::getClearDistance(part, reference);
}

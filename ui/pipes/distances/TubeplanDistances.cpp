/*
 * Passes requests about the distance tables on to the one shared store or to the menu. An
 * assignment is saved at once, so it needs the file name that an earlier load gave the store;
 * without one it returns false although the assignment holds in memory.
 */
#include "TubeplanDistances.h"

#include <string>

#include "nvkAbstandsTabelle.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDistanceTableMenu.h"

void tubeplanShowDistanceTableMenu()
{
    onAbstaendeButton(L"pipingAbstaende");
}

bool tubeplanUseDistanceTableFile(const wchar_t* path)
{
    if (!path || !*path) return false;
    nvkAbstandsTabellenManager::instance()->loadFromFile(path);
    return true;
}

bool tubeplanAssignDistanceTable(const wchar_t* partsSet, const wchar_t* table)
{
    if (!partsSet || !table) return false;
    nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
    // An id match comes first; only then are the stored and the translated names compared.
    nvkAbstandsTabelle* found = store->findTabelle(table);
    for (POSITION pos = store->getFirstTabellePosition(); !found && pos;) {
        nvkAbstandsTabelle* candidate = store->getNextTabelle(pos);
        if (candidate->getName() == table || candidate->getDisplayName() == table) found = candidate;
    }
    if (!found) return false;
    store->setTabelleForPartsSet(partsSet, found);
    return store->saveToFile();
}

double tubeplanClearDistance(const AcDbEntity* part, AcDbObjectId reference)
{
    return nvkAbstandsTabellenManager::getClearDistance(part, reference);
}

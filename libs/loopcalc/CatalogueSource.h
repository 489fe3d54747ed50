// The floor-heating catalogues ("FLH") of the installation as the maker list needs them:
// each catalogue with its id and the folder of its material database. Filled from the
// catalogue manager of Extrakit where the build has it.
#pragma once

#include "LoopcalcTypes.h"

#include <string>
#include <vector>

class nvkCatalogInfo;
struct CMatTable;

namespace loopcalc {

struct FlhCatalogue {
    nvkCatalogInfo* info = nullptr;
    std::wstring id;
    std::wstring databasePath;
};

// The catalogues of group "FLH" in the catalogue manager's order (empty without Extrakit).
std::vector<FlhCatalogue> flhCatalogues();

// The maker list over given catalogues (the algorithm of getFhkSystemHerstellerList).
bool makerList(const std::vector<FlhCatalogue>& catalogues, CStringArray& names, CArray<CMatTable*>& groupRoots,
               CArray<nvkCatalogInfo*>& infos, const CString& catalogueId);

// Makes the database that holds the table current. Ids and keys of rows and articles are
// looked up in the current database, which after a maker list is the last maker read, so
// every function handed a table makes its database current before it asks for one.
// A null table changes nothing.
void makeTableDatabaseCurrent(CMatTable* table);

}  // namespace loopcalc

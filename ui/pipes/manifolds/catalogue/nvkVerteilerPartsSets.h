// The parts sets the manifolds are built from: found in the drawing or loaded from the
// installation by name, their PN suggestions and pipe sizes, the material sets offered in the
// dialogs and the catalogue rows of a manifold type by part kind. The installation's parts-set
// descriptions are read anew on every lookup, so a set added while the module runs is found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "nvkCatalogueLookup.h"
#include "nvkVerteilerMaterialSet.h"

class nvkVerteilerBalkenDaten;

// The parts sets are found by name with findOrLoadPartsSet (nvkCatalogueLookup.h).
// Reads the installation's piping parts-set descriptions anew; non-zero when there is one.
int reloadPartsSetInfos();
// One material set per parts-set description, appended in order; non-zero when there is one.
int readVerteilerMaterialSets(std::vector<std::unique_ptr<nvkVerteilerMaterialSet>>& list);
// The set's PN suggestions appended in order; 1, or 0 when the set cannot be opened.
int collectPnListe(std::vector<double>& list, const std::wstring& partsSet);
// The sizes of the set's pipe tables for the pressure, none above largestDn (0: all of them,
// below 0: none), each once; sorted when the set has more than one such table. 1 when it has
// one, 0 when it has none or one of them cannot be opened.
int collectDnListe(std::vector<double>& list, const std::wstring& partsSet, double pn, double largestDn);
// The row of the type's table of a kind ("Rohre", "Boegen", "Boeden", "Reduzierungen",
// "Flansche") for the keys (one-level tables take key1 alone); null when there is none.
AcDbObjectId getTypeDictRecord(const nvkVerteilerBalkenDaten* type, const std::wstring& kind, double key1,
                               double key2);

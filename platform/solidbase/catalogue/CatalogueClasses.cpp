#include "CatalogueClasses.h"

#include "AcRxClass.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"

void solidbaseRegisterCatalogueClasses()
{
    // The host's own classes (AcDbObject, AcDbDictionary) are registered on first use of
    // the class dictionary; ask for them first so the parents exist.
    acrxFindClass(L"AcDbDictionary");
    nvkPartsSet::rxInit();
    nvkPartsDataDict::rxInit();
    nvkPartsDataDictRecord::rxInit();
}

namespace {

// Drawings holding parts sets are read as soon as the library is loaded.
const bool g_registered = (solidbaseRegisterCatalogueClasses(), true);

}  // namespace

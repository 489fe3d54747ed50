#include "CatalogueClasses.h"

#include "AcRxClass.h"
#include "ReferencedDataCarry.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"

namespace {

// A part copied into a drawing that has the parts set already takes that drawing's row of the
// same keys, kind and article; a table without it leaves the part without a row.
AcDbObjectId sameRowIn(const AcDbObject* destinationOwner, const AcDbObject* sourceChild)
{
    const auto* table = nvkPartsDataDict::cast(destinationOwner);
    const auto* row = nvkPartsDataDictRecord::cast(sourceChild);
    if (!table || !row) return AcDbObjectId();
    AcDbObjectIdArray candidates;
    table->getRecordIds(candidates, nvkPartsDataDictRecord::kMaxKeyLevels, row->getDimValue1(), row->getDimValue2(),
                        row->getDimValue3(), row->getDimValue4());
    for (const AcDbObjectId& id : candidates) {
        nvkPartsDataDictRecord* candidate = nullptr;
        if (acdbOpenObject(candidate, id, AcDb::kForRead) != Acad::eOk) continue;
        const bool same = candidate->isA() == row->isA() && candidate->getArtikelNr() == row->getArtikelNr();
        candidate->close();
        if (same) return id;
    }
    return AcDbObjectId();
}

}  // namespace

void solidbaseRegisterCatalogueClasses()
{
    // The host's own classes (AcDbObject, AcDbDictionary) are registered on first use of
    // the class dictionary; ask for them first so the parents exist.
    acrxFindClass(L"AcDbDictionary");
    nvkPartsSet::rxInit();
    nvkPartsDataDict::rxInit();
    nvkPartsDataDictRecord::rxInit();
    arxSetCounterpartFinder(nvkPartsDataDict::desc(), sameRowIn);
}

namespace {

// Drawings holding parts sets are read as soon as the library is loaded.
const bool g_registered = (solidbaseRegisterCatalogueClasses(), true);

}  // namespace

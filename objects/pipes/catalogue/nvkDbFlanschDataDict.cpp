/*
 * Builds flange rows from a parts catalogue and stores them in drawings. The table accepts one
 * catalogue kind, lets its base class set up connection types and socket tables, and sorts the
 * rows once they are in. A row takes its sizes from one catalogue leaf and may look back into the
 * table for its socket. Table and row both write a version number of their own behind the data of
 * their base class, and reading repeats the order of writing. The block of a row is loaded on
 * first request and its id is kept in the row.
 */
#include "nvkDbFlanschDataDict.h"

#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "CLeaf.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbFlanschDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbFlanschDataDictRecord)

namespace {

// Table and row compare against the same text: the table answers 0 for another kind, the row
// answers 1 and stays as it is.
const wchar_t* const kFlanschKind = L"Flansch rawData V1";

}  // namespace

// --- Table ---

nvkDbFlanschDataDict::nvkDbFlanschDataDict()
{
    setLeveldataCount(1);
    setLevelFormat(1, nvkPipesDnLevelFormat());
    // The base constructor has set each port to kVerbindungUnbekannt; a flange has ports A and E,
    // which start at -1 until the catalogue names a type.
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
}

// Another kind returns 0 before anything is changed. Otherwise the base class reads the socket
// tables, which have to be in place when fillFromLeaf looks for a socket, and sorting comes last
// because it needs the finished rows.
int nvkDbFlanschDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                       const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    if (kindName != kFlanschKind) return 0;
    setLeveldataCount(1);
    const int result = nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    sortRecords(1, 1, 1, 1);
    return result;
}

nvkPartsDataDictRecord* nvkDbFlanschDataDict::createRecord() { return new nvkDbFlanschDataDictRecord(); }

// Reads what dwgOutFields wrote, in the same order: the base class part, then this class's
// version. A version outside 1 to kCurrentVersion stops the reading with an error.
Acad::ErrorStatus nvkDbFlanschDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlanschDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlanschDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbFlanschDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbFlanschDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbFlanschDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbFlanschDataDictRecord::nvkDbFlanschDataDictRecord() : dn(m_dimValues[0]) {}

// One list serves every flange row, so a file that failed for one row is not tried again for the
// next. Its constructor enters it in the set that forgetFailedBlockFiles clears.
pipecatalogue::FailedBlockFiles& nvkDbFlanschDataDictRecord::failedBlockFiles()
{
    static pipecatalogue::FailedBlockFiles files;
    return files;
}

// Values are taken from the leaf one after another, so the order of the reads is the column order
// of the catalogue; moving one shifts those behind it.
int nvkDbFlanschDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName,
                                             const std::wstring& catalogueFolder, nvkPartsDataDict* tableBase)
{
    assertWriteEnabled();
    if (kindName != kFlanschKind) return 1;
    readLeafText(leaf, m_artikelNr, true);
    std::wstring block;
    readLeafText(leaf, block);
    blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
    readLeafDouble(leaf, dn);
    readLeafDouble(leaf, durchmesser);
    // Derived, not read: a durchmesser of 114.3 gives 57.15. Whoever changes durchmesser has to
    // renew it too.
    aussenRadius = durchmesser / 2.0;
    for (double* value : {&wandstaerke, &m_gewicht, &flanschWert}) readLeafDouble(leaf, *value);
    // Values marked true are diameters in the catalogue and kept halved.
    struct Field {
        double* value;
        bool halved;
    };
    // Halves a value only after a successful read, so a missing column does not halve what the
    // member held before. A catalogue diameter of 60 for radius1 is kept as 30.
    auto readFields = [&](std::initializer_list<Field> fields) {
        for (const Field& field : fields) {
            if (readLeafDouble(leaf, *field.value) && field.halved) *field.value /= 2.0;
        }
    };
    readFields({{&radius1, true}, {&laenge1, false}, {&radius2, true}, {&laenge2, false}, {&radius3, true},
                {&laenge3, false}, {&radius4, true}, {&laenge4, false}, {&laenge5, false}, {&muffenRadius, true},
                {&muffenTiefe, false}});
    int holes = 0;
    readLeafInt(leaf, holes);
    lochAnzahl = holes;
    readFields({{&lochRadius, true}, {&lochkreisRadius, true}, {&schlusswert, false}});
    const nvkDbPipeBaseDataDict* table = nvkDbPipeBaseDataDict::cast(tableBase);
    // A depth of about zero means the catalogue row has no socket of its own, so the table for
    // port E is asked by DN. With dn 100 and a socket row of depth 75 and diameter 118,
    // muffenTiefe becomes 75 and muffenRadius 59. Without a match both keep the values read above.
    if (std::fabs(muffenTiefe) <= 1e-10 && table) {
        if (const nvkSocketTable* sockets = table->muffenTabelle(nvkDbPipeBaseDataDict::kPortE)) {
            double diameter = 0.0, depth = 0.0;
            if (sockets->findByDn(dn, diameter, depth)) {
                muffenTiefe = depth;
                muffenRadius = diameter / 2.0;
            }
        }
    }
    std::wstring portA, portE;
    readLeafText(leaf, portA, false, true);
    readLeafText(leaf, portE, false, true);
    setAnsDesc(0, portA);
    setAnsDesc(1, portE);
    return 1;
}

// The block comes back open in the given mode and the caller has to close it; null means there is
// none. blockDefId is handed over by reference so that a newly loaded block is remembered in the
// row.
AcDbBlockTableRecord* nvkDbFlanschDataDictRecord::getBlockDef(AcDb::OpenMode mode)
{
    return pipecatalogue::openRowBlock(*this, blockDefId, blockDatei, mode, failedBlockFiles(), database());
}

Acad::ErrorStatus nvkDbFlanschDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // The views read these sizes on every draw: a damaged one marks the row damaged rather than
    // drawing the flange at infinity.
    for (double* value : {&durchmesser, &flanschWert, &wandstaerke, &radius1, &laenge1, &radius2, &laenge2, &radius3,
                          &laenge3, &radius4, &laenge4, &laenge5, &muffenRadius, &muffenTiefe}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
    }
    // aussenRadius is not in the drawing, so it is worked out again here as in fillFromLeaf.
    aussenRadius = durchmesser / 2.0;
    filer->readInt32(&lochAnzahl);
    for (double* value : {&lochRadius, &lochkreisRadius, &schlusswert}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
    }
    filer->readString(blockDatei);
    // Read into a local id first, so a failed read leaves blockDefId as it was.
    AcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Acad::eOk) blockDefId = id;
    return filer->filerStatus();
}

// The order here is the file format and has to match dwgInFields value for value. A new field
// needs a higher kCurrentVersion and a version test when reading, or older drawings are read out
// of step.
Acad::ErrorStatus nvkDbFlanschDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesser, flanschWert, wandstaerke, radius1, laenge1, radius2, laenge2, radius3, laenge3,
                         radius4, laenge4, laenge5, muffenRadius, muffenTiefe}) {
        filer->writeDouble(value);
    }
    filer->writeInt32(lochAnzahl);
    filer->writeDouble(lochRadius);
    filer->writeDouble(lochkreisRadius);
    filer->writeDouble(schlusswert);
    filer->writeString(blockDatei);
    filer->writeHardPointerId(blockDefId);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbFlanschDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // The refusal comes before the base class reads, so nothing of the row has changed by then.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbFlanschDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbFlanschDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbFlanschDataDictRecord", kCurrentVersion);
}

/*
 * Builds pipe and hose rows from several catalogue layouts and stores them in drawings. The table
 * leaves the reading of port settings to its base class; a row picks its column order by the
 * catalogue kind and fills missing socket sizes from the table's socket lists. The stored record
 * has grown with its versions, so a row reads as many numbers as its version holds and writes the
 * full set. A table whose kind is unknown is recognised as a hose table by its first row.
 */
#include "nvkDbRohrDataDict.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbRohrDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbRohrDataDictRecord)

// --- Table ---

nvkDbRohrDataDict::nvkDbRohrDataDict()
{
    setLeveldataCount(1);
    setLevelFormat(1, nvkPipesDnLevelFormat());
    // Ports A and E start at -1 in place of the base class's kVerbindungUnbekannt; the catalogue
    // replaces it where it names a type.
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
}

// Unlike the flange and tee tables, this one neither tests the kind nor sorts: the row decides
// what to do with a kind.
int nvkDbRohrDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                    const std::wstring& catalogueFolder)
{
    return nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
}

nvkPartsDataDictRecord* nvkDbRohrDataDict::createRecord() { return new nvkDbRohrDataDictRecord(); }

// Looks at the first row alone, taking the table to hold pipes or hoses but not both. Among the
// catalogue layouts, flexWert3 is read for hoses only. An empty table counts as no hose table, and
// a row that cannot be opened gives false too.
bool nvkDbRohrDataDict::hoseTableByRows() const
{
    if (numRecords() == 0) return false;
    AcDbObjectPointer<nvkDbRohrDataDictRecord> row(recordIdAt(0), AcDb::kForRead);
    return row && row->flexWert3 > 0.0;
}

// The version of this class follows the complete base class part; reading it earlier would take a
// number of the base class for it.
Acad::ErrorStatus nvkDbRohrDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohrDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohrDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbRohrDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbRohrDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbRohrDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbRohrDataDictRecord::nvkDbRohrDataDictRecord() : dn(m_dimValues[0]) {}

namespace {

bool nearZero(double value) { return std::fabs(value) <= 1e-10; }

// Fills depth and diameter from the port's socket list when the row gives no depth. A depth other
// than zero keeps both values of the row. The result of findByDn can be ignored because it leaves
// both untouched without a match.
void socketLookup(const nvkDbPipeBaseDataDict* table, int port, double dn, double& depth, double& diameter)
{
    if (!table || !nearZero(depth)) return;
    if (const nvkSocketTable* sockets = table->muffenTabelle(port)) sockets->findByDn(dn, diameter, depth);
}

}  // namespace

// Each branch reads one catalogue layout, and the order of the pointers in its list is the column
// order. An unknown kind reads nothing and still returns 1. The folder parameter has no name
// because a pipe row has no block file.
int nvkDbRohrDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring&,
                                          nvkPartsDataDict* tableBase)
{
    assertWriteEnabled();
    const nvkDbPipeBaseDataDict* table = nvkDbPipeBaseDataDict::cast(tableBase);
    std::wstring portA, portE;
    if (kindName == L"Rohre rawData V2") {
        readLeafText(leaf, m_artikelNr, true);
        for (double* value : {&dn, &durchmesser, &zusatzwert1, &wandstaerke, &m_gewicht, &zusatzwert2,
                              &stangenLaenge, &anschlusswertA1, &anschlusswertA2, &muffenTiefeA,
                              &muffenDurchmesserA, &anschlusswertE1, &anschlusswertE2, &muffenTiefeE,
                              &muffenDurchmesserE}) {
            readLeafDouble(leaf, *value);
        }
        readLeafText(leaf, portA, false, true);
        readLeafText(leaf, portE, false, true);
        setAnsDesc(0, portA);
        setAnsDesc(1, portE);
        // Has to follow the reading of dn, which is the search key. With dn 100, depth 0 and a
        // socket row of depth 75 and diameter 118, the port gets 75 and 118.
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dn, muffenTiefeA, muffenDurchmesserA);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dn, muffenTiefeE, muffenDurchmesserE);
    } else if (kindName == L"Rohre rawData") {
        readLeafText(leaf, m_artikelNr, true);
        for (double* value : {&dn, &durchmesser, &wandstaerke, &m_gewicht, &stangenLaenge, &muffenTiefeA,
                              &muffenTiefeE, &muffenDurchmesserA}) {
            readLeafDouble(leaf, *value);
        }
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dn, muffenTiefeA, muffenDurchmesserA);
        // This layout has one socket diameter for both ends: the E lookup writes it too.
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dn, muffenTiefeE, muffenDurchmesserA);
        // Copied after both lookups so that the two ends agree: if A finds 118 and E then finds
        // 120, both diameters are 120.
        muffenDurchmesserE = muffenDurchmesserA;
        readLeafText(leaf, portA, false, true);
        readLeafText(leaf, portE, false, true);
        setAnsDesc(0, portA);
        setAnsDesc(1, portE);
    } else if (kindName == L"Flexrohre rawData V1") {
        // Hoses have the three flex values where pipes have socket columns, so no socket lookup
        // follows.
        readLeafText(leaf, m_artikelNr, true);
        for (double* value : {&dn, &durchmesser, &wandstaerke, &m_gewicht, &flexWert1, &flexWert2, &flexWert3,
                              &stangenLaenge}) {
            readLeafDouble(leaf, *value);
        }
        readLeafText(leaf, portA, false, true);
        readLeafText(leaf, portE, false, true);
        setAnsDesc(0, portA);
        setAnsDesc(1, portE);
    } else if (kindName == L"einfache Rohre") {
        // The same eight numbers as in the older raw layout, but neither port texts nor socket
        // lists are used.
        readLeafText(leaf, m_artikelNr, true);
        for (double* value : {&dn, &durchmesser, &wandstaerke, &m_gewicht, &stangenLaenge, &muffenTiefeA,
                              &muffenTiefeE, &muffenDurchmesserA}) {
            readLeafDouble(leaf, *value);
        }
    }
    return 1;
}

// The version decides how many numbers follow: six in version 1, thirteen in version 2 and sixteen
// after that. Members that a version does not hold keep the values they had.
Acad::ErrorStatus nvkDbRohrDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // The views read these sizes on every draw: a damaged one marks the row damaged rather than
    // drawing the pipe at infinity.
    if (version == 1) {
        // Version 1 has an order of its own, with both depths before the one diameter, so it
        // cannot share the list below.
        for (double* value : {&durchmesser, &wandstaerke, &stangenLaenge, &muffenTiefeA, &muffenTiefeE,
                              &muffenDurchmesserA}) {
            if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
        }
        return filer->filerStatus();
    }
    // The array order is the file order. The first thirteen entries are version 2 and the flex
    // values came behind them, so a new value belongs at the end with a higher version.
    double* all[] = {&durchmesser, &zusatzwert1, &wandstaerke, &zusatzwert2, &stangenLaenge, &anschlusswertA1,
                     &anschlusswertA2, &muffenTiefeA, &muffenDurchmesserA, &anschlusswertE1, &anschlusswertE2,
                     &muffenTiefeE, &muffenDurchmesserE, &flexWert1, &flexWert2, &flexWert3};
    const int count = version == 2 ? 13 : 16;
    for (int i = 0; i < count; ++i) {
        if ((es = pipecatalogue::readRowNumber(filer, *all[i])) != Acad::eOk) return es;
    }
    return filer->filerStatus();
}

// Writes the sixteen numbers in the order of the array in dwgInFields, whatever version was read.
// dn is missing from the list because it is another name for m_dimValues[0], not a value of its
// own.
Acad::ErrorStatus nvkDbRohrDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesser, zusatzwert1, wandstaerke, zusatzwert2, stangenLaenge, anschlusswertA1,
                         anschlusswertA2, muffenTiefeA, muffenDurchmesserA, anschlusswertE1, anschlusswertE2,
                         muffenTiefeE, muffenDurchmesserE, flexWert1, flexWert2, flexWert3}) {
        filer->writeDouble(value);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbRohrDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // Turned away before the base class reads, so the row is still unchanged when the caller gets
    // the error.
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbRohrDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbRohrDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbRohrDataDictRecord", kCurrentVersion);
}

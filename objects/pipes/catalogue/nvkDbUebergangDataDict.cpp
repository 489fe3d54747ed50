/*
 * Turns catalogue leaves for reducers, transitions, flange gaskets and screwed transitions into
 * table rows, and files tables and rows in drawings. The table maps the catalogue's kind name to a
 * number, keeps it and leaves the nodes to its base class. A row takes its values from one leaf in
 * the column order of its kind and may fill missing sockets from the table. DWG filing runs base
 * class first, then a version number, then the values, and reader and writer must keep the same
 * order. A new filed value therefore needs a higher version and a version test in the reader.
 */
#include "nvkDbUebergangDataDict.h"

#include <algorithm>
#include <cmath>

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "CLeaf.h"
#include "SolidbaseDxf.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipesModule.h"

NVK_PIPE_DEFINE_MEMBERS(nvkDbUebergangDataDict)
NVK_PIPE_DEFINE_MEMBERS(nvkDbUebergangDataDictRecord)

namespace {

bool nearZero(double value) { return std::fabs(value) <= 1e-10; }

// The depth alone decides: a depth from the leaf wins and leaves both values as they are, while a
// depth of 0 hands both to the socket table. Note that findByDn takes the diameter before the
// depth, the reverse of the parameters here.
void socketLookup(const nvkDbPipeBaseDataDict* table, int port, double dn, double& depth, double& diameter)
{
    if (!table || !nearZero(depth)) return;
    if (const nvkSocketTable* sockets = table->muffenTabelle(port)) sockets->findByDn(dn, diameter, depth);
}

}  // namespace

// --- Table ---

nvkDbUebergangDataDict::nvkDbUebergangDataDict()
{
    setLeveldataCount(1);
    const std::wstring format = nvkPipesDnLevelFormat();
    setLevelFormat(1, format);
    // Level 2 gets its format although the count is still 1, because setFromNodes raises the count
    // to 2 for the kinds that have two nominal widths.
    setLevelFormat(2, format);
    m_verbindungstyp[kPortA] = -1;
    m_verbindungstyp[kPortE] = -1;
}

// The names must match exactly. The rawData and rotbody forms of a part share one number, so the
// number cannot tell how a leaf is laid out; fillFromLeaf goes back to the kind name for that.
// Callers treat a negative result as an unknown kind.
int nvkDbUebergangDataDict::artOfKind(const std::wstring& kindName)
{
    if (kindName == L"Reduzierung rawData V1" || kindName == L"Reduzierung rotbody V1") return kKonzentrisch;
    if (kindName == L"ExzReduzierung rawData V1") return kExzentrisch;
    if (kindName == L"Uebergang rawData V1" || kindName == L"Uebergang rotbody V1") return kUebergang;
    if (kindName == L"Flanschdichtung rawData V1") return kFlanschdichtung;
    if (kindName == L"Schraubuebergang rawData V1") return kSchraubuebergang;
    return -1;
}

int nvkDbUebergangDataDict::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                         const std::wstring& catalogueFolder)
{
    assertWriteEnabled();
    const int art = artOfKind(kindName);
    // An unknown kind leaves before any member is changed, so the table keeps its former kind and
    // level count.
    if (art < 0) return 0;
    // The kind has to be set before the base class works through the nodes, since fillFromLeaf
    // reads it from the table to decide on the eccentricity.
    uebergangArt = art;
    setLeveldataCount(1);
    const int result = nvkDbPipeBaseDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    // A gasket has the same nominal width on both ports, so one level is enough to pick a row; the
    // other kinds are picked by dn1 and then dn2. The rows are sorted after the count is final.
    setLeveldataCount(art == kFlanschdichtung ? 1 : 2);
    sortRecords(1, 1, 1, 1);
    return result;
}

nvkPartsDataDictRecord* nvkDbUebergangDataDict::createRecord() { return new nvkDbUebergangDataDictRecord(); }

std::wstring nvkDbUebergangDataDict::getGroupName() const
{
    switch (uebergangArt) {
    case kKonzentrisch:
    case kExzentrisch:
        return L"Reduzierungen";
    case kUebergang:
    case kSchraubuebergang:
        return L"Schraubuebergaenge";
    case kFlanschdichtung:
        return L"Flanschdichtungen";
    default:
        return std::wstring();
    }
}

Acad::ErrorStatus nvkDbUebergangDataDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, m_version)) != Acad::eOk) return es;
    filer->readInt32(&uebergangArt);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergangDataDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The current version is written, not the one that was read, so a table from an older drawing
    // is filed in the new layout on the next save.
    filer->writeInt32(kCurrentVersion);
    filer->writeInt32(uebergangArt);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergangDataDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbUebergangDataDict", kCurrentVersion);
}

Acad::ErrorStatus nvkDbUebergangDataDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkDbPipeBaseDataDict::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbUebergangDataDict", kCurrentVersion);
}

// --- Row ---

nvkDbUebergangDataDictRecord::nvkDbUebergangDataDictRecord() : dn1(m_dimValues[0]), dn2(m_dimValues[1]) {}

// One list serves the rows of this class for the whole process; it is created on the first call
// and handed to openRowBlock by getBlockDef.
pipecatalogue::FailedBlockFiles& nvkDbUebergangDataDictRecord::failedBlockFiles()
{
    static pipecatalogue::FailedBlockFiles files;
    return files;
}

// The read calls name no column, so their order is the column order: article number, block file,
// then the values of the kind. Moving one call shifts the values after it. An unknown kind returns
// 1 as well, with the row unchanged.
int nvkDbUebergangDataDictRecord::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName,
                                               const std::wstring& catalogueFolder, nvkPartsDataDict* tableBase)
{
    assertWriteEnabled();
    // The cast gives null for a table of another class; socketLookup and the eccentricity branch
    // below both allow for that.
    const nvkDbUebergangDataDict* table = nvkDbUebergangDataDict::cast(tableBase);
    const int art = nvkDbUebergangDataDict::artOfKind(kindName);
    if (art < 0) return 1;
    readLeafText(leaf, m_artikelNr, true);
    std::wstring block;
    readLeafText(leaf, block);
    blockDatei = pipecatalogue::joinBlockFile(catalogueFolder, block, false);
    // The descriptions stand behind the numbers in the leaf, port A before port E, so each branch
    // calls this after its last number.
    auto readDescriptions = [&] {
        std::wstring portA, portE;
        readLeafText(leaf, portA, false, true);
        readLeafText(leaf, portE, false, true);
        setAnsDesc(0, portA);
        setAnsDesc(1, portE);
    };

    if (kindName == L"Reduzierung rawData V1" || kindName == L"ExzReduzierung rawData V1") {
        for (double* value : {&m_gewicht, &laenge, &dn1, &durchmesser1, &wandstaerke1, &geradeLaengeA,
                              &anschlusswertA2, &muffenTiefeA, &muffenDurchmesserA, &dn2, &durchmesser2,
                              &wandstaerke2, &geradeLaengeE, &anschlusswertE2, &muffenTiefeE, &muffenDurchmesserE,
                              &exzentrizitaet}) {
            readLeafDouble(leaf, *value);
        }
        readDescriptions();
        // The lookup has to wait until the leaf is read, because it needs the nominal width and
        // must know whether the leaf gave a depth of its own.
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dn1, muffenTiefeA, muffenDurchmesserA);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dn2, muffenTiefeE, muffenDurchmesserE);
        if (table && table->uebergangArt == nvkDbUebergangDataDict::kExzentrisch) {
            // Without a value from the catalogue the offset is the one that brings the two pipes
            // flush on one side: diameters 60.3 and 42.4 give 17.9 / 2 = 8.95. The other kinds get
            // 0 whatever the leaf held.
            if (exzentrizitaet == 0.0) exzentrizitaet = std::fabs((durchmesser1 - durchmesser2) / 2.0);
        } else {
            exzentrizitaet = 0.0;
        }
    } else if (kindName == L"Uebergang rotbody V1" || kindName == L"Reduzierung rotbody V1") {
        for (double* value : {&m_gewicht, &laenge, &dn1, &dn2}) readLeafDouble(leaf, *value);
        kontur.clear();
        double axialSum = 0.0;
        for (int pair = 0; pair < kMaxKonturPairs; ++pair) {
            double axial = kUnset, radial = kUnset;
            // A pair the leaf does not hold ends the profile; the unset values never enter it.
            const bool haveAxial = readLeafDouble(leaf, axial, false, true);
            const bool haveRadial = haveAxial && readLeafDouble(leaf, radial, false, true);
            if (!haveAxial || !haveRadial) break;
            // A pair of zeros later in the list is a filler and is skipped, but reading goes on
            // behind it. As the first pair it is kept, because the profile may start at axial 0.
            if (axial == 0.0 && radial == 0.0 && !kontur.empty()) continue;
            kontur.push_back(axial);
            kontur.push_back(radial);
            axialSum += axial;
        }
        if (!kontur.empty()) {
            durchmesser1 = dn1;
            durchmesser2 = dn2;
            // The axial values are steps, not positions. With the pairs (-10, 30), (50, 25), (20,
            // 21) and a length of 45, the profile starts 10 before port A, which gives depth 10;
            // the steps add up to 60, which gives 15 at port E.
            muffenTiefeA = -kontur[0];
            muffenTiefeE = axialSum - laenge;
        }
        readDescriptions();
    } else if (kindName == L"Flanschdichtung rawData V1") {
        readLeafDouble(leaf, dn1);
        dn2 = dn1;
        double inner = 0.0, outer = 0.0;
        readLeafDouble(leaf, inner);
        readLeafDouble(leaf, outer);
        durchmesser1 = durchmesser2 = inner;
        // The ring width takes the place of the wall: inner 61 and outer 107 give (107 - 61) / 2 =
        // 23.
        wandstaerke1 = wandstaerke2 = (outer - inner) / 2.0;
        readLeafDouble(leaf, m_gewicht);
        readLeafDouble(leaf, laenge);
        readDescriptions();
    } else if (kindName == L"Schraubuebergang rawData V1") {
        // Here the socket diameter comes before the depth, while the rawData transition below has
        // the depth first. The two lists cannot be merged.
        for (double* value : {&m_gewicht, &laenge, &dn1, &durchmesser1, &muffenDurchmesserA, &muffenTiefeA, &dn2,
                              &durchmesser2, &muffenDurchmesserE, &muffenTiefeE}) {
            readLeafDouble(leaf, *value);
        }
        readDescriptions();
    } else if (kindName == L"Uebergang rawData V1") {
        for (double* value : {&m_gewicht, &laenge, &dn1, &durchmesser1, &muffenTiefeA, &muffenDurchmesserA, &dn2,
                              &durchmesser2, &muffenTiefeE, &muffenDurchmesserE}) {
            readLeafDouble(leaf, *value);
        }
        readDescriptions();
        socketLookup(table, nvkDbPipeBaseDataDict::kPortA, dn1, muffenTiefeA, muffenDurchmesserA);
        socketLookup(table, nvkDbPipeBaseDataDict::kPortE, dn2, muffenTiefeE, muffenDurchmesserE);
    }
    return 1;
}

AcDbBlockTableRecord* nvkDbUebergangDataDictRecord::getBlockDef(AcDb::OpenMode mode)
{
    return pipecatalogue::openRowBlock(*this, blockDefId, blockDatei, mode, failedBlockFiles(), database());
}

Acad::ErrorStatus nvkDbUebergangDataDictRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    // Version 1 holds 13 numbers, version 2 adds the eccentricity in front of the two wall
    // thicknesses, and version 3 adds the profile at the end. A field that the version lacks keeps
    // the value the object had before.
    if ((es = pipecatalogue::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // The reducer's length, radii and sockets come from here on every recompute: a damaged
    // number marks the row damaged rather than carrying the far port to infinity.
    for (double* value : {&durchmesser1, &durchmesser2, &laenge, &geradeLaengeA, &geradeLaengeE, &anschlusswertA2,
                          &anschlusswertE2, &muffenTiefeA, &muffenTiefeE, &muffenDurchmesserA,
                          &muffenDurchmesserE}) {
        if ((es = pipecatalogue::readRowNumber(filer, *value)) != Acad::eOk) return es;
    }
    if (version >= 2 && (es = pipecatalogue::readRowNumber(filer, exzentrizitaet)) != Acad::eOk) return es;
    if ((es = pipecatalogue::readRowNumber(filer, wandstaerke1)) != Acad::eOk) return es;
    if ((es = pipecatalogue::readRowNumber(filer, wandstaerke2)) != Acad::eOk) return es;
    filer->readString(blockDatei);
    AcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Acad::eOk) blockDefId = id;
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Clearing comes before the version test, so a row from version 1 or 2, or one with a refused
    // count, does not keep an old profile.
    kontur.clear();
    if (version >= 3) {
        Adesk::Int16 count = 0;
        if (filer->readInt16(&count) != Acad::eOk) return filer->filerStatus();
        // The count is of single numbers, two per pair, and is checked before the loop so that a
        // damaged one cannot drive it.
        if (count < 0 || count > kMaxKonturValues) return Acad::eDwgCorrupt;
        for (Adesk::Int16 i = 0; i < count; ++i) {
            double value = 0.0;
            if ((es = pipecatalogue::readRowNumber(filer, value)) != Acad::eOk) return es;
            kontur.push_back(value);
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergangDataDictRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    for (double value : {durchmesser1, durchmesser2, laenge, geradeLaengeA, geradeLaengeE, anschlusswertA2,
                         anschlusswertE2, muffenTiefeA, muffenTiefeE, muffenDurchmesserA, muffenDurchmesserE,
                         exzentrizitaet, wandstaerke1, wandstaerke2}) {
        filer->writeDouble(value);
    }
    filer->writeString(blockDatei);
    filer->writeHardPointerId(blockDefId);
    // The writer stops at the same limit the reader enforces; a longer profile would otherwise be
    // refused as corrupt when the drawing is opened again.
    const std::size_t count = std::min<std::size_t>(kontur.size(), kMaxKonturValues);
    filer->writeInt16(static_cast<Adesk::Int16>(count));
    for (std::size_t i = 0; i < count; ++i) filer->writeDouble(kontur[i]);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbUebergangDataDictRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    if (solidbase::isDxfFile(filer)) return solidbase::refuseDxfFile(filer);
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfInFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfInLevel(filer, L"nvkDbUebergangDataDictRecord", kCurrentVersion);
}

Acad::ErrorStatus nvkDbUebergangDataDictRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    if (solidbase::isDxfFile(filer)) return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    return pipecatalogue::dxfOutLevel(filer, L"nvkDbUebergangDataDictRecord", kCurrentVersion);
}

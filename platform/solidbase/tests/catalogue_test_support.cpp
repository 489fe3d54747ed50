/*
 * Fills catalogue rows and tables for tests out of a parsed node tree and registers the kinds
 * those tests use. The table sets its level count from the kind name and hands the walk to the
 * base class; the row's fill methods then pick a reading order by kind name. The keys dn, key2 and
 * key3 are references into the base's m_dimValues, so a value read into them lands in the base's
 * array. Classes and the extra kinds are registered through separate functions, while three
 * decorators at namespace scope register the test kinds during static initialisation.
 */
#include "catalogue_test_support.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CatalogueClasses.h"
#include "nvkPartsDataDictDecorator.h"
#include "nvkPartsDataManager.h"

ACRX_DXF_DEFINE_MEMBERS(catalogueTestRow, nvkPartsDataDictRecord, 25, 0, 1, CATALOGUETESTROW, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(catalogueTestTable, nvkPartsDataDict, 25, 0, 1, CATALOGUETESTTABLE, SolidbaseTests)

catalogueTestRow::catalogueTestRow() : dn(m_dimValues[0]), key2(m_dimValues[1]), key3(m_dimValues[2]) {}

int catalogueTestRow::fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                                   nvkPartsDataDict*)
{
    assertWriteEnabled();
    std::wstring text;
    if (kindName == L"Test Rohre") {
        // article : DN : diameter : weight : block name
        readLeafText(leaf, m_artikelNr, true);
        readLeafDouble(leaf, dn);
        readLeafDouble(leaf, durchmesser);
        readLeafDouble(leaf, m_gewicht);
        // The folder is joined without a separator, so catalogueFolder has to end in one:
        // "C:/kat/" and "rohr" give "C:/kat/rohr.dwg". An empty text leaves blockDatei as it was.
        if (readLeafText(leaf, text, false, true) && !text.empty()) blockDatei = catalogueFolder + text + L".dwg";
        return 1;
    }
    // A prefix test: "Test TStueck" gives 0 and goes on, "feste Boegen" gives npos and enters the
    // branch.
    if (kindName.rfind(L"Test ", 0) != 0) {
        // A shipped kind: only the walk is under test; keep the first value as the key.
        leaf->GetFirstValue(dn, leaf->GetSeparator());
        return 1;
    }
    // Level 1 of the nested kinds: DN : diameter
    readLeafDouble(leaf, dn, true);
    readLeafDouble(leaf, durchmesser);
    return 1;
}

int catalogueTestRow::fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring&)
{
    if (kindName == L"Test feste Boegen") {
        readLeafText(leaf, m_artikelNr, true);
        readLeafDouble(leaf, key2);
        readLeafDouble(leaf, m_gewicht);
        return 1;
    }
    if (kindName == L"Test TStueck") {
        readLeafDouble(leaf, key2, true);
        return 1;
    }
    // Returns 1 for a shipped kind, though nothing is read, and 0 for a test kind without a second
    // level, such as "Test Rohre".
    return kindName.rfind(L"Test ", 0) != 0 ? 1 : 0;
}

int catalogueTestRow::fillFromLeafLevel3(CLeaf* leaf, const std::wstring& kindName, const std::wstring&)
{
    if (kindName != L"Test TStueck") return kindName.rfind(L"Test ", 0) != 0 ? 1 : 0;
    readLeafText(leaf, m_artikelNr, true);
    readLeafDouble(leaf, key3);
    return 1;
}

Acad::ErrorStatus catalogueTestRow::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    filer->readInt32(&version);
    // Any version but 1 stops here before the two fields are touched. The order of reads must
    // mirror dwgOutFields: base fields, version, diameter, block file.
    if (version != 1) return Acad::eNewerVersion;
    filer->readDouble(&durchmesser);
    filer->readString(blockDatei);
    return filer->filerStatus();
}

Acad::ErrorStatus catalogueTestRow::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = nvkPartsDataDictRecord::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(1);
    filer->writeDouble(durchmesser);
    filer->writeString(blockDatei);
    return filer->filerStatus();
}

int catalogueTestTable::setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                                     const std::wstring& catalogueFolder)
{
    // Has to come before the base walk, which works with this level count.
    setLeveldataCount(catalogueTestLevelsFor(kindName));
    std::wstring socketName;
    if (readCatalogueText(socketName, data, defaults, L"MuffenA")) {
        std::wstring kind;
        std::wstring group;
        CNode* socket = nvkPartsDataManager::findDictNodeFromRoot(kind, group, socketName, root);
        // socketRows keeps its earlier value unless the name leads to a "Muffentabelle" node that
        // has a first child.
        if (socket && kind == L"Muffentabelle" && socket->GetChildAt(0)) socketRows = socket->GetChildAt(0)->NrOfLeaves();
        delete socket;
    }
    int result = nvkPartsDataDict::setFromNodes(root, data, defaults, kindName, catalogueFolder);
    sortRecords(1, 1, 1, 1);
    return result;
}

namespace {

nvkPartsDataDict* makeTestTable() { return new catalogueTestTable(); }

// Test Rohre leaves need article, DN and diameter at least.
nvkPartsDataDictDecorator g_pipes(&makeTestTable, L"Test Rohre", 3);
// The 2 and 3 equal the number of values read for a bend on level 1 (DN, diameter) and level 2
// (article, key2, weight).
nvkPartsDataDictDecorator g_bends(&makeTestTable, L"Test feste Boegen", 2, 3);
nvkPartsDataDictDecorator g_tees(&makeTestTable, L"Test TStueck");

}  // namespace

// A name that isn't listed, even an unknown one, counts as one level.
int catalogueTestLevelsFor(const std::wstring& kindName)
{
    if (kindName == L"Test feste Boegen" || kindName == L"feste Boegen" || kindName == L"reduzierendes TStueck") {
        return 2;
    }
    if (kindName == L"Test TStueck" || kindName == L"doppel-reduzierendes TStueck") return 3;
    return 1;
}

void registerCatalogueTestKinds()
{
    static const wchar_t* const kinds[] = {L"Rohre rawData V2",      L"feste Boegen",
                                           L"einfaches TStueck",     L"reduzierendes TStueck",
                                           L"doppel-reduzierendes TStueck", L"Reduzierung rawData V1",
                                           L"Flachboden rawData V1"};
    // Static, so the decorators live until the program ends. A second call finds the list filled
    // and adds nothing.
    static std::vector<std::unique_ptr<nvkPartsDataDictDecorator>> records;
    if (!records.empty()) return;
    for (const wchar_t* kind : kinds) records.push_back(std::make_unique<nvkPartsDataDictDecorator>(&makeTestTable, kind));
}

void registerCatalogueTestClasses()
{
    // Goes first because a base class must be known to the ARX runtime before rxInit of a class
    // derived from it.
    solidbaseRegisterCatalogueClasses();
    catalogueTestRow::rxInit();
    catalogueTestTable::rxInit();
}

std::filesystem::path catalogueTempFolder(const std::string& name)
{
    auto folder = std::filesystem::temp_directory_path() / ("solidbase_catalogue_" + name + "_" +
                                                            std::to_string(::getpid()));
    // The process id keeps parallel test processes apart, but a second call with the same name in
    // one process wipes what the first one left there.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void writeText(const std::filesystem::path& path, const std::string& utf8)
{
    // Binary mode keeps the bytes as passed, with no newline translation on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << utf8;
}

// Table and row classes of three kinds for the catalogue tests: a one-level pipe table, a
// two-level fixed-bend table and a three-level tee table, registered as kinds
// "Test Rohre", "Test feste Boegen" and "Test TStueck".
#pragma once

#include <filesystem>
#include <string>

#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"

class catalogueTestRow : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(catalogueTestRow);
    catalogueTestRow();

    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    int fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;
    int fillFromLeafLevel3(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

    double& dn;
    double& key2;
    double& key3;
    double durchmesser = kUnset;
    std::wstring blockDatei;
};

class catalogueTestTable : public nvkPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(catalogueTestTable);
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override { return new catalogueTestRow(); }
    std::wstring socketTableKind;
    int socketRows = 0;
};

void registerCatalogueTestClasses();
// Registers the test table for the kinds of the shipped sample sets.
void registerCatalogueTestKinds();
// The key level count the catalogue walk uses for a kind (1 to 3).
int catalogueTestLevelsFor(const std::wstring& kindName);
std::filesystem::path catalogueTempFolder(const std::string& name);
void writeText(const std::filesystem::path& path, const std::string& utf8);

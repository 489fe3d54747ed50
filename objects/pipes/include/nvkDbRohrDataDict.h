// Catalogue table of straight and flexible pipes (hoses): one row per DN with outer diameter,
// wall thickness, weight per metre, bar length, socket data per end and the hose values.
// Kinds: "einfache Rohre", "Rohre rawData", "Rohre rawData V2", "Flexrohre rawData V1".
//
// Stored fields: table (after nvkDbPipeBaseDataDict) Int32 version 1. Row (after
// nvkPartsDataDictRecord) Int32 version 3 and 16 Doubles in member order; version 1 has six
// Doubles (diameter, wall, bar length, socket depth A, socket depth E, spigot A), version 2 the
// first 13.
#pragma once

#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class nvkDbRohrDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbRohrDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbRohrDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override { return L"Rohre"; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // A table read back from a drawing is a hose table when its first row has a positive
    // third hose value.
    bool hoseTableByRows() const override;

    Adesk::Int32 m_version = kCurrentVersion;
};

class nvkDbRohrDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbRohrDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 3;

    nvkDbRohrDataDictRecord();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    double getWandstaerke() const override { return wandstaerke; }
    // Dimensions a parts set must give as positive numbers (a wall may be 0).
    void describeValues(std::vector<NamedValue>& values) const override
    {
        values.insert(values.end(), {
            {L"DN", dn == 0.0 ? kUnset : dn, ValueMeaning::Length},  // 0: a kind without DN
            {L"diameter", durchmesser, ValueMeaning::Length},
            {L"wall thickness", wandstaerke, ValueMeaning::Thickness},
        });
        // Every number the row files must be one its reader takes back when the drawing is
        // opened again (a finite number within the drawing's range).
        values.insert(values.end(), {
            {L"wall thickness", wandstaerke, ValueMeaning::Number},
            {L"further body diameter", zusatzwert1, ValueMeaning::Number},
            {L"fixed length", zusatzwert2, ValueMeaning::Number},
            {L"bar length", stangenLaenge, ValueMeaning::Number},
            {L"socket length A", anschlusswertA1, ValueMeaning::Number},
            {L"socket diameter A", anschlusswertA2, ValueMeaning::Number},
            {L"socket depth A", muffenTiefeA, ValueMeaning::Number},
            {L"spigot diameter A", muffenDurchmesserA, ValueMeaning::Number},
            {L"socket length E", anschlusswertE1, ValueMeaning::Number},
            {L"socket diameter E", anschlusswertE2, ValueMeaning::Number},
            {L"socket depth E", muffenTiefeE, ValueMeaning::Number},
            {L"spigot diameter E", muffenDurchmesserE, ValueMeaning::Number},
            {L"hose bend radius", flexWert1, ValueMeaning::Number},
            {L"hose minimum bend radius", flexWert2, ValueMeaning::Number},
            {L"hose fit limit", flexWert3, ValueMeaning::Number},
        });
    }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dn;
    double durchmesser = kUnset;
    double zusatzwert1 = 0.0;
    double wandstaerke = kUnset;
    double zusatzwert2 = 0.0;
    double stangenLaenge = kUnset;
    double anschlusswertA1 = 0.0;
    double anschlusswertA2 = 0.0;
    double muffenTiefeA = 0.0;
    double muffenDurchmesserA = 0.0;
    double anschlusswertE1 = 0.0;
    double anschlusswertE2 = 0.0;
    double muffenTiefeE = 0.0;
    double muffenDurchmesserE = 0.0;
    double flexWert1 = 0.0;
    double flexWert2 = 0.0;
    double flexWert3 = 0.0;
};

// Catalogue table of two-port parts joining two sizes or connection types: concentric and
// eccentric reducers, transitions, screwed transitions and flange gaskets. The table keeps
// its reducer kind and answers a group name by it; rows are found by DN 1 and DN 2 (gaskets:
// by DN alone).
//
// Stored fields: table Int32 version 1, Int32 reducer kind. Row Int32 version 3; 14 Doubles
// (diameters, length, straight lengths, further values, socket depths and diameters,
// eccentricity, wall thicknesses); String block file; hard pointer to the block; Int16 profile
// count n and n Doubles. Version 2 has no profile, version 1 also no eccentricity.
//
// A profile count read from a drawing above what a row can hold (kMaxKonturValues) marks the
// record as damaged: it is refused before anything is allocated.
#pragma once

#include <vector>

#include "AcDb.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class AcDbBlockTableRecord;

class nvkDbUebergangDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbUebergangDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    enum Art : int {
        kKonzentrisch = 0,
        kExzentrisch = 1,
        kUebergang = 2,
        kFlanschdichtung = 3,
        kSchraubuebergang = 4,
    };

    nvkDbUebergangDataDict();

    // The reducer kind of a catalogue kind name; -1 for a name of another table.
    static int artOfKind(const std::wstring& kindName);

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override;
    int getUebergangArt() const
    {
        assertReadEnabled();
        return uebergangArt;
    }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 m_version = kCurrentVersion;
    Adesk::Int32 uebergangArt = 0;
};

class nvkDbUebergangDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbUebergangDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 3;
    static constexpr int kMaxKonturPairs = 12;
    static constexpr int kMaxKonturValues = 2 * kMaxKonturPairs;

    nvkDbUebergangDataDictRecord();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    double getWandstaerke() const override { return 0.0; }
    // Dimensions a parts set must give as positive numbers (a wall may be 0).
    void describeValues(std::vector<NamedValue>& values) const override
    {
        values.insert(values.end(), {
            {L"diameter 1", durchmesser1, ValueMeaning::Length},
            {L"diameter 2", durchmesser2, ValueMeaning::Length},
            {L"wall thickness 1", wandstaerke1, ValueMeaning::Thickness},
            {L"wall thickness 2", wandstaerke2, ValueMeaning::Thickness},
        });
        // Every number the row files must be one its reader takes back when the drawing is
        // opened again (a finite number within the drawing's range).
        values.insert(values.end(), {
            {L"wall thickness 1", wandstaerke1, ValueMeaning::Number},
            {L"wall thickness 2", wandstaerke2, ValueMeaning::Number},
            {L"length", laenge, ValueMeaning::Number},
            {L"straight length A", geradeLaengeA, ValueMeaning::Number},
            {L"straight length E", geradeLaengeE, ValueMeaning::Number},
            {L"port value A", anschlusswertA2, ValueMeaning::Number},
            {L"port value E", anschlusswertE2, ValueMeaning::Number},
            {L"socket depth A", muffenTiefeA, ValueMeaning::Number},
            {L"socket depth E", muffenTiefeE, ValueMeaning::Number},
            {L"socket diameter A", muffenDurchmesserA, ValueMeaning::Number},
            {L"socket diameter E", muffenDurchmesserE, ValueMeaning::Number},
            {L"eccentricity", exzentrizitaet, ValueMeaning::Number},
        });
        for (double value : kontur) values.push_back({L"profile value", value, ValueMeaning::Number});
    }

    AcDbBlockTableRecord* getBlockDef(AcDb::OpenMode mode);
    static pipecatalogue::FailedBlockFiles& failedBlockFiles();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dn1;
    double& dn2;
    double durchmesser1 = kUnset;
    double durchmesser2 = kUnset;
    double laenge = 0.0;
    double geradeLaengeA = 0.0;
    double geradeLaengeE = 0.0;
    double anschlusswertA2 = 0.0;
    double anschlusswertE2 = 0.0;
    double muffenTiefeA = 0.0;
    double muffenTiefeE = 0.0;
    double muffenDurchmesserA = 0.0;
    double muffenDurchmesserE = 0.0;
    double exzentrizitaet = 0.0;
    double wandstaerke1 = 0.0;
    double wandstaerke2 = 0.0;
    std::wstring blockDatei;
    std::vector<double> kontur;
};

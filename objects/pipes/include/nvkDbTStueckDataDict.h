// Catalogue table of tees: per DN A, DN E and DN T the outer diameters, lengths from the
// centre, socket data per port, weight and block drawing; the table adds the branch angle.
// Kinds: "einfaches TStueck" (one level), "reduzierendes TStueck" (run, branch),
// "doppel-reduzierendes TStueck" (inlet, outlet, branch), "TStueck rawData V1". Whatever the
// catalogue's levels, the filled table is searched by all three DNs.
//
// Stored fields: table Int32 version 1, Double branch angle. Row Int32 version 2, 24 Doubles
// (diameters, lengths, further values and lengths, extension diameters, socket depths and
// diameters, wall thicknesses), Int32 tee kind, String block file, hard pointer to the block,
// Double run reduction length (absent in version 1).
#pragma once

#include "AcDb.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class AcDbBlockTableRecord;

class nvkDbTStueckDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbTStueckDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbTStueckDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override { return L"TStuecke"; }
    double getAbzweigWinkel() const
    {
        assertReadEnabled();
        return abzweigWinkel;
    }
    // The branch angle (radians) a tee can be built with: one that is no finite number or lays
    // the branch onto the run (a multiple of pi, 0 included) gives the right angle.
    static double usableAbzweigWinkel(double radians);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 m_version = kCurrentVersion;
    double abzweigWinkel = 1.5707963267948966;
};

class nvkDbTStueckDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbTStueckDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 2;

    nvkDbTStueckDataDictRecord();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    int fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;
    int fillFromLeafLevel3(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;
    double getWandstaerke() const override { return 0.0; }
    // Dimensions a parts set must give as positive numbers; every other value the tee takes
    // must at least be a finite number (the level layouts read theirs as text).
    void describeValues(std::vector<NamedValue>& values) const override;

    AcDbBlockTableRecord* getBlockDef(AcDb::OpenMode mode);
    // The block definition id, loading the block first while it is null.
    AcDbObjectId getBlockDefId();
    static pipecatalogue::FailedBlockFiles& failedBlockFiles();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dnA;
    double& dnE;
    double& dnT;
    double durchmesserA = kUnset, durchmesserE = kUnset, durchmesserT = kUnset;
    double laengeA = kUnset, laengeE = kUnset, laengeT = kUnset;
    double zusatzwert = 0.0;
    double anschlusswertA2 = 0.0, zusatzLaengeA = 0.0;
    double anschlusswertE2 = 0.0, zusatzLaengeE = 0.0;
    double anschlusswertT2 = 0.0, zusatzLaengeT = 0.0;
    double anschlusswertA3 = 0.0, anschlusswertE3 = 0.0, anschlusswertT3 = 0.0;
    double muffenTiefeA = 0.0, muffenTiefeE = 0.0, muffenTiefeT = 0.0;
    double muffenDurchmesserA = 0.0, muffenDurchmesserE = 0.0, muffenDurchmesserT = 0.0;
    double anschlusswertA1 = 0.0, anschlusswertE1 = 0.0, anschlusswertT1 = 0.0;
    Adesk::Int32 teeArt = 0;
    std::wstring blockDatei;
};

// Catalogue table of parts that close a pipe end: dished ends ("Boden rawData V1"), blind
// flanges ("Blindflansch rawData V1") and flat ends ("Flachboden rawData V1"). Rows are found
// by DN. A dished-end row derives its two arc angles when it is filled and answers its height
// at a distance from the axis (getLaengeMitAusmitte).
//
// Stored fields: table Int32 version 1, Int32 end-part kind. Row Int32 version 2; Doubles
// diameter, wall, length, rim length, knuckle radius, crown radius, knuckle angle, crown angle,
// radius 1, length 1, radius 2, length 2; Int32 bolt count; Doubles bolt-hole value, bolt
// circle value, last value; String block file; hard pointer to the block; Doubles socket depth
// and socket diameter (absent in version 1). The outer radius is half the diameter, not filed.
//
// A crown radius below the distance asked for (or 0) gives the height at the crown's edge
// instead of a value that is not a number.
#pragma once

#include <limits>

#include "AcDb.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class AcDbBlockTableRecord;

class nvkDbEndbauteilDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbEndbauteilDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    enum Art : int { kBoden = 0, kBlindflansch = 1, kFlachboden = 2 };

    nvkDbEndbauteilDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override;
    int getEndteilArt() const
    {
        assertReadEnabled();
        return endteilArt;
    }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 m_version = kCurrentVersion;
    Adesk::Int32 endteilArt = 0;
};

class nvkDbEndbauteilDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbEndbauteilDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 2;

    nvkDbEndbauteilDataDictRecord();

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
        // opened again (a finite number within the drawing's range). No value of this row
        // starts unset, so the reader takes no unset mark back: a parts set's largest double
        // is no size here either.
        const auto given = [](double value) {
            return value == kUnset ? std::numeric_limits<double>::infinity() : value;
        };
        values.insert(values.end(), {
            {L"diameter", given(durchmesser), ValueMeaning::Number},
            {L"wall thickness", given(wandstaerke), ValueMeaning::Number},
            {L"length", given(laenge), ValueMeaning::Number},
            {L"rim length", given(zylinderLaenge), ValueMeaning::Number},
            {L"knuckle radius", given(krempenRadius), ValueMeaning::Number},
            {L"crown radius", given(woelbRadius), ValueMeaning::Number},
            {L"knuckle angle", given(krempenWinkel), ValueMeaning::Number},
            {L"crown angle", given(woelbWinkel), ValueMeaning::Number},
            {L"first section radius", given(radius1), ValueMeaning::Number},
            {L"first section length", given(laenge1), ValueMeaning::Number},
            {L"second section radius", given(radius2), ValueMeaning::Number},
            {L"second section length", given(laenge2), ValueMeaning::Number},
            {L"bolt-hole value", given(lochRadius), ValueMeaning::Number},
            {L"bolt-circle value", given(lochkreisRadius), ValueMeaning::Number},
            {L"last value", given(schlusswert), ValueMeaning::Number},
            {L"socket depth", given(muffenTiefe), ValueMeaning::Number},
            {L"socket diameter", given(anschlusswert1), ValueMeaning::Number},
        });
    }

    // The end part's length at the distance from its axis.
    double getLaengeMitAusmitte(const double& abstand) const;

    AcDbBlockTableRecord* getBlockDef(AcDb::OpenMode mode);
    static pipecatalogue::FailedBlockFiles& failedBlockFiles();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dn;
    double durchmesser = 0.0;
    double aussenRadius = 0.0;
    double wandstaerke = 0.0;
    double muffenTiefe = 0.0;
    double anschlusswert1 = 0.0;
    double laenge = 0.0;
    double zylinderLaenge = 0.0;
    double krempenRadius = 0.0;
    double woelbRadius = 0.0;
    double krempenWinkel = 0.0;
    double woelbWinkel = 0.0;
    double radius1 = 0.0;
    double laenge1 = 0.0;
    double radius2 = 0.0;
    double laenge2 = 0.0;
    Adesk::Int32 lochAnzahl = 0;
    double lochRadius = 0.0;
    double lochkreisRadius = 0.0;
    double schlusswert = 0.0;
    std::wstring blockDatei;
};

// Catalogue table of flanges ("Flansch rawData V1"): per DN the outer diameter, wall, the
// stepped body of four sections, the socket, the bolt holes and the block drawing. The
// catalogue gives diameters; the row keeps radii, ready for drawing.
//
// Stored fields: table Int32 version 1. Row Int32 version 1; Doubles diameter, flange length,
// wall, radius and length of sections 1 to 4, neck length, socket radius, socket depth; Int32
// bolt count; Doubles bolt-hole radius, bolt-circle radius, screw size; String block file;
// hard pointer to the block. The outer radius is half the diameter, not filed.
#pragma once

#include "AcDb.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class AcDbBlockTableRecord;

class nvkDbFlanschDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbFlanschDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbFlanschDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override { return L"Flansche"; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 m_version = kCurrentVersion;
};

class nvkDbFlanschDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbFlanschDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbFlanschDataDictRecord();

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
            {L"flange length", flanschWert, ValueMeaning::Number},
            {L"first hub radius", radius1, ValueMeaning::Number},
            {L"first hub length", laenge1, ValueMeaning::Number},
            {L"second hub radius", radius2, ValueMeaning::Number},
            {L"second hub length", laenge2, ValueMeaning::Number},
            {L"disc radius", radius3, ValueMeaning::Number},
            {L"disc length", laenge3, ValueMeaning::Number},
            {L"cone radius", radius4, ValueMeaning::Number},
            {L"cone length", laenge4, ValueMeaning::Number},
            {L"neck length", laenge5, ValueMeaning::Number},
            {L"socket radius", muffenRadius, ValueMeaning::Number},
            {L"socket depth", muffenTiefe, ValueMeaning::Number},
            {L"bolt-hole radius", lochRadius, ValueMeaning::Number},
            {L"bolt-circle radius", lochkreisRadius, ValueMeaning::Number},
            {L"screw size", schlusswert, ValueMeaning::Number},
        });
    }

    AcDbBlockTableRecord* getBlockDef(AcDb::OpenMode mode);
    static pipecatalogue::FailedBlockFiles& failedBlockFiles();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dn;
    double durchmesser = kUnset;
    double aussenRadius = kUnset;
    double flanschWert = 0.0;
    double wandstaerke = 0.0;
    double radius1 = 0.0, laenge1 = 0.0;
    double radius2 = 0.0, laenge2 = 0.0;
    double radius3 = 0.0, laenge3 = 0.0;
    double radius4 = 0.0, laenge4 = 0.0;
    double laenge5 = 0.0;
    double muffenRadius = 0.0;
    double muffenTiefe = 0.0;
    Adesk::Int32 lochAnzahl = 0;
    double lochRadius = 0.0;
    double lochkreisRadius = 0.0;
    double schlusswert = 0.0;
    std::wstring blockDatei;
};

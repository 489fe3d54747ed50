// Catalogue table of pipe bends: per DN (and, for fixed angles, per angle) the outer diameter,
// bend radius, angle range, straight legs, sockets, wall thickness, weight and block drawing.
// Kinds: "variable Boegen", "feste Boegen" (two levels: DN, then angle), "Boegen rawData".
// A row without diameter or radius measures both once from its block's connection markers.
//
// Stored fields: table Int32 version 1. Row Int32 version 1; Doubles diameter, radius, A value
// 1, A leg, E value 1, E leg, A leg d, E leg d, socket depths A and E, socket diameters A and
// E; Int32 segments; Int32 variable flag; Doubles min and max angle, wall; String block file;
// hard pointer to the block definition.
#pragma once

#include "AcDb.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkPartsDataDictRecord.h"

class AcDbBlockTableRecord;

class nvkDbBogenDataDict : public nvkDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbBogenDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbBogenDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    std::wstring getGroupName() const override { return L"Boegen"; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Adesk::Int32 m_version = kCurrentVersion;
};

class nvkDbBogenDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbBogenDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbBogenDataDictRecord();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    int fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;
    double getWandstaerke() const override { return wandstaerke; }
    // Dimensions a parts set must give as positive numbers (a wall may be 0).
    void describeValues(std::vector<NamedValue>& values) const override
    {
        values.insert(values.end(), {
            {L"DN", dn == 0.0 ? kUnset : dn, ValueMeaning::Length},  // 0: a kind without DN
            {L"diameter", durchmesser, ValueMeaning::Length},
            {L"bend radius", bogenRadius, ValueMeaning::Length},
            {L"wall thickness", wandstaerke, ValueMeaning::Thickness},
        });
        // Every number the row files must be one its reader takes back when the drawing is
        // opened again (a finite number within the drawing's range).
        values.insert(values.end(), {
            {L"wall thickness", wandstaerke, ValueMeaning::Number},
            {L"port value A", anschlusswertA1, ValueMeaning::Number},
            {L"straight leg A", geradeLaengeA, ValueMeaning::Number},
            {L"leg diameter A", anschlusswertA2, ValueMeaning::Number},
            {L"port value E", anschlusswertE1, ValueMeaning::Number},
            {L"straight leg E", geradeLaengeE, ValueMeaning::Number},
            {L"leg diameter E", anschlusswertE2, ValueMeaning::Number},
            {L"socket depth A", muffenTiefeA, ValueMeaning::Number},
            {L"socket depth E", muffenTiefeE, ValueMeaning::Number},
            {L"socket diameter A", muffenDurchmesserA, ValueMeaning::Number},
            {L"socket diameter E", muffenDurchmesserE, ValueMeaning::Number},
            {L"smallest angle", minWinkel, ValueMeaning::Number},
            {L"largest angle", maxWinkel, ValueMeaning::Number},
        });
    }

    // Radius and diameter, measured from the block while unset; 1.0 when that fails.
    double getBogenRadius();
    double getDurchmesser();
    // The stored variable flag (the radius is measured first while unset).
    int isAngleVariable();
    double getMinAngle() const { return minWinkel; }
    double getMaxAngle() const { return maxWinkel; }

    // The block definition opened in the mode (caller closes it), or null.
    AcDbBlockTableRecord* getBlockDef(AcDb::OpenMode mode);
    // Gives the row a block definition already in the drawing.
    void setBlockDefId(AcDbObjectId id)
    {
        assertWriteEnabled();
        blockDefId = id;
    }
    // Measures diameter (when unset) and radius from the block's connection markers.
    bool calcFromBlockDef();
    // The files of this row class whose block failed to load.
    static pipecatalogue::FailedBlockFiles& failedBlockFiles();

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    Adesk::Int32 version = kCurrentVersion;
    double& dn;
    double& winkelKey;
    double durchmesser = kUnset;
    double bogenRadius = kUnset;
    double anschlusswertA1 = 0.0;
    double geradeLaengeA = 0.0;
    double anschlusswertA2 = 0.0;
    double anschlusswertE1 = 0.0;
    double geradeLaengeE = 0.0;
    double anschlusswertE2 = 0.0;
    double muffenTiefeA = 0.0;
    double muffenTiefeE = 0.0;
    double muffenDurchmesserA = 0.0;
    double muffenDurchmesserE = 0.0;
    // Segments of a segmented bend; a stored count above kMaxSegments reads as damaged.
    static constexpr Adesk::Int32 kMaxSegments = 360;
    // A catalogue count above kMaxSegments is held to it.
    void holdSegmentCount();
    Adesk::Int32 zusatzZahl = 0;
    Adesk::Int32 winkelVariabel = 1;
    double minWinkel = 0.0;
    double maxWinkel = 3.141592653589793;
    double wandstaerke = kUnset;
    std::wstring blockDatei;
};

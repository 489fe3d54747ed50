// The cable-tray catalogue table and its rows. Two table kinds: "KabelKanalVariabel" (one row
// per height whose width runs from breiteMin to breiteMax on a grid of breiteRaster) and
// "KabelKanalFix" (one row per article with fixed height and width, keyed by height, then
// width). The parts look rows up by height and width.
//
// Keys: a fixed row's first key is its height, its second its width (both from its leaves);
// a variable row takes massA (its height, the "<a>" of the short text) as first key and
// breiteMin as second, so that one table holds one row per height.
// The lookups walk every row of the table in order (a fixed table holds several rows per
// height, each of which must be offered).
//
// Stored fields, table (after the base table's): Int32 version 1, Double gewicht.
// Row (after the base row's): Int32 version 1, Bool fixArtikel, nine Doubles (gewichtBasis,
// zusatzFix, schusslaenge, breiteMin, massA, breiteMax, zusatzVar1, breiteRaster, zusatzVar2),
// Bool hatTrennsteg, Int8 kanalStyle, Doubles ladderSpace and ladderWidth, String zusatzText.
#pragma once

#include <string>
#include <vector>

#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"

class nvkDbCabletrayDataDictRecord;

class nvkDbCabletrayDataDict : public nvkPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCabletrayDataDict);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // A grid never has more points than this (a tiny step in a damaged row).
    static constexpr int kMaxGridPoints = 10000;

    nvkDbCabletrayDataDict();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                     const std::wstring& catalogueFolder) override;
    nvkPartsDataDictRecord* createRecord() override;
    // The kind of every cable-tray table.
    std::wstring getGroupName() const override { return L"KabelKanal"; }

    double gewicht() const;
    void setGewicht(double weight);
    Adesk::Int32 loadedVersion() const { return m_loadedVersion; }

    // The row height closest to h; width and row receive that row's width and id. Without
    // rows h comes back and the outputs stay.
    double getClosestHoehe(const double& h, double& width, AcDbObjectId& row) const;
    // The width closest to w on the grid of a variable row or among the rows; row is the row
    // to start from and receives the row chosen.
    double getClosestBreite(const double& w, AcDbObjectId& row) const;
    // The first variable row whose range holds max(a, b), or fixed row with breiteMin a and
    // massA b.
    AcDbObjectId find(const double& a, const double& b) const;
    // The row for a size given as two values in either order (the larger the width): a row of
    // the height nearest to the smaller that holds the width, else the row of getClosestBreite
    // for the width (null when none).
    AcDbObjectId getAt(const double& a, const double& b) const override;
    using nvkPartsDataDict::getAt;

    // The grid of a variable row (breiteMin, breiteMin + breiteRaster, ... up to breiteMax);
    // a step that is not above 0 gives the two ends only.
    static std::vector<double> gridOf(const nvkDbCabletrayDataDictRecord& row);
    // The points of that grid that can answer a width w: the whole grid when it has at most
    // kMaxGridPoints points, else its first and last point and the two around w.
    static std::vector<double> gridAround(const nvkDbCabletrayDataDictRecord& row, double w);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    std::vector<AcDbObjectId> rowIds() const;
    AcDbObjectId rowOfHeightFor(double height, double w) const;
    double m_gewicht = kUnset;
    Adesk::Int32 m_loadedVersion = kCurrentVersion;
};

class nvkDbCabletrayDataDictRecord : public nvkPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCabletrayDataDictRecord);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbCabletrayDataDictRecord();

    Adesk::Int32 getClassVersion() const override { return kCurrentVersion; }
    Adesk::Int32 getCurrentVersion() const override { return kCurrentVersion; }
    int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                     nvkPartsDataDict* table) override;
    int fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder) override;
    // The short text of the row from the table's piece-list format.
    std::wstring getRowText() const override;
    double gewichtBasisValue() const { return gewichtBasis; }

    // A variable row: breiteMin - raster/2 <= w <= breiteMax + raster/2.
    bool covers(double w) const;
    // Tray widths and heights lie within these bounds (mm); a row outside is damaged.
    static constexpr double kMinTraySize = 1.0;
    static constexpr double kMaxTraySize = 100000.0;
    // What is wrong with the row's sizes (a width or height no tray has, a range whose end lies
    // below its start, a negative step, a value beyond any drawing), or null when they are
    // sound; value receives the damaged number.
    const wchar_t* sizeProblem(double& value) const;
    double hoehe() const { return getDimValue1(); }
    double breite() const { return getDimValue2(); }
    Adesk::Int32 loadedVersion() const { return m_loadedVersion; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    bool fixArtikel = false;
    double gewichtBasis = kUnset;
    double zusatzFix = kUnset;
    double schusslaenge = kUnset;
    double breiteMin = kUnset;
    double massA = kUnset;
    double breiteMax = kUnset;
    double zusatzVar1 = kUnset;
    double breiteRaster = kUnset;
    double zusatzVar2 = kUnset;
    int hatTrennsteg = 0;
    int kanalStyle = 0;
    double ladderSpace = 0.0;
    double ladderWidth = 0.0;
    std::wstring zusatzText;

private:
    // False (and the reason reported to the table being filled) when the row's sizes are damaged.
    bool sizesFit(CLeaf* leaf) const;
    Adesk::Int32 m_loadedVersion = kCurrentVersion;
    // The table the row is being filled for, while the catalogue is read.
    nvkPartsDataDict* m_fillTable = nullptr;
};

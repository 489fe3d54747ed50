// A catalogue table in the drawing: the rows of one table of a parts set, found by one to four
// key values, with the table's texts (group, sub-kind, display formats per key level, text
// formats, maker, material), its pressure range and its material colour. Tables are created
// by the factory registered for their kind name (nvkPartsDataDictDecorator) and fill
// themselves from the parts-set file (setFromNodes), which creates one row per catalogue
// entry through createRecord and the rows' fill hooks.
//
// The table owns its rows (their owner is the table, the table's owner the parts set); the
// rows are kept in the order of the last sort.
//
// Stored fields (after AcDbObject's): Int32 version 1; Strings id, kind name, sub-kind, group,
// description, data category; Int32 key level count; four level formats; five text formats
// (short, long, parts list, dimension, piece list); Doubles min and max pressure; Strings
// maker name, maker code, material database key, material, material name; UInt32 material
// colour; Strings combo text and selection bitmap; Int32 row count n and n hard ownership
// ids.
//
// Level walk of setFromNodes (the parts-set file layout is data/README.md): the table node's
// first child "DATEN" holds the entries of level 1. At each level the entries are the child
// nodes when there are any, else the leaves; an entry node's first leaf is its own
// catalogue leaf, its further leaves (last level) or its child nodes are the next level.
// Every path of entries as deep as the key level count gives one row: createRecord, then
// fillFromLeaf with the level-1 leaf, fillFromLeafLevel2 with the level-2 leaf and so on.
// A leaf with fewer values than the kind's registered minimum, or whose fill read past its
// end, is reported with file and place and gives no row; the rest of the table loads.
// Table texts read from the table node, else from the set's "DEFAULT" node: GRUPPE,
// UNTERTYP, BESCHREIBUNG, KATEGORIE, HERSTELLER, HERSTELLER_KZ, KDX, WERKSTOFF, MATERIAL,
// MATERIALFARBE, PN_MIN, PN_MAX, AUSWAHLTEXT, AUSWAHLBILD, FORMAT_L1..FORMAT_L4, KTEXT,
// LTEXT, PLTEXT, DIMTEXT, STLTEXT. The loader first gives the table the set's maker,
// material and pressure values, which these override.
#pragma once

#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbObject.h"

class CLeaf;
class CNode;
class nvkPartsDataDictRecord;

class nvkPartsDataDict : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(nvkPartsDataDict);
    static constexpr Adesk::Int32 kBaseVersion = 1;
    static constexpr double kUnset = 1.7976931348623157e308;

    nvkPartsDataDict();
    ~nvkPartsDataDict() override;

    // --- Version queries of the derived layout (the base answers its own) ---
    virtual Adesk::Int32 getClassVersion() const { return kBaseVersion; }
    virtual Adesk::Int32 getCurrentVersion() const { return kBaseVersion; }

    // --- Fill ---
    // Reads the table's texts from the data node (falling back to the default node), then
    // walks the catalogue levels (see above). Answers the number of rows created, or 0 when
    // none could be made. The table must be in a database and open for write.
    virtual int setFromNodes(CNode* root, CNode* data, CNode* defaults, const std::wstring& kindName,
                             const std::wstring& catalogueFolder);
    // A new empty row of the table's row class; the base makes a plain row.
    virtual nvkPartsDataDictRecord* createRecord();
    virtual std::wstring getGroupName() const;

    // Sorts the rows by key 1, then 2, 3 and 4; each argument is the order of its level:
    // 1 ascending, -1 descending, 0 not compared. Equal rows keep their order.
    Acad::ErrorStatus sortRecords(int level1, int level2, int level3, int level4);

    // --- Lookup by keys (exact, within 1e-9 relative); null when there is none ---
    virtual AcDbObjectId getAt(const double& key1) const;
    virtual AcDbObjectId getAt(const double& key1, const double& key2) const;
    virtual AcDbObjectId getAt(const double& key1, const double& key2, const double& key3) const;
    virtual AcDbObjectId getAt(const double& key1, const double& key2, const double& key3,
                               const double& key4) const;
    // The rows whose first keys equal the given ones (count 0 gives all rows).
    int getRecordIds(AcDbObjectIdArray& ids, int keyCount = 0, double key1 = kUnset, double key2 = kUnset,
                     double key3 = kUnset, double key4 = kUnset) const;
    int getL1RecordIds(AcDbObjectIdArray& ids) const;
    int getL2RecordIds(double key1, AcDbObjectIdArray& ids) const;
    int getL3RecordIds(double key1, double key2, AcDbObjectIdArray& ids) const;
    // The distinct values of key `level` (1..4) among the rows whose other keys equal the
    // filters given (kUnset: no filter; the level's own filter is ignored), in row order: a
    // higher key given narrows a lower level too (a tee's inlets that fit a given branch).
    // Answers their count.
    int getDataArray(int level, std::vector<double>& values, double filter1 = kUnset, double filter2 = kUnset,
                     double filter3 = kUnset, double filter4 = kUnset) const;
    int getL2DataArray(double key1, std::vector<double>& values) const { return getDataArray(2, values, key1); }
    int numRecords() const;
    AcDbObjectId recordIdAt(int index) const;
    // Appends a row (made resident in the table's database, owned by the table). The row
    // stays open for write; the caller closes it.
    Acad::ErrorStatus appendRecord(nvkPartsDataDictRecord* record, AcDbObjectId& recordId);

    // --- Texts ---
    std::wstring getStrId() const;
    Acad::ErrorStatus setStrId(const std::wstring& id);
    std::wstring getKindName() const;
    Acad::ErrorStatus setKindName(const std::wstring& kind);
    std::wstring subTypeString() const;
    Acad::ErrorStatus setSubTypeString(const std::wstring& text);
    std::wstring getStrGroup1() const;
    Acad::ErrorStatus setStrGroup1(const std::wstring& text);
    std::wstring getDescr() const;
    Acad::ErrorStatus setDescr(const std::wstring& text);
    std::wstring getDataCategory() const;
    Acad::ErrorStatus setDataCategory(const std::wstring& text);
    std::wstring getComboSelText() const;
    Acad::ErrorStatus setComboSelText(const std::wstring& text);
    std::wstring getSelectionBmpName() const;
    Acad::ErrorStatus setSelectionBmpName(const std::wstring& text);

    // --- Key levels ---
    int getLeveldataCount() const;
    Acad::ErrorStatus setLeveldataCount(int count);  // 1..4
    // Display format of key level 1..4 (printf form, e.g. "DN %.20g").
    std::wstring getLevelFormat(int level) const;
    Acad::ErrorStatus setLevelFormat(int level, const std::wstring& format);
    std::wstring getL1Format() const { return getLevelFormat(1); }
    std::wstring getL2Format() const { return getLevelFormat(2); }
    std::wstring getL3Format() const { return getLevelFormat(3); }
    std::wstring getL4Format() const { return getLevelFormat(4); }
    // The key value shown with its level format ("%.20g" when the level has none).
    std::wstring formatLevelValue(int level, double value) const;

    // --- Text formats (placeholders "<DN>", "<1-DN>", "<ARTICLE>", "<MANU>", "<KG>" ...) ---
    enum TextFormat : int { kKtext = 0, kLtext = 1, kPl = 2, kDimtext = 3, kStl = 4, kTextFormatCount = 5 };
    std::wstring getTextFormat(TextFormat which) const;
    Acad::ErrorStatus setTextFormat(TextFormat which, const std::wstring& format);
    std::wstring getKtextFormat() const { return getTextFormat(kKtext); }
    std::wstring getLtextFormat() const { return getTextFormat(kLtext); }
    std::wstring getPlFormat() const { return getTextFormat(kPl); }
    std::wstring getDimtextFormat() const { return getTextFormat(kDimtext); }
    std::wstring getStlFormat() const { return getTextFormat(kStl); }

    // --- Maker, material, pressure ---
    std::wstring getHerstellerName() const;
    Acad::ErrorStatus setHerstellerName(const std::wstring& name);
    std::wstring getHerstellerKuerzel() const;
    Acad::ErrorStatus setHerstellerKuerzel(const std::wstring& code);
    // Key of the material database of the table's articles.
    std::wstring getKDXKuerzel() const;
    Acad::ErrorStatus setKDXKuerzel(const std::wstring& code);
    std::wstring getWerkstoff() const;
    Acad::ErrorStatus setWerkstoff(const std::wstring& material);
    // The drawing material of the table's material name (null when the drawing has none).
    AcDbObjectId getMaterialId() const;
    std::wstring getMaterialName() const;
    Acad::ErrorStatus setMaterialName(const std::wstring& name);
    // The material colour; its method tells how it applies (200 = none).
    AcCmEntityColor getMaterialColor() const;
    AcCmEntityColor::ColorMethod getMaterialColorMethod() const { return getMaterialColor().colorMethod(); }
    Acad::ErrorStatus setMaterialColor(const AcCmEntityColor& color);
    double minPressure() const;
    double maxPressure() const;
    Acad::ErrorStatus setPressureRange(double minimum, double maximum);
    // True when the table serves the pressure: 0 asks for any table, and a table without a
    // maximum (0) serves every pressure.
    bool servesPressure(double pressure) const;

    // --- Load problems: where the fill reports, and the source it names ---
    void setLoadContext(std::vector<std::wstring>* problems, const std::wstring& sourceName);
    void reportLoadProblem(const std::wstring& text) const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

    // The leaf of that key in the data node when its value is non-empty, else the default
    // node's; true when the text found is non-empty.
    static bool readCatalogueText(std::wstring& value, CNode* data, CNode* defaults, const std::wstring& key);

public:
    // "194:r:g:b" true colour, "195:index" index colour, "192", "193" or "200" by layer, by
    // block or none; false for anything else.
    static bool parseMaterialColor(const std::wstring& text, AcCmEntityColor& colour);

private:
    int walkLevel(CNode* levelNode, int depth, std::vector<CLeaf*>& path, const std::wstring& kindName,
                  const std::wstring& catalogueFolder, const std::wstring& place);
    int createRowFor(const std::vector<CLeaf*>& path, const std::wstring& kindName,
                     const std::wstring& catalogueFolder, const std::wstring& place);
    void readTableTexts(CNode* data, CNode* defaults);

    std::wstring m_strId;
    std::wstring m_kindName;
    std::wstring m_subType;
    std::wstring m_group1;
    std::wstring m_descr;
    std::wstring m_dataCategory;
    int m_levelCount = 1;
    std::wstring m_levelFormats[4];
    std::wstring m_textFormats[kTextFormatCount];
    double m_minPressure = 0.0;
    double m_maxPressure = 0.0;
    std::wstring m_herstellerName;
    std::wstring m_herstellerKuerzel;
    std::wstring m_kdxKuerzel;
    std::wstring m_werkstoff;
    std::wstring m_materialName;
    AcCmEntityColor m_materialColor;
    std::wstring m_comboSelText;
    std::wstring m_selectionBmpName;
    std::vector<AcDbObjectId> m_records;

    // Not filed: set by the loader for the time of a fill.
    std::vector<std::wstring>* m_loadProblems = nullptr;
    std::wstring m_loadSource;
};

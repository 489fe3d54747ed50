// A parts set in the drawing: the catalogue tables of one maker and material, stored as a
// dictionary of tables by their id, with the set's name, maker, material and trade, the file
// it came from and the last-used table per group.
//
// Stored fields (after AcDbDictionary's): Int32 version 1; Strings name, id, maker, maker
// code, material database key, material, trade, selection text, file path, catalogue folder;
// Int32 count m and m Doubles (offered pressures); Int32 count n of last-used entries, n
// times String group and soft pointer id of the table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AcDbDictionary.h"

class nvkPartsDataDict;

class nvkPartsSet : public AcDbDictionary {
public:
    ACRX_DECLARE_MEMBERS(nvkPartsSet);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkPartsSet();
    ~nvkPartsSet() override;

    // A set is valid when it has a name and at least one table.
    bool isValidSet() const;

    std::wstring getName() const;
    Acad::ErrorStatus setName(const std::wstring& name);
    // The set's id in the installation (the file stem of its parts-set file).
    std::wstring getId() const;
    Acad::ErrorStatus setId(const std::wstring& id);
    std::wstring getKDXKuerzel() const;
    Acad::ErrorStatus setKDXKuerzel(const std::wstring& code);
    Acad::ErrorStatus setComboSelText(const std::wstring& text);
    // Pressures offered for choice; when set, getPnSuggestionArray answers them.
    Acad::ErrorStatus setPnSuggestions(const std::vector<double>& values);
    std::wstring getHersteller() const;
    Acad::ErrorStatus setHersteller(const std::wstring& maker);
    std::wstring getHerstellerKuerzel() const;
    Acad::ErrorStatus setHerstellerKuerzel(const std::wstring& code);
    std::wstring getWerkstoff() const;
    Acad::ErrorStatus setWerkstoff(const std::wstring& material);
    std::wstring getGewerk() const;
    Acad::ErrorStatus setGewerk(const std::wstring& trade);
    std::wstring getFilePath() const;
    std::wstring getCatalogueFolder() const;
    Acad::ErrorStatus setSource(const std::wstring& filePath, const std::wstring& catalogueFolder);
    // The selection text; without one the set's name with its maker ("name\r\nmaker").
    std::wstring getComboSelText() const;

    // Stores a table under its id (the table's owner becomes the set).
    Acad::ErrorStatus addDataDict(nvkPartsDataDict* table, AcDbObjectId& tableId);

    // --- Tables ---
    // The table of that id, or null.
    AcDbObjectId getDataDictId(const std::wstring& strId) const;
    // The first table of the group that serves the pressure; with a group text, only the
    // table whose first group text matches (empty: any).
    AcDbObjectId getDataDictId(const std::wstring& group, double pressure, const std::wstring& groupText) const;
    // The tables of a group (empty: all) that serve the pressure (0: any), in id order. A
    // sub-kind or a level count (> 0) narrows the list. With flangePn set the pressure must
    // lie in the table's range even for tables without a maximum.
    int getDataDicts(const std::wstring& group, double pressure, AcDbObjectIdArray& ids,
                     const std::wstring& subType = std::wstring(), int levels = 0, bool flangePn = false) const;
    std::vector<AcDbObjectId> allDataDictIds() const;
    // Smallest and largest pressure of the group's tables; min -1 when the group is absent.
    void getMinMaxPn(const std::wstring& group, double& minimum, double& maximum) const;
    double getMaxPn(const std::wstring& group) const;
    // The offered pressures when the set has them, else the distinct pressure limits of all
    // tables (min and max), ascending.
    int getPnSuggestionArray(std::vector<double>& values) const;
    // The distinct maximum pressures of the group's tables, ascending.
    int getDictPnArray(const std::wstring& group, std::vector<double>& values) const;

    // --- Last-used table per group ---
    AcDbObjectId getLruDictFor(const std::wstring& group) const;
    Acad::ErrorStatus setLruDictFor(const std::wstring& group, AcDbObjectId tableId);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    std::wstring m_name;
    std::wstring m_id;
    std::wstring m_kdx;
    std::wstring m_comboSelText;
    std::vector<double> m_pnSuggestions;
    std::wstring m_hersteller;
    std::wstring m_herstellerKuerzel;
    std::wstring m_werkstoff;
    std::wstring m_gewerk;
    std::wstring m_filePath;
    std::wstring m_catalogueFolder;
    std::map<std::wstring, AcDbObjectId> m_lru;
};

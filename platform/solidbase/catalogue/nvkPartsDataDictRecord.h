// One row of a catalogue table in the drawing: up to four key values (key 1 is the DN), the
// article number, short text, weight, the port description texts and the block definition
// id. Derived rows add their own values and fill themselves from the catalogue leaves the
// table hands them (fillFromLeaf and the level hooks).
//
// Stored fields (after AcDbObject's): Int32 version 1, four Doubles (the keys), String article
// number, String short text, Double weight, Int32 count n of port descriptions, n Strings.
// The block definition id is kept here but filed by the derived rows that have a block.
//
// Leaf readers: the readLeaf... helpers read the next value of a leaf and count every value
// that a mandatory read found missing; the table drops a row whose fill came up short and
// reports it with file and place. Numbers that are not finite, counts that are not whole
// and values against their meaning (describeValues) drop the row the same way.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AcDbObject.h"

class CLeaf;
class nvkPartsDataDict;

class nvkPartsDataDictRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(nvkPartsDataDictRecord);
    static constexpr Adesk::Int32 kBaseVersion = 1;
    static constexpr int kMaxKeyLevels = 4;
    // The "no value" of catalogue data fields.
    static constexpr double kUnset = 1.7976931348623157e308;

    nvkPartsDataDictRecord();
    ~nvkPartsDataDictRecord() override;

    // --- Version queries of the derived layout (the base answers its own) ---
    virtual Adesk::Int32 getClassVersion() const { return kBaseVersion; }
    virtual Adesk::Int32 getCurrentVersion() const { return kBaseVersion; }

    // --- Fill from the catalogue; each answers non-zero when it filled the row ---
    virtual int fillFromLeaf(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder,
                             nvkPartsDataDict* table);
    virtual int fillFromLeafLevel2(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder);
    virtual int fillFromLeafLevel3(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder);
    virtual int fillFromLeafLevel4(CLeaf* leaf, const std::wstring& kindName, const std::wstring& catalogueFolder);
    virtual std::wstring getRowText() const { return std::wstring(); }
    virtual double getWandstaerke() const { return 0.0; }

    // --- Keys (levels 1 to 4) ---
    double getDimValue1() const { return getDimValue(1); }
    double getDimValue2() const { return getDimValue(2); }
    double getDimValue3() const { return getDimValue(3); }
    double getDimValue4() const { return getDimValue(4); }
    // Level 1 to 4; other levels answer kUnset.
    double getDimValue(int level) const;
    Acad::ErrorStatus setDimValue(int level, double value);

    // --- Base values ---
    std::wstring getArtikelNr() const;
    Acad::ErrorStatus setArtikelNr(const std::wstring& articleNumber);
    std::wstring getKurztext() const;
    Acad::ErrorStatus setKurztext(const std::wstring& text);
    double getGewicht() const;
    Acad::ErrorStatus setGewicht(double weight);
    // Port descriptions by port index (0 = A, 1 = E, 2 = T ...); empty beyond the stored ones.
    std::wstring getAnsDesc(int portIndex) const;
    Acad::ErrorStatus setAnsDesc(int portIndex, const std::wstring& text);
    int ansDescCount() const;
    AcDbObjectId getBlockDefinitionId() const;

    // --- Leaf shortfall of the last fill (values a mandatory read found missing) ---
    int leafShortfall() const { return m_leafShortfall; }
    void resetLeafShortfall()
    {
        m_leafShortfall = 0;
        m_valueProblems.clear();
        m_leavesRead.clear();
    }

    // --- Value checks of the last fill ---
    // What a value means decides what it may be; every value must be a finite number.
    enum class ValueMeaning {
        Length,     // a length or diameter: greater than 0
        Thickness,  // a wall thickness or a weight: 0 or more
        Number,     // any finite number (an offset or extra length that may be negative)
    };
    struct NamedValue {
        const wchar_t* name;
        double value;
        ValueMeaning meaning;
    };
    // The row's values with a meaning beyond "a number"; values still kUnset are not given
    // and not checked. The base adds the weight (0 or more).
    virtual void describeValues(std::vector<NamedValue>& values) const { (void)values; }
    // Problems found by the leaf readers and the meaning checks; empty when the row is sound.
    std::vector<std::wstring> valueProblems() const;
    // Leaves read from their first value whose further values no read took.
    std::vector<std::pair<CLeaf*, int>> leavesWithExtraValues() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Leaf readers: first == true starts at the leaf's first value. A mandatory read of a
    // missing value leaves the target unchanged, counts a shortfall and answers false; an
    // optional read answers false without counting.
    bool readLeafText(CLeaf* leaf, std::wstring& value, bool first = false, bool optional = false);
    bool readLeafDouble(CLeaf* leaf, double& value, bool first = false, bool optional = false);
    bool readLeafInt(CLeaf* leaf, int& value, bool first = false, bool optional = false);
    void countLeafShortfall(int missing = 1) { m_leafShortfall += missing; }

    // The key values; derived rows hold references to them and the fill writes through
    // those references.
    double m_dimValues[kMaxKeyLevels];
    std::wstring m_artikelNr;
    std::wstring m_kurztext;
    double m_gewicht = 0.0;
    std::vector<std::wstring> m_ansDesc;
    // Kept here, filed by the rows that have a block drawing.
    AcDbObjectId blockDefId;

private:
    void noteValueProblem(CLeaf* leaf, const std::wstring& text, const wchar_t* what);

    int m_leafShortfall = 0;
    std::vector<std::wstring> m_valueProblems;
    std::vector<CLeaf*> m_leavesRead;  // leaves read from their first value
};

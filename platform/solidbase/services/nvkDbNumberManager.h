// An item-number manager of a drawing: a named set of numbered objects, each with two numbers
// (the item number and a sub-number, 0 when none), and a prefix shown before the numbers. The
// managers live in the drawing's "NVK_NUMBER_MANAGER" dictionary by name; list and numbering
// code finds them by a name pattern ("nvkDbDuctPosNr_*").
//
// Stored fields (after AcDbObject's): Int32 version 1; Strings name, prefix; Int32 count and
// per entry a soft pointer to the object and Int32 number, Int32 sub-number.
//
// Choices of this stand-in:
// - The formatted number is the item number, followed by "." and the sub-number when that is
//   above 0 ("12", "12.1"); the prefix is not part of it. Objects it does not number: empty.
// - getNumberedEnts lists the numbered objects in the order they were numbered; erased
//   objects are left out.
// - The dictionary key of a manager is its name; hasNumbers answers those keys.
#pragma once

#include <string>
#include <vector>

#include "AcDbObject.h"
#include "AcDbObjectId.h"

class AcDbDatabase;

class nvkDbNumberManager : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbNumberManager);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    // The manager of that name, case ignored as the dictionary's keys ignore it; null id when
    // there is none.
    static AcDbObjectId getInstanceFor(AcDbDatabase* database, const std::wstring& name);
    // The index-th manager (0, 1, ...) whose name matches the pattern (wild-cards as in
    // acutWcMatch), in name order; null id when there are fewer.
    static AcDbObjectId getInstanceFor(AcDbDatabase* database, const std::wstring& pattern, int index);
    // The manager of that name, made with the prefix when missing; null id on failure.
    static AcDbObjectId getOrCreate(AcDbDatabase* database, const std::wstring& name, const std::wstring& prefix);
    // The names of the managers matching the pattern that number the object; answers their count.
    static int hasNumbers(AcDbDatabase* database, const std::wstring& pattern, AcDbObjectId object,
                          std::vector<std::wstring>& names);

    std::wstring getName() const;
    std::wstring getPrefix() const;
    void setPrefix(const std::wstring& prefix);
    void getNumberedEnts(AcDbObjectIdArray& ids) const;
    // False (numbers 0) when the object is not numbered here.
    bool getNumbers(AcDbObjectId object, int& number, int& subNumber) const;
    std::wstring getFormattedNumber(AcDbObjectId object) const;
    // Numbers the object (again); the manager must be open for write.
    void setNumbers(AcDbObjectId object, int number, int subNumber);
    bool removeNumbers(AcDbObjectId object);
    // One above the largest item number given so far (1 for an empty manager); when that is
    // the largest int, the smallest positive number not given yet.
    int nextFreeNumber() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    struct Entry {
        AcDbObjectId object;
        int number = 0;
        int subNumber = 0;
    };
    const Entry* find(AcDbObjectId object) const;

    std::wstring m_name;
    std::wstring m_prefix;
    std::vector<Entry> m_entries;
};

// System keys and the plate table of an element.
#include "nvkFhkKdxSysUtil.h"

#include "CatalogueSource.h"
#include "CNvkSubStr.h"
#include "Catabase.h"

#include <cwchar>
#include <vector>

namespace {

const wchar_t kColon = L':';
const wchar_t kRegistered = L'\u00AE';

// The separator a key needs: ":" unless a field holds one; 0 when a field holds "®".
wchar_t separatorFor(std::initializer_list<const CString*> fields)
{
    wchar_t separator = kColon;
    for (const CString* field : fields) {
        // The loop runs on after a colon has been found, because a "®" in a later field still has
        // to win: the fields "a:b" and "c®" give 0.
        if (field->Find(kRegistered) >= 0)
            return 0;
        if (field->Find(kColon) >= 0)
            separator = kRegistered;
    }
    return separator;
}

// The fields of a key; a field that is not there leaves its target unchanged. Numbers are read
// by the key splitter: strictly (a field that is not wholly a number leaves the target as it
// was) or by their leading number (an empty field reads 0), and a number beyond an int reads as
// the largest int of its sign, never cut to its low bits.
class KeyFields {
public:
    // One "®" anywhere makes it the separator, and colons then belong to the fields: "a:b®c"
    // splits into "a:b" and "c". Empty fields are kept so that field numbers stay fixed: "a::b"
    // has three fields. The key must not be null, since a std::wstring cannot be built from null;
    // the parsers test for that first.
    explicit KeyFields(const wchar_t* key)
    {
        const std::wstring text(key);
        m_separator = text.find(kRegistered) != std::wstring::npos ? kRegistered : kColon;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(m_separator, start);
            m_fields.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    // Field numbers count from 1.
    bool has(int field) const { return field >= 1 && field <= static_cast<int>(m_fields.size()); }
    // A field that is present but empty does overwrite the target with an empty text; only a
    // missing one leaves it alone.
    void read(int field, CString& out) const
    {
        if (has(field))
            out = CString(m_fields[static_cast<std::size_t>(field - 1)]);
    }
    void read(int field, int& out, bool strict) const
    {
        if (has(field))
            CNvkSubStr(m_fields[static_cast<std::size_t>(field - 1)], m_separator).Get(out, strict);
    }
    void read(int field, double& out, bool strict) const
    {
        if (has(field))
            CNvkSubStr(m_fields[static_cast<std::size_t>(field - 1)], m_separator).Get(out, strict);
    }

private:
    wchar_t m_separator = kColon;
    std::vector<std::wstring> m_fields;
};

// Steps 2 to 5 shared by the parsers: load the database of field 1, find the group root
// and the group table, and the ids of the articles of fields 4 and 5.
bool resolveCommon(const KeyFields& fields, CMatTable*& groupRoot, CMatTable*& groupTable, unsigned long& a,
                   unsigned long& b)
{
    CString database, groupName, articleA, articleB;
    fields.read(1, database);
    fields.read(2, groupName);
    fields.read(4, articleA);
    fields.read(5, articleB);
    a = 0;
    b = 0;
    // The load has to come before the searches below, because a null parent means the root of the
    // current database.
    if (matLoadDatabase(database.GetString(), 1) != kMatOk)
        return false;
    // FBHSystemGruppen is tried only when FBHSysteme is not found. A later step can still fail
    // after groupRoot has been set, so callers should use the tables only after a true answer.
    if (matFindTable(&groupRoot, nullptr, L"FBHSysteme") != kMatOk &&
        matFindTable(&groupRoot, nullptr, L"FBHSystemGruppen") != kMatOk)
        return false;
    if (matFindTable(&groupTable, groupRoot, groupName.GetString()) != kMatOk)
        return false;
    // The ids are not judged here; each parser decides for itself whether an id of 0 makes the key
    // fail.
    a = matIdOfKey(articleA.GetString());
    b = matIdOfKey(articleB.GetString());
    return true;
}

}  // namespace

// Writes 13 fields: database, group name, i1, the two article keys, four empty fields, then i2, s,
// x1 and x2 as fields 10 to 13, where setFromFhkSystemKeyForVerlegeflaeche reads them. The empty
// fields 6 to 9 are the places the pipe-laying key uses for its own values. x1 and x2 keep one
// decimal, so 12.34 is written as 12.3.
CString nvkFhkKdxSysUtil::getFhkSystemKeyForVerlegeflaeche(CMatTable* groupTable, int i1, unsigned long a,
                                                           unsigned long b, int i2, const CString& s, double x1,
                                                           double x2)
{
    try {
        loopcalc::makeTableDatabaseCurrent(groupTable);
        const CString database(matTableKey(groupTable));
        const CString name(matTableName(groupTable));
        const CString keyA(matKeyOfId(a));
        const CString keyB(matKeyOfId(b));
        const wchar_t separator = separatorFor({&database, &name, &keyA, &keyB, &s});
        if (!separator)
            return CString();
        CString key;
        key.Format(L"%s:%s:%i:%s:%s:::::%i:%s:%.1f:%.1f", database.GetString(), name.GetString(), i1,
                   keyA.GetString(), keyB.GetString(), i2, s.GetString(), x1, x2);
        // The colon version is simply written over when a field holds a colon. Both formats must
        // keep the same number and order of fields, since the parsers go by position.
        if (separator != kColon) {
            key.Format(L"%s\u00AE%s\u00AE%i\u00AE%s\u00AE%s\u00AE\u00AE\u00AE\u00AE\u00AE%i\u00AE%s\u00AE%.1f\u00AE%.1f",
                       database.GetString(), name.GetString(), i1, keyA.GetString(), keyB.GetString(), i2,
                       s.GetString(), x1, x2);
        }
        return key;
    } catch (...) {
        return CString();
    }
}

// Writes nine fields: the five common ones, then i2, i3, the plate table's name and the article
// key of c. A null plateTable or a c of 0 leaves its field empty but keeps the separator, so a key
// without both ends in "::" and still has nine fields.
CString nvkFhkKdxSysUtil::getFhkSystemKeyForRohrverlegung(CMatTable* groupTable, int i1, unsigned long a,
                                                          unsigned long b, int i2, int i3, CMatTable* plateTable,
                                                          unsigned long c)
{
    try {
        loopcalc::makeTableDatabaseCurrent(groupTable);
        const CString database(matTableKey(groupTable));
        const CString name(matTableName(groupTable));
        const CString keyA(matKeyOfId(a));
        const CString keyB(matKeyOfId(b));
        const CString plate = plateTable ? CString(matTableName(plateTable)) : CString();
        const CString keyC = c != 0 ? CString(matKeyOfId(c)) : CString();
        const wchar_t separator = separatorFor({&database, &name, &keyA, &keyB, &plate, &keyC});
        if (!separator)
            return CString();
        CString key;
        if (separator == kColon) {
            key.Format(L"%s:%s:%i:%s:%s:%i:%i:%s:%s", database.GetString(), name.GetString(), i1, keyA.GetString(),
                       keyB.GetString(), i2, i3, plate.GetString(), keyC.GetString());
        } else {
            key.Format(L"%s\u00AE%s\u00AE%i\u00AE%s\u00AE%s\u00AE%i\u00AE%i\u00AE%s\u00AE%s", database.GetString(),
                       name.GetString(), i1, keyA.GetString(), keyB.GetString(), i2, i3, plate.GetString(),
                       keyC.GetString());
        }
        return key;
    } catch (...) {
        return CString();
    }
}

// Reads only fields 1 to 5, which both writers fill alike, so it takes either kind of key. i1 is
// read before the database is loaded and may therefore have changed even when the answer is false.
bool nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(const wchar_t* key, CMatTable*& groupRoot,
                                                     CMatTable*& groupTable, int& i1, unsigned long& a,
                                                     unsigned long& b)
{
    try {
        if (!key)
            return false;
        const KeyFields fields(key);
        fields.read(3, i1, true);
        if (!resolveCommon(fields, groupRoot, groupTable, a, b))
            return false;
        return a != 0 && b != 0;
    } catch (...) {
        return false;
    }
}

bool nvkFhkKdxSysUtil::setFromFhkSystemKeyForVerlegeflaeche(const wchar_t* key, CMatTable*& groupRoot,
                                                            CMatTable*& groupTable, int& i1, unsigned long& a,
                                                            unsigned long& b, int& i2, CString& s, double& x1,
                                                            double& x2)
{
    try {
        if (!key)
            return false;
        const KeyFields fields(key);
        fields.read(3, i1, true);
        fields.read(10, i2, false);
        // Read into a local first, because reading straight into s would wipe the caller's text
        // when field 11 is present but empty.
        CString text;
        fields.read(11, text);
        if (!text.IsEmpty())
            s = text;
        // A key that ends before field 12, such as a pipe-laying key with its nine fields, leaves
        // x1 and x2 as the caller set them.
        fields.read(12, x1, false);
        fields.read(13, x2, false);
        if (!resolveCommon(fields, groupRoot, groupTable, a, b))
            return false;
        return a != 0 && b != 0;
    } catch (...) {
        return false;
    }
}

bool nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(const wchar_t* key, CMatTable*& groupRoot,
                                                           CMatTable*& groupTable, int& i1, unsigned long& a,
                                                           unsigned long& b, int& i2, int& i3,
                                                           CMatTable*& plateTable, unsigned long& c)
{
    try {
        if (!key)
            return false;
        const KeyFields fields(key);
        // Preset because a missing field leaves its target alone: -1 then marks a key that ends
        // before field 6. In a key written by getFhkSystemKeyForVerlegeflaeche field 6 exists but
        // is empty, so it reads as 0 and the plate test further down decides.
        i2 = -1;
        fields.read(3, i1, true);
        fields.read(6, i2, false);
        fields.read(7, i3, true);
        CString plateName, articleC;
        fields.read(8, plateName);
        fields.read(9, articleC);
        plateTable = nullptr;
        c = 0;
        if (!resolveCommon(fields, groupRoot, groupTable, a, b))
            return false;
        // Such a key carries no element data. The answer is true without a look at a and b, so a
        // caller that needs the articles has to test them.
        if (i2 == -1)
            return true;
        // No plate was chosen: plateTable stays null, c stays 0, and only the two common articles
        // count.
        if (plateName.IsEmpty() || articleC.IsEmpty())
            return a != 0 && b != 0;
        CMatTable* plates = nullptr;
        // Verlegeplatten is searched only if the group has no Modulabmessungen; with both present,
        // a plate listed only in the former is not found.
        if (matFindTable(&plates, groupTable, L"Modulabmessungen") != kMatOk &&
            matFindTable(&plates, groupTable, L"Verlegeplatten") != kMatOk)
            plates = nullptr;
        // Without a plate table of the group there is nothing to look in: a null parent would
        // search the database root.
        if (plates && matFindTable(&plateTable, plates, plateName.GetString()) == kMatOk)
            c = matIdOfKey(articleC.GetString());
        else
            plateTable = nullptr;
        // Once the key names a plate, it is accepted only if both articles, the plate table and
        // the plate's article were resolved.
        return a != 0 && b != 0 && plateTable != nullptr && c != 0;
    } catch (...) {
        return false;
    }
}

// Tries five table names, from the most specific to the barest. With the article keys "A1" and
// "B2", type 3 and number 7 these are A1B2_EM_7, A1B2_EM, A1B2_7, A1B2 and A1; the first one found
// is the result. A type outside 2 to 4 has an empty suffix but keeps its underscore, so the first
// name becomes A1B2__7. Type 0 answers false without a search.
bool nvkFhkKdxSysUtil::findElementPlattenTable(CMatTable*& result, bool modules, CMatTable* table, unsigned long a,
                                               unsigned long b, int type, int number)
{
    try {
        result = nullptr;
        if (type == 0)
            return false;
        loopcalc::makeTableDatabaseCurrent(table);
        const wchar_t* suffix = L"";
        switch (type) {
        case 2: suffix = L"S"; break;
        case 3: suffix = L"EM"; break;
        case 4: suffix = L"DM"; break;
        default: break;
        }
        const CString keyA(matKeyOfId(a));
        const CString keyB(matKeyOfId(b));
        CString names[5];
        names[0].Format(L"%s%s_%s_%i", keyA.GetString(), keyB.GetString(), suffix, number);
        names[1].Format(L"%s%s_%s", keyA.GetString(), keyB.GetString(), suffix);
        names[2].Format(L"%s%s_%i", keyA.GetString(), keyB.GetString(), number);
        names[3].Format(L"%s%s", keyA.GetString(), keyB.GetString());
        names[4] = keyA;

        CMatTable* plates = nullptr;
        // A missing parent table ends the search here, since going on with a null parent would
        // look in the database root.
        if (matFindTable(&plates, table, modules ? L"Modulabmessungen" : L"Verlegeplatten") != kMatOk)
            return false;
        for (const CString& name : names) {
            if (matFindTable(&result, plates, name.GetString()) == kMatOk)
                return true;
        }
        // Cleared again so that false comes with a null result, whatever the last lookup wrote.
        result = nullptr;
        return false;
    } catch (...) {
        result = nullptr;
        return false;
    }
}

// nvkFhkKdxSysUtil: system keys (one text that names a chosen floor-heating system in the
// material database), the plate table of an element, and the catalogue lists a selection
// dialog walks down: makers, system groups, systems, pipes, laying patterns, spacings and
// element plates.
//
// Keys are fields separated by ":"; when a field holds ":" the key is written with "®"
// as the separator, which the parsers accept. A field holding "®" cannot be written
// faithfully, so the writers answer an empty key for it. Field 1 names the database and
// selects only among the installation's registered material databases: an unknown key
// loads nothing and the parse answers false.
#pragma once

#include "LoopcalcTypes.h"

struct CMatTable;
class nvkCatalogInfo;

class LOOPCALC_API nvkFhkKdxSysUtil {
public:
    // Keys (all functions catch everything; a failure answers false or an empty key).
    static CString getFhkSystemKeyForVerlegeflaeche(CMatTable* groupTable, int i1, unsigned long a, unsigned long b,
                                                    int i2, const CString& s, double x1, double x2);
    static CString getFhkSystemKeyForRohrverlegung(CMatTable* groupTable, int i1, unsigned long a, unsigned long b,
                                                   int i2, int i3, CMatTable* plateTable, unsigned long c);
    static bool setFromFhkSystemKeyForBauteil(const wchar_t* key, CMatTable*& groupRoot, CMatTable*& groupTable,
                                              int& i1, unsigned long& a, unsigned long& b);
    static bool setFromFhkSystemKeyForVerlegeflaeche(const wchar_t* key, CMatTable*& groupRoot,
                                                     CMatTable*& groupTable, int& i1, unsigned long& a,
                                                     unsigned long& b, int& i2, CString& s, double& x1, double& x2);
    static bool setFromFhkSystemKeyForRohrverlegung(const wchar_t* key, CMatTable*& groupRoot,
                                                    CMatTable*& groupTable, int& i1, unsigned long& a,
                                                    unsigned long& b, int& i2, int& i3, CMatTable*& plateTable,
                                                    unsigned long& c);
    static bool findElementPlattenTable(CMatTable*& result, bool modules, CMatTable* table, unsigned long a,
                                        unsigned long b, int type, int number);

    // Lists: every function empties its outputs first.
    static bool getFhkSystemHerstellerList(CStringArray& names, CArray<CMatTable*>& groupRoots,
                                           CArray<nvkCatalogInfo*>& catalogues, const CString& catalogueId);
    static bool getFhkSystemGruppenList(CStringArray& names, CArray<CMatTable*>& groups, int componentType,
                                        CMatTable* groupRoot, bool showAll, const CString& filter);
    static bool getFhkSystemPlattenList(CStringArray& names, CArray<unsigned long>& ids, int componentType,
                                        CMatTable* group, bool bit14, bool all, bool showAll, const CString& filter);
    static bool getFhkSystemRohrList(CStringArray& names, CArray<unsigned long>& ids, CMatTable* group,
                                     unsigned long plateOrSetId, bool showAll, const CString& filter);
    static bool getFhkSystemVmList(CStringList& texts, CList<int>& codes, CMatTable* group, unsigned long setId);
    static bool getFhkSystemRasterList(CStringList& texts, CList<int>& spacings, CMatTable* group,
                                       unsigned long setId, unsigned long pipeId);
    static bool getElementPlattenVarianten(CStringList& texts, CList<unsigned long>& rowIds, CMatTable* plateTable,
                                           const double& length, const double& width);
    static bool getElementPlattenLaengen(CStringList& texts, CMatTable* plateTable);
    static bool getElementPlattenBreiten(CStringList& texts, CMatTable* plateTable, const double& length);
};

// The catalogue lists of a floor-heating system selection.
#include "nvkFhkKdxSysUtil.h"

#include "Catabase.h"
#include "CTranslationModule.h"
#include "CFhkRohrRasterDaten.h"
#include "CatalogueSource.h"
#include "LoopcalcApp.h"
#include "Translator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool beginsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A cell that cannot be read gives an empty text, so callers cannot tell it from a cell that is
// empty.
CString text(CMatTable* table, unsigned long row, int sub, int column)
{
    std::wstring value;
    return matGetText(value, table, row, sub, column) == kMatOk ? CString(value) : CString();
}

// A failed read gives 0, which the flag tests below treat as no bit set.
int integer(CMatTable* table, unsigned long row, int column)
{
    int value = 0;
    return matGetInt(value, table, row, 0, column) == kMatOk ? value : 0;
}

// A null parent gives null instead of a search from the database root, so calls can be nested
// without a test in between.
CMatTable* child(CMatTable* parent, const wchar_t* name)
{
    CMatTable* table = nullptr;
    return parent && matFindTable(&table, parent, name) == kMatOk ? table : nullptr;
}

// A group lists systems only when it holds a table named exactly "Systemsets".
bool holdsSystemsets(CMatTable* group)
{
    CMatTable* sets = child(group, L"Systemsets");
    // The name is compared once more, so a table found under a different spelling does not count.
    return sets && matTableName(sets) == L"Systemsets";
}

// A restricted entry is listed on request or when the filter names its article.
bool visible(bool restricted, unsigned long articleId, bool showAll, const CString& filter)
{
    if (!restricted || showAll)
        return true;
    // The empty key is ruled out first, as an empty search text could count as found in any
    // filter. The match is a plain substring search: the key "FB1" is also found in the filter
    // "FB12".
    const std::wstring key = matKeyOfId(articleId);
    return !key.empty() && filter.Find(key.c_str()) >= 0;
}

// Flags with neither 0x2000 nor 0x4000 count as 0x2000, so unmarked entries are not lost. Plates
// look only at the bit that bit14 picks and ignore all. For sets, all lifts the 0x4000 test when
// bit14 is true, whereas without bit14 the 0x2000 test applies only when all is true. The group
// list passes true for both: every set gets through, while a plate needs 0x4000.
bool selectedByBits(int flags, bool bit14, bool all, bool plates)
{
    const bool bit2000 = (flags & 0x2000) != 0 || (flags & 0x6000) == 0;
    const bool bit4000 = (flags & 0x4000) != 0;
    if (plates)
        return bit14 ? bit4000 : bit2000;
    return bit14 ? (all || bit4000) : (!all || bit2000);
}

// The first matching bit wins, so a plate with 0x200 and 0x400 counts as floor (0) and not as
// ceiling (1). Without any of the three bits it is floor too.
int plateComponentType(int flags)
{
    if (flags & 0x200)
        return 0;
    if (flags & 0x400)
        return 1;
    if (flags & 0x4)
        return 2;
    return 0;
}

// Sets use other bits than plates: 0x4 means ceiling (1) here but wall (2) for a plate, so the two
// functions cannot stand in for each other. The order matters again: 0x6 gives 1, because 0x4 is
// tested before 0x2.
int setComponentType(int flags)
{
    if (flags & 0x1)
        return 0;
    if (flags & 0x4)
        return 1;
    if (flags & 0x2)
        return 2;
    return 0;
}

template <class T>
void emptyList(CList<T>& list)
{
    list.RemoveAll();
}

// Distinct values in ascending order, one "%.0f" text each.
void sortedTexts(const std::vector<double>& values, CStringList& texts)
{
    std::vector<double> collected;
    for (double v : values) {
        // Duplicates are compared before rounding: 800, 600, 800 gives "600" and "800", while
        // 1200.2 and 1200.4 give the text "1200" twice.
        if (std::find(collected.begin(), collected.end(), v) != collected.end())
            continue;
        collected.insert(std::upper_bound(collected.begin(), collected.end(), v), v);
    }
    for (double v : collected) {
        CString t;
        t.Format(L"%.0f", v);
        texts.AddTail(t);
    }
}

}  // namespace

namespace loopcalc {

// Works in two passes. The first collects the group root of each database that has at least one
// group with system sets and stores the catalogue's info; the second adds names and roots in the
// same order. Index i therefore means the same maker in all three outputs. A catalogue that fails
// a step is skipped without failing the call.
bool makerList(const std::vector<FlhCatalogue>& catalogues, CStringArray& names, CArray<CMatTable*>& groupRoots,
               CArray<nvkCatalogInfo*>& infos, const CString& catalogueId)
{
    names.RemoveAll();
    groupRoots.RemoveAll();
    infos.RemoveAll();
    std::vector<std::wstring> handledPaths;
    std::vector<CMatTable*> collected;
    for (const FlhCatalogue& catalogue : catalogues) {
        if (!catalogueId.IsEmpty() && catalogue.id != catalogueId.str())
            continue;
        if (std::find(handledPaths.begin(), handledPaths.end(), catalogue.databasePath) != handledPaths.end())
            continue;
        // Noted before the load, so a database shared by several catalogues is tried only once,
        // even if it cannot be loaded.
        handledPaths.push_back(catalogue.databasePath);
        const std::wstring key = matKeyOfDatabaseFile(catalogue.databasePath);
        if (key.empty() || matLoadDatabase(key.c_str(), 1) != kMatOk)
            continue;
        CMatTable* groups = nullptr;
        // The null parent searches the database that was loaded just above, so these two steps
        // must stay together.
        if (matFindTable(&groups, nullptr, L"FBHSystemGruppen") != kMatOk)
            continue;
        CMatTable* group = nullptr;
        for (int rc = matFirstChildTable(&group, groups); rc == kMatOk; rc = matNextChildTable(&group, group)) {
            if (!holdsSystemsets(group))
                continue;
            // The same root is taken only once, and its info is added in the same branch so that
            // infos and collected stay in step.
            if (std::find(collected.begin(), collected.end(), groups) == collected.end()) {
                collected.push_back(groups);
                infos.Add(catalogue.info);
            }
            // One group with system sets is enough to list the maker.
            break;
        }
    }
    for (CMatTable* groups : collected) {
        names.Add(CString(matDatabaseCaption(groups)));
        groupRoots.Add(groups);
        // The maker's own word books lie beside its database.
        if (matLoadDatabase(matTableKey(groups).c_str(), 1) == kMatOk) {
            if (CTranslationModule* translator = LoopcalcApp::instance().translator())
                translator->ScanDirectory(matDatabaseFolder(0));
        }
    }
    return !collected.empty();
}

// Needed before lookups such as matKeyOfId, which take no database argument. A null table leaves
// the current database as it is, and a failed load is not reported to the caller.
void makeTableDatabaseCurrent(CMatTable* table)
{
    if (table)
        matLoadDatabase(matTableKey(table).c_str(), 1);
}

}  // namespace loopcalc

bool nvkFhkKdxSysUtil::getFhkSystemHerstellerList(CStringArray& names, CArray<CMatTable*>& groupRoots,
                                                  CArray<nvkCatalogInfo*>& catalogues, const CString& catalogueId)
{
    try {
        return loopcalc::makerList(loopcalc::flhCatalogues(), names, groupRoots, catalogues, catalogueId);
    } catch (...) {
        // makerList fills catalogues before names, so an exception between its passes would leave
        // the three arrays with different lengths.
        names.RemoveAll();
        groupRoots.RemoveAll();
        catalogues.RemoveAll();
        return false;
    }
}

// The root's key decides the shape. FBHSysteme is itself the single group, while FBHSystemGruppen
// holds one child table per group; any other key gives empty lists and false. A group is listed
// only if getFhkSystemPlattenList finds an entry for the component type, so the next step of the
// selection is not empty. plateNames and plateIds only serve that test.
bool nvkFhkKdxSysUtil::getFhkSystemGruppenList(CStringArray& names, CArray<CMatTable*>& groups, int componentType,
                                               CMatTable* groupRoot, bool showAll, const CString& filter)
{
    try {
        names.RemoveAll();
        groups.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(groupRoot);
        const std::wstring rootKey = matKeyOfId(matTableId(groupRoot));
        CStringArray plateNames;
        CArray<unsigned long> plateIds;
        if (rootKey == L"FBHSysteme") {
            if (getFhkSystemPlattenList(plateNames, plateIds, componentType, groupRoot, true, true, showAll, filter)) {
                names.Add(loopcalc::translate(L"@Systemgruppe@Standard-Systeme"));
                groups.Add(groupRoot);
            }
        } else if (rootKey == L"FBHSystemGruppen") {
            CMatTable* group = nullptr;
            for (int rc = matFirstChildTable(&group, groupRoot); rc == kMatOk; rc = matNextChildTable(&group, group)) {
                const unsigned long groupId = matTableId(group);
                CString name(matKeyOfId(groupId));
                if (!holdsSystemsets(group))
                    continue;
                // The caption replaces the group's key only from six characters on: "Basic" is
                // passed over and the key stays, "Basics" is used.
                const CString caption = text(groupRoot, groupId, 0, 0);
                if (caption.GetLength() >= 6)
                    name = caption;
                // Reached when the key is empty and the caption too short, so that no blank line
                // is listed.
                if (name.IsEmpty())
                    name = loopcalc::translate(L"@Systemgruppe@Standard-Systeme");
                if (getFhkSystemPlattenList(plateNames, plateIds, componentType, group, true, true, showAll, filter)) {
                    names.Add(name);
                    groups.Add(group);
                }
            }
        }
        return names.GetSize() > 0;
    } catch (...) {
        names.RemoveAll();
        groups.RemoveAll();
        return false;
    }
}

// A group with a Systemplatten table lists its rows; only without one are the child tables of
// Systemsets listed. The ids are thus row ids in one case and table ids in the other, and
// getFhkSystemRohrList, which makes the same distinction, takes either as plateOrSetId. An empty
// list answers false.
bool nvkFhkKdxSysUtil::getFhkSystemPlattenList(CStringArray& names, CArray<unsigned long>& ids, int componentType,
                                               CMatTable* group, bool bit14, bool all, bool showAll,
                                               const CString& filter)
{
    try {
        names.RemoveAll();
        ids.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(group);
        if (CMatTable* plates = child(group, L"Systemplatten")) {
            unsigned long row = 0;
            for (int rc = matFirstRow(plates, row); rc == kMatOk; rc = matNextRow(plates, row)) {
                const CString name = text(plates, row, 0, 0);
                const int flags = integer(plates, row, 3);
                // Bit 0x100 marks a restricted entry, for plates here and for sets below.
                if (!visible((flags & 0x100) != 0, row, showAll, filter))
                    continue;
                if (plateComponentType(flags) != componentType || !selectedByBits(flags, bit14, all, true))
                    continue;
                names.Add(name);
                ids.Add(row);
            }
        } else if (CMatTable* sets = child(group, L"Systemsets")) {
            CMatTable* set = nullptr;
            for (int rc = matFirstChildTable(&set, sets); rc == kMatOk; rc = matNextChildTable(&set, set)) {
                const unsigned long id = matTableId(set);
                // Caption and flags of a set stand in the parent table, in the row whose id is the
                // set table's own id. The flags are in column 5 there, but in column 3 for plates.
                const CString name = text(sets, id, 0, 0);
                const int flags = integer(sets, id, 5);
                if (!visible((flags & 0x100) != 0, id, showAll, filter))
                    continue;
                if (setComponentType(flags) != componentType || !selectedByBits(flags, bit14, all, false))
                    continue;
                names.Add(name);
                ids.Add(id);
            }
        }
        return names.GetSize() > 0;
    } catch (...) {
        names.RemoveAll();
        ids.RemoveAll();
        return false;
    }
}

// Pipes are found in two ways. With a Systemplatten table, each pipe of Rohrdaten is matched to
// the plate by bits; with Systemsets, the pipes are those the chosen set refers to. showAll and
// filter matter only in the first way. An empty list does not by itself mean false here.
bool nvkFhkKdxSysUtil::getFhkSystemRohrList(CStringArray& names, CArray<unsigned long>& ids, CMatTable* group,
                                            unsigned long plateOrSetId, bool showAll, const CString& filter)
{
    try {
        names.RemoveAll();
        ids.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(group);
        CMatTable* pipes = child(group, L"Rohrdaten");
        if (CMatTable* plates = child(group, L"Systemplatten")) {
            // Column 2 of the plate and column 6 of a pipe must share a bit: mask 0x5 accepts a
            // pipe with 0x4 but not one with 0x2. A mask of 0, also the result of a failed read,
            // accepts none.
            const int mask = integer(plates, plateOrSetId, 2);
            CMatTable* reserved = child(group, L"InterneSysteme");
            unsigned long row = 0;
            for (int rc = matFirstRow(pipes, row); rc == kMatOk; rc = matNextRow(pipes, row)) {
                bool isReserved = false;
                unsigned long ref = 0;
                // A pipe is restricted for this plate when the plate's row in InterneSysteme
                // refers to it; visible then decides whether it is shown.
                for (int i = 0; matGetRef(ref, reserved, plateOrSetId, i, 0) != kMatNoMoreRefs; ++i) {
                    if (ref == row) {
                        isReserved = true;
                        break;
                    }
                }
                if (!visible(isReserved, row, showAll, filter))
                    continue;
                if ((mask & integer(pipes, row, 6)) == 0)
                    continue;
                names.Add(text(pipes, row, 0, 0));
                ids.Add(row);
            }
            return true;
        }
        CMatTable* sets = child(group, L"Systemsets");
        // A group with neither plates nor sets has no pipes to offer, which counts as an empty
        // list and not as a failure.
        if (!sets)
            return true;
        if (!pipes)
            return false;
        CMatTable* set = nullptr;
        int rc = matFirstChildTable(&set, sets);
        // The set is known only by its id, so the child tables are walked until the id matches; an
        // id that is not among them answers false.
        while (rc == kMatOk && matTableId(set) != plateOrSetId)
            rc = matNextChildTable(&set, set);
        if (rc != kMatOk)
            return false;
        unsigned long row = 0;
        for (int r = matFirstRow(set, row); r == kMatOk; r = matNextRow(set, row)) {
            // Only rows whose key begins with "ROHR" are used for pipes. Each can hold several
            // references, counted from 0, and a pipe that two rows refer to is listed twice.
            if (!beginsWith(matKeyOfId(row), L"ROHR"))
                continue;
            unsigned long pipe = 0;
            for (int i = 0; matGetRef(pipe, set, row, i, 0) != kMatNoMoreRefs; ++i) {
                names.Add(text(pipes, pipe, 0, 0));
                ids.Add(pipe);
            }
        }
        return true;
    } catch (...) {
        names.RemoveAll();
        ids.RemoveAll();
        return false;
    }
}

bool nvkFhkKdxSysUtil::getFhkSystemVmList(CStringList& texts, CList<int>& codes, CMatTable* group,
                                          unsigned long setId)
{
    try {
        texts.RemoveAll();
        codes.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(group);
        struct Pattern {
            int flag;
            int code;
            const wchar_t* text;
        };
        static const Pattern kPatterns[] = {
            {0x8000, 2, L"@Verlegemuster@Schnecke"},
            {0x10000, 3, L"@Verlegemuster@Mäander"},
            {0x20000, 4, L"@Verlegemuster@Doppelmäander"},
        };
        const int flags = integer(child(group, L"Systemsets"), setId, 5);
        // A set without any of the three pattern bits allows all of them. Flags of 0x18000 hold
        // 0x8000 and 0x10000 and give the codes 2 and 3.
        const bool none = (flags & (0x8000 | 0x10000 | 0x20000)) == 0;
        for (const Pattern& p : kPatterns) {
            if (none || (flags & p.flag)) {
                texts.AddTail(loopcalc::translate(p.text));
                codes.AddTail(p.code);
            }
        }
        return true;
    } catch (...) {
        texts.RemoveAll();
        codes.RemoveAll();
        return false;
    }
}

bool nvkFhkKdxSysUtil::getFhkSystemRasterList(CStringList& texts, CList<int>& spacings, CMatTable* group,
                                              unsigned long setId, unsigned long pipeId)
{
    try {
        texts.RemoveAll();
        spacings.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(group);
        // The set's table is looked up by the key of its id. If a table on the way is missing,
        // child passes the null on, so grid ends up null too.
        CMatTable* set = child(child(group, L"Systemsets"), matKeyOfId(setId).c_str());
        CMatTable* grid = child(set, L"RohrRasterDaten");
        double centimetres = 0.0;
        // The spacings of a pipe are sub-entries counted from 0; the first read that fails ends
        // the list.
        for (int sub = 0; matGetDouble(centimetres, grid, pipeId, sub, 0) == kMatOk; ++sub) {
            int spacing = 0;
            // A value that cannot be turned into a spacing is left out, but the entries after it
            // are still read.
            if (!loopcalc::rasterFromCentimetres(centimetres, spacing))
                continue;
            // Column 4 may hold a label of its own; without one, a spacing of 150 is shown as "150
            // mm".
            CString label = text(grid, pipeId, sub, 4);
            if (label.IsEmpty())
                label.Format(L"%i mm", spacing);
            texts.AddTail(label);
            spacings.AddTail(spacing);
        }
        return !texts.IsEmpty();
    } catch (...) {
        texts.RemoveAll();
        spacings.RemoveAll();
        return false;
    }
}

// A length or width of 0 means that this dimension is not filtered. Otherwise the comparison is
// exact: 1200 does not match a row that holds 1200.4.
bool nvkFhkKdxSysUtil::getElementPlattenVarianten(CStringList& texts, CList<unsigned long>& rowIds,
                                                  CMatTable* plateTable, const double& length, const double& width)
{
    try {
        texts.RemoveAll();
        rowIds.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(plateTable);
        unsigned long row = 0;
        for (int rc = matFirstRow(plateTable, row); rc == kMatOk; rc = matNextRow(plateTable, row)) {
            double rowLength = 0.0, rowWidth = 0.0;
            matGetDouble(rowLength, plateTable, row, 0, 0);
            matGetDouble(rowWidth, plateTable, row, 0, 1);
            if (length != 0.0 && rowLength != length)
                continue;
            if (width != 0.0 && rowWidth != width)
                continue;
            std::wstring shortText;
            unsigned long article = 0;
            // A row without an article still gets an entry, with an empty text, so that texts and
            // rowIds keep the same length.
            if (matGetRef(article, plateTable, row, 0, 4) == kMatOk)
                matShortText(shortText, article);
            texts.AddTail(CString(shortText));
            rowIds.AddTail(row);
        }
        return true;
    } catch (...) {
        texts.RemoveAll();
        rowIds.RemoveAll();
        // A failure also answers true, so the caller can tell it only by the empty lists; the two
        // functions below do the same.
        return true;
    }
}

bool nvkFhkKdxSysUtil::getElementPlattenLaengen(CStringList& texts, CMatTable* plateTable)
{
    try {
        texts.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(plateTable);
        std::vector<double> values;
        unsigned long row = 0;
        for (int rc = matFirstRow(plateTable, row); rc == kMatOk; rc = matNextRow(plateTable, row)) {
            double value = 0.0;
            // A length that cannot be read stays 0 and is listed as "0".
            matGetDouble(value, plateTable, row, 0, 0);
            values.push_back(value);
        }
        sortedTexts(values, texts);
        return true;
    } catch (...) {
        texts.RemoveAll();
        return true;
    }
}

// Lists the widths available for one length, or for every length when it is 0. With the rows 1200
// x 800, 1200 x 600 and 1000 x 600, a length of 1200 gives "600" and "800", and 1000 gives only
// "600".
bool nvkFhkKdxSysUtil::getElementPlattenBreiten(CStringList& texts, CMatTable* plateTable, const double& length)
{
    try {
        texts.RemoveAll();
        loopcalc::makeTableDatabaseCurrent(plateTable);
        std::vector<double> values;
        unsigned long row = 0;
        for (int rc = matFirstRow(plateTable, row); rc == kMatOk; rc = matNextRow(plateTable, row)) {
            double rowLength = 0.0, value = 0.0;
            matGetDouble(rowLength, plateTable, row, 0, 0);
            if (length != 0.0 && rowLength != length)
                continue;
            matGetDouble(value, plateTable, row, 0, 1);
            values.push_back(value);
        }
        sortedTexts(values, texts);
        return true;
    } catch (...) {
        texts.RemoveAll();
        return true;
    }
}

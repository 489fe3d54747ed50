/*
 * Finds the holding-profile values for an article on a wall of a given kind, height and depth. The
 * first lookup that manages to read the file parses it into a tree held in a function-local
 * static; later lookups use that tree, so an edited file is seen only after
 * resetMontageBesonderheiten. Entries are tried in file order and the first that passes all tests
 * wins, so a narrow entry must stand before a general one for the same article. A filter leaf the
 * entry lacks restricts nothing.
 */
#include "MontageBesonderheit.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <memory>

#include "CDirPath.h"
#include "CNode.h"
#include "GeometryConstants.h"
#include "WashplanModule.h"
#include "nvkCatalogInfo.h"
#include "nvkCatalogManager.h"

namespace {

std::unique_ptr<CNode>& cachedTree()
{
    static std::unique_ptr<CNode> tree;
    return tree;
}

const wchar_t* const kWallKindKeywords[] = {L"VORWAND", L"TRENNWAND", L"STAENDERWAND", L"MASSIVWAND", L"ECKWAND"};

std::wstring specialAssemblyFile()
{
    const wchar_t* const fileName = L"FramboxMontageBesonderheiten.prd";
    if (nvkCatalogInfo* catalogue = nvkCatalogManager::getInstance()->findCatalogInfo(L"KORL_KWIX"))
        return CDirPath(catalogue->getStrRootPath()) ^ (std::wstring(L"KDX\\") + fileName);
    return CDirPath(getAppDataFolder()) ^ fileName;
}

bool appliesToKind(const CLeaf* filter, int wallKind)
{
    if (!filter) return true;
    // Keeps the index inside the five keywords; a kind outside them fits only entries without a
    // filter.
    if (wallKind < 0 || wallKind > 4) return false;
    // Leaf values count from 1, unlike the children of a node.
    for (int i = 1; i <= filter->NrOfValues(); ++i)
        if (filter->GetStrLeafValue(i) == kWallKindKeywords[wallKind]) return true;
    return false;
}

bool toNumber(const std::wstring& text, double& value)
{
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    // Text left after the number fails the whole value: "12x" stops at the x.
    return end && *end == L'\0';
}

// A "min:max" range; max -1 has no upper limit. A range that does not read applies to nothing.
bool withinRange(const CLeaf* range, double value)
{
    if (!range) return true;
    double low = 0.0, high = 0.0;
    if (!toNumber(range->GetStrLeafValue(1), low) || !toNumber(range->GetStrLeafValue(2), high)) return false;
    const bool aboveLow = value >= low || std::fabs(value - low) <= kTol;
    // A NaN limit makes these comparisons false, so such a range fits nothing.
    const bool belowHigh = value <= high || std::fabs(value - high) <= kTol || high == -1.0;
    return aboveLow && belowHigh;
}

int intValue(const CLeaf* leaf, int n, int fallback)
{
    const std::wstring text = leaf->GetStrLeafValue(n);
    if (text.empty()) return fallback;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // A number no int holds is damaged data: cut to an int it could read as 1, "yes".
    if (value < INT_MIN || value > INT_MAX) return fallback;
    return end && *end == L'\0' ? static_cast<int>(value) : fallback;
}

}  // namespace

void resetMontageBesonderheiten()
{
    cachedTree().reset();
}

bool findMontageBesonderheit(MontageBesonderheit& out, const std::wstring& articleName, int wallKind, double height,
                             double depth)
{
    // Cleared before any return, so a reused struct never keeps values of an earlier lookup.
    out = MontageBesonderheit();
    if (!cachedTree()) {
        auto tree = std::make_unique<CNode>();
        std::wstring why;
        // A failed read leaves the cache empty, and the next call tries the file again.
        if (!tree->ReadFromFile(specialAssemblyFile(), false, L':', &why)) return false;
        cachedTree() = std::move(tree);
    }
    const CNode& root = *cachedTree();
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        const CNode* entry = root.GetChildAt(i);
        if (!entry || entry->GetName() != L"Artikel") continue;
        const CLeaf* name = entry->FindLeaf(L"Name");
        std::wstring entryName;
        if (!name || !name->GetOnlyValue(entryName) || entryName != articleName) continue;
        if (!appliesToKind(entry->FindLeaf(L"WAND_VORFILTER"), wallKind)) continue;
        if (!withinRange(entry->FindLeaf(L"WANDHOEHEN"), height)) continue;
        if (!withinRange(entry->FindLeaf(L"WANDTIEFEN"), depth)) continue;
        if (const CLeaf* profiles = entry->FindLeaf(L"Halteprofile")) {
            // The default already in out is the fallback, so an empty or unreadable value changes
            // nothing.
            out.halteprofilLinks = intValue(profiles, 1, out.halteprofilLinks);
            out.halteprofilRechts = intValue(profiles, 2, out.halteprofilRechts);
            out.halteprofilOben = intValue(profiles, 3, out.halteprofilOben);
            out.halteprofilUnten = intValue(profiles, 4, out.halteprofilUnten);
        }
        return true;
    }
    return false;
}

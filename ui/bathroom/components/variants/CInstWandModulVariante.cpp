/*
 * Turns the tree of a variants file into a module-wide list of variants and answers which of them
 * suit an article, a wall kind and a wall size. ensureModulVariantenLoaded settles which file to
 * read, TreeItems makes nodes of it, and parseGroup and parseVariant walk these downwards, handing
 * each level's filters on to the next, while parseModule builds the modules below a variant. The
 * list and the flag of the load attempt are the shared state. findVariants searches what the list
 * holds and loads nothing itself, so a load has to come first.
 */
#include "CInstWandModulVariante.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <set>

#include "CLeaf.h"
#include "CInstwand.h"
#include "CatalogueFiles.h"
#include "CNode.h"
#include "TextCodec.h"
#include "TreeItems.h"
#include "WashplanModule.h"
#include "nvkCatalogManager.h"

namespace {

// Set before the load is tried and cleared by forgetModulVariantenLoad alone; freeing the list
// leaves it set, so ensureModulVariantenLoaded would not fill the list again.
bool g_loadTried = false;

std::vector<std::wstring> values(CLeaf* leaf)
{
    std::vector<std::wstring> list;
    const int count = leaf->NrOfValues(L':');
    // Leaf values count from 1, the returned list from 0: value 1 of "KORL_KWIX:100" becomes
    // list[0].
    for (int i = 1; i <= count; ++i) list.push_back(leaf->GetStrLeafValue(i, L':'));
    return list;
}

double number(const std::wstring& text)
{
    // Text that does not start with a number gives 0, which is a real limit to inRange, unlike -1.
    return std::wcstod(text.c_str(), nullptr);
}

// Matches the word exactly, capitals included; -1 marks an unknown word, which readPreFilters
// drops.
int wallKindOf(const std::wstring& word)
{
    static const struct {
        const wchar_t* word;
        WallKind kind;
    } kinds[] = {{L"VORWAND", kKindPreWall}, {L"TRENNWAND", kKindPartition}, {L"STAENDERWAND", kKindStudWall},
                 {L"MASSIVWAND", kKindMassiveWall}, {L"ECKWAND", kKindCorner}};
    for (const auto& k : kinds)
        if (word == k.word) return k.kind;
    return -1;
}

using ArticleLists = std::vector<std::shared_ptr<const std::vector<std::wstring>>>;

// ART_VORFILTER and WAND_VORFILTER of a group or variant, added to the lists: the node's articles
// as one list of their own (shared by every variant nested in the node, never copied into each),
// each wall kind once.
void readPreFilters(CNode* node, ArticleLists& articles, std::vector<int>& walls)
{
    if (CLeaf* leaf = node->FindLeaf(L"ART_VORFILTER")) {
        const std::vector<std::wstring> list = values(leaf);
        auto own = std::make_shared<std::vector<std::wstring>>();
        if (!list.empty()) {
            // The first value is the catalogue, the others its articles: "KORL_KWIX:100:200" gives
            // the keys "KORL_KWIX\100" and "KORL_KWIX\200", the form findVariants is asked with.
            const std::wstring prefix = list[0] + L"\\";
            for (std::size_t i = 1; i < list.size(); ++i)
                if (!list[i].empty()) own->push_back(prefix + list[i]);
        }
        // A leaf without articles adds no list, so namesArticle and heldArticleKeys meet no empty
        // ones from here.
        if (!own->empty()) articles.push_back(std::move(own));
    }
    if (CLeaf* leaf = node->FindLeaf(L"WAND_VORFILTER"))
        for (const std::wstring& word : values(leaf))
            if (const int kind = wallKindOf(word); kind >= 0 && std::find(walls.begin(), walls.end(), kind) == walls.end())
                walls.push_back(kind);
}

std::wstring normalisedName(const std::wstring& text)
{
    // Every line end becomes CR LF, whether the file gave LF or CR LF, and the name ends with one.
    std::wstring result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair is taken as one line end and its LF skipped; otherwise the next round would add
        // a second CR LF. A CR without LF stays as it is.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            result += L"\r\n";
            ++i;
        } else if (text[i] == L'\n') {
            result += L"\r\n";
        } else {
            result += text[i];
        }
    }
    // "Eins\nzwei" ends up as "Eins\r\nzwei\r\n", and an empty text as a lone CR LF.
    if (result.empty() || result.back() != L'\n') result += L"\r\n";
    return result;
}

void parseModule(CNode* node, std::vector<std::unique_ptr<CInstWandModul>>& into, int depth)
{
    auto module = std::make_unique<CInstWandModul>();
    if (CLeaf* leaf = node->FindLeaf(L"ART_FILTER")) {
        const std::vector<std::wstring> list = values(leaf);
        // Joined without a separator, "KORL_KWIX100", unlike the pre-filter keys with their
        // backslash; the two kinds of key do not compare equal.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (!list[i].empty()) module->articleFilter.push_back(list[0] + list[i]);
    }
    if (CLeaf* leaf = node->FindLeaf(L"ARTNR")) {
        module->catalogue = leaf->GetStrLeafValue(1, L':');
        module->articleNumber = leaf->GetStrLeafValue(2, L':');
    }
    if (CLeaf* leaf = node->FindLeaf(L"EINBAU")) {
        const std::vector<std::wstring> list = values(leaf);
        int* modes[3] = {&module->xFixed, &module->yFixed, &module->zFixed};
        CNumString* offsets[3] = {&module->offsetX, &module->offsetY, &module->offsetZ};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Each axis takes two values, mode and offset: in "FIX:300:VAR:10:FIX:1200" y reads
            // positions 2 and 3, so it is variable with offset 10. A missing value or an unknown
            // mode word keeps the default.
            const std::size_t at = axis * 2;
            if (at < list.size()) {
                if (list[at] == L"FIX") *modes[axis] = 1;
                else if (list[at] == L"VAR") *modes[axis] = 0;
            }
            if (at + 1 < list.size()) offsets[axis]->SetText(list[at + 1]);
        }
    }
    if (CLeaf* leaf = node->FindLeaf(L"BEZUG")) {
        const std::vector<std::wstring> list = values(leaf);
        // The position in these tables is stored as the enum value, so their order must follow
        // HeightReference and PlaneReference: "OKRFB" stands at 2, as OKRFB does. An unknown word
        // leaves the member's default.
        static const wchar_t* const heights[] = {L"HMODUL", L"LMODUL", L"OKRFB", L"OKFFB", L"UKD", L"UKW"};
        static const wchar_t* const planes[] = {L"HMODUL", L"LMODUL", L"WALL", L"USER"};
        if (!list.empty())
            for (int i = 0; i < 6; ++i)
                if (list[0] == heights[i]) module->heightReference = i;
        if (list.size() > 1)
            for (int i = 0; i < 4; ++i)
                if (list[1] == planes[i]) module->planeReference = i;
        if (list.size() > 2) {
            if (list[2] == L"HMODUL_SWP") module->referencePoint = CInstWandModul::HMODUL_SWP;
            else if (list[2] == L"HMODUL_IP") module->referencePoint = CInstWandModul::HMODUL_IP;
        }
    }
    // Children nest like the file; a file nested beyond reason stops there.
    if (depth < 64)
        for (int i = 0; i < node->NrOfChildren(); ++i)
            if (CNode* child = node->GetChildAt(i); child->GetName() == L"MODUL")
                parseModule(child, module->children, depth + 1);
    into.push_back(std::move(module));
}

void parseVariant(CNode* node, const ArticleLists& inheritedArticles, const std::vector<int>& inheritedWalls,
                  int depth);

void parseGroup(CNode* node, const ArticleLists& inheritedArticles, const std::vector<int>& inheritedWalls, int depth)
{
    // Working on copies keeps a group's filters from reaching its siblings; for the articles only
    // the shared pointers are copied, not the keys.
    ArticleLists articles = inheritedArticles;
    std::vector<int> walls = inheritedWalls;
    readPreFilters(node, articles, walls);
    // Bounds the recursion, and with it the stack: a group at depth 64 is still entered, but its
    // children are not read.
    if (depth >= 64) return;
    for (int i = 0; i < node->NrOfChildren(); ++i) {
        CNode* child = node->GetChildAt(i);
        if (child->GetName() == L"GRUPPE") parseGroup(child, articles, walls, depth + 1);
        else if (child->GetName() == L"VARIANTE") parseVariant(child, articles, walls, depth + 1);
    }
}

void parseVariant(CNode* node, const ArticleLists& inheritedArticles, const std::vector<int>& inheritedWalls,
                  int depth)
{
    ArticleLists articles = inheritedArticles;
    std::vector<int> walls = inheritedWalls;
    // Appended before any nested variant is parsed, which gives the list its parent-first order.
    // The reference is to the object on the heap, so it stays valid when later appends make the
    // vector move its pointers.
    modulVariants().push_back(std::make_unique<CInstWandModulVariante>());
    CInstWandModulVariante& variant = *modulVariants().back();
    if (CLeaf* leaf = node->FindLeaf(L"NAME")) {
        std::wstring text;
        leaf->GetOnlyValue(text);
        variant.name = normalisedName(text);
    }
    // Adds to the inherited filters and does not replace them: a group with VORWAND and a variant
    // with ECKWAND give a variant for both kinds.
    readPreFilters(node, articles, walls);
    if (CLeaf* leaf = node->FindLeaf(L"WANDHOEHEN")) {
        variant.wallHeightMin = number(leaf->GetStrLeafValue(1, L':'));
        variant.wallHeightMax = number(leaf->GetStrLeafValue(2, L':'));
    }
    if (CLeaf* leaf = node->FindLeaf(L"WANDTIEFEN")) {
        variant.wallDepthMin = number(leaf->GetStrLeafValue(1, L':'));
        variant.wallDepthMax = number(leaf->GetStrLeafValue(2, L':'));
    }
    if (CLeaf* leaf = node->FindLeaf(L"DEFAULT_BEZUGSHOEHE")) variant.defaultReferenceHeight = number(leaf->GetStrLeafValue(1, L':'));
    if (CLeaf* leaf = node->FindLeaf(L"DEFAULT_WANDABSTAND")) variant.defaultWallDistance = number(leaf->GetStrLeafValue(1, L':'));
    if (CLeaf* leaf = node->FindLeaf(L"HALBE_BEWEGUNGSBREITE")) variant.halfMovementWidth = number(leaf->GetStrLeafValue(1, L':'));
    if (CLeaf* leaf = node->FindLeaf(L"BARRIEREFREI"))
        variant.barrierFree = static_cast<int>(std::wcstol(leaf->GetStrLeafValue(1, L':').c_str(), nullptr, 10));
    if (CLeaf* leaf = node->FindLeaf(L"DEFAULT_BETAETIGUNG")) variant.defaultActuation = leaf->GetStrLeafValue(1, L':');
    variant.articleLists = articles;
    variant.wallPreFilter = walls;
    // The variant's own modules first; a nested variant (appended after this one) inherits
    // only the filters.
    for (int i = 0; i < node->NrOfChildren(); ++i)
        if (CNode* child = node->GetChildAt(i); child->GetName() == L"MODUL") parseModule(child, variant.modules, 0);
    // At this depth the variant itself is already complete with its modules; just the variants
    // nested in it are left out.
    if (depth >= 64) return;
    for (int i = 0; i < node->NrOfChildren(); ++i)
        if (CNode* child = node->GetChildAt(i); child->GetName() == L"VARIANTE") parseVariant(child, articles, walls, depth + 1);
}

bool equalNoCase(const std::wstring& a, const std::wstring& b)
{
    // Equal lengths also keep b[i] within bounds in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

bool inRange(double value, double minimum, double maximum)
{
    // -1 as the value skips the check, -1 as a limit leaves that side open, and both limits are
    // inclusive: with 1000 and -1, 999 fails while 1000 and 5000 pass.
    if (value == -1.0) return true;
    return (minimum == -1.0 || value >= minimum) && (maximum == -1.0 || value <= maximum);
}

}  // namespace

std::vector<std::wstring> CInstWandModulVariante::articlePreFilter() const
{
    std::vector<std::wstring> keys;
    for (const auto& list : articleLists) keys.insert(keys.end(), list->begin(), list->end());
    return keys;
}

bool CInstWandModulVariante::namesArticle(const std::wstring& key) const
{
    // Searches the shared lists in place; going through articlePreFilter would copy every key for
    // each variant asked.
    for (const auto& list : articleLists)
        if (std::any_of(list->begin(), list->end(), [&](const std::wstring& entry) { return equalNoCase(entry, key); }))
            return true;
    return false;
}

std::size_t heldArticleKeys()
{
    std::set<const std::vector<std::wstring>*> lists;
    std::size_t keys = 0;
    for (const auto& variant : modulVariants())
        for (const auto& list : variant->articleLists)
            if (lists.insert(list.get()).second) keys += list->size();
    return keys;
}

std::vector<std::unique_ptr<CInstWandModulVariante>>& modulVariants()
{
    static std::vector<std::unique_ptr<CInstWandModulVariante>> variants;
    return variants;
}

void freeModulVarianten()
{
    // Pointers handed out by findVariants dangle after this, so callers must drop them before the
    // list is freed or reloaded.
    modulVariants().clear();
}

void parseModulVarianten(CNode* root)
{
    if (!root) return;
    // Appends to the list without clearing it; a caller who wants a fresh list frees it first, as
    // loadModulVarianten does.
    for (int i = 0; i < root->NrOfChildren(); ++i) {
        CNode* child = root->GetChildAt(i);
        if (child->GetName() == L"GRUPPE") parseGroup(child, {}, {}, 0);
        else if (child->GetName() == L"VARIANTE") parseVariant(child, {}, {}, 0);
    }
}

bool loadModulVarianten(const std::wstring& path)
{
    // Freed before reading, so a failed read leaves an empty list and not the variants of an
    // earlier file.
    freeModulVarianten();
    CNode* tree = nullptr;
    if (!TreeItems::ReadFromFile(path, tree, 0)) {
        delete tree;
        return false;
    }
    parseModulVarianten(tree);
    // The variants keep their own strings and numbers and no pointer into the tree, so it can go
    // now.
    delete tree;
    return true;
}

int findVariants(std::vector<CInstWandModulVariante*>& out, const std::wstring& key, int wallKind, double wallHeight,
                 double wallDepth)
{
    // A variant is offered once, also when its group and itself both name the article or the
    // wall kind: twice in the list, the planner would choose between equal entries, and a single
    // variant would not be taken without the choice.
    for (const auto& variant : modulVariants()) {
        const bool article = variant->namesArticle(key);
        // A variant without any wall kind finds no match here and is not offered, whatever its
        // articles.
        const bool wall = std::find(variant->wallPreFilter.begin(), variant->wallPreFilter.end(), wallKind) !=
                          variant->wallPreFilter.end();
        if (article && wall && inRange(wallHeight, variant->wallHeightMin, variant->wallHeightMax) &&
            inRange(wallDepth, variant->wallDepthMin, variant->wallDepthMax))
            out.push_back(variant.get());
    }
    // Counts what out held before as well: one entry there and two matches answer 3.
    return static_cast<int>(out.size());
}

std::wstring modulVariantenPath()
{
    if (nvkCatalogInfo* info = nvkCatalogManager::getInstance()->findCatalogInfo(L"KORL_KWIX")) {
        std::wstring folder = info->getStrRootPath();
        if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L"/";
        const std::string path = existingCatalogueFile(folder + L"KDX\\FramboxModulvarianten.prd");
        // Without a root folder the search above ran on a relative path, so its result is not
        // used.
        if (!folder.empty() && !path.empty()) return basekit::fromUtf8Lenient(path);
    }
    // Returned without a look whether the file exists; ensureModulVariantenLoaded checks that.
    return getAppDataFolder() + L"FramboxModulvarianten.prd";
}

void ensureModulVariantenLoaded()
{
    if (g_loadTried) return;
    // Set ahead of the work, so a missing or unreadable file is not searched for again at each
    // call.
    g_loadTried = true;
    // The file is read under the name it has on disk: an installation copied from a system that
    // ignores letter case may spell it otherwise. No file at either place is no fault: components
    // are then placed without modules.
    const std::string found = existingCatalogueFile(modulVariantenPath());
    if (!found.empty()) loadModulVarianten(basekit::fromUtf8Lenient(found));
    else freeModulVarianten();
}

void forgetModulVariantenLoad()
{
    g_loadTried = false;
    freeModulVarianten();
}

/*
 * Fills the module's one screw catalogue from the maker files and answers length queries on it.
 * Choosing a series comes first: the content trees become a menu, the answer is matched against
 * the offers, and the leaves of the matched series pass one by one into size records kept in
 * ascending length. Length queries then read that shared state. The series and catalogue keys
 * survive clearing, because they tell whether a choice is already loaded.
 */
#include "nvkScrewCatalogue.h"

#include <cmath>
#include <memory>

#include "CLeaf.h"
#include "CNode.h"
#include "Catabase.h"
#include "NvkKeyWordManager.h"
#include "TreeItems.h"
#include "nvkCatalogManager.h"
#include "nvkTubeplanModule.h"

namespace {

const wchar_t* const kScrewKind = L"3DSCREWS";
const wchar_t* const kNoMaker = L"NEUT";

std::wstring leafText(CNode* node, const std::wstring& key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    return leaf ? leaf->GetValue() : std::wstring();
}

}  // namespace

// With 16 and 60, "M%ix%i" becomes "M16x60". Fields beyond the numbers given stay in the text as
// they are, and surplus numbers are dropped.
std::wstring nvkFillNumbers(const std::wstring& text, std::initializer_list<int> numbers)
{
    std::wstring result;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L'i' || text[i + 1] == L'd') &&
            next != numbers.end()) {
            result += std::to_wstring(*next++);
            ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

void nvkScrewCatalogue::addScrew(int size, int length, const std::wstring& text)
{
    nvkManScrewsSizes* record = nullptr;
    for (nvkManScrewsSizes& sizes : m_sizes)
        if (sizes.size == size) record = &sizes;
    if (!record) {
        // The pointer is taken after the push, because growing the vector may move the records.
        m_sizes.push_back({size, {}});
        record = &m_sizes.back();
    }
    // Walking past equal lengths puts a later arrival behind them: 50, A60 and then B60 stay in
    // that order.
    auto at = record->lengths.begin();
    while (at != record->lengths.end() && at->length <= length) ++at;
    record->lengths.insert(at, {length, text});
}

void nvkScrewCatalogue::clear()
{
    m_sizes.clear();
    manufacturer.clear();
    kdx.clear();
}

bool nvkScrewCatalogue::findScrewLength(int size, double& length, std::wstring& article,
                                        std::wstring& description) const
{
    const std::wstring format = nvkTubeplanText(L"Schraube M%ix%i mit Mutter und Unterlegscheiben");
    article.clear();
    for (const nvkManScrewsSizes& sizes : m_sizes) {
        if (sizes.size != size) continue;
        for (const nvkScrewManLengths& stored : sizes.lengths) {
            if (stored.length <= length) continue;
            length = stored.length;
            article = stored.text;
            description = nvkFillNumbers(format, {size, stored.length});
            return true;
        }
    }
    // 58.8 gives floor(12.76) * 5 = 60, while an exact 60 gives 65. Length and description are set
    // even when the result is false, so a caller must check the result before using them.
    length = std::floor((length + 5.0) / 5.0) * 5.0;
    description = nvkFillNumbers(format, {size, static_cast<int>(length)});
    return m_sizes.empty();
}

nvkScrewCatalogue& nvkCurrentScrewCatalogue()
{
    static nvkScrewCatalogue catalogue;
    return catalogue;
}

void nvkAddScrewSeries(nvkScrewCatalogue& catalogue, CNode* series)
{
    CNode* data = series ? series->FindChild(L"DATA") : nullptr;
    if (!data) return;
    for (int i = 0; i < data->NrOfLeaves(); ++i) {
        CLeaf* leaf = data->GetLeafAt(i);
        std::wstring article;
        int size = 0;
        double length = 0.0;
        // The three reads advance through one leaf value, so their order is the field order. The
        // length is cut to a whole number when stored.
        if (!leaf->GetFirstValue(article, L':') || !leaf->GetNextValue(size) || !leaf->GetNextValue(length)) continue;
        catalogue.addScrew(size, static_cast<int>(length), article);
    }
}

bool chooseScrewCatalogue()
{
    std::vector<nvkCatalogInfo*> catalogues;
    if (nvkCatalogManager::getInstance()->getCatalogList(catalogues, nullptr, kScrewKind) == 0) return true;

    // An answer is taken only as one of the entries offered: a catalogue id holding "-" or a
    // typed id that was never offered cannot pick another catalogue's series.
    struct Offer {
        std::wstring keyword;
        nvkCatalogInfo* catalogue;  // null: no maker
        std::wstring series;
        CNode* tree;
    };
    std::vector<Offer> offers;
    // Owns the trees that the offers point into, so it must live until the chosen series has been
    // read at the end.
    std::vector<std::unique_ptr<CNode>> trees;
    std::wstring menu = L"|CMD|";
    for (nvkCatalogInfo* info : catalogues) {
        CNode* tree = TreeItems::ReadFromFile(info->getContentFilePathName(kScrewKind));
        if (!tree) continue;
        trees.emplace_back(tree);
        for (int i = 0; i < tree->NrOfChildren(); ++i) {
            CNode* series = tree->GetChildAt(i);
            const std::wstring keyword = info->getStrID() + L"-" + series->GetName();
            menu += NKWM::MenuEntry(keyword.c_str(), L"", leafText(series, L"Name").c_str()).str();
            offers.push_back({keyword, info, series->GetName(), tree});
        }
        menu += L"<SEPARATOR>";
    }
    menu += NKWM::MenuEntry(kNoMaker, L"", nvkTubeplanText(L"Ohne Herstellerangabe").c_str()).str();
    offers.push_back({kNoMaker, nullptr, kNoMaker, nullptr});

    NvkKeyWordManager manager(true);
    manager.init(menu.c_str());
    const std::wstring answer = manager.getCommandFromContextMenu(1, nullptr).str();
    // Asked before the answer is looked at: a cancelled menu ends the command, whereas an empty
    // answer goes on with the catalogue as it was.
    if (manager.lastMenuCancelled()) return false;
    const Offer* chosen = nullptr;
    for (const Offer& offer : offers)
        if (!answer.empty() && offer.keyword == answer) chosen = &offer;
    if (!chosen) return true;

    // A series is the catalogue's and its name: a same-named series of another maker brings
    // its own lengths, articles and abbreviation.
    nvkScrewCatalogue& catalogue = nvkCurrentScrewCatalogue();
    const std::wstring catalogueId = chosen->catalogue ? chosen->catalogue->getStrID() : std::wstring();
    if (chosen->series == catalogue.seriesKey && catalogueId == catalogue.catalogueId) return true;
    // Both keys are set together, since the comparison above needs the pair to recognise the
    // loaded series next time.
    catalogue.seriesKey = chosen->series;
    catalogue.catalogueId = catalogueId;
    catalogue.clear();
    // Without a maker the catalogue stays empty, which is the state in which findScrewLength
    // accepts a rounded length.
    if (!chosen->catalogue) return true;
    catalogue.manufacturer = chosen->catalogue->getStrDisplayName();
    const std::wstring database = chosen->catalogue->getDatabasePath();
    if (!database.empty()) catalogue.kdx = matKeyOfDatabaseFile(database);
    // The series comes from the chosen catalogue's own tree, even when an earlier catalogue
    // has a series of the same name.
    nvkAddScrewSeries(catalogue, chosen->tree->FindChild(chosen->series));
    return true;
}

/*
 * Files parts into a tree of manufacturer, type and line, merging equal parts as they arrive, and
 * flattens the finished groups for the exports. addToStueckliste splits a part into its items and
 * fileOne places each one, so the parts list is in order after every insertion. The item lists are
 * instead sorted by number in a separate step, sortPoslisteNumbers, which has to run before
 * poslisteLines for that order to show.
 */
#include "nvkPipeListGroups.h"

#include <algorithm>
#include <cwctype>

namespace {

// The separator keeps field borders apart: "AB" with "C" and "A" with "BC" give different keys.
std::wstring mergeKey(const nvkBauteildaten& line)
{
    return line.getKDXKzl() + L'\x1f' + line.getArtikelnummer() + L'\x1f' + line.getKurzText();
}

// Case-blind comparison of two short texts: > 0 when a sorts after b.
int compareNoCase(const std::wstring& a, const std::wstring& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const wint_t ca = std::towlower(a[i]);
        const wint_t cb = std::towlower(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is the start of the other, the shorter comes first: "Rohr" before "Rohr 2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The item goes before the first line this holds for.
bool goesBefore(const nvkBauteildaten& line, const nvkBauteildaten& item)
{
    // Lines run by ascending getBst and, within it, by descending getBtSort. The text decides only
    // for an item whose getBtSort is -1; otherwise an item equal in both values goes behind those
    // already there.
    if (line.getBst() > item.getBst()) return true;
    if (line.getBst() != item.getBst()) return false;
    if (line.getBtSort() < item.getBtSort()) return true;
    return item.getBtSort() == -1 && compareNoCase(line.getKurzText(), item.getKurzText()) > 0;
}

void fileOne(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& manufacturers,
             std::unique_ptr<nvkBauteildaten> item)
{
    nvkPipeStuecklisteHstGroup* group = nullptr;
    for (auto& candidate : manufacturers) {
        if (candidate->manufacturer == item->getHersteller()) {
            group = candidate.get();
            break;
        }
    }
    if (!group) {
        manufacturers.push_back(std::make_unique<nvkPipeStuecklisteHstGroup>());
        group = manufacturers.back().get();
        group->manufacturer = item->getHersteller();
    }

    // Type groups stay in ascending order. The search ends at the item's group or at the place for
    // a new one: with 10 and 30 present, 20 goes in before 30.
    auto typeIt = std::find_if(group->typeGroups.begin(), group->typeGroups.end(),
                               [&](const auto& g) { return g->typeNumber >= item->getBt(); });
    if (typeIt == group->typeGroups.end() || (*typeIt)->typeNumber != item->getBt()) {
        auto made = std::make_unique<nvkPipeStuecklisteBtGroup>();
        made->typeNumber = item->getBt();
        typeIt = group->typeGroups.insert(typeIt, std::move(made));
    }
    nvkPipeStuecklisteBtGroup& types = **typeIt;

    const std::wstring key = mergeKey(*item);
    auto& candidates = types.index[key];
    // The key only narrows the search; isEqualBauteilForStueckliste decides whether quantity and
    // weight are added to an existing line.
    for (auto lineIt : candidates) {
        if ((*lineIt)->isEqualBauteilForStueckliste(*item)) {
            (*lineIt)->addStlMenge(item->getStlMenge());
            (*lineIt)->addGewicht(item->getGewicht());
            return;  // the item is released here
        }
    }
    auto position = std::find_if(types.lines.begin(), types.lines.end(),
                                 [&](const auto& line) { return goesBefore(*line, *item); });
    // The index keeps the iterator of the new line, so the container of lines must be one whose
    // iterators survive later insertions.
    candidates.push_back(types.lines.insert(position, std::move(item)));
}

}  // namespace

void addToStueckliste(std::vector<std::unique_ptr<nvkPipeStuecklisteHstGroup>>& manufacturers,
                      nvkBauteildaten* line)
{
    // Ownership of the raw pointer passes to this function, so the caller must not use or delete
    // it afterwards; null is ignored.
    std::unique_ptr<nvkBauteildaten> owned(line);
    if (!owned) return;
    for (auto& item : owned->getBauteilDatenWithChilds()) fileOne(manufacturers, std::move(item));
}

void sortPoslisteNumbers(nvkPipeListGroups& groups)
{
    for (auto& prefix : groups.prefixes) {
        // The sort is stable, so groups with the same number keep their order of arrival.
        std::stable_sort(prefix->numberGroups.begin(), prefix->numberGroups.end(),
                         [](const auto& a, const auto& b) { return a->number < b->number; });
    }
}

std::vector<const nvkBauteildaten*> nvkPipeListGroups::stuecklisteLines() const
{
    std::vector<const nvkBauteildaten*> lines;
    for (const auto& manufacturer : manufacturers)
        for (const auto& types : manufacturer->typeGroups)
            for (const auto& line : types->lines) lines.push_back(line.get());
    return lines;
}

std::vector<const nvkBauteildaten*> nvkPipeListGroups::poslisteLines() const
{
    std::vector<const nvkBauteildaten*> lines;
    for (const auto& prefix : prefixes)
        for (const auto& number : prefix->numberGroups)
            for (const auto& line : number->lines) lines.push_back(line.get());
    return lines;
}

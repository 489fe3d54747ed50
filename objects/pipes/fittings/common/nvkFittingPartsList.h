// The parts-list pieces every fitting builds the same way: the article list of a
// catalogue row (its article, or the members of its article set), the sort key and the filling
// of the table's text formats.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct nvkFittingArticle {
    std::wstring number;
    unsigned long id = 0;
    double quantity = 1.0;
};

// The row's article (maker code "\" article number, quantity 1). When the material database
// knows it and the maker has article-set groups ("<maker>\ArtikelSetGruppen"), the list is
// what resolving the sets gives: every member with its quantity, its number being its key.
std::vector<nvkFittingArticle> nvkFittingArticles(const std::wstring& makerCode, const std::wstring& articleNumber);

// The DN truncated to an integer plus 100 times each character code of the selection text.
// A catalogue number as a whole number for a sort key: the integer part, or 0 for a number that
// is no number or beyond any key (a damaged or unset catalogue value), which no integer holds.
long long nvkSortKeyNumber(double value);
long long nvkFittingSortKey(double dn, const std::wstring& comboSelText);

// A text format with its placeholders replaced, only when it holds both "<" and ">" (others
// pass unchanged). "<ARTICLE>" becomes the article's long text when longText is set, else its
// short text; then every (placeholder, value) pair in order.
std::wstring nvkFittingFillTextFormat(const std::wstring& format, unsigned long articleId, bool longText,
                                      const std::vector<std::pair<std::wstring, std::wstring>>& replacements);

class nvkBauteildaten;

// What a fitting's parts-list lines carry besides the article: the kind code and sub-code of the
// head data, the maker, the weight and sort key of the main data, and the table's four text
// formats (short, long, parts-list and dimension text).
struct nvkFittingListData {
    int kind = 0;
    int subCode = 0;
    std::wstring makerCode;
    std::wstring makerName;
    double weight = 0.0;
    long long sort = 0;
    std::wstring formats[4];
};

class nvkPartsDataDict;

// The list data a fitting takes from its catalogue table: the kind code, the maker and the
// table's four text formats. Sub-code, weight and sort key are the fitting's own.
nvkFittingListData nvkFittingListDataOf(const nvkPartsDataDict& table, int kind);

using nvkFittingReplacements = std::vector<std::pair<std::wstring, std::wstring>>;

// One line per article, the first being the result and the others its children: head data
// (part class 3) for request bit 1, main data (quantity in pieces) and the sort key for bit 2,
// the four text formats filled with the article's placeholders for bit 4.
void nvkFittingFillPartsList(nvkBauteildaten* result, int requestBits, const std::vector<nvkFittingArticle>& articles,
                             const nvkFittingListData& data,
                             const std::function<nvkFittingReplacements(const nvkFittingArticle&)>& replacements);

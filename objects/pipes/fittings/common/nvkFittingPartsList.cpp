/*
 * Turns a fitting's catalogue article into parts list entries. The maker code and article number
 * are first resolved to one or more articles, since an article may stand for a set. The table
 * supplies the shared list data and four text formats, and the fill step combines both, writing
 * only the groups named in the request bits. Sort keys are computed separately and reach the
 * entries through the list data.
 */
#include "nvkFittingPartsList.h"

#include <cmath>

#include "Catabase.h"
#include "nvkBauteildaten.h"
#include "nvkDbBaseObject.h"
#include "nvkPartsDataDict.h"
#include "nvkPipesModule.h"
#include "nvkStrUtil.h"

std::vector<nvkFittingArticle> nvkFittingArticles(const std::wstring& makerCode, const std::wstring& articleNumber)
{
    const std::wstring key = makerCode + L"\\" + articleNumber;
    const unsigned long id = matIdOfKey(key.c_str());
    std::vector<nvkFittingArticle> articles{{articleNumber, id, 1.0}};
    // An unknown article still yields one entry, with id 0 and quantity 1, so the part stays in
    // the list.
    if (id == 0) return articles;

    CMatArticleList list;
    matArticleListInit(&list);
    matArticleListAdd(&list, id, 1.0f, 0);
    CMatTable* setGroups = nullptr;
    const std::wstring groupsName = makerCode + L"\\ArtikelSetGruppen";
    if (matFindTable(&setGroups, nullptr, groupsName.c_str()) == kMatOk && setGroups) {
        // The single article is dropped only once the set groups table is found; without that
        // table it remains the answer.
        articles.clear();
        matArticleListResolveSets(&list, setGroups);
        for (const CMatArticleEntry& entry : list.entries)
            articles.push_back({matKeyOfId(entry.keyId), entry.articleId, static_cast<double>(entry.quantity)});
    }
    matArticleListFree(&list);
    return articles;
}

long long nvkSortKeyNumber(double value)
{
    // Truncates toward zero, so 80.9 gives 80. NaN, infinities and magnitudes from 1e15 give 0,
    // because casting a double that does not fit is undefined.
    return std::isfinite(value) && std::fabs(value) < 1e15 ? static_cast<long long>(value) : 0;
}

long long nvkFittingSortKey(double dn, const std::wstring& comboSelText)
{
    // Each character adds 100 times its code: DN 50 with "A" (65) gives 50 + 6500 = 6550.
    long long key = nvkSortKeyNumber(dn);
    for (wchar_t c : comboSelText) key += 100LL * static_cast<long long>(c);
    return key;
}

std::wstring nvkFittingFillTextFormat(const std::wstring& format, unsigned long articleId, bool longText,
                                      const std::vector<std::pair<std::wstring, std::wstring>>& replacements)
{
    if (format.find(L'<') == std::wstring::npos || format.find(L'>') == std::wstring::npos) return format;
    std::wstring text = format;
    if (text.find(L"<ARTICLE>") != std::wstring::npos) {
        std::wstring articleText;
        if (longText)
            matLongText(articleText, articleId);
        else
            matShortText(articleText, articleId);
        nvkStrUtil::FindAndReplace(text, L"<ARTICLE>", articleText);
    }
    // Runs after the article text is inserted, so placeholders inside that text are filled as
    // well.
    for (const auto& [placeholder, value] : replacements) nvkStrUtil::FindAndReplace(text, placeholder, value);
    return text;
}

void nvkFittingFillPartsList(nvkBauteildaten* result, int requestBits, const std::vector<nvkFittingArticle>& articles,
                             const nvkFittingListData& data,
                             const std::function<nvkFittingReplacements(const nvkFittingArticle&)>& replacements)
{
    const std::wstring unit = nvkPipesTranslate(L"St.");
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const nvkFittingArticle& article = articles[i];
        nvkBauteildaten* entry = result;
        // The first article fills the caller's result itself; later ones become its children, so a
        // set of three gives one parent with two children.
        if (i > 0) {
            entry = new nvkBauteildaten();
            result->addChild(entry);
        }
        if (requestBits & nvkDbBaseObject::kBtHeadData) entry->setHeadData(3, data.kind, data.subCode, data.makerName);
        if (requestBits & nvkDbBaseObject::kBtMainData) {
            entry->setMainData(data.makerCode, article.number, article.quantity, unit, article.quantity, unit,
                               data.weight);
            entry->setBtSort(data.sort);
        }
        if (requestBits & nvkDbBaseObject::kBtTextData) {
            const nvkFittingReplacements pairs = replacements(article);
            std::wstring texts[4];
            // Index 1 is the long text format and takes the article's long text; the other three
            // take the short one. The order must match the formats array.
            for (int f = 0; f < 4; ++f) texts[f] = nvkFittingFillTextFormat(data.formats[f], article.id, f == 1, pairs);
            entry->setTextData(texts[0], texts[1], texts[2], texts[3]);
        }
    }
}

nvkFittingListData nvkFittingListDataOf(const nvkPartsDataDict& table, int kind)
{
    // Sub code, weight and sort are not set here; the caller supplies them before filling the
    // list.
    nvkFittingListData data;
    data.kind = kind;
    data.makerCode = table.getHerstellerKuerzel();
    data.makerName = table.getHerstellerName();
    data.formats[0] = table.getKtextFormat();
    data.formats[1] = table.getLtextFormat();
    data.formats[2] = table.getPlFormat();
    data.formats[3] = table.getDimtextFormat();
    return data;
}

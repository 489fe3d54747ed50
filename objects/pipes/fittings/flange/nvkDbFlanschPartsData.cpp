// What the flange tells lists and attribute readers: its information node (type, DN, PN, bolt
// holes and screw size) and its parts-list data (articles, resolved article sets, texts).
#include "nvkDbFlansch.h"

#include <vector>

#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "Catabase.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "nvkStrUtil.h"
#include "sformat.h"

namespace {

// Unit code of a nominal size for the attribute readers.
constexpr int kUnitNominalSize = 1000003;
constexpr int kPartClass = 3;
constexpr int kKindFlange = 1050;

struct ArticleLine {
    std::wstring number;
    unsigned long id = 0;
    double quantity = 1.0;
};

// The material database keys its articles "<maker code>\<article number>"; the parts list
// wants the article number alone.
std::wstring articleNumberOfKey(const std::wstring& key, const std::wstring& makerCode)
{
    const std::wstring prefix = makerCode + L"\\";
    if (!makerCode.empty() && key.compare(0, prefix.size(), prefix) == 0) return key.substr(prefix.size());
    return key;
}

// The row's article, or the members of the article set it stands for.
std::vector<ArticleLine> articleLines(const std::wstring& makerCode, const std::wstring& articleNumber)
{
    const std::wstring key = makerCode + L"\\" + articleNumber;
    const unsigned long id = matIdOfKey(key.c_str());
    std::vector<ArticleLine> lines = {{articleNumber, id, 1.0}};
    if (id == 0) return lines;
    CMatArticleList list;
    matArticleListInit(&list);
    matArticleListAdd(&list, id, 1.0f, 0);
    CMatTable* setGroups = nullptr;
    const std::wstring groupsName = makerCode + L"\\ArtikelSetGruppen";
    if (matFindTable(&setGroups, nullptr, groupsName.c_str()) == kMatOk && setGroups) {
        lines.clear();
        matArticleListResolveSets(&list, setGroups);
        for (const CMatArticleEntry& entry : list.entries) {
            lines.push_back({articleNumberOfKey(matKeyOfId(entry.keyId), makerCode), entry.articleId,
                             static_cast<double>(entry.quantity)});
        }
    }
    matArticleListFree(&list);
    return lines;
}

bool isTemplate(const std::wstring& format)
{
    return format.find(L'<') != std::wstring::npos && format.find(L'>') != std::wstring::npos;
}

}  // namespace

CNode* nvkDbFlansch::getInfoNode() const
{
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    if (!root) root = new CNode(L"Attributes");
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Flansch"), -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", m_ports[0].getDn(), kUnitNominalSize, 0, -1));
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_PRESSURE:PN", FormatText(L"%.20g", m_ports[0].getPn()), -1));
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (row) {
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", static_cast<int>(row->lochAnzahl), -1));
        root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_SCREW_SIZE:SCREW_SIZE", FormatText(L"%.20g", row->schlusswert), -1));
    }
    return root;
}

nvkBauteildaten* nvkDbFlansch::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    auto* result = new nvkBauteildaten();
    AcDbObjectPointer<nvkPartsSet> set(getPartsSetId(), AcDb::kForRead);
    if (!set) return result;
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(getPartDictId(), AcDb::kForRead);
    if (!table) return result;
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return result;
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    const std::wstring makerCode = table->getHerstellerKuerzel();
    const std::wstring makerName = table->getHerstellerName();
    const std::vector<ArticleLine> lines = articleLines(makerCode, row->getArtikelNr());
    const std::wstring piece = nvkPipesTranslate(L"St.");

    long long sort = static_cast<long long>(static_cast<int>(row->dn));
    for (wchar_t c : set->getComboSelText()) sort += 100LL * static_cast<long long>(c);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ArticleLine& line = lines[i];
        nvkBauteildaten* entry = result;
        if (i > 0) {
            entry = new nvkBauteildaten();
            result->addChild(entry);
        }
        if (requestBits & nvkBauteildaten::kHeadData) entry->setHeadData(kPartClass, kKindFlange, 0, makerName);
        if (requestBits & nvkBauteildaten::kMainData) {
            entry->setMainData(makerCode, line.number, line.quantity, piece, line.quantity, piece, row->getGewicht());
            entry->setBtSort(sort);
        }
        if (!(requestBits & nvkBauteildaten::kTextData)) continue;
        auto fill = [&](std::wstring format, bool longText) {
            if (!isTemplate(format)) return format;
            if (format.find(L"<ARTICLE>") != std::wstring::npos) {
                std::wstring article;
                if (longText) {
                    matLongText(article, line.id);
                } else {
                    matShortText(article, line.id);
                }
                nvkStrUtil::FindAndReplace(format, L"<ARTICLE>", article);
            }
            nvkStrUtil::FindAndReplace(format, L"<MANU>", makerName);
            nvkStrUtil::FindAndReplace(format, L"<ARTNR>", line.number);
            nvkStrUtil::FindAndReplace(format, L"<PN>", sformat(L"%.1f", m_ports[0].getPn()));
            nvkStrUtil::FindAndReplace(format, L"<DN>", sformat(L"%.0f", row->dn));
            nvkStrUtil::FindAndReplace(format, L"<D>", sformat(L"%.1f", row->durchmesser));
            nvkStrUtil::FindAndReplace(format, L"<T>", sformat(L"%.2f", row->getWandstaerke()));
            nvkStrUtil::FindAndReplace(format, L"<KG>", sformat(L"%.3f", row->getGewicht()));
            nvkStrUtil::FindAndReplace(format, L"<1-DESC>", row->getAnsDesc(0));
            nvkStrUtil::FindAndReplace(format, L"<2-DESC>", row->getAnsDesc(1));
            return format;
        };
        entry->setTextData(fill(table->getKtextFormat(), false), fill(table->getLtextFormat(), true),
                           fill(table->getPlFormat(), false), fill(table->getDimtextFormat(), false));
    }
    return result;
}

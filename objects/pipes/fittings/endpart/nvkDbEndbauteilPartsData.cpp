// Information node and parts-list data of the end part.
#include "nvkDbEndbauteil.h"

#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "sformat.h"

namespace {

// Head sub-codes by kind: dished end, blind flange, flat end.
int headSubCode(int kind)
{
    // The kind comes from the stored record or the catalogue row; a value that is neither dished
    // end nor blind flange falls through to 0, the flat end's code.
    switch (kind) {
    case nvkDbEndbauteil::kBoden:
        return 10;
    case nvkDbEndbauteil::kBlindflansch:
        return 20;
    default:
        return 0;
    }
}

}  // namespace

CNode* nvkDbEndbauteil::getInfoNode() const
{
    // The base may answer no node; a fresh root is then made so that the three children have a
    // parent. The caller owns the tree.
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    if (!root) root = new CNode(L"Attributes");
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1, L""));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Endbauteil"), -1, L""));
    // The DN is taken from the part's own port, so this works without opening the catalogue row.
    // Precision 0 shows 125.0 as "125".
    root->AddChild(nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", m_port.getDn(), 1000003, 0, -1, L""));
    return root;
}

nvkBauteildaten* nvkDbEndbauteil::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    // Allocated before the lookups, so each early return hands back an empty object instead of
    // null. The caller deletes it.
    auto* result = new nvkBauteildaten();
    // Closed again in reverse order when the holders go.
    AcDbObjectPointer<nvkPartsSet> set(getPartsSetId(), AcDb::kForRead);
    if (!set) return result;
    AcDbObjectPointer<nvkDbEndbauteilDataDict> table(getPartDictId(), AcDb::kForRead);
    if (!table) return result;
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return result;
    // Must run before the articles are looked up: their texts come from this table's material
    // database, even when another set's database was loaded earlier.
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    nvkFittingListData data = nvkFittingListDataOf(*table.object(), 1060);
    data.subCode = headSubCode(m_kind);
    data.weight = row->getGewicht();
    data.sort = nvkFittingSortKey(row->dn, set->getComboSelText());
    // The callback reads data and row by reference, so it may run only during this call, while the
    // row is still open. It is asked once per article because the number differs within an article
    // set, while the other values stay the same.
    nvkFittingFillPartsList(result, requestBits, nvkFittingArticles(data.makerCode, row->getArtikelNr()), data,
                            [&](const nvkFittingArticle& article) -> nvkFittingReplacements {
                                return {{L"<MANU>", data.makerName},
                                        {L"<ARTNR>", article.number},
                                        {L"<DN>", sformat(L"%.0f", row->dn)},
                                        {L"<D>", sformat(L"%.1f", row->durchmesser)},
                                        {L"<T>", sformat(L"%.2f", row->getWandstaerke())},
                                        {L"<KG>", sformat(L"%.3f", row->getGewicht())},
                                        {L"<1-DESC>", row->getAnsDesc(0)}};
                            });
    return result;
}

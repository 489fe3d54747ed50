// What the flange tells lists and attribute readers: its information node (type, DN, PN, bolt
// holes and screw size) and its parts-list data (articles, resolved article sets, texts).
#include "nvkDbFlansch.h"

#include <utility>
#include <vector>

#include "AcDbObjectPointer.h"
#include "CNode.h"
#include "nvkAttrHelper.h"
#include "nvkBauteildaten.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkFittingPartsList.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipesModule.h"
#include "sformat.h"

namespace {

// Unit code of a nominal size for the attribute readers.
constexpr int kUnitNominalSize = 1000003;
constexpr int kKindFlange = 1050;

}  // namespace

// Extends the node the pipe-part base returns instead of building a separate one. Type, DN and PN
// need no catalogue row, so they are added before the row is opened and are present even when it
// cannot be.
CNode* nvkDbFlansch::getInfoNode() const
{
    assertReadEnabled();
    CNode* root = nvkDbPipeBaseObject::getInfoNode();
    // The base may return null; a fresh root gives the AddChild calls below something to hang on.
    if (!root) root = new CNode(L"Attributes");
    root->AddChild(nvkAttrHelper::createNode(L"IFC_ELEMENT_TYPE", std::wstring(L"IFC_FLOW_FITTING"), -1));
    root->AddChild(nvkAttrHelper::createNode(L"TYP", nvkPipesTranslate(L"Flansch"), -1));
    root->AddChild(
        nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_DIAMETER:DN", m_ports[0].getDn(), kUnitNominalSize, 0, -1));
    // %.20g drops trailing zeros: 16.0 reads "16" and 2.5 reads "2.5".
    root->AddChild(
        nvkAttrHelper::createNode(L"NVK_3D_NOMINAL_PRESSURE:PN", FormatText(L"%.20g", m_ports[0].getPn()), -1));
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    // A row that fails to open only costs the node these two entries.
    if (row) {
        root->AddChild(
            nvkAttrHelper::createNode(L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", static_cast<int>(row->lochAnzahl), -1));
        root->AddChild(
            nvkAttrHelper::createNode(L"NVK_3D_SCREW_SIZE:SCREW_SIZE", FormatText(L"%.20g", row->schlusswert), -1));
    }
    return root;
}

// Returns a new object on every path, never null. If the parts set, the table or the row cannot be
// opened, the object goes back without any list data filled in.
nvkBauteildaten* nvkDbFlansch::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    auto* result = new nvkBauteildaten();
    // Closed again in reverse order when the holders go.
    AcDbObjectPointer<nvkPartsSet> set(getPartsSetId(), AcDb::kForRead);
    if (!set) return result;
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(getPartDictId(), AcDb::kForRead);
    if (!table) return result;
    AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(getPartRecId(), AcDb::kForRead);
    if (!row) return result;
    nvkPartsSetsManager::instance()->ensureKdxFileLoaded(getPartDictId());

    nvkFittingListData data = nvkFittingListDataOf(*table.object(), kKindFlange);
    data.weight = row->getGewicht();
    // The sort key is the only thing taken from the parts set, yet without the set no list is
    // filled.
    data.sort = nvkFittingSortKey(row->dn, set->getComboSelText());
    // The lambda captures by reference, so data and the open row must outlive this call.
    nvkFittingFillPartsList(result, requestBits, nvkFittingArticles(data.makerCode, row->getArtikelNr()), data,
                            [&](const nvkFittingArticle& article) -> nvkFittingReplacements {
                                // DN comes from the row here, but from port 0 in getInfoNode.
                                // Fixed decimals also make the texts differ: PN 16 gives "16.0"
                                // here and "16" there.
                                return {{L"<MANU>", data.makerName},
                                        {L"<ARTNR>", article.number},
                                        {L"<PN>", sformat(L"%.1f", m_ports[0].getPn())},
                                        {L"<DN>", sformat(L"%.0f", row->dn)},
                                        {L"<D>", sformat(L"%.1f", row->durchmesser)},
                                        {L"<T>", sformat(L"%.2f", row->getWandstaerke())},
                                        {L"<KG>", sformat(L"%.3f", row->getGewicht())},
                                        {L"<1-DESC>", row->getAnsDesc(0)},
                                        {L"<2-DESC>", row->getAnsDesc(1)}};
                            });
    return result;
}

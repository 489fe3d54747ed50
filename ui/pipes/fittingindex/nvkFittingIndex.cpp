#include "nvkFittingIndex.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CTranslationModule.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "NvkKeyWordManager.h"
#include "nvkCatalogInfo.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkNewNetComponent.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr wchar_t kPiping[] = L"3D_PIPING";
constexpr wchar_t kFittingClass[] = L"ARMATUR";

bool fileExists(const std::wstring& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// A failing write leaves the old file; the tree is still the caller's answer, and the index that
// could not be written is named (once: the repeated write of "caif" stays quiet).
void writeIndex(const CNode& tree, const std::wstring& path, bool nameFailure = true)
{
    if (tree.WriteToFile(path, false, false, true, 0, L':') || !nameFailure) return;
    HostLog::instance().error(nvkTubeplanText(L"Fehler: Der Armaturenindex kann nicht geschrieben werden:") + L" " + path);
}

// The leaf of one product measured from its temporary component; null (with the reason on the
// command line) when the part cannot be made or its first two connections do not face each
// other on one line.
CLeaf* measure(nvkCatalogInfo* info, nvkCatalogRoot* root, nvkCatalogProduct* product, const std::wstring& key)
{
    const std::wstring prefix = L"\n" + info->getStrID() + L": " + product->getArtNr() + L": ";
    nvkDbNetComponent* created = nullptr;
    if (!newNetComponent(created, 1.0, root->getLocation(), product->getDwgBaseName(true), !root->isScanned()) ||
        !created) {
        acutPrintf(L"%ls%ls", prefix.c_str(), nvkTubeplanText(L"Konnte nicht geladen werden").c_str());
        return nullptr;
    }
    std::unique_ptr<nvkDbNetComponent> component(created);
    if (component->anschlussAnzahl() < 2) {
        acutPrintf(L"%ls%ls", prefix.c_str(), nvkTubeplanText(L"Hat weniger als zwei Anschlüsse").c_str());
        return nullptr;
    }
    const NvkAnschluss* a = component->getAnschluss(0);
    const NvkAnschluss* b = component->getAnschluss(1);
    // Two connections on one point lie on every line, but give the part no axis and no
    // installation length: such a part faces nothing either.
    if (!a || !b || !a->isFluchtendTo(*b, false) || a->getPosition().isEqualTo(b->getPosition(), NvkAnschluss::getTol())) {
        acutPrintf(L"%ls%ls", prefix.c_str(), nvkTubeplanText(L"Anschlüsse liegen nicht gegenüber").c_str());
        return nullptr;
    }
    // The measures are those of the part standing on its first connection, as it sits on a
    // manifold nozzle: overhangs along its axis below connection 1 and above connection 2,
    // width and depth across it. Catalogue parts are drawn lying along their axis (+x), so the
    // part is turned until connection 1 to 2 points up.
    const AcGeVector3d axis = b->getPosition() - a->getPosition();
    if (!axis.isZeroLength() && !axis.isCodirectionalTo(AcGeVector3d::kZAxis)) {
        const AcGeVector3d turnAbout = axis.isParallelTo(AcGeVector3d::kZAxis)
                                           ? AcGeVector3d::kXAxis
                                           : axis.crossProduct(AcGeVector3d::kZAxis).normal();
        component->transformBy(
            AcGeMatrix3d::rotation(axis.angleTo(AcGeVector3d::kZAxis), turnAbout, a->getPosition()));
    }
    AcDbExtents extents;
    component->getGeomExtents(extents);
    const NvkAnschlussBauteilData& first = a->data();
    const NvkAnschlussBauteilData& second = b->data();
    auto* leaf = new CLeaf(key);
    leaf->SetFirstValue(product->getExtCatalogData().getProductType(), L':');
    leaf->SetNextValue(root->getKuerzel());
    leaf->SetNextValue(info->getStrDisplayName());
    leaf->SetNextValue(product->getArtNr());
    leaf->SetNextValue(product->getKtext());
    leaf->SetNextValue(first.getMinPn(), L"%f");
    leaf->SetNextValue(first.getPn(), L"%f");
    leaf->SetNextValue(first.getDn(), L"%f");
    leaf->SetNextValue(a->getPosition().distanceTo(b->getPosition()), L"%f");
    leaf->SetNextValue(std::fabs(extents.minPoint().z - a->getPosition().z), L"%f");
    leaf->SetNextValue(std::fabs(extents.maxPoint().z - b->getPosition().z), L"%f");
    leaf->SetNextValue(extents.maxPoint().x - extents.minPoint().x, L"%f");
    leaf->SetNextValue(extents.maxPoint().y - extents.minPoint().y, L"%f");
    leaf->SetNextValue(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(first.getVerbindungsTyp()));
    leaf->SetNextValue(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(second.getVerbindungsTyp()));
    leaf->ExitSetValues();
    return leaf;
}

}  // namespace

CNode* buildFittingIndex(nvkCatalogInfo* info, int force)
{
    if (!info || info->getStrModulkennung() != kPiping || info->getStrAifPathName().empty()) return nullptr;
    const std::wstring path = info->getStrAifPathName();
    if (force == 0 && fileExists(path)) {
        auto read = std::make_unique<CNode>();
        // Without a product file ("." after its first character) the index cannot be trusted
        // to match the catalogue and is measured again. A path that itself starts with "."
        // ("../Kataloge/KAT.prd") still names one.
        const bool productFile = info->getStrPrdFilePathName().find(L'.', 1) != std::wstring::npos;
        if (read->ReadFromFile(path, false, L':', nullptr, 0) && productFile) return read.release();
    }
    nvkCatalogRoot* root = nvkDtCatalogManager::getDtInstance()->findCatalog(info->getStrID());
    if (!root) return nullptr;
    auto tree = std::make_unique<CNode>();
    tree->SetName(L"1");
    for (nvkCatalogItem* item = root->getNextTypedItem(nvkCatalogItem::kProduct, 1); item;
         item = item->getNextTypedItem(nvkCatalogItem::kProduct, 1)) {
        auto* product = static_cast<nvkCatalogProduct*>(item);
        const std::wstring key = root->getKuerzel() + L"_" + product->getArtNr();
        // Of products sharing an article number only the first is measured.
        if (tree->FindLeaf(key)) continue;
        const nvkDtExtCatalogItemData* data = item->getExtCatalogDataFor();
        if (!data || data->getProductClass() != kFittingClass || data->getProductType().empty()) {
            // A product of another class is no fitting; one without class, or a fitting without
            // type, is a gap in the catalogue the planner would otherwise never learn of (a
            // rebuilt index loses it).
            if (data && (data->getProductClass().empty() || data->getProductClass() == kFittingClass))
                acutPrintf(L"\n%ls: %ls: %ls", info->getStrID().c_str(), product->getArtNr().c_str(),
                           nvkTubeplanText(data->getProductClass().empty()
                                               ? L"Ohne Produktklasse, nicht in den Armaturenindex aufgenommen"
                                               : L"Ohne Produkttyp, nicht in den Armaturenindex aufgenommen")
                               .c_str());
            continue;
        }
        if (CLeaf* leaf = measure(info, root, product, key)) tree->AddLeaf(leaf);
    }
    writeIndex(*tree, path);
    return tree.release();
}

CNode* loadFittingIndexes(int force)
{
    auto merged = std::make_unique<CNode>();
    merged->SetName(L"1");
    std::vector<nvkCatalogInfo*> catalogues;
    nvkDtCatalogManager::getDtInstance()->getCatalogList(catalogues, nullptr, L"PRD_3D:SCAN");
    for (nvkCatalogInfo* info : catalogues) {
        std::unique_ptr<CNode> tree(buildFittingIndex(info, force));
        if (!tree) continue;
        for (int i = 0; i < tree->NrOfLeaves(); ++i) merged->AddLeaf(tree->GetLeafAt(i));
        tree->DeleteAllLeaves(true);
        if (CTranslationModule* translation = nvkTubeplanTranslation())
            translation->ScanWordbookFiles(info->getStrAifPathName());
    }
    return merged.release();
}

void cmdCaif()
{
    std::vector<nvkCatalogInfo*> catalogues;
    nvkDtCatalogManager::getDtInstance()->getCatalogList(catalogues, nullptr, L"");
    // Catalogue ids and names are data: escaped, so a "<", ">" or "|" in them stays one entry.
    CString menu = L"|CMD|<Alle|Alle Kataloge>";
    for (nvkCatalogInfo* info : catalogues)
        if (!info->getStrAifPathName().empty())
            menu += L"<" + NKWM::EscapeMenuText(info->getStrID().c_str()) + L"|" +
                    NKWM::EscapeMenuText(info->getStrDisplayName().c_str()) + L">";
    NvkKeyWordManager keywords(true);
    keywords.init(menu, false, nullptr);
    const std::wstring answer = keywords.getCommandFromContextMenu(1, nullptr).GetString();
    if (answer.empty()) return;
    for (nvkCatalogInfo* info : catalogues) {
        if (answer != L"Alle" && answer != info->getStrID()) continue;
        std::unique_ptr<CNode> tree(buildFittingIndex(info, 1));
        if (tree) writeIndex(*tree, info->getStrAifPathName(), false);
    }
}



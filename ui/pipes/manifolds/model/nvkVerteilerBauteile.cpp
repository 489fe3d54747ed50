/*
 * Keeps the process-wide list of installed-part types, built once from six fixed entries and the
 * fitting index, together with a hash index of raw pointers into it for lookups. List access and
 * lookups load on demand, so callers need no prior load call. The list and the hash index are
 * filled together and must be emptied together. Empty types for new parts live in a separate store
 * that freeing the list does not touch. The component functions go from a type to its catalogue
 * product, load that product's drawing and stamp the product data on it.
 */
#include "nvkVerteilerBauteile.h"

#include <cmath>
#include <unordered_map>

#include "CLeaf.h"
#include "CNode.h"
#include "NvkAnschlussBauteilData.h"
#include "RESBUFCLASS.h"
#include "acdbRegApp.h"
#include "HostLog.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkManifoldLimits.h"
#include "nvkNewNetComponent.h"
#include "nvkPipeInchTable.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkFittingIndex.h"

namespace {

nvkVerteilerBauteilListe& list()
{
    static nvkVerteilerBauteilListe types;
    return types;
}

// Kind, catalogue and article to the first type with them, so that reading a set-up costs the
// same whatever the size of the list.
std::unordered_map<std::wstring, const nvkVerteilerBauteil*>& index()
{
    static std::unordered_map<std::wstring, const nvkVerteilerBauteil*> map;
    return map;
}

std::wstring keyOf(int kind, const std::wstring& catalogue, const std::wstring& article)
{
    // The line breaks keep neighbouring fields apart, so "A" with "BC" and "AB" with "C" give
    // different keys. Kind 2, catalogue "AB" and article "12" give "2\nAB\n12".
    std::wstring key = std::to_wstring(kind);
    key.push_back(L'\n');
    key += catalogue;
    key.push_back(L'\n');
    key += article;
    return key;
}

// Kept apart from list() so that freeVerteilerBauteile leaves these records alone. Each record is
// allocated on its own, so pointers handed out stay valid when the vector grows.
std::vector<std::unique_ptr<nvkVerteilerBauteil>>& emptyTypes()
{
    static std::vector<std::unique_ptr<nvkVerteilerBauteil>> types;
    return types;
}

void append(std::unique_ptr<nvkVerteilerBauteil> type)
{
    // emplace leaves an existing key as it is, so the first of several equal types wins. This must
    // come before the move below, which leaves type null.
    index().emplace(keyOf(type->kind, type->catalogue, type->article), type.get());
    list().push_back(std::move(type));
}

void appendFixed(int kind, const wchar_t* name)
{
    auto type = std::make_unique<nvkVerteilerBauteil>();
    type->kind = kind;
    type->displayName = name;
    append(std::move(type));
}

// Connection types whose parts keep the minimum PN of the index; every other part counts
// from PN 1.
bool keepsMinimumPn(int connectionType)
{
    return connectionType == 0 || connectionType == 16 || connectionType == 17 || connectionType == 18;
}

// The leaf is read by position, so these reads must keep the order of the index's fields; one
// added or left out would shift every value after it.
std::unique_ptr<nvkVerteilerBauteil> typeOfLeaf(CLeaf* leaf)
{
    auto type = std::make_unique<nvkVerteilerBauteil>();
    type->kind = nvkVerteilerBauteil::kCatalogue;
    std::wstring port1, port2;
    leaf->GetFirstValue(type->category, L':');
    leaf->GetNextValue(type->catalogue);
    leaf->GetNextValue(type->maker);
    leaf->GetNextValue(type->article);
    leaf->GetNextValue(type->displayName);
    for (double* value : {&type->minPn, &type->pn, &type->dn, &type->installLength, &type->portOffset1,
                          &type->portOffset2, &type->installWidth, &type->installDepth})
        leaf->GetNextValue(*value);
    leaf->GetNextValue(port1);
    leaf->GetNextValue(port2);
    // Without a port text the connection type stays 0, which is one of those that keep the minimum
    // PN.
    if (!port1.empty()) type->connectionType = NvkAnschlussBauteilData::getVerbindungsTypFromStrKennung(port1);
    // Needs the connection type set above: a minimum PN of 6 stays 6 for connection type 17 but
    // becomes 1 for type 2.
    if (!keepsMinimumPn(type->connectionType)) type->minPn = 1.0;
    if (type->category.empty()) type->category = nvkTubeplanText(L"sonstiges");
    return type;
}

bool within(double value, manifoldLimits::Range range)
{
    // Both limits count as inside; NaN and infinite values are outside whatever the range.
    return std::isfinite(value) && value >= range.lowest && value <= range.highest;
}

// The index is a file: a leaf whose sizes no fitting has (a damaged file) is named on the
// command line and not offered, so it reaches neither the level heights nor the drawing.
bool plausible(const nvkVerteilerBauteil& type)
{
    // Only the upper DN limit is taken over; the lower one is 0, so a part without a DN still
    // passes.
    const manifoldLimits::Range dn{0.0, nvkTubeplanLimit(nvkLimit::kDn).highest};
    bool sound = within(type.minPn, manifoldLimits::kPn) && within(type.pn, manifoldLimits::kPn) && within(type.dn, dn);
    for (double measure :
         {type.installLength, type.portOffset1, type.portOffset2, type.installWidth, type.installDepth})
        sound = sound && within(measure, manifoldLimits::kPartMeasure);
    if (!sound)
        acutPrintf(L"\n%ls: %ls: %ls", type.catalogue.c_str(), type.article.c_str(),
                   nvkTubeplanText(L"Unmögliche Maße im Armaturenindex, nicht angeboten").c_str());
    return sound;
}

}  // namespace

int loadVerteilerBauteile(int force)
{
    // A filled list ends the call, so force has an effect only while the list is empty; a rebuild
    // needs freeVerteilerBauteile first.
    if (!list().empty()) return 1;
    std::unique_ptr<CNode> tree(loadFittingIndexes(force));
    // Leaving before the fixed entries are added keeps the list empty, so the next call tries
    // again.
    if (!tree) return 0;
    // The fixed entries have no catalogue or article, so a lookup finds them by kind alone. Their
    // position in the list is not their kind: the pipe is kind 1 but stands at position 5.
    appendFixed(nvkVerteilerBauteil::kEmpty, L"<leer>");
    appendFixed(nvkVerteilerBauteil::kLeftSide, L"Anschluß von links, seitlich");
    appendFixed(nvkVerteilerBauteil::kLeftBack, L"Anschluß von links, hinten");
    appendFixed(nvkVerteilerBauteil::kRightBack, L"Anschluß von rechts, hinten");
    appendFixed(nvkVerteilerBauteil::kRightSide, L"Anschluß von rechts, seitlich");
    appendFixed(nvkVerteilerBauteil::kPipe, L"Rohr");
    for (int i = 0; i < tree->NrOfLeaves(); ++i)
        if (std::unique_ptr<nvkVerteilerBauteil> type = typeOfLeaf(tree->GetLeafAt(i)); plausible(*type))
            append(std::move(type));
    return 1;
}

const nvkVerteilerBauteilListe& getVerteilerBauteile()
{
    loadVerteilerBauteile(0);
    return list();
}

void freeVerteilerBauteile()
{
    // The index points into the list, so it must not outlive the records freed on the next line.
    // The emptied list makes the next access load again.
    index().clear();
    list().clear();
}

const nvkVerteilerBauteil* findVerteilerBauteil(int kind, const std::wstring& catalogue, const std::wstring& article)
{
    // The result need not be checked: after a failed load the index is empty and the lookup gives
    // null.
    loadVerteilerBauteile(0);
    const auto found = index().find(keyOf(kind, catalogue, article));
    return found == index().end() ? nullptr : found->second;
}

const nvkVerteilerBauteil* currentEmptyBauteil()
{
    // The newest empty type is the current one; older ones stay for the parts that refer to them.
    // None of them is the list's own empty entry, so test for an empty slot by kind and not by
    // address.
    if (emptyTypes().empty()) return makeNewEmptyBauteil();
    return emptyTypes().back().get();
}

const nvkVerteilerBauteil* makeNewEmptyBauteil()
{
    emptyTypes().push_back(std::make_unique<nvkVerteilerBauteil>());
    return emptyTypes().back().get();
}

std::wstring dnToInch(int dn)
{
    return nvkInchForDn(dn);
}

nvkDbNetComponent* createNetComponentForBauteil(const nvkVerteilerBauteil* type)
{
    if (!type || type->kind != nvkVerteilerBauteil::kCatalogue) return nullptr;
    nvkCatalogManager* manager = nvkDtCatalogManager::getDtInstance();
    const nvkCatalogProduct* product = manager->findProduct(type->catalogue, type->article);
    if (!product) return nullptr;
    const nvkCatalogInfo* root = manager->findCatalogInfo(product->getCatalogueId());
    if (!root) return nullptr;
    nvkDbNetComponent* component = nullptr;
    // The drawing is looked for as the fitting index found it: in the folders below the
    // catalogue's own unless the catalogue is a scanned one.
    const bool scanned = product->m_root ? product->m_root->isScanned() : true;
    // A product without a root counts as scanned, so it passes false as the last argument.
    if (!newNetComponent(component, 1.0, root->getStrRootPath(), product->getInsertName(), !scanned) || !component)
        return nullptr;
    component->setCatalogKuerzel(root->getStrID());
    component->setKDXKuerzel(product->getKDXKzl());
    component->setArtikelNummer(product->getArtNr());
    component->setHerstellerName(product->getHersteller());
    component->setKurztext(product->getKtext());
    component->setBauteilGruppenTyp(root->bgt());
    component->setBauteilKlasse(product->getExtCatalogData().getProductClassID());

    attachProductRecord(component, product->getKDXKzl(), product->getArtNr());
    return component;
}

// Minus 90 degrees about y takes (1,0,0) to (0,0,1) and (0,0,1) to (-1,0,0), so the side of the
// part that faced up faces -x afterwards.
AcGeMatrix3d verteilerBauteilAufrecht() { return AcGeMatrix3d::rotation(-M_PI / 2, AcGeVector3d::kYAxis); }

nvkDbNetComponent* createUprightComponentForBauteil(const nvkVerteilerBauteil* type)
{
    nvkDbNetComponent* component = createNetComponentForBauteil(type);
    if (component) component->transformBy(verteilerBauteilAufrecht());
    return component;
}

void attachProductRecord(nvkDbNetComponent* component, const std::wstring& kdx, const std::wstring& article)
{
    // The application name must be registered in the drawing database before extended data can be
    // attached under it.
    acdbRegApp(L"NORVAK_PRODUCT");
    RESBUFCLASS xdata;
    // Group 1001 opens the application's section and must come first. Both texts use group 1000,
    // so only their order tells the KDX code from the article.
    xdata.AddString(1001, L"NORVAK_PRODUCT");
    xdata.AddInt(1071, 1);
    xdata.AddString(1000, kdx.c_str());
    xdata.AddString(1000, article.c_str());
    xdata.attachTo(component);
}

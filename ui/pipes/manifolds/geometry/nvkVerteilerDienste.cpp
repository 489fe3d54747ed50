/*
 * Gives the manifold drawing its shared helpers: temporary selection of a trade or medium,
 * consoles under the beam, catalogue components with their add-ons, and entity properties. Console
 * drawing asks for the positions first and then appends block references to a record the caller
 * has already opened. Component building fills a list of objects that belong to the caller. The
 * current selection in the layer-part and media managers is shared state, so code that changes it
 * here saves the old key first and sets it again afterwards.
 */
#include "nvkVerteilerDienste.h"

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "BlockRefErstellen.h"
#include "nvkLayerPartMgr.h"
#include "nvkAppPaths.h"
#include "nvkAttachNetComponents.h"
#include "nvkCatalogInfo.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkNewNetComponent.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"

CLayerPartSwitch::CLayerPartSwitch(int layerPart, const std::wstring& code)
    : m_manager(nvkGetLayerPartMgr(layerPart))
{
    // Without a manager m_saved stays empty, and restore relies on the same null check to leave
    // everything alone.
    if (!m_manager) return;
    m_saved = m_manager->getActDictkuerzel();
    // A code the manager does not know leaves the current selection in place.
    if (m_manager->getAtDictkuerzel(code) && code != m_saved) m_manager->setActDictkuerzel(code);
}

CLayerPartSwitch::~CLayerPartSwitch()
{
    // After an explicit restore the destructor does nothing, so a selection made in between is not
    // overwritten.
    if (!m_restored) restore();
}

int CLayerPartSwitch::restore()
{
    m_restored = true;
    if (!m_manager) return 0;
    m_manager->setActDictkuerzel(m_saved);
    return 1;
}

// Splits the beam into count equal sections and puts a console in the middle of each: length 3000
// with 3 consoles gives 500, 1500 and 2500. A count of 0 or less gives an empty list, and the
// division is never reached.
std::vector<double> konsolenPositionen(double length, int count)
{
    std::vector<double> xs;
    for (int j = 0; j < count; ++j) xs.push_back(length / (2.0 * count) + j * length / count);
    return xs;
}

int zeichneKonsolen(AcDbBlockTableRecord& record, nvkVerteilerAufbau& setUp)
{
    nvkVerteilerBalken* beam = setUp.getBalken();
    if (!beam || beam->consoleCount <= 0 || !beam->type) return 1;
    const std::wstring folder = getAppPathKind6() + L"verteilerbau/";
    const double w = beam->type->width;
    const double h = beam->consoleHeight;
    const AcGeScale3d foot(0.9 * w, 0.9 * w, 0.05 * w);
    // Foot and post heights add up to consoleHeight: with w = 200 and h = 300 the foot takes 10
    // and the post 290, inserted at z = 10.
    const AcGeScale3d post(0.4 * w, 0.4 * w, h - 0.05 * w);
    // A beam lower than the foot leaves no room for a post: one of no height would be a flat
    // reference, one below it an upside-down one.
    const bool withPost = post.sz > 1e-10;
    for (double x : konsolenPositionen(setUp.getGesamtLaenge(), beam->consoleCount)) {
        const struct {
            const wchar_t* file;
            AcGePoint3d at;
            const AcGeScale3d& scale;
            bool wanted;
        } pieces[] = {{L"RechteckKoerper.dwg", AcGePoint3d(x, 0, 0), foot, true},
                      {L"RundKoerper.dwg", AcGePoint3d(x, 0, 0.05 * w), post, withPost}};
        for (const auto& piece : pieces) {
            if (!piece.wanted) continue;
            const AcGePlane plane(piece.at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
            AcDbBlockReference* reference = BlockRefErstellen(folder + piece.file, L"0", plane, piece.scale, nullptr);
            if (!reference) continue;
            AcDbObjectId id;
            // Once appended, the reference belongs to the database and is only closed; a rejected
            // one still belongs to this function and must be deleted.
            if (record.appendAcDbEntity(id, reference) == Acad::eOk) reference->close();
            else delete reference;
        }
    }
    return 1;
}

namespace {

// An add-on part made from its drawing in the catalogue's folder, with the catalogue's and its
// own parts-list data; null when its drawing cannot be read.
nvkDbNetComponent* addOnComponent(const nvkCatalogAnbauteil& addOn, const nvkCatalogRoot& root,
                                  const nvkCatalogProduct& product)
{
    nvkDbNetComponent* component = nullptr;
    if (!newNetComponent(component, 1.0, root.getLocation(), addOn.getFileName(), !root.isScanned()) || !component)
        return nullptr;
    component->setCatalogKuerzel(root.getKuerzel());
    component->setKDXKuerzel(L"");
    component->setArtikelNummer(addOn.getArtNr());
    component->setHerstellerName(addOn.getHersteller());
    component->setKurztext(addOn.getKtext());
    const nvkCatalogInfo* info = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(product.getCatalogueId());
    // A catalogue without an info entry gives group type 0.
    component->setBauteilGruppenTyp(info ? info->bgt() : 0);
    component->setBauteilKlasse(2040);
    if (!addOn.getArtNr().empty()) attachProductRecord(component, product.getKDXKzl(), addOn.getArtNr());
    return component;
}

}  // namespace

int createBauteilMitAnbauteilen(const nvkVerteilerEinbauteil& part, std::vector<nvkDbNetComponent*>& components)
{
    nvkDbNetComponent* main = createNetComponentForBauteil(part.type);
    if (!main) return 0;
    // The main component is listed before the product lookup, so a result of 0 can still leave it
    // in the list for the caller to release.
    components.push_back(main);
    nvkCatalogManager* manager = nvkDtCatalogManager::getDtInstance();
    const nvkCatalogProduct* product = manager->findProduct(part.type->catalogue, part.type->article);
    if (!product) return 0;
    const nvkCatalogRoot* root = product->m_root;
    if (!root) return 1;
    // The indices walk the product's add-on groups: a negative index moves to the product's
    // next group, any other picks an add-on of the current group, whose own add-ons (when it
    // has any) form the group after it.
    std::vector<const nvkCatalogAnbauteil*> group;
    int productCursor = -1, addOnCursor = -1;
    bool productGroup = product->getAnbauteile(group, productCursor);
    bool addOnGroup = false;
    nvkDbNetComponent* previous = nullptr;
    // Example: indices 1, 0, -1, 2 take add-on 1 of the first product group, then add-on 0 of that
    // part's own add-ons. If this one has none, the second product group is loaded at once, -1
    // moves on to the third, and 2 picks from there.
    for (std::size_t n = 0; n < part.attachments.size() && (productGroup || addOnGroup); ++n) {
        const int index = part.attachments[n];
        if (index < 0) {
            productGroup = product->getAnbauteile(group, productCursor);
            continue;
        }
        // An index beyond the group ends the walk; the parts attached so far stay.
        if (index >= static_cast<int>(group.size())) break;
        const nvkCatalogAnbauteil* addOn = group[static_cast<std::size_t>(index)];
        if (nvkDbNetComponent* component = addOnComponent(*addOn, *root, *product)) {
            if (!attachNetComponentsToEachOther(previous ? previous : main, component, addOn->getAttNameProduct(),
                                                addOn->getAttNameAnbau())) {
                // The component is not in the list yet, so it has to be deleted here; the earlier
                // ones remain with the caller.
                delete component;
                return 1;
            }
            previous = component;
            components.push_back(component);
        }
        if (!addOnGroup) addOnCursor = -1;
        addOnGroup = addOn->getAnbauteile(group, addOnCursor);
        if (!addOnGroup) {
            // The chain has ended, so the next add-on is attached to the main component again.
            previous = nullptr;
            productGroup = product->getAnbauteile(group, productCursor);
        }
    }
    return 1;
}

void applyVerteilerProps(AcDbEntity& entity, const nvkEntPropsContainer& props, AcDbDatabase* database)
{
    entity.setColor(props.color);
    // An empty layer name keeps the entity's present layer.
    if (!props.layer.empty()) entity.setLayer(nvkLayerUtil::getLayerId(props.layer.c_str(), props.color, database));
    entity.setLinetype(props.linetype.c_str());
    entity.setLineWeight(static_cast<AcDb::LineWeight>(props.lineWeight));
}

nvkEntPropsContainer rohrePropsFor(const std::wstring& medium)
{
    nvkMedienManager* media = nvkMedienManager::instance();
    const std::wstring previous = media->getActDictkuerzel();
    // For an unknown medium the properties of the current one are returned.
    if (media->getAtDictkuerzel(medium)) media->setActDictkuerzel(medium);
    const nvkEntPropsContainer props =
        nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", media->getActDictkuerzel());
    // props is a local object filled while the medium was current, so the old key can be set again
    // before returning.
    media->setActDictkuerzel(previous);
    return props;
}

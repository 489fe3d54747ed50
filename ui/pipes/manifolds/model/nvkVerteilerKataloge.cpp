/*
 * Holds the manifold types and the material sets in two lists, each filled by its own loader when
 * first asked for. The searches go through the loading accessors and return pointers into these
 * lists, which end when the lists are freed or the types replaced. The default type is held
 * outside both lists, so it outlasts them.
 */
#include "nvkVerteilerKataloge.h"

#include "CTranslationManager.h"
#include "nvkCatalogManager.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerPartsSets.h"
#include "nvkVerteilerTypen.h"

namespace {

nvkVerteilerTypListe& types()
{
    static nvkVerteilerTypListe list;
    return list;
}

nvkVerteilerMaterialSetListe& materialSets()
{
    static nvkVerteilerMaterialSetListe list;
    return list;
}

// Made on the first load and never freed: every beam without a chosen type refers to it.
std::unique_ptr<nvkVerteilerBalkenDaten>& defaultType()
{
    static std::unique_ptr<nvkVerteilerBalkenDaten> type;
    return type;
}

void loadTypes()
{
    // An empty list is the only sign of "not loaded", so when no type was found the catalogues are
    // read again on the next call.
    if (!types().empty()) return;
    // Made before any catalogue is read, so there is a default type even when no catalogue offers
    // one.
    if (!defaultType()) defaultType() = std::make_unique<nvkVerteilerBalkenDaten>();
    std::vector<nvkCatalogInfo*> catalogues;
    nvkDtCatalogManager::getDtInstance()->getCatalogList(catalogues, nullptr, L"MANIFOLD2");
    for (nvkCatalogInfo* info : catalogues) readVerteilerTypes(info->getContentFilePathName(L"MANIFOLD2"), types());
}

void loadMaterialSets()
{
    if (!materialSets().empty()) return;
    readVerteilerMaterialSets(materialSets());
}

}  // namespace

const nvkVerteilerTypListe& getVerteilerTypen()
{
    loadTypes();
    return types();
}

std::wstring translatedTypeName(const nvkVerteilerBalkenDaten& type)
{
    return CTranslationManager::GetInstance()->GetDataText(type.typeName, nvkTubeplanTranslation());
}

const nvkVerteilerBalkenDaten* findVerteilerTyp(const std::wstring& name, const std::wstring& dimension)
{
    // Compares the translated name, so the argument must be in the current language;
    // findVerteilerTypByName compares the stored display name instead.
    for (const auto& type : getVerteilerTypen())
        if (translatedTypeName(*type) == name && (dimension.empty() || type->selectionLabel == dimension))
            return type.get();
    return nullptr;
}

const nvkVerteilerBalkenDaten* findVerteilerTypByName(const std::wstring& displayName)
{
    for (const auto& type : getVerteilerTypen())
        if (type->displayName == displayName) return type.get();
    return nullptr;
}

const nvkVerteilerBalkenDaten* getDefaultVerteilerTyp()
{
    // Called for the default type it creates, not for the list.
    loadTypes();
    return defaultType().get();
}

const nvkVerteilerMaterialSetListe& getVerteilerMaterialSets()
{
    loadMaterialSets();
    return materialSets();
}

const nvkVerteilerMaterialSet* findMaterialSet(const std::wstring& material, const std::wstring& maker)
{
    // With the translated "Alle" as maker, the first set of the material is taken, whoever makes
    // it.
    const std::wstring all = nvkTubeplanText(L"Alle");
    for (const auto& set : getVerteilerMaterialSets())
        if (set->material == material && (set->maker == maker || maker == all)) return set.get();
    return nullptr;
}

const nvkVerteilerMaterialSet* findMaterialSetByName(const std::wstring& partsSet)
{
    for (const auto& set : getVerteilerMaterialSets())
        if (set->partsSet == partsSet) return set.get();
    return nullptr;
}

void setVerteilerTypen(nvkVerteilerTypListe list)
{
    // Needed here because loadTypes returns early once the list is filled and would then never
    // make the default type.
    if (!defaultType()) defaultType() = std::make_unique<nvkVerteilerBalkenDaten>();
    // The former types are destroyed here, so no beam may still refer to one of them.
    types() = std::move(list);
}

void freeVerteilerKataloge()
{
    // The same holds on freeing: a beam that still has a listed type must be gone or given another
    // type first.
    types().clear();
    materialSets().clear();
}

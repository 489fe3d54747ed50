/*
 * Holds the settings of a manifold beam and moves them between the defaults, a newly chosen type,
 * another beam and the tree node "Balken". The type is a pointer to shared data, while accessories
 * and insulation are copies owned by the beam, so a choice made on one beam does not reach
 * another. Choosing a type drops both; reading a node builds them again from the type, which is
 * why the node stores only article names for them. toNode and fromNode must keep the same order of
 * values.
 */
#include "nvkVerteilerBalken.h"

#include "CLeaf.h"
#include "CNode.h"
#include "nvkCatalogManager.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerTree.h"

namespace {

// Types with one of these construction words make setTyp switch the beam to clear distances; other
// types without a fixed pitch leave the mode as it is.
bool takesClearDistance(const std::wstring& word)
{
    return word == L"RV_SET" || word == L"RV_SET_2" || word == L"RV_SET_PURAVENT";
}

}  // namespace

nvkVerteilerBalken::nvkVerteilerBalken() = default;
nvkVerteilerBalken::~nvkVerteilerBalken() = default;

void nvkVerteilerBalken::setDefaults()
{
    type = getDefaultVerteilerTyp();
    partsSet = L"Piping_STEEL_HEATING";
    nozzlePn = 6.0;
    distanceMode = kClearDistance;
    // Depends on the type set above, so the order matters; without a default type the distance is
    // 0.
    axisDistance = type ? type->nozzlePitch : 0.0;
    clearDistance = 200.0;
    consoleHeight = 270.0;
    consoleCount = 2;
    reserve1 = reserve2 = 0.0;
    flowTemperature = returnTemperature = 0.0;
    accessories.clear();
    insulation.reset();
    insulationThickness = 0;
    operatingPressure = 0.0;
}

void nvkVerteilerBalken::setTyp(const nvkVerteilerBalkenDaten* newType)
{
    // A null type leaves the beam unchanged, so a failed lookup may be passed in.
    if (!newType) return;
    type = newType;
    // A fixed pitch forces the axis mode and clears the distance to 0, overriding what was set
    // before. Otherwise the type's own pitch becomes the axis distance, even when the beam is in
    // clear-distance mode.
    if (newType->fixedPitch) {
        distanceMode = kAxisDistance;
        axisDistance = 0.0;
    } else {
        if (takesClearDistance(newType->constructionWord)) distanceMode = kClearDistance;
        axisDistance = newType->nozzlePitch;
    }
    // Both were copied from the offers of the previous type and need not exist for the new one.
    accessories.clear();
    insulation.reset();
    if (!newType->partsSet.empty()) partsSet = newType->partsSet;
}

void nvkVerteilerBalken::setInsulation(const CnvkVerteilerZubehoer* offer)
{
    if (offer) insulation = std::make_unique<CnvkVerteilerZubehoer>(*offer);
    else insulation.reset();
}

void nvkVerteilerBalken::copyFrom(const nvkVerteilerBalken& source)
{
    // Copying onto itself would clear the accessories before the loop below could read them.
    if (&source == this) return;
    type = source.type;
    partsSet = source.partsSet;
    nozzlePn = source.nozzlePn;
    distanceMode = source.distanceMode;
    axisDistance = source.axisDistance;
    clearDistance = source.clearDistance;
    consoleHeight = source.consoleHeight;
    consoleCount = source.consoleCount;
    reserve1 = source.reserve1;
    reserve2 = source.reserve2;
    flowTemperature = source.flowTemperature;
    returnTemperature = source.returnTemperature;
    accessories.clear();
    for (const auto& accessory : source.accessories)
        accessories.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
    setInsulation(source.insulation.get());
    insulationThickness = source.insulationThickness;
    operatingPressure = source.operatingPressure;
}

CNode* nvkVerteilerBalken::toNode() const
{
    CNode* node = verteilerTree::newNode(L"Balken");
    auto* data = new CLeaf(L"DATA");
    // The type is stored by its display name, since a pointer means nothing in a file; a beam
    // without a type stores an empty text.
    data->SetFirstValue(type ? type->displayName : std::wstring(), L':');
    data->SetNextValue(partsSet);
    data->SetNextValue(nozzlePn, L"%f");
    data->SetNextValue(distanceMode, L"%i");
    data->SetNextValue(axisDistance, L"%f");
    data->SetNextValue(clearDistance, L"%f");
    data->SetNextValue(consoleHeight, L"%f");
    data->SetNextValue(consoleCount, L"%i");
    for (double value : {reserve1, reserve2, flowTemperature, returnTemperature, operatingPressure})
        data->SetNextValue(value, L"%f");
    data->ExitSetValues();
    node->AddLeaf(data);

    auto* chosen = new CLeaf(L"ZUBEHOER");
    // An index cannot tell the first value here because unselected accessories are skipped: with A
    // unselected and B and C selected, B must open the leaf.
    bool first = true;
    for (const auto& accessory : accessories) {
        if (!accessory->selected) continue;
        if (first) chosen->SetFirstValue(accessory->article, L':');
        else chosen->SetNextValue(accessory->article);
        first = false;
    }
    chosen->ExitSetValues();
    node->AddLeaf(chosen);

    auto* insulationLeaf = new CLeaf(L"ISOLIERUNG");
    // The dash stands for no insulation and keeps the thickness at the second position; fromNode
    // turns it back into an empty article.
    insulationLeaf->SetFirstValue(insulation ? insulation->article : std::wstring(L"-"), L':');
    insulationLeaf->SetNextValue(insulationThickness, L"%d");
    insulationLeaf->ExitSetValues();
    node->AddLeaf(insulationLeaf);
    return node;
}

int nvkVerteilerBalken::fromNode(CNode* node)
{
    if (!node || verteilerTree::versionOf(node) > verteilerTree::kVersion) return 0;
    std::wstring typeName;
    if (CLeaf* data = node->FindLeaf(L"DATA")) {
        data->GetFirstValue(typeName, L':');
        data->GetNextValue(partsSet);
        data->GetNextValue(nozzlePn);
        data->GetNextValue(distanceMode);
        data->GetNextValue(axisDistance);
        data->GetNextValue(clearDistance);
        data->GetNextValue(consoleHeight);
        data->GetNextValue(consoleCount);
        for (double* value : {&reserve1, &reserve2, &flowTemperature, &returnTemperature, &operatingPressure})
            data->GetNextValue(*value);
    }
    const nvkVerteilerBalkenDaten* found = findVerteilerTypByName(typeName);
    // Set directly and not through setTyp, which would overwrite the parts set, distance mode and
    // axis distance just read. An unknown name falls back to the default type while the other
    // values read are kept.
    type = found ? found : getDefaultVerteilerTyp();

    std::wstring insulationArticle;
    CLeaf* insulationLeaf = node->FindLeaf(L"ISOLIERUNG");
    if (insulationLeaf) {
        insulationLeaf->GetFirstValue(insulationArticle, L':');
        if (insulationArticle == L"-") insulationArticle.clear();
    }
    // Emptied first, so that reading into a beam that has accessories gives each type
    // accessory once.
    accessories.clear();
    insulation.reset();
    if (type) {
        for (const auto& accessory : type->accessories) {
            // The text is filled into the type's own accessory, so the copies made below carry it
            // and later reads need no new lookup once it is there. Without a catalogue product the
            // article name stands in.
            if (accessory->shortText.empty()) {
                const nvkCatalogProduct* product =
                    nvkDtCatalogManager::getDtInstance()->findProduct(accessory->catalogue, accessory->article);
                accessory->shortText = product ? product->getKtext() : accessory->article;
            }
            // Ordinary accessories are all copied as offers, unselected at first. Insulation stays
            // out of that list: only the first one matching the stored article is taken, as the
            // beam's insulation.
            if (!accessory->insulation) {
                auto copy = std::make_unique<CnvkVerteilerZubehoer>(*accessory);
                copy->selected = 0;
                accessories.push_back(std::move(copy));
            } else if (accessory->article == insulationArticle && !insulation) {
                setInsulation(accessory.get());
            }
        }
    }
    // Needs the list built above. If the type offers A, B and C and the leaf names B and C, all
    // three are listed and those two selected; an article the type does not offer has no effect.
    if (CLeaf* chosen = node->FindLeaf(L"ZUBEHOER"); !verteilerTree::isEmpty(chosen)) {
        std::wstring article;
        for (bool more = chosen->GetFirstValue(article, L':'); more; more = chosen->GetNextValue(article))
            for (const auto& accessory : accessories)
                if (accessory->article == article) accessory->selected = 1;
    }
    // Continues from the GetFirstValue on this leaf above, so it reads the second value; another
    // GetFirstValue in between would shift it.
    if (insulationLeaf) insulationLeaf->GetNextValue(insulationThickness);
    return 1;
}

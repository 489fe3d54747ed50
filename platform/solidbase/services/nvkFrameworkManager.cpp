/*
 * Builds and splits the six-part layer names, keeps the installation types in memory and derives
 * display properties from both. One shared instance holds the type list and the current storey,
 * plant, trade and plan type, so setCurrent changes what later lookups by component and medium
 * answer. The property lookups take their colour through getPlanartFor, which splits a layer name
 * itself to reach its plan type. Types must therefore be added or loaded first; until then the
 * colour stays by layer.
 */
#include "nvkFrameworkManager.h"

#include <algorithm>

#include "AcDbEntity.h"
#include "CLeaf.h"
#include "CNode.h"
#include "PrdFormat.h"

#include <cwchar>

namespace {

// The separator may not occur inside a part: "EG_1" would turn six parts into seven, and
// deComposeLayername would refuse the name. The change is not undone on splitting, which gives
// "EG-1".
std::wstring cleanPart(std::wstring part)
{
    std::replace(part.begin(), part.end(), L'_', L'-');
    return part;
}

}  // namespace

nvkFrameworkManager* nvkFrameworkManager::instance()
{
    static nvkFrameworkManager manager;
    return &manager;
}

std::wstring nvkFrameworkManager::getLayername(const std::wstring& storey, const std::wstring& plant,
                                               const std::wstring& trade, const std::wstring& planType,
                                               const std::wstring& component, const std::wstring& medium, int) const
{
    return cleanPart(storey) + L"_" + cleanPart(plant) + L"_" + cleanPart(trade) + L"_" + cleanPart(planType) + L"_" +
           cleanPart(component) + L"_" + cleanPart(medium);
}

bool nvkFrameworkManager::deComposeLayername(const std::wstring& layer, std::wstring& storey, std::wstring& plant,
                                             std::wstring& trade, std::wstring& planType, std::wstring& component,
                                             std::wstring& medium) const
{
    // Starting with one empty part keeps back() valid from the first character on. Empty parts
    // survive: "EG_A1_S_01__" gives six, the last two empty.
    std::vector<std::wstring> parts(1);
    for (wchar_t c : layer) {
        if (c == L'_') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    // The outputs are assigned only after this check, so a refused name leaves the caller's
    // strings untouched.
    if (parts.size() != 6) return false;
    storey = parts[0];
    plant = parts[1];
    trade = parts[2];
    planType = parts[3];
    component = parts[4];
    medium = parts[5];
    return true;
}

void nvkFrameworkManager::addPlanart(const nvkPlanartRecord& record)
{
    // A known number is replaced in place and keeps its position in the list. Appending can move
    // the records, so pointers from getPlanartFor must not be kept across this call.
    for (auto& known : m_planarten) {
        if (known.number() == record.number()) {
            known = record;
            return;
        }
    }
    m_planarten.push_back(record);
}

int nvkFrameworkManager::loadPlanarten(const std::wstring& path, std::wstring* errorText)
{
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(path, L':', root, error)) {
        if (errorText) *errorText = error.text();
        return -1;
    }
    // The list is not cleared first: file types are merged into it by number. A number occurring
    // twice in the file counts twice, though the later node replaces the earlier.
    int count = 0;
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        const CNode* node = root.GetChildAt(i);
        wchar_t* end = nullptr;
        long number = std::wcstol(node->GetName().c_str(), &end, 10);
        // The whole node name must be a number from 0 to 99: "07" is taken, "7a" and "100" are
        // skipped.
        if (node->GetName().empty() || (end && *end) || number < 0 || number > 99) continue;
        std::wstring text;
        if (CLeaf* leaf = node->FindLeaf(L"BEZEICHNUNG")) leaf->GetOnlyValue(text);
        AcCmColor colour;
        int index = 256;
        if (CLeaf* leaf = node->FindLeaf(L"FARBE")) leaf->GetOnlyValue(index);
        // The range is checked before narrowing to 16 bits; an index such as 300 becomes 256, by
        // layer.
        colour.setColorIndex(static_cast<Adesk::Int16>(index < 0 || index > 256 ? 256 : index));
        addPlanart(nvkPlanartRecord(static_cast<int>(number), text, colour));
        ++count;
    }
    return count;
}

void nvkFrameworkManager::clearPlanarten()
{
    m_planarten.clear();
}

const nvkPlanartRecord* nvkFrameworkManager::getPlanartFor(const std::wstring& layerOrKey) const
{
    std::wstring key = layerOrKey;
    std::wstring storey, plant, trade, planType, component, medium;
    // Text that does not split into six parts is itself taken as the key.
    if (deComposeLayername(layerOrKey, storey, plant, trade, planType, component, medium)) key = planType;
    for (const auto& record : m_planarten) {
        if (record.layerKuerzel() == key) return &record;
    }
    return nullptr;
}

void nvkFrameworkManager::setCurrent(const std::wstring& storey, const std::wstring& plant, const std::wstring& trade,
                                     const std::wstring& planType)
{
    m_storey = storey;
    m_plant = plant;
    m_trade = trade;
    m_planType = planType;
}

nvkEntPropsContainer nvkFrameworkManager::getEntityPropsFor(const std::wstring& component,
                                                            const std::wstring& medium) const
{
    nvkEntPropsContainer props;
    // With the initial context, "ROHRE" without a medium gives "EG_A1_S_01_ROHRE_$OHNE$".
    props.layer = getLayername(m_storey, m_plant, m_trade, m_planType, component, medium.empty() ? L"$OHNE$" : medium);
    if (const nvkPlanartRecord* planart = getPlanartFor(m_planType)) {
        props.color = planart->color();
    } else {
        props.color.setByLayer();
    }
    return props;
}

nvkEntPropsContainer nvkFrameworkManager::getEntityPropsFor(const AcDbEntity* entity,
                                                            const std::wstring& component) const
{
    // The colour already comes from the entity's plan type, so only the component is exchanged:
    // "EG_A1_S_01_ROHRE_HZV" with "SCHRAUB" becomes "EG_A1_S_01_SCHRAUB_HZV".
    nvkEntPropsContainer props = getEntityPropsFor(entity);
    std::wstring storey, plant, trade, planType, ownComponent, medium;
    if (deComposeLayername(props.layer, storey, plant, trade, planType, ownComponent, medium))
        props.layer = getLayername(storey, plant, trade, planType, component, medium);
    return props;
}

nvkEntPropsContainer nvkFrameworkManager::getEntityPropsFor(const AcDbEntity* entity) const
{
    nvkEntPropsContainer props;
    props.color.setByLayer();
    if (!entity) return props;
    // The returned string belongs to this method, which copies it before freeing it; null becomes
    // an empty layer name.
    wchar_t* layer = entity->layer();
    props.layer = layer ? layer : L"";
    delete[] layer;
    if (const nvkPlanartRecord* planart = getPlanartFor(props.layer)) props.color = planart->color();
    return props;
}

// The layer scheme: layer names made of six parts (storey, plant, trade, plan type,
// component, medium), the installation types (plan types) by their layer key, and the
// display properties of a part kind.
//
// Layer name syntax: the six parts joined with '_' ("EG_A1_S_01_ROHRE_HZV"); an empty part
// stays empty between its separators, and a part holding '_' has it replaced by '-'. A name
// with another number of parts is not one of the scheme's (deComposeLayername answers false).
// Display properties: the layer of the plan type and component in the current storey and
// plant ("$OHNE$" as medium when none), the plan type's colour, line type "ByLayer", line
// weight by layer (-1).
#pragma once

#include <string>
#include <vector>

#include "AcCmColor.h"
#include "nvkPlanartRecord.h"

class AcDbEntity;

struct nvkEntPropsContainer {
    AcCmColor color;
    std::wstring layer;
    std::wstring linetype = L"ByLayer";
    int lineWeight = -1;
};

class nvkFrameworkManager {
public:
    static nvkFrameworkManager* instance();

    // --- Layer names ---
    std::wstring getLayername(const std::wstring& storey, const std::wstring& plant, const std::wstring& trade,
                              const std::wstring& planType, const std::wstring& component,
                              const std::wstring& medium, int options = 0) const;
    bool deComposeLayername(const std::wstring& layer, std::wstring& storey, std::wstring& plant,
                            std::wstring& trade, std::wstring& planType, std::wstring& component,
                            std::wstring& medium) const;

    // --- Installation types ---
    void addPlanart(const nvkPlanartRecord& record);  // replaces one of the same number
    // Reads the installation types from "Planarten.prd" (one node per type, node name the
    // "%02i" key, leaves BEZEICHNUNG and FARBE as an index colour). Answers how many were
    // read, -1 when the file does not parse (reason with file and line in *errorText).
    int loadPlanarten(const std::wstring& path, std::wstring* errorText = nullptr);
    void clearPlanarten();
    const std::vector<nvkPlanartRecord>& planarten() const { return m_planarten; }
    // The installation type of a layer key ("01") or of a layer of the scheme; null when none.
    const nvkPlanartRecord* getPlanartFor(const std::wstring& layerOrKey) const;

    // --- Current context ---
    void setCurrent(const std::wstring& storey, const std::wstring& plant, const std::wstring& trade,
                    const std::wstring& planType);
    const std::wstring& currentStorey() const { return m_storey; }
    const std::wstring& currentPlant() const { return m_plant; }
    const std::wstring& currentTrade() const { return m_trade; }
    const std::wstring& currentPlanType() const { return m_planType; }

    // Display properties of a part kind ("ROHRE", "SCHRAUB" ...) for a medium (empty: none).
    nvkEntPropsContainer getEntityPropsFor(const std::wstring& component, const std::wstring& medium) const;
    // Those of an entity: its own layer's plan type colour and the entity's layer.
    nvkEntPropsContainer getEntityPropsFor(const AcDbEntity* entity) const;
    // Those of a part kind placed with an entity: the layer of the entity's storey, plant, trade,
    // plan type and medium for that component (the entity's own layer when that is none of the
    // scheme's) and the plan type's colour.
    nvkEntPropsContainer getEntityPropsFor(const AcDbEntity* entity, const std::wstring& component) const;

private:
    nvkFrameworkManager() = default;
    std::vector<nvkPlanartRecord> m_planarten;
    std::wstring m_storey = L"EG";
    std::wstring m_plant = L"A1";
    std::wstring m_trade = L"S";
    std::wstring m_planType = L"01";
};

/*
 * Holds one process-wide table of insulation thicknesses and answers thickness queries from it. A
 * file is parsed into a node tree, and loadFromNode turns that tree into types with sorted steps
 * plus an index from description to type. calcThicknessFor relies on the sorting, and on the index
 * and the type list being filled and cleared together.
 */
#include "nvkIsoThicknessManager.h"

#include <algorithm>

#include "CLeaf.h"
#include "CNode.h"
#include "PrdFormat.h"

nvkIsoThicknessManager* nvkIsoThicknessManager::instance()
{
    static nvkIsoThicknessManager manager;
    return &manager;
}

bool nvkIsoThicknessManager::loadFromFile(const std::wstring& path, std::wstring* errorText)
{
    CNode root;
    basekit::PrdError error;
    // Parsing goes into a local tree, so a failure returns before the current table is touched.
    if (!basekit::readPrdFile(path, L':', root, error)) {
        if (errorText) *errorText = error.text();
        return false;
    }
    loadFromNode(root);
    return true;
}

void nvkIsoThicknessManager::clear()
{
    m_types.clear();
    m_byDescription.clear();
}

void nvkIsoThicknessManager::loadFromNode(const CNode& root)
{
    clear();
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        CNode* node = root.GetChildAt(i);
        Type type;
        type.name = node->GetName();
        for (int k = 0; k < node->NrOfLeaves(); ++k) {
            CLeaf* leaf = node->GetLeafAt(k);
            if (leaf->GetKey() == L"BESCHREIBUNG" || leaf->GetKey() == L"BEZEICHNUNG") {
                int count = leaf->NrOfValues(L':');
                for (int n = 1; n <= count; ++n) {
                    std::wstring description = leaf->GetStrLeafValue(n, L':');
                    // The size is the index this type gets when it is pushed after the leaf loop.
                    // A description shared by two types finds the later one.
                    if (!description.empty()) m_byDescription[description] = m_types.size();
                }
                continue;
            }
            double dn = 0;
            double thickness = 0;
            if (!leaf->GetFirstValue(dn, L':') || !leaf->GetNextValue(thickness)) continue;
            type.steps.emplace_back(dn, thickness);
        }
        // Pairs sort by DN and then by thickness, so of two steps with equal DN the thinner one is
        // found first.
        std::stable_sort(type.steps.begin(), type.steps.end());
        m_types.push_back(type);
    }
}

int nvkIsoThicknessManager::getThicknessTypes(std::vector<std::wstring>& types) const
{
    types = getThicknessTypes();
    return static_cast<int>(types.size());
}

std::vector<std::wstring> nvkIsoThicknessManager::getThicknessTypes() const
{
    std::vector<std::wstring> names;
    for (const auto& type : m_types) names.push_back(type.name);
    return names;
}

double nvkIsoThicknessManager::calcThicknessFor(const std::wstring& typeOrDescription, double dn) const
{
    const Type* found = nullptr;
    for (const auto& type : m_types) {
        // The scan runs on after a match, so the last of several types with the same name counts.
        if (type.name == typeOrDescription) found = &type;
    }
    if (!found) {
        auto it = m_byDescription.find(typeOrDescription);
        if (it != m_byDescription.end()) found = &m_types[it->second];
    }
    if (!found || found->steps.empty()) return 0.0;
    for (const auto& [stepDn, thickness] : found->steps) {
        // With steps 50 and 80, DN 65 takes the step 80. The tolerance keeps a DN with a tiny
        // rounding excess on its own step.
        if (stepDn >= dn - 1e-9) return thickness;
    }
    return found->steps.back().second;
}

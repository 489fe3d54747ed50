// Insulation thickness by thickness type (or insulation description) and DN, read from the
// installation's thickness table.
//
// Table file (node tree): one child node per thickness type, the node's name being the type
// (e.g. "GEG100"), holding one leaf per DN step ("DN=DN:thickness", mm) and optionally a
// leaf "BESCHREIBUNG" with the type's description (':'-separated when several); the
// description finds the type as well as its name (data/README.md). Lookup: the step of the smallest DN not below the asked DN; above the largest
// step, the largest step's thickness; an unknown type or description gives 0.
#pragma once

#include <map>
#include <string>
#include <vector>

class CNode;

class nvkIsoThicknessManager {
public:
    static nvkIsoThicknessManager* instance();

    // Replaces the table; a file that does not parse leaves it as it was and answers false
    // with the reason (file and line) in *errorText.
    bool loadFromFile(const std::wstring& path, std::wstring* errorText = nullptr);
    void loadFromNode(const CNode& root);
    void clear();

    int getThicknessTypes(std::vector<std::wstring>& types) const;
    std::vector<std::wstring> getThicknessTypes() const;
    // By type name or insulation description; 0 when neither is known.
    double calcThicknessFor(const std::wstring& typeOrDescription, double dn) const;

private:
    nvkIsoThicknessManager() = default;
    struct Type {
        std::wstring name;
        std::vector<std::pair<double, double>> steps;  // DN, thickness; ascending DN
    };
    std::vector<Type> m_types;
    std::map<std::wstring, std::size_t> m_byDescription;
};

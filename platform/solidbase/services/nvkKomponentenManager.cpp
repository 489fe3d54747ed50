#include "nvkKomponentenManager.h"

#include <vector>

#include "NvkAppDbx.h"

nvkKomponentenManager* nvkKomponentenManager::instance()
{
    static nvkKomponentenManager* manager = [] {
        static nvkKomponentenManager made;
        made.loadRecords(NvkAppDbx::dataRoot() + L"installation/Komponenten.prd");
        return &made;
    }();
    return manager;
}

bool nvkKomponentenManager::addKomponente(const std::wstring& code, int colorIndex, const std::wstring& name)
{
    if (code.empty() || findKomponente(code)) return false;
    std::vector<nvkGewerkRecord> records = getDict();
    records.emplace_back(code, code, name, std::set<std::wstring>());
    setRecords(records);
    m_colors[code] = colorIndex;
    return true;
}

void nvkKomponentenManager::append(const std::wstring& code, const std::wstring& name, const std::wstring& shortName,
                                   int colorIndex, int lineWeight)
{
    if (code.empty()) return;
    std::vector<nvkGewerkRecord> records = getDict();
    nvkGewerkRecord record(code, shortName.empty() ? code : shortName, name, std::set<std::wstring>());
    bool replaced = false;
    for (nvkGewerkRecord& held : records) {
        if (held.dictkuerzel() != code) continue;
        held = record;
        replaced = true;
    }
    if (!replaced) records.push_back(record);
    setRecords(records);
    m_colors[code] = colorIndex;
    m_lineWeights[code] = lineWeight;
}

int nvkKomponentenManager::lineWeightOf(const std::wstring& code) const
{
    auto it = m_lineWeights.find(code);
    return it == m_lineWeights.end() ? -1 : it->second;
}

int nvkKomponentenManager::colorOf(const std::wstring& code) const
{
    auto it = m_colors.find(code);
    return it == m_colors.end() ? 256 : it->second;
}

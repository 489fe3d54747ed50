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

int nvkKomponentenManager::colorOf(const std::wstring& code) const
{
    auto it = m_colors.find(code);
    return it == m_colors.end() ? 256 : it->second;
}

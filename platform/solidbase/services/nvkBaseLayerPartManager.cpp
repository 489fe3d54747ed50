#include "nvkBaseLayerPartManager.h"

void nvkBaseLayerPartManager::setRecords(std::vector<nvkGewerkRecord> records) { m_records = std::move(records); }

const nvkGewerkRecord* nvkBaseLayerPartManager::getActSelection() const
{
    if (const nvkGewerkRecord* active = getAtDictkuerzel(m_active)) return active;
    return m_records.empty() ? nullptr : &m_records.front();
}

std::wstring nvkBaseLayerPartManager::getActDictkuerzel() const
{
    const nvkGewerkRecord* active = getActSelection();
    return active ? active->dictkuerzel() : std::wstring();
}

const nvkGewerkRecord* nvkBaseLayerPartManager::getAtDictkuerzel(const std::wstring& dictCode) const
{
    for (const nvkGewerkRecord& record : m_records)
        if (record.dictkuerzel() == dictCode) return &record;
    return nullptr;
}

const nvkGewerkRecord* nvkBaseLayerPartManager::getAtLayerkuerzel(const std::wstring& layerCode) const
{
    for (const nvkGewerkRecord& record : m_records)
        if (record.layerkuerzel() == layerCode) return &record;
    return nullptr;
}

const nvkGewerkRecord* nvkBaseLayerPartManager::getAtBezeichnung(const std::wstring& name) const
{
    for (const nvkGewerkRecord& record : m_records)
        if (record.bezeichnung() == name) return &record;
    return nullptr;
}

std::wstring nvkBaseLayerPartManager::getLayerkuerzel(const std::wstring& dictCode) const
{
    const nvkGewerkRecord* record = getAtDictkuerzel(dictCode);
    return record ? record->layerkuerzel() : std::wstring();
}

std::wstring nvkBaseLayerPartManager::getBezeichnung(const std::wstring& dictCode) const
{
    const nvkGewerkRecord* record = getAtDictkuerzel(dictCode);
    return record ? record->bezeichnung() : std::wstring();
}

nvkMedienManager* nvkMedienManager::instance()
{
    static nvkMedienManager manager;
    return &manager;
}

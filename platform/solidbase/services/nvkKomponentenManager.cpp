/*
 * Keeps one process-wide record per key, in the order the keys were first appended.
 */
#include "nvkKomponentenManager.h"

nvkKomponentenManager* nvkKomponentenManager::instance()
{
    static nvkKomponentenManager manager;
    return &manager;
}

void nvkKomponentenManager::append(const nvkKomponenteRecord& record)
{
    for (auto& known : m_records) {
        if (known.key == record.key) {
            known = record;
            return;
        }
    }
    m_records.push_back(record);
}

const nvkKomponenteRecord* nvkKomponentenManager::getAtDictkuerzel(const std::wstring& key) const
{
    for (const auto& record : m_records)
        if (record.key == key) return &record;
    return nullptr;
}

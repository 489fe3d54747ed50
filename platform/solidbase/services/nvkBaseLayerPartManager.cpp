/*
 * Loads layer part records from a node file into the manager's vector and answers lookups by
 * searching it from the front. The active selection is held as a code and looked up again on each
 * call, so it may be set before the records exist and outlives their replacement. Record pointers
 * handed out point into that vector, so they must not be kept across loadRecords or setRecords.
 */
#include "nvkBaseLayerPartManager.h"

#include "CLeaf.h"
#include "CNode.h"
#include "NvkAppDbx.h"
#include "PrdFormat.h"

namespace {

std::wstring leafText(const CNode* node, const wchar_t* key)
{
    // Leaf values count from 1, so this takes the first one; a missing leaf gives an empty text.
    const CLeaf* leaf = node->FindLeaf(key);
    return leaf ? leaf->GetStrLeafValue(1) : std::wstring();
}

}  // namespace

int nvkBaseLayerPartManager::loadRecords(const std::wstring& path, const std::set<std::wstring>& allMedia,
                                         std::wstring* errorText)
{
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(path, L':', root, error)) {
        if (errorText) *errorText = error.text();
        return -1;
    }
    // The records are gathered in a local list and moved into the member only at the end, so the
    // early return above leaves the old ones in place.
    std::vector<nvkGewerkRecord> records;
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        const CNode* node = root.GetChildAt(i);
        const std::wstring code = node->GetName();
        std::wstring layer = leafText(node, L"KUERZEL");
        if (layer.empty()) layer = code;
        std::set<std::wstring> media = allMedia;
        // A MEDIEN leaf replaces the default set instead of adding to it: with allMedia {A, B} and
        // a leaf listing B, only B is active. A leaf without values leaves no medium active,
        // unlike a missing leaf.
        if (const CLeaf* listed = node->FindLeaf(L"MEDIEN")) {
            media.clear();
            for (int v = 1; v <= listed->NrOfValues(); ++v) media.insert(listed->GetStrLeafValue(v));
        }
        records.emplace_back(code, layer, leafText(node, L"BEZEICHNUNG"), media);
        int colour = 256;
        if (const CLeaf* leaf = node->FindLeaf(L"FARBE")) leaf->GetOnlyValue(colour);
        records.back().setColorIndex(colour);
    }
    m_records = std::move(records);
    return static_cast<int>(m_records.size());
}

AcCmColor nvkLayerPartsBaseRecord::color() const
{
    AcCmColor colour;
    colour.setColorIndex(static_cast<Adesk::Int16>(m_colorIndex));
    return colour;
}

void nvkBaseLayerPartManager::setRecords(std::vector<nvkGewerkRecord> records) { m_records = std::move(records); }

const nvkGewerkRecord* nvkBaseLayerPartManager::getActSelection() const
{
    // A code that matches no record, such as one left over from an earlier list, falls back to the
    // first record, so the active code answered can differ from the one last set.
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
    static nvkMedienManager* manager = [] {
        // The file is read once, on the first call; later calls return the same manager with
        // whatever records it holds by then.
        static nvkMedienManager made;
        made.loadRecords(NvkAppDbx::dataRoot() + L"installation/Medien.prd");
        return &made;
    }();
    return manager;
}

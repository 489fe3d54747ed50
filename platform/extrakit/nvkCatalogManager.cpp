#include "nvkCatalogManager.h"

#include <filesystem>

#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "PrdFormat.h"

namespace {

std::wstring leafText(CNode* node, const std::wstring& key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    return leaf ? leaf->GetValue() : std::wstring();
}

std::vector<std::wstring> split(const std::wstring& text)
{
    std::vector<std::wstring> parts;
    std::wstring current;
    for (wchar_t c : text) {
        if (c == L':') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

std::wstring joined(const std::filesystem::path& folder, const std::wstring& relative)
{
    return relative.empty() ? std::wstring() : (folder / std::filesystem::path(relative)).lexically_normal().wstring();
}

}  // namespace

nvkCatalogManager* nvkCatalogManager::getInstance()
{
    static nvkCatalogManager manager;
    return &manager;
}

void nvkCatalogManager::setCatalogListFile(const std::wstring& path)
{
    m_listFile = path;
    m_loaded = false;
    m_catalogues.clear();
    m_products.clear();
}

void nvkCatalogManager::ensureLoaded()
{
    if (m_loaded) return;
    m_loaded = true;
    m_error.clear();
    if (m_listFile.empty()) m_listFile = basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd";
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(m_listFile, L':', root, error)) {
        m_error = error.text();
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(m_listFile).parent_path();
    for (int i = 0; i < root.NrOfChildren(); ++i) {
        CNode* node = root.GetChildAt(i);
        auto info = std::make_unique<nvkCatalogInfo>();
        info->m_id = node->GetName();
        info->m_displayName = leafText(node, L"NAME");
        if (info->m_displayName.empty()) info->m_displayName = info->m_id;
        info->m_module = leafText(node, L"MODUL");
        info->m_groups = split(leafText(node, L"GRUPPEN"));
        info->m_rootPath = joined(folder, leafText(node, L"ORDNER"));
        info->m_aifPath = joined(folder, leafText(node, L"AIF"));
        info->m_kdx = leafText(node, L"KDX");
        info->m_databasePath = joined(folder, leafText(node, L"DATENBANK"));
        m_catalogues.push_back(std::move(info));
    }
}

int nvkCatalogManager::getCatalogList(std::vector<nvkCatalogInfo*>& list, std::vector<std::wstring>* names,
                                      const std::wstring& filter)
{
    ensureLoaded();
    list.clear();
    if (names) names->clear();
    const std::vector<std::wstring> wanted = split(filter);
    for (const auto& info : m_catalogues) {
        bool answers = true;
        for (const std::wstring& group : wanted) {
            bool has = false;
            for (const std::wstring& own : info->m_groups) has = has || own == group;
            answers = answers && has;
        }
        if (!answers) continue;
        list.push_back(info.get());
        if (names) names->push_back(info->m_displayName);
    }
    return static_cast<int>(list.size());
}

nvkCatalogInfo* nvkCatalogManager::findCatalogInfo(const std::wstring& key)
{
    ensureLoaded();
    for (const auto& info : m_catalogues)
        if (info->m_id == key) return info.get();
    return nullptr;
}

nvkCatalogProduct* nvkCatalogManager::findProduct(const std::wstring& catalogue, const std::wstring& article)
{
    const std::wstring key = catalogue + L"\n" + article;
    if (auto found = m_products.find(key); found != m_products.end()) return found->second.get();
    nvkCatalogInfo* info = findCatalogInfo(catalogue);
    if (!info || info->m_aifPath.empty()) return nullptr;
    CNode index;
    basekit::PrdError error;
    if (!basekit::readPrdFile(info->m_aifPath, L':', index, error)) return nullptr;
    for (int i = 0; i < index.NrOfLeaves(); ++i) {
        CLeaf* leaf = index.GetLeafAt(i);
        std::wstring values[5];
        if (!leaf->GetFirstValue(values[0])) continue;
        int read = 1;
        while (read < 5 && leaf->GetNextValue(values[read])) ++read;
        if (read < 5 || values[1] != catalogue || values[3] != article) continue;
        auto product = std::make_unique<nvkCatalogProduct>();
        product->m_catalogue = catalogue;
        product->m_artNr = article;
        product->m_name = values[4];
        product->m_text = values[4];
        std::error_code ec;
        const std::filesystem::path picture = std::filesystem::path(info->m_rootPath) / (article + L".bmp");
        if (std::filesystem::is_regular_file(picture, ec)) product->m_picture = picture.wstring();
        nvkCatalogProduct* result = product.get();
        m_products[key] = std::move(product);
        return result;
    }
    return nullptr;
}

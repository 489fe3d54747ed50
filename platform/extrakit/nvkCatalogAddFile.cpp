// Adding a part drawing to a catalogue: the fitting generator's parts join the catalogue of
// generated parts this way and can then be found and inserted like its other products.
#include <filesystem>
#include <system_error>

#include "TextCodec.h"
#include "nvkCatalogLoaded.h"

namespace {

// Two spellings of one file (backslashes, "..") name the same product.
std::filesystem::path sameFile(const std::wstring& path)
{
    return std::filesystem::path(basekit::hostPath(path)).lexically_normal();
}

}  // namespace

nvkCatalogItem* nvkCatalogManager::addCatalogFile(const std::wstring& catalogue, const std::wstring& path)
{
    nvkCatalogInfo* info = findCatalogInfo(catalogue);
    if (!info || path.empty()) return nullptr;
    std::error_code ec;
    const std::filesystem::path file = sameFile(path);
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;

    LoadedCatalogue* loaded = loadCatalogue(catalogue);
    if (!loaded) {
        // A product file that cannot be read is not replaced by a catalogue of one file.
        if (!info->m_prdPath.empty()) return nullptr;
        auto made = std::make_unique<LoadedCatalogue>();
        made->root.m_root = &made->root;
        made->root.m_id = info->m_id;
        made->root.m_shortName = info->getStrKuerzel();
        made->root.m_location = info->m_rootPath;
        made->root.m_scanned = info->m_scanned;
        loaded = made.get();
        m_loadedCatalogues[info->m_id] = std::move(made);
    }
    for (const auto& product : loaded->products)
        if (!product->m_file.empty() && sameFile(product->m_file) == file) return product.get();

    std::unique_ptr<nvkCatalogProduct> product = nvkCatalogMakeProduct(handlerClassForNode(info->m_module, L"ScanFile"));
    product->m_root = &loaded->root;
    product->m_catalogue = info->m_id;
    product->m_kdx = info->m_kdx;
    if (!product->setFromFile(file.wstring())) return nullptr;
    nvkCatalogProduct* added = product.get();
    addProduct(*loaded, std::move(product));
    return added;
}

/*
 * Holds the insulation catalogues in nested maps: manufacturer, then system, then equipment key,
 * ending at the article and its drawing file. Every query first calls loadEquInsuCatalog, which
 * asks the seam for the installed catalogues once and reads the info tree and CSV files of each.
 * After that the queries are answered from memory until resetEquInsuCatalog empties the store.
 * Replacing the seam's entries therefore shows only after a reset, if the store was already
 * loaded.
 */
#include "nvkEquInsuStore.h"

#include <algorithm>
#include <filesystem>
#include <cwctype>
#include <memory>

#include "CLocalizer.h"
#include "CNode.h"
#include "TextCodec.h"
#include "TreeItems.h"
#include "nvkCatalogManager.h"
#include "nvkStrUtil.h"

namespace fs = std::filesystem;

namespace {

// The flag is separate from the map because an installation without catalogues also counts as
// loaded and is not searched again.
struct Store {
    bool loaded = false;
    std::unordered_map<std::wstring, EquInsuManu> manufacturers;
};

Store& store()
{
    static Store s;
    return s;
}

// Catalogue paths come with Windows separators from the data files; the file system here
// wants its own.
std::wstring joinPath(std::wstring root, const std::wstring& folder, std::wstring rest)
{
    // Example: root "C:\Kat", folder "KDX" and rest "a\b.prd" give "C:/Kat/KDX/a/b.prd". An empty
    // rest leaves a trailing slash, which names the folder itself.
    std::replace(rest.begin(), rest.end(), L'\\', L'/');
    std::replace(root.begin(), root.end(), L'\\', L'/');
    if (!root.empty() && root.back() != L'/') root += L'/';
    return root + folder + L'/' + rest;
}

// Splits at every semicolon and keeps empty fields, so positions stay fixed: "A;;B" gives "A", ""
// and "B". An empty line gives one empty field, so the result has at least one entry. Quotation
// marks have no special meaning.
std::vector<std::wstring> splitFields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(L';', start);
        fields.push_back(line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return fields;
}

// The leaf named after a system, anywhere in the info tree.
const CLeaf* findInfoLeaf(const CNode* node, const std::wstring& name)
{
    if (!node) return nullptr;
    // Depth first: a leaf directly at this node wins over one of the same name further down, and
    // earlier children win over later ones.
    if (const CLeaf* leaf = node->FindLeaf(name)) return leaf;
    for (int i = 0;; ++i) {
        const CNode* child = node->GetChildAt(i);
        if (!child) break;
        if (const CLeaf* leaf = findInfoLeaf(child, name)) return leaf;
    }
    return nullptr;
}

// "EquInsu_*.csv", compared without regard to case as the catalogue folders come from Windows.
bool isItemFile(std::wstring name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    // Twelve is the length of "equinsu_" plus ".csv". The check keeps the substr start from going
    // below zero and stops prefix and ending from sharing characters; "EquInsu_.csv" is the
    // shortest name that passes.
    return name.size() >= 12 && name.rfind(L"equinsu_", 0) == 0 && name.substr(name.size() - 4) == L".csv";
}

// The installation's catalogues of the equipment-insulation group.
std::vector<EquInsuCatalogue> managerInsulationCatalogues()
{
    std::vector<nvkCatalogInfo*> infos;
    nvkCatalogManager::getInstance()->getCatalogList(infos, nullptr, L"EQUINSU");
    std::vector<EquInsuCatalogue> catalogues;
    for (const nvkCatalogInfo* info : infos)
        catalogues.push_back(EquInsuCatalogue{info->getStrDisplayName(), info->getStrRootPath(), info->getStrID()});
    return catalogues;
}

// The KDX id the catalogue list gives the catalogue; empty when the catalogue is no longer
// listed or names none.
std::wstring managerKdxId(const EquInsuCatalogue& catalogue)
{
    // Looks the catalogue up again by its id, since EquInsuCatalogue carries only copied strings
    // and no pointer to the info object.
    const nvkCatalogInfo* info = nvkCatalogManager::getInstance()->findCatalogInfo(catalogue.id);
    return info ? info->getKdxKey() : std::wstring();
}

}  // namespace

EquInsuCatalogSeam moduleEquInsuCatalogSeam()
{
    EquInsuCatalogSeam seam;
    seam.listCatalogues = managerInsulationCatalogues;
    seam.ensureKdxLoaded = managerKdxId;
    return seam;
}

// Starts with the module's own entries and hands out a changeable reference, so a test can put its
// functions in place.
EquInsuCatalogSeam& equInsuCatalogSeam()
{
    static EquInsuCatalogSeam seam = moduleEquInsuCatalogSeam();
    return seam;
}

// Adds to the manufacturer entry without clearing it, so several catalogues can be read into the
// same one.
void readEquInsuCatalogue(const EquInsuCatalogue& catalogue, EquInsuManu& manu)
{
    std::unique_ptr<CNode> info;
    const std::wstring infoPath =
        CLocalizer::GetLocalizedFileEx(joinPath(catalogue.rootPath, L"KDX", L"EquInsuInfo.prd"), 1, 1, 0, 0);
    std::error_code ec;
    // Without an info file the tree stays null; the systems then have neither text nor picture,
    // but their items are still read.
    if (fs::is_regular_file(basekit::hostPath(infoPath), ec)) info.reset(TreeItems::ReadFromFile(infoPath));

    // Files in a stable order, so which of two duplicate lines in different files wins does not
    // depend on the directory listing.
    std::vector<std::wstring> files;
    const fs::path kdxFolder(basekit::hostPath(joinPath(catalogue.rootPath, L"KDX", L"")));
    // The error code form keeps a missing KDX folder from throwing: the loop does not start and
    // the catalogue contributes no items.
    for (fs::directory_iterator it(kdxFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        const std::wstring name = basekit::fromUtf8Lenient(it->path().filename().string());
        if (isItemFile(name)) files.push_back(joinPath(catalogue.rootPath, L"KDX", name));
    }
    std::sort(files.begin(), files.end());

    for (const std::wstring& file : files) {
        std::vector<std::wstring> lines;
        if (!nvkStrUtil::readStringlistFromFile(file, lines, 1252)) continue;
        for (const std::wstring& line : lines) {
            std::vector<std::wstring> f = splitFields(line);
            // Pads short lines so that fields 0 to 3 can be read; fields beyond the fourth are
            // kept but ignored.
            f.resize(std::max<std::size_t>(f.size(), 4));
            // Equipment key, article and drawing are required. A line lacking one of them is
            // skipped and the rest of the file still counts.
            if (f[0].empty() || f[1].empty() || f[3].empty()) continue;
            // Text and picture are looked up only when the system is new to this manufacturer, so
            // the first catalogue that brings a system settles both, while later ones still add
            // items.
            auto [grp, isNew] = manu.systems.try_emplace(f[2]);
            if (isNew) {
                if (const CLeaf* leaf = findInfoLeaf(info.get(), f[2])) {
                    const std::wstring picture = leaf->GetStrLeafValue(2, L':');
                    if (!picture.empty()) grp->second.picture = joinPath(catalogue.rootPath, L"KDX", picture);
                    grp->second.text = leaf->GetStrLeafValue(3, L':');
                }
            }
            // Assignment lets the later line win for a repeated key.
            // "AB_4711;ISO-12;Standard;iso12.dwg" puts article "ISO-12" with the drawing
            // "iso12.dwg" from the catalogue's 3D folder under system "Standard", key "AB_4711".
            grp->second.items[f[0]] = EquInsuItem{f[1], joinPath(catalogue.rootPath, L"3D", f[3])};
        }
    }
}

void loadEquInsuCatalog()
{
    Store& s = store();
    if (s.loaded) return;
    // Set before reading, so a query made from inside a seam function returns at once instead of
    // starting a second load. It also stays set when no list function is there.
    s.loaded = true;
    const EquInsuCatalogSeam& seam = equInsuCatalogSeam();
    if (!seam.listCatalogues) return;
    for (const EquInsuCatalogue& catalogue : seam.listCatalogues()) {
        // Catalogues with one display name make one manufacturer; the later KDX id wins.
        EquInsuManu& manu = s.manufacturers[catalogue.displayName];
        if (seam.ensureKdxLoaded) manu.kdxId = seam.ensureKdxLoaded(catalogue);
        readEquInsuCatalogue(catalogue, manu);
    }
}

// Pointers obtained from findGroup are invalid after this, as the maps they point into are
// emptied.
void resetEquInsuCatalog()
{
    store().manufacturers.clear();
    store().loaded = false;
}

std::vector<std::wstring> getEquInsuManufacturers()
{
    loadEquInsuCatalog();
    std::vector<std::wstring> names;
    // The names come in the hash map's order, which is not sorted and may differ between runs of
    // the program.
    for (const auto& [name, manu] : store().manufacturers) names.push_back(name);
    return names;
}

std::vector<std::wstring> getEquInsuSystems(const std::wstring& manufacturer)
{
    loadEquInsuCatalog();
    std::vector<std::wstring> names;
    auto m = store().manufacturers.find(manufacturer);
    if (m != store().manufacturers.end())
        for (const auto& [name, grp] : m->second.systems) names.push_back(name);
    return names;
}

namespace {
// Answers a pointer into the store, or null when the manufacturer or the system is unknown. The
// pointer holds until the store is reset.
const EquInsuGrp* findGroup(const std::wstring& manufacturer, const std::wstring& system)
{
    loadEquInsuCatalog();
    auto m = store().manufacturers.find(manufacturer);
    if (m == store().manufacturers.end()) return nullptr;
    auto g = m->second.systems.find(system);
    return g == m->second.systems.end() ? nullptr : &g->second;
}
}  // namespace

std::wstring getEquInsuSystemPicture(const std::wstring& manufacturer, const std::wstring& system)
{
    const EquInsuGrp* grp = findGroup(manufacturer, system);
    return grp ? grp->picture : std::wstring();
}

std::wstring getEquInsuSystemText(const std::wstring& manufacturer, const std::wstring& system)
{
    const EquInsuGrp* grp = findGroup(manufacturer, system);
    return grp ? grp->text : std::wstring();
}

// The result is written only on success; on false the caller's structure keeps its former content.
bool findEquInsuItem(const std::wstring& manufacturer, const std::wstring& system, const std::wstring& equipmentKey,
                     EquInsuLookup& result)
{
    const EquInsuGrp* grp = findGroup(manufacturer, system);
    if (!grp) return false;
    auto item = grp->items.find(equipmentKey);
    if (item == grp->items.end()) return false;
    // The index operator adds no entry here, because findGroup has just found this manufacturer.
    result = EquInsuLookup{manufacturer, store().manufacturers[manufacturer].kdxId, system, item->second.article,
                           item->second.blockFile};
    return true;
}

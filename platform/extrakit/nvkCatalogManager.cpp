/*
 * Reads the list of catalogues once and each catalogue's products on first request, then answers
 * look-ups from memory. A request goes from a key to its list entry and on to loadCatalogue, which
 * fills the products from a scanned folder, from product nodes or from plain leaves, depending on
 * what the catalogue offers. The manager owns the entries, roots, products and add-on parts;
 * callers get plain pointers that hold until setCatalogListFile is called. Handler classes are
 * consulted while products are being made, so a module has to register its class before its
 * catalogue is first loaded.
 */
#include "nvkCatalogManager.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>

#include "CRuntimeClass.h"
#include "CWnd.h"

#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "PrdFormat.h"
#include "nvkCatalogLoaded.h"

namespace {

// A null node, a missing leaf and an empty value all give an empty text, so callers cannot tell
// them apart and treat each as "not given".
std::wstring leafText(CNode* node, const std::wstring& key)
{
    CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    return leaf ? leaf->GetValue() : std::wstring();
}

// Empty pieces are dropped, so "SCAN::FLH:" gives "SCAN" and "FLH", and an empty text gives no
// pieces at all. Positions are therefore not kept; use it for sets of names, not for columns.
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

// An empty relative path stays empty instead of turning into the folder itself, because later code
// takes an empty path to mean that the catalogue has no such file.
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

// Drops everything read so far, so every entry, root, product or add-on part pointer handed out
// earlier becomes invalid. Registered handler classes stay. The new list is read at the next
// request; an empty path selects the default list then.
void nvkCatalogManager::setCatalogListFile(const std::wstring& path)
{
    m_listFile = path;
    m_loaded = false;
    m_catalogues.clear();
    m_products.clear();
    m_loadedCatalogues.clear();
    m_anbauteile.clear();
}

void nvkCatalogManager::ensureLoaded()
{
    if (m_loaded) return;
    // Set before reading, so a list that cannot be read is tried once and leaves an empty list
    // with the message in m_error, until another list file is set.
    m_loaded = true;
    m_error.clear();
    if (m_listFile.empty()) m_listFile = basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd";
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(m_listFile, L':', root, error)) {
        m_error = error.text();
        return;
    }
    // Folders and files named in the list are relative to the list file's own folder, not to the
    // working directory.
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
        info->m_prdPath = joined(folder, leafText(node, L"PRD"));
        info->m_shortName = leafText(node, L"KUERZEL");
        // Only the exact text "0" switches this off; a missing leaf means scanned.
        info->m_scanned = leafText(node, L"GESCANNT") != L"0";
        info->m_kdx = leafText(node, L"KDX");
        info->m_databasePath = joined(folder, leafText(node, L"DATENBANK"));
        info->m_bgt = static_cast<int>(std::wcstol(leafText(node, L"BGT").c_str(), nullptr, 10));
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
        // A catalogue must have every wanted group: the filter "SCAN:FLH" skips one that only has
        // "SCAN". An empty filter gives no wanted groups, so all catalogues answer. The names are
        // added in step with the list, so equal positions belong together.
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
    if (key.empty()) return nullptr;
    for (const auto& info : m_catalogues)
        if (info->m_id == key) return info.get();
    // The fitting index and placed parts name their catalogue by its short name; an id
    // matches first so that a short name equal to another catalogue's id cannot hide it.
    for (const auto& info : m_catalogues)
        if (info->getStrKuerzel() == key) return info.get();
    return nullptr;
}

namespace {

std::vector<std::wstring> leafValues(CLeaf* leaf)
{
    std::vector<std::wstring> values;
    std::wstring value;
    for (bool more = leaf->GetFirstValue(value); more; more = leaf->GetNextValue(value)) values.push_back(value);
    return values;
}

// Trailing columns of a leaf are optional; one beyond the end reads as empty.
std::wstring valueAt(const std::vector<std::wstring>& values, std::size_t index)
{
    return index < values.size() ? values[index] : std::wstring();
}

// A missing, empty or non-numeric column gives 0, which the device data uses for "none given".
int intAt(const std::vector<std::wstring>& values, std::size_t index)
{
    const std::wstring text = valueAt(values, index);
    return text.empty() ? 0 : static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// Splits at commas and trims spaces around an entry but not inside it: "A1, B 2,," gives "A1" and
// "B 2". The comma appended to the text closes the last entry, so it needs no handling after the
// loop.
std::vector<std::wstring> articleList(const std::wstring& text)
{
    std::vector<std::wstring> list;
    std::wstring current;
    for (wchar_t c : text + L",") {
        if (c != L',') {
            current.push_back(c);
            continue;
        }
        while (!current.empty() && current.back() == L' ') current.pop_back();
        const std::size_t first = current.find_first_not_of(L' ');
        if (first != std::wstring::npos) list.push_back(current.substr(first));
        current.clear();
    }
    return list;
}

// Takes five columns in the order the getters of the device data expect. They start at column 12
// in a product leaf and at column 7 in an add-on leaf.
void readInsertionNames(const std::vector<std::wstring>& values, std::size_t first, nvkDtExtCatalogItemData& data)
{
    for (std::size_t i = 0; i < 5; ++i) data.m_tecInsNames[i] = valueAt(values, first + i);
}

// Hands out all parts as one group. Starting with cursor -1, the first call fills the list, sets
// the cursor to 1 and answers true; the second call clears the list and answers false. Callers
// must use the list before asking again and set the cursor below 0 to start over.
bool fillGroup(const std::vector<const nvkCatalogAnbauteil*>& own, std::vector<const nvkCatalogAnbauteil*>& list,
               int& cursor)
{
    list.clear();
    if (cursor >= 0 || own.empty()) {
        cursor = 1;
        return false;
    }
    list = own;
    cursor = 1;
    return true;
}

}  // namespace

bool nvkCatalogAnbauteil::getAnbauteile(std::vector<const nvkCatalogAnbauteil*>& list, int& cursor) const
{
    return fillGroup(m_anbauteile, list, cursor);
}

bool nvkCatalogProduct::getAnbauteile(std::vector<const nvkCatalogAnbauteil*>& list, int& cursor) const
{
    return fillGroup(m_anbauteile, list, cursor);
}

namespace {

// The add-on parts of an index, built on demand from their leaves; the manager keeps them.
class nvkCatalogAnbauteilReader {
public:
    // Indexes the leaves by article number, their first value. Leaves without one are skipped, and
    // of several with the same number the first is kept. A file without the node gives an empty
    // index. The store is held by reference and must outlive the reader.
    nvkCatalogAnbauteilReader(CNode& index, std::vector<std::unique_ptr<nvkCatalogAnbauteil>>& store)
        : m_store(store)
    {
        CNode* node = index.FindChild(L"Anbauteile");
        for (int i = 0; node && i < node->NrOfLeaves(); ++i) {
            std::vector<std::wstring> values = leafValues(node->GetLeafAt(i));
            if (!valueAt(values, 0).empty()) m_leaves.emplace(values[0], values);
        }
    }
    const std::vector<std::wstring>* leaf(const std::wstring& article) const
    {
        const auto found = m_leaves.find(article);
        return found == m_leaves.end() ? nullptr : &found->second;
    }
    // Builds the listed articles in order and leaves out those that have no leaf. Together with
    // build it recurses through the nested lists. Each mention builds a new object, so one article
    // used in two places gives two parts.
    std::vector<const nvkCatalogAnbauteil*> parts(const std::wstring& articles)
    {
        std::vector<const nvkCatalogAnbauteil*> result;
        for (const std::wstring& article : articleList(articles))
            if (const nvkCatalogAnbauteil* part = build(article)) result.push_back(part);
        return result;
    }

private:
    const nvkCatalogAnbauteil* build(const std::wstring& article)
    {
        const std::vector<std::wstring>* values = leaf(article);
        // A part that would contain itself would never end; it is left out there.
        if (!values || m_path.count(article)) return nullptr;
        // Holds the articles from the outermost part down to this one. If A lists B and B lists A,
        // building A enters A and then B; the inner A is found here and left out, so B ends up
        // without parts.
        m_path.insert(article);
        auto part = std::make_unique<nvkCatalogAnbauteil>();
        part->m_artNr = article;
        part->m_text = valueAt(*values, 1);
        part->m_maker = valueAt(*values, 2);
        // Like a product, an add-on part without a drawing name is drawn in "<article>.dwg".
        part->m_file = valueAt(*values, 3).empty() ? article : valueAt(*values, 3);
        part->m_attProduct = valueAt(*values, 4);
        part->m_attAnbau = valueAt(*values, 5);
        part->m_anbauteile = parts(valueAt(*values, 6));
        // Removed once the nested parts are done, so the same article may still appear again
        // beside this one or in another branch.
        m_path.erase(article);
        // Growing the store moves only the owning pointers, not the parts, so addresses already
        // given to other parts or products stay valid.
        m_store.push_back(std::move(part));
        return m_store.back().get();
    }

    std::vector<std::unique_ptr<nvkCatalogAnbauteil>>& m_store;
    std::map<std::wstring, std::vector<std::wstring>> m_leaves;
    std::set<std::wstring> m_path;
};

}  // namespace


namespace {

// The picture is found by name, "<article>.bmp" in the catalogue's folder. A missing file or a
// file system error gives an empty path.
std::wstring pictureOf(const nvkCatalogInfo& info, const std::wstring& article)
{
    std::error_code ec;
    const std::filesystem::path picture = std::filesystem::path(info.m_rootPath) / (article + L".bmp");
    return std::filesystem::is_regular_file(picture, ec) ? picture.wstring() : std::wstring();
}

}  // namespace

nvkCatalogManager::LoadedCatalogue* nvkCatalogManager::loadCatalogue(const std::wstring& catalogue)
{
    nvkCatalogInfo* info = findCatalogInfo(catalogue);
    if (!info) return nullptr;
    // Read once per catalogue, whether asked for by id or by short name.
    if (auto found = m_loadedCatalogues.find(info->m_id); found != m_loadedCatalogues.end()) return found->second.get();
    const CRuntimeClass* scanHandler = handlerClassForNode(info->m_module, L"ScanFile");
    // Without a product file a catalogue is loaded only when its module has registered a class for
    // scanned drawings and it has a folder. This null is not remembered, so a class registered
    // later still takes effect.
    if (info->m_prdPath.empty() && !(scanHandler && !info->m_rootPath.empty())) return nullptr;
    auto loaded = std::make_unique<LoadedCatalogue>();
    CNode& file = loaded->file;
    nvkCatalogRoot& root = loaded->root;
    // The root lies inside the heap object that later moves into the map by pointer only, so this
    // address and those the products keep stay valid.
    root.m_root = &root;
    root.m_id = info->m_id;
    root.m_shortName = info->getStrKuerzel();
    root.m_location = info->m_rootPath;
    root.m_scanned = info->m_scanned;
    if (info->m_prdPath.empty()) {
        loadScannedFolder(*info, scanHandler, *loaded);
        LoadedCatalogue* result = loaded.get();
        m_loadedCatalogues[info->m_id] = std::move(loaded);
        return result;
    }
    basekit::PrdError error;
    // A failed read stores nothing, so the next request reads the file again.
    if (!basekit::readPrdFile(info->m_prdPath, L':', file, error)) return nullptr;
    // Product or group nodes at the top level mark the node form; any other file is read as one
    // product per leaf with fixed columns.
    if (file.FindChild(L"PRODUKT") || file.FindChild(L"GRUPPE")) {
        loadNodeCatalogue(*info, *loaded);
        LoadedCatalogue* result = loaded.get();
        m_loadedCatalogues[info->m_id] = std::move(loaded);
        return result;
    }
    nvkCatalogAnbauteilReader anbauteile(file, m_anbauteile);
    for (int i = 0; i < file.NrOfLeaves(); ++i) {
        const std::vector<std::wstring> values = leafValues(file.GetLeafAt(i));
        // Columns 3 (article number) and 4 (name) are read without a check below, so shorter
        // leaves are skipped here; later columns go through valueAt and may be missing.
        if (values.size() < 5 || values[3].empty()) continue;
        auto product = std::make_unique<nvkCatalogProduct>();
        product->m_root = &root;
        // Taken before the product is appended, so it equals its position in the list; skipped
        // leaves leave no gaps.
        product->m_index = static_cast<int>(root.m_products.size());
        product->m_catalogue = info->m_id;
        product->m_kdx = info->m_kdx;
        product->m_artNr = values[3];
        product->m_name = values[4];
        product->m_text = values[4];
        product->m_maker = values[2];
        nvkDtExtCatalogItemData& data = product->m_data;
        data.m_productType = values[0];
        data.m_productClass = valueAt(values, 8);
        data.m_productClassId = intAt(values, 9);
        data.m_position = intAt(values, 10);
        data.m_possiblePositions = intAt(values, 11);
        readInsertionNames(values, 12, data);
        product->m_anbauteile = anbauteile.parts(valueAt(values, 17));
        // May be empty; the product then uses its article number as drawing name.
        product->m_drawing = valueAt(values, 18);
        product->m_picture = pictureOf(*info, product->m_artNr);
        root.m_products.push_back(product.get());
        loaded->products.push_back(std::move(product));
    }
    LoadedCatalogue* result = loaded.get();
    m_loadedCatalogues[info->m_id] = std::move(loaded);
    return result;
}

// The caller owns the result, which is never null. The created object is cast sideways from the
// framework's base class, which works only if the registered class derives from both; any other
// object is deleted and a plain product is used instead.
std::unique_ptr<nvkCatalogProduct> nvkCatalogMakeProduct(const CRuntimeClass* handler)
{
    if (handler) {
        CCmdTarget* object = handler->CreateObject();
        if (auto* product = dynamic_cast<nvkCatalogProduct*>(object)) return std::unique_ptr<nvkCatalogProduct>(product);
        delete object;
    }
    return std::make_unique<nvkCatalogProduct>();
}

namespace {

// An empty folder stays empty, as a lone separator would name the root of the file system.
std::wstring withSeparator(const std::wstring& folder)
{
    if (folder.empty() || folder.back() == L'/' || folder.back() == L'\\') return folder;
    return folder + L"/";
}

}  // namespace

// Keeps the index equal to the position in the root's list, which getNextTypedItem relies on when
// it steps to index + 1. Both lists grow together: the root's holds plain pointers, the other one
// owns the products.
void nvkCatalogManager::addProduct(LoadedCatalogue& loaded, std::unique_ptr<nvkCatalogProduct> product)
{
    product->m_index = static_cast<int>(loaded.root.m_products.size());
    loaded.root.m_products.push_back(product.get());
    loaded.products.push_back(std::move(product));
}

void nvkCatalogManager::loadNodeCatalogue(const nvkCatalogInfo& info, LoadedCatalogue& loaded)
{
    const CRuntimeClass* handler = handlerClassForNode(info.m_module, L"PRODUKT");
    const std::wstring folder = withSeparator(info.m_rootPath);
    // The article table: "<article>=<short text>:<long text>:<picture in the folder>".
    if (CNode* articles = loaded.file.FindChild(L"ARTIKEL")) {
        for (int i = 0; i < articles->NrOfLeaves(); ++i) {
            CLeaf* leaf = articles->GetLeafAt(i);
            nvkCatalogArticleTexts texts;
            texts.shortText = leaf->GetStrLeafValue(1, L':');
            texts.longText = leaf->GetStrLeafValue(2, L':');
            const std::wstring picture = leaf->GetStrLeafValue(3, L':');
            // Only a named picture gets the folder in front, so an article without one keeps an
            // empty path instead of the bare folder.
            if (!picture.empty()) texts.picture = folder + picture;
            // For an article listed twice, the first entry is kept.
            loaded.root.m_articles.emplace(leaf->GetKey(), texts);
        }
    }
    // Products in the file's order, those of groups where the group stands.
    std::vector<CNode*> stack{&loaded.file};
    // One entry per stacked node: the position of the child to visit next. Children P1, GRUPPE
    // with P2, and P3 thus give the order P1, P2, P3. Both vectors must be pushed and popped
    // together.
    std::vector<int> next{0};
    while (!stack.empty()) {
        CNode* node = stack.back();
        if (next.back() >= node->NrOfChildren()) {
            stack.pop_back();
            next.pop_back();
            continue;
        }
        // The position is advanced before a group is pushed, so that the walk goes on behind the
        // group when it returns to this node.
        CNode* child = node->GetChildAt(next.back()++);
        if (child->GetName() == L"GRUPPE") {
            // Limits the depth to the file and 255 nested groups; a deeper group is skipped with
            // all its products.
            if (stack.size() < 256) {
                stack.push_back(child);
                next.push_back(0);
            }
            continue;
        }
        if (child->GetName() != L"PRODUKT") continue;
        std::unique_ptr<nvkCatalogProduct> product = nvkCatalogMakeProduct(handler);
        product->m_root = &loaded.root;
        product->m_catalogue = info.m_id;
        product->m_kdx = info.m_kdx;
        // A refused product is dropped before it gets an index, so the numbering stays without
        // gaps.
        if (!product->setFromNode(child, folder)) continue;
        addProduct(loaded, std::move(product));
    }
}

void nvkCatalogManager::loadScannedFolder(const nvkCatalogInfo& info, const CRuntimeClass* handler,
                                          LoadedCatalogue& loaded)
{
    std::vector<std::filesystem::path> drawings;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(info.m_rootPath, ec), end;
    // Covers subfolders too. An error ends the walk and keeps the drawings found so far; a folder
    // that cannot be opened gives a catalogue without products.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::wstring ext = it->path().extension().wstring();
        for (wchar_t& c : ext) c = static_cast<wchar_t>(std::towlower(c));
        if (ext == L".dwg") drawings.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the products' order and indexes repeatable for
    // the same files.
    std::sort(drawings.begin(), drawings.end());
    for (const std::filesystem::path& drawing : drawings) {
        std::unique_ptr<nvkCatalogProduct> product = nvkCatalogMakeProduct(handler);
        product->m_root = &loaded.root;
        product->m_catalogue = info.m_id;
        product->m_kdx = info.m_kdx;
        if (!product->setFromFile(drawing.wstring())) continue;
        addProduct(loaded, std::move(product));
    }
}

nvkCatalogRoot* nvkCatalogManager::findCatalog(const std::wstring& catalogue)
{
    LoadedCatalogue* loaded = loadCatalogue(catalogue);
    return loaded ? &loaded->root : nullptr;
}

// Searches the catalogue's products first and then the add-on leaves of its file, so that a placed
// add-on part can be looked up like a product. A product made from such a leaf is kept in
// m_products, and later calls return the same object.
nvkCatalogProduct* nvkCatalogManager::findProduct(const std::wstring& catalogue, const std::wstring& article)
{
    if (article.empty()) return nullptr;
    LoadedCatalogue* loaded = loadCatalogue(catalogue);
    if (!loaded) return nullptr;
    // Of several products with one article number the first is the product.
    for (nvkCatalogProduct* product : loaded->root.m_products)
        if (product->m_artNr == article) return product;
    // Cannot be null here, because loadCatalogue has already resolved the same key.
    const nvkCatalogInfo* info = findCatalogInfo(catalogue);
    // Uses the id, so asking by id or by short name finds the same entry. The line break keeps "A"
    // with "12" apart from "A1" with "2".
    const std::wstring key = info->m_id + L"\n" + article;
    if (auto found = m_products.find(key); found != m_products.end()) return found->second.get();
    nvkCatalogAnbauteilReader anbauteile(loaded->file, m_anbauteile);
    const std::vector<std::wstring>* values = anbauteile.leaf(article);
    if (!values) return nullptr;
    // Not part of the root's list: it has no root and keeps index -1, so stepping to a next item
    // from it gives null.
    auto product = std::make_unique<nvkCatalogProduct>();
    product->m_catalogue = info->m_id;
    product->m_kdx = info->m_kdx;
    product->m_artNr = article;
    product->m_name = valueAt(*values, 1);
    product->m_text = product->m_name;
    product->m_maker = valueAt(*values, 2);
    readInsertionNames(*values, 7, product->m_data);
    product->m_anbauteile = anbauteile.parts(valueAt(*values, 6));
    product->m_picture = pictureOf(*info, article);
    nvkCatalogProduct* result = product.get();
    m_products[key] = std::move(product);
    return result;
}

// A second registration for the same pair replaces the first. Only the pointer is kept, so the
// class must exist until it is removed; products already made keep their class.
bool nvkCatalogManager::setHandlerClassForNode(const std::wstring& group, const std::wstring& kind,
                                               const CRuntimeClass* handler)
{
    if (!handler || group.empty() || kind.empty()) return false;
    m_handlers[{group, kind}] = handler;
    return true;
}

bool nvkCatalogManager::removeHandlerClassForNode(const std::wstring& group, const std::wstring& kind,
                                                  const CRuntimeClass* handler)
{
    auto it = m_handlers.find({group, kind});
    // Only the class currently registered can be removed, so a module whose registration was
    // replaced does not take away its successor's.
    if (it == m_handlers.end() || it->second != handler) return false;
    m_handlers.erase(it);
    return true;
}

// Null means that plain products are made; for a catalogue without a product file it means that
// loadCatalogue does not scan its folder.
const CRuntimeClass* nvkCatalogManager::handlerClassForNode(const std::wstring& group, const std::wstring& kind) const
{
    auto it = m_handlers.find({group, kind});
    return it == m_handlers.end() ? nullptr : it->second;
}

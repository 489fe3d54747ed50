// The catalogue manager: the installation's catalogues read from its catalogue list
// ("<data>/catalogues/Kataloge.prd" unless another list is set), one node per catalogue:
//   NAME     display name          MODUL    module id ("3D_PIPING", "FLH")
//   GRUPPEN  filter groups, ":"    ORDNER   folder below the list's folder
//   AIF      fitting index file, relative to the list's folder (optional)
//   PRD      product file, relative to the list's folder (optional)
//   KUERZEL  short name (optional; the id when missing)
//   GESCANNT 0 when the product drawings lie in folders below the catalogue's folder [1]
//   KDX      material database key (optional)
//   DATENBANK  folder of the material database, relative to the list's folder (optional)
//   BGT      part group type its products are inserted with (optional, 0)
// Products come from the catalogue's product file, one leaf of the root node per product,
// values separated by ":":
//    1 type            2 catalogue        3 maker             4 product (article number)
//    5 text            6 minimum PN       7 PN                8 DN
//  and, all optional (a missing or empty value is the default in brackets):
//    9 product class (the class the product is inserted as) [""]
//   10 product class id [0]    11 installation position [0]    12 possible positions [0]
//   13-17 technical insertion names: heating, drinking water, waste water, gas, air [""]
//   18 add-on parts: article numbers of the file's add-on parts, separated by "," [none]
//   19 drawing name in the catalogue's folder [the article number]
// The add-on parts are the leaves of the file's child node "Anbauteile", one per part:
//    1 article number  2 text  3 maker  4 drawing (relative to the catalogue's folder;
//      empty: the article number, as for products)
//    5 connection number of the part it sits on  6 its own connection number (both empty:
//      its drawing is drawn in the coordinates of the part it sits on)
//    7 its own add-on parts (article numbers, ",")  8-12 insertion names as 13-17 above
// An add-on part named but not listed, or one that would contain itself, is left out.
// findProduct also finds an add-on part by its article number (when no product has it), as
// a product with its texts and insertion names, so that a placed add-on part can be looked
// up again like its product. A product's picture is "<folder>/<product>.bmp" when that file
// exists. A list that cannot be read leaves no catalogues; the reason is kept.
// Node catalogues: a product file whose root has child nodes "PRODUKT" (nested freely in
// "GRUPPE" nodes) is one; each node becomes a product of the class registered for the pair
// (MODUL of the catalogue, "PRODUKT"), filled by its setFromNode with the catalogue's folder.
// The file's child "ARTIKEL" is the article table (<article>=<short>:<long>:<picture>).
// Scanned folders of drawings: a catalogue without a product file whose module registered a
// class for "ScanFile" has one product per "*.dwg" below its folder (sorted by path), filled
// by its setFromFile.
// The fitting index (AIF) is not read here: it is the pipe module's measured index of the
// catalogue's fittings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nvkCatalogInfo.h"

struct CRuntimeClass;

class nvkCatalogManager {
public:
    static nvkCatalogManager* getInstance();

    void setCatalogListFile(const std::wstring& path);
    const std::wstring& catalogListFile() const { return m_listFile; }
    // Why the list could not be read (empty when it was).
    const std::wstring& lastError() const { return m_error; }

    // The catalogues answering to the filter ("PRD_3D:SCAN": every group named; empty: all),
    // in list order; their display names into names when given. Answers the count.
    int getCatalogList(std::vector<nvkCatalogInfo*>& list, std::vector<std::wstring>* names,
                       const std::wstring& filter);
    // The catalogue of the key: its id, or else its short name (the id when it has none).
    nvkCatalogInfo* findCatalogInfo(const std::wstring& key);
    // The product of the catalogue (by key, as findCatalogInfo) and article; null when there is none. The manager
    // keeps the product.
    nvkCatalogProduct* findProduct(const std::wstring& catalogue, const std::wstring& article);
    // The root of the catalogue (by key) with its products in the product file's order; null
    // when there is no such catalogue or its product file cannot be read. The manager keeps it.
    nvkCatalogRoot* findCatalog(const std::wstring& catalogue);
    // Adds a part drawing to the catalogue (by id) as a product of its own (nvkCatalogAddFile.cpp):
    // article number, name and drawing are the file's title, as for a scanned folder, and it
    // follows the catalogue's products (a catalogue that has no product file starts empty). A
    // file the catalogue already holds gives its product again. Null for an unknown catalogue,
    // a catalogue whose product file cannot be read, or a path that names no file. The manager
    // keeps the product; its temporary index stays valid until the catalogue list is read again.
    nvkCatalogItem* addCatalogFile(const std::wstring& catalogue, const std::wstring& path);

    // Products of catalogue nodes of a (group, kind) pair are made as objects of the module's
    // run-time class. Setting a pair again replaces its class; removing needs the class it
    // holds (another module's registration is kept). Both answer whether anything changed.
    bool setHandlerClassForNode(const std::wstring& group, const std::wstring& kind, const CRuntimeClass* handler);
    bool removeHandlerClassForNode(const std::wstring& group, const std::wstring& kind, const CRuntimeClass* handler);
    // The class of a pair; null when none is set.
    const CRuntimeClass* handlerClassForNode(const std::wstring& group, const std::wstring& kind) const;

private:
    nvkCatalogManager() = default;
    std::map<std::pair<std::wstring, std::wstring>, const CRuntimeClass*> m_handlers;
    void ensureLoaded();
    std::wstring m_listFile;
    bool m_loaded = false;
    std::wstring m_error;
    std::vector<std::unique_ptr<nvkCatalogInfo>> m_catalogues;
    struct LoadedCatalogue;
    LoadedCatalogue* loadCatalogue(const std::wstring& catalogue);
    void loadNodeCatalogue(const nvkCatalogInfo& info, LoadedCatalogue& loaded);
    void loadScannedFolder(const nvkCatalogInfo& info, const CRuntimeClass* handler, LoadedCatalogue& loaded);
    void addProduct(LoadedCatalogue& loaded, std::unique_ptr<nvkCatalogProduct> product);
    std::map<std::wstring, std::unique_ptr<LoadedCatalogue>> m_loadedCatalogues;
    std::map<std::wstring, std::unique_ptr<nvkCatalogProduct>> m_products;
    std::vector<std::unique_ptr<nvkCatalogAnbauteil>> m_anbauteile;
};

// The device-catalogue instance the pipe module asks for its fittings: the same manager.
class nvkDtCatalogManager {
public:
    static nvkCatalogManager* getDtInstance() { return nvkCatalogManager::getInstance(); }
};

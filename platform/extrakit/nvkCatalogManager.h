// The catalogue manager: the installation's catalogues read from its catalogue list
// ("<data>/catalogues/Kataloge.prd" unless another list is set), one node per catalogue:
//   NAME     display name          MODUL    module id ("3D_PIPING", "FLH")
//   GRUPPEN  filter groups, ":"    ORDNER   folder below the list's folder
//   AIF      fitting index file, relative to the list's folder (optional)
//   KDX      material database key (optional)
//   DATENBANK  folder of the material database, relative to the list's folder (optional)
// Products are found in a catalogue's fitting index (leaf values: type, catalogue, maker,
// product, text, minimum PN, PN, DN); a product's picture is "<folder>/<product>.bmp" when
// that file exists. A list that cannot be read leaves no catalogues; the reason is kept.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nvkCatalogInfo.h"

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
    nvkCatalogInfo* findCatalogInfo(const std::wstring& key);
    // The product of the catalogue (by id) and article; null when there is none. The manager
    // keeps the product.
    nvkCatalogProduct* findProduct(const std::wstring& catalogue, const std::wstring& article);

private:
    nvkCatalogManager() = default;
    void ensureLoaded();
    std::wstring m_listFile;
    bool m_loaded = false;
    std::wstring m_error;
    std::vector<std::unique_ptr<nvkCatalogInfo>> m_catalogues;
    std::map<std::wstring, std::unique_ptr<nvkCatalogProduct>> m_products;
};

// The device-catalogue instance the pipe module asks for its fittings: the same manager.
class nvkDtCatalogManager {
public:
    static nvkCatalogManager* getDtInstance() { return nvkCatalogManager::getInstance(); }
};

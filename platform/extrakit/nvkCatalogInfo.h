// One catalogue of the installation as the catalogue list describes it: its id, display name,
// folder, module id ("3D_PIPING", "FLH"), the filter groups it answers to ("PRD_3D", "SCAN",
// "FLH"), its fitting index file and the key of its material database.
#pragma once

#include <string>
#include <vector>

class nvkCatalogInfo {
public:
    std::wstring getStrID() const { return m_id; }
    std::wstring getStrDisplayName() const { return m_displayName; }
    std::wstring getStrRootPath() const { return m_rootPath; }
    std::wstring getStrModulkennung() const { return m_module; }
    // The fitting index file; empty when the catalogue has none.
    std::wstring getStrAifPathName() const { return m_aifPath; }
    // The catalogue's product file (its products with their device data and add-on parts);
    // empty when the catalogue has none.
    std::wstring getStrPrdFilePathName() const { return m_prdPath; }
    // The catalogue's short name (the code its inserted parts carry); the id when the list
    // gives none.
    std::wstring getStrKuerzel() const { return m_shortName.empty() ? m_id : m_shortName; }
    std::wstring getKdxKey() const { return m_kdx; }
    // The folder of the catalogue's material database; empty when it has none.
    std::wstring getDatabasePath() const { return m_databasePath; }
    // The part group type its products are inserted with ("BGT" of the list; 0 when absent).
    int bgt() const { return m_bgt; }
    const std::vector<std::wstring>& groups() const { return m_groups; }
    // The catalogue's content file of a kind ("3DSCREWS"): "<kind>.prd" in its folder; empty
    // when the catalogue has no folder. Whether the file exists is for the reader to find out.
    std::wstring getContentFilePathName(const std::wstring& kind) const
    {
        return m_rootPath.empty() || kind.empty() ? std::wstring() : m_rootPath + L"/" + kind + L".prd";
    }

    std::wstring m_id;
    std::wstring m_displayName;
    std::wstring m_rootPath;
    std::wstring m_module;
    std::wstring m_aifPath;
    std::wstring m_prdPath;
    std::wstring m_shortName;
    bool m_scanned = true;
    std::wstring m_kdx;
    std::wstring m_databasePath;
    std::vector<std::wstring> m_groups;
    int m_bgt = 0;
};

// The device data of a catalogue item: its product type and class (the class text names the
// class a component is inserted as; empty for items that give none), the class id, the
// installation position and the possible installation positions (0 when the catalogue gives
// none: installed as drawn), and the technical insertion names per trade (heating, drinking
// water, waste water, gas, air; empty when the item has none for that trade).
class nvkDtExtCatalogItemData {
public:
    std::wstring getProductType() const { return m_productType; }
    std::wstring getProductClass() const { return m_productClass; }
    int getProductClassID() const { return m_productClassId; }
    int getMoeglicheEinbaulagen() const { return m_possiblePositions; }
    int getBauteillage() const { return m_position; }
    std::wstring getTecInsNameHz() const { return m_tecInsNames[0]; }
    std::wstring getTecInsNameTw() const { return m_tecInsNames[1]; }
    std::wstring getTecInsNameAw() const { return m_tecInsNames[2]; }
    std::wstring getTecInsNameGas() const { return m_tecInsNames[3]; }
    std::wstring getTecInsNameLuft() const { return m_tecInsNames[4]; }

    std::wstring m_productType;
    std::wstring m_productClass;
    int m_productClassId = 0;
    int m_position = 0;
    int m_possiblePositions = 0;
    std::wstring m_tecInsNames[5];
};

// An add-on part of a catalogue item (an actuator on a valve, a drain cock on a strainer):
// article number, text, maker, the drawing it is made from (relative to the catalogue's
// folder), where it sits (its connection joined to the connection of the part it belongs
// to; both names empty: its drawing is drawn in that part's own coordinates) and its own
// add-on parts. The catalogue manager owns it with its product.
class nvkCatalogAnbauteil {
public:
    std::wstring getArtNr() const { return m_artNr; }
    std::wstring getKtext() const { return m_text; }
    std::wstring getHersteller() const { return m_maker; }
    std::wstring getFileName() const { return m_file; }
    // The connection number ("1", "2", ...) of the part it sits on, and its own.
    std::wstring getAttNameProduct() const { return m_attProduct; }
    std::wstring getAttNameAnbau() const { return m_attAnbau; }
    // Its own add-on parts, one group: a cursor below 0 fills list and answers true when
    // there are any; the cursor then stands after the group and the next call answers false.
    bool getAnbauteile(std::vector<const nvkCatalogAnbauteil*>& list, int& cursor) const;

    std::wstring m_artNr;
    std::wstring m_text;
    std::wstring m_maker;
    std::wstring m_file;
    std::wstring m_attProduct;
    std::wstring m_attAnbau;
    std::vector<const nvkCatalogAnbauteil*> m_anbauteile;
};

class nvkCatalogRoot;

// An item of a catalogue's tree: the root or one of its products. Walking a catalogue starts
// at its root and asks each item for the next item of a kind until none is left.
class nvkCatalogItem {
public:
    enum Kind { kRoot = 1, kProduct = 2 };
    virtual ~nvkCatalogItem() = default;
    virtual Kind kind() const = 0;
    // The next item of the kind after this one in the catalogue's order (deep: products below
    // groups as well; the stand-in's catalogues are flat); null after the last.
    nvkCatalogItem* getNextTypedItem(Kind kind, int deep) const;
    // The item's device data; null for items that carry none (the root).
    virtual const nvkDtExtCatalogItemData* getExtCatalogDataFor() const { return nullptr; }

    nvkCatalogRoot* m_root = nullptr;
    int m_index = -1;  // position among the root's products; -1 for the root
};

// A product of a catalogue: article number, name, text and its picture file (empty when the
// catalogue has no picture of it), its device data and its add-on parts.
class nvkCatalogProduct : public nvkCatalogItem {
public:
    Kind kind() const override { return kProduct; }
    const nvkDtExtCatalogItemData* getExtCatalogDataFor() const override { return &m_data; }
    // The name of the product's drawing in the catalogue's folder; with extension true it
    // carries ".dwg". The article number when the product file names no drawing.
    std::wstring getDwgBaseName(bool withExtension) const
    {
        const std::wstring base = m_drawing.empty() ? m_artNr : m_drawing;
        return withExtension ? base + L".dwg" : base;
    }
    std::wstring getArtNr() const { return m_artNr; }
    std::wstring getName() const { return m_name; }
    std::wstring getKtext() const { return m_text; }
    std::wstring getHersteller() const { return m_maker; }
    std::wstring getBmpPathName() const { return m_picture; }
    std::wstring getCatalogueId() const { return m_catalogue; }
    // The KDX short code of its catalogue's material database.
    std::wstring getKDXKzl() const { return m_kdx; }
    // The name of the drawing it is inserted from (its article number unless the catalogue
    // names another).
    std::wstring getInsertName() const { return getDwgBaseName(false); }
    std::wstring getProductClass() const { return m_data.getProductClass(); }
    int getProductClassID() const { return m_data.getProductClassID(); }
    const nvkDtExtCatalogItemData& getExtCatalogData() const { return m_data; }
    // The product's add-on parts, as nvkCatalogAnbauteil::getAnbauteile.
    bool getAnbauteile(std::vector<const nvkCatalogAnbauteil*>& list, int& cursor) const;

    std::wstring m_catalogue;
    std::wstring m_artNr;
    std::wstring m_name;
    std::wstring m_text;
    std::wstring m_maker;
    std::wstring m_picture;
    std::wstring m_drawing;
    std::wstring m_kdx;
    nvkDtExtCatalogItemData m_data;
    std::vector<const nvkCatalogAnbauteil*> m_anbauteile;
};

// The root of a catalogue as findCatalog answers it: the catalogue's short name, the location
// text a component of one of its products is made from (its folder), whether its folder was
// scanned (products lie directly in it) and its products in the product file's order.
class nvkCatalogRoot : public nvkCatalogItem {
public:
    Kind kind() const override { return kRoot; }
    bool isScanned() const { return m_scanned; }
    std::wstring getKuerzel() const { return m_shortName; }
    std::wstring getLocation() const { return m_location; }
    const std::vector<nvkCatalogProduct*>& products() const { return m_products; }

    std::wstring m_id;
    std::wstring m_shortName;
    std::wstring m_location;
    bool m_scanned = true;
    std::vector<nvkCatalogProduct*> m_products;  // kept by the catalogue manager
};

inline nvkCatalogItem* nvkCatalogItem::getNextTypedItem(Kind kind, int /*deep*/) const
{
    if (!m_root || kind != kProduct) return nullptr;
    const std::size_t next = static_cast<std::size_t>(m_index + 1);
    return next < m_root->m_products.size() ? m_root->m_products[next] : nullptr;
}

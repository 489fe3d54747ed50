// One catalogue of the installation as the catalogue list describes it: its id, display name,
// folder, module id ("3D_PIPING", "FLH"), the filter groups it answers to ("PRD_3D", "SCAN",
// "FLH"), its fitting index file and the key of its material database.
#pragma once

#include <map>
#include <string>
#include <utility>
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
class CNode;

// An item of a catalogue's tree: the root or one of its products. Walking a catalogue starts
// at its root and asks each item for the next item of a kind until none is left. A module can
// have the products of its catalogue nodes made as its own class
// (nvkCatalogManager::setHandlerClassForNode): a run-time class of the framework that is also a
// product.
class nvkCatalogItem {
public:
    enum Kind { kRoot = 1, kProduct = 2 };
    virtual ~nvkCatalogItem() = default;
    virtual Kind kind() const = 0;
    // The next item of the kind after this one in the catalogue's order (deep: products below
    // groups as well, in the order of the catalogue's file); null after the last.
    nvkCatalogItem* getNextTypedItem(Kind kind, int deep) const;
    // The item's device data; null for items that carry none (the root).
    virtual const nvkDtExtCatalogItemData* getExtCatalogDataFor() const { return nullptr; }
    // The article number of a product; the catalogue key of a root.
    virtual std::wstring getArtNr() const { return std::wstring(); }
    // The root of the item's catalogue (the root itself for a root); null for an item that
    // belongs to no catalogue.
    nvkCatalogRoot* getRootItem() const { return m_root; }
    // The item's number in its catalogue for this session (the position among the root's
    // products; -1 for a root): what the catalogue's active-item setting holds.
    int getTmpIndex() const { return m_index; }

    nvkCatalogRoot* m_root = nullptr;
    int m_index = -1;  // position among the root's products; -1 for the root
};

// A product of a catalogue: article number, name, text and its picture file (empty when the
// catalogue has no picture of it), its device data and its add-on parts.
//
// Products of node catalogues are filled from their node (setFromNode), products of scanned
// folders of drawings from their drawing file (setFromFile). A node product keeps the raw
// values of every leaf of its node, to be read by key (getValue). Node keys read here:
//   ARTNR article number    BLOCKNAME drawing/block name (the article number when missing)
//   NAME  name (the short text when missing)   KTEXT short text   LTEXT long text
//   BMP   picture, relative to the catalogue folder   HERSTELLER maker   KDX short code
// Texts and picture are those of the article: when the catalogue's article table
// (nvkCatalogRoot::articleTexts) holds the current article number, its entry wins, so an
// article number changed after filling shows that article's texts.
// Drawings of a node product lie in views below the catalogue folder: "3D\", "VORNE\",
// "LINKS\", "RECHTS\", "HINTEN\", "OBEN\", each "<block name>.dwg"; a scanned product's 3D
// drawing is its own file.
class nvkCatalogProduct : public nvkCatalogItem {
public:
    Kind kind() const override { return kProduct; }
    const nvkDtExtCatalogItemData* getExtCatalogDataFor() const override { return &m_data; }

    // Fills the product from a catalogue node; folder is the catalogue's folder ending with a
    // separator. 0 for a null node or one naming neither ARTNR nor BLOCKNAME, else 1.
    virtual int setFromNode(CNode* node, const std::wstring& folder);
    // Fills the product from a drawing file of a scanned folder (article number, name and
    // block name are the file's title). 0 when the path is empty, else 1.
    virtual int setFromFile(const std::wstring& path);

    // The name of the product's drawing in the catalogue's folder; with extension true it
    // carries ".dwg". The article number when the product file names no drawing.
    virtual std::wstring getDwgBaseName(bool withExtension) const
    {
        const std::wstring base = getBlockname();
        return withExtension ? base + L".dwg" : base;
    }
    virtual std::wstring getBlockname() const { return m_drawing.empty() ? m_artNr : m_drawing; }
    std::wstring getArtNr() const override { return m_artNr; }
    void setArtNr(const std::wstring& artNr) { m_artNr = artNr; }
    virtual std::wstring getName() const { return m_name; }
    virtual std::wstring getKtext() const { return ktextFor(m_artNr); }
    virtual std::wstring getLtext() const { return ltextFor(m_artNr); }
    virtual std::wstring getHersteller() const { return m_maker; }
    virtual std::wstring getBmpPathName() const { return bmpPathNameFor(m_artNr); }
    // Texts and picture of another article of the product's catalogue (the product's own
    // when the article table does not hold it).
    std::wstring ktextFor(const std::wstring& article) const;
    std::wstring ltextFor(const std::wstring& article) const;
    std::wstring bmpPathNameFor(const std::wstring& article) const;
    // The text drawn with the product's labels (lines ended by "\n"); empty when none.
    virtual std::wstring getDwgText() const { return m_dwgText; }
    void setDwgText(const std::wstring& text) { m_dwgText = text; }
    std::wstring getCatalogueId() const { return m_catalogue; }
    // The KDX short code of its catalogue's material database.
    virtual std::wstring getKDXKzl() const { return m_kdx; }
    // The name of the drawing it is inserted from (its article number unless the catalogue
    // names another).
    std::wstring getInsertName() const { return getDwgBaseName(false); }
    std::wstring getProductClass() const { return m_data.getProductClass(); }
    int getProductClassID() const { return m_data.getProductClassID(); }
    const nvkDtExtCatalogItemData& getExtCatalogData() const { return m_data; }
    // The product's add-on parts, as nvkCatalogAnbauteil::getAnbauteile.
    bool getAnbauteile(std::vector<const nvkCatalogAnbauteil*>& list, int& cursor) const;

    // Drawing paths of the views (empty when the product has no folder) and whether the file
    // exists.
    virtual std::wstring get3dDwgPathName() const;
    virtual std::wstring getVorneDwgPathName() const { return viewPath(L"VORNE"); }
    virtual std::wstring getLinksDwgPathName() const { return viewPath(L"LINKS"); }
    virtual std::wstring getRechtsDwgPathName() const { return viewPath(L"RECHTS"); }
    virtual std::wstring getHintenDwgPathName() const { return viewPath(L"HINTEN"); }
    virtual std::wstring getObenDwgPathName() const { return viewPath(L"OBEN"); }
    bool has3dDwg() const { return fileExists(get3dDwgPathName()); }
    bool hasVorneDwg() const { return fileExists(getVorneDwgPathName()); }
    bool hasLinksDwg() const { return fileExists(getLinksDwgPathName()); }
    bool hasRechtsDwg() const { return fileExists(getRechtsDwgPathName()); }
    bool hasHintenDwg() const { return fileExists(getHintenDwgPathName()); }
    bool hasObenDwg() const { return fileExists(getObenDwgPathName()); }

    // Values by key of the node the product was filled from: whether the node had the leaf,
    // its raw value text, and its value n counted from 1 (':' separated; empty when missing).
    bool hasValue(const std::wstring& key) const;
    std::wstring getRawValue(const std::wstring& key) const;
    std::wstring getValue(const std::wstring& key, int n = 1) const;
    // Value n of the key as a number; fallback when the leaf or value is missing.
    double getDoubleValue(const std::wstring& key, int n, double fallback = 0.0) const;

    std::wstring m_catalogue;
    std::wstring m_artNr;
    std::wstring m_name;
    std::wstring m_text;
    std::wstring m_longText;
    std::wstring m_maker;
    std::wstring m_picture;
    std::wstring m_drawing;
    std::wstring m_kdx;
    std::wstring m_dwgText;
    std::wstring m_folder;     // catalogue folder with its separator (node products)
    std::wstring m_file;       // the drawing file (scanned products)
    std::vector<std::pair<std::wstring, std::wstring>> m_values;  // node leaves: key, raw value
    nvkDtExtCatalogItemData m_data;
    std::vector<const nvkCatalogAnbauteil*> m_anbauteile;

private:
    std::wstring viewPath(const wchar_t* view) const;
    static bool fileExists(const std::wstring& path);
};

// The texts of one article in a catalogue's article table.
struct nvkCatalogArticleTexts {
    std::wstring shortText;
    std::wstring longText;
    std::wstring picture;  // full path; empty when none
};

// The root of a catalogue as findCatalog answers it: the catalogue's short name, the location
// text a component of one of its products is made from (its folder), whether its folder was
// scanned (products lie directly in it) and its products in the catalogue's order. Its
// article number is the catalogue key.
class nvkCatalogRoot : public nvkCatalogItem {
public:
    Kind kind() const override { return kRoot; }
    std::wstring getArtNr() const override { return m_id; }
    std::wstring getKey() const { return m_id; }
    bool isScanned() const { return m_scanned; }
    std::wstring getKuerzel() const { return m_shortName; }
    std::wstring getLocation() const { return m_location; }
    const std::vector<nvkCatalogProduct*>& products() const { return m_products; }
    // The texts of an article of the catalogue's article table; null when it has none.
    const nvkCatalogArticleTexts* articleTexts(const std::wstring& article) const;

    std::wstring m_id;
    std::wstring m_shortName;
    std::wstring m_location;
    bool m_scanned = true;
    std::vector<nvkCatalogProduct*> m_products;  // kept by the catalogue manager
    std::map<std::wstring, nvkCatalogArticleTexts> m_articles;
};

inline nvkCatalogItem* nvkCatalogItem::getNextTypedItem(Kind kind, int /*deep*/) const
{
    if (!m_root || kind != kProduct) return nullptr;
    const std::size_t next = static_cast<std::size_t>(m_index + 1);
    return next < m_root->m_products.size() ? m_root->m_products[next] : nullptr;
}

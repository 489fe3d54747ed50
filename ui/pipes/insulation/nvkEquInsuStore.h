// The equipment-insulation catalogue store: every installed insulation catalogue contributes a
// manufacturer (by its display name) with insulation systems, and each system maps equipment
// keys ("<catalogue short code>_<article number>") to an insulation article and the drawing
// that holds its body. The store is filled on first use and kept until the module unloads.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct EquInsuItem {
    std::wstring article;    // insulation article (also the end of the block name)
    std::wstring blockFile;  // drawing file holding the insulation body
};

struct EquInsuGrp {
    std::wstring text;     // description of the system
    std::wstring picture;  // picture path of the system
    std::unordered_map<std::wstring, EquInsuItem> items;  // by equipment key
};

struct EquInsuManu {
    std::wstring kdxId;
    std::wstring picture;  // left empty
    std::unordered_map<std::wstring, EquInsuGrp> systems;  // by system name
};

// One installed insulation catalogue as the catalogue manager lists it.
struct EquInsuCatalogue {
    std::wstring displayName;
    std::wstring rootPath;  // the catalogue's root folder
    std::wstring id;        // the catalogue's id in the catalogue list
};

// What the store needs of the catalogue manager. The module answers from the installation's
// catalogue list (moduleEquInsuCatalogSeam); with the entries null the store sees no insulation
// catalogue; tests fill them with doubles.
struct EquInsuCatalogSeam {
    // The catalogues filtered to the equipment-insulation kind.
    std::vector<EquInsuCatalogue> (*listCatalogues)() = nullptr;
    // Makes the catalogue's material file available and answers its KDX id.
    std::wstring (*ensureKdxLoaded)(const EquInsuCatalogue& catalogue) = nullptr;
};
EquInsuCatalogSeam& equInsuCatalogSeam();
// The module's entries: the catalogues of the group "EQUINSU", the KDX id from the catalogue info.
EquInsuCatalogSeam moduleEquInsuCatalogSeam();

// Lookup result: manufacturer name, its KDX id, system name, insulation article, block file.
struct EquInsuLookup {
    std::wstring manufacturer;
    std::wstring kdxId;
    std::wstring system;
    std::wstring article;
    std::wstring blockFile;
};

void loadEquInsuCatalog();   // fills the store on its first call; later calls return at once
void resetEquInsuCatalog();  // empties the store (module unload); the next use reads again

std::vector<std::wstring> getEquInsuManufacturers();
std::vector<std::wstring> getEquInsuSystems(const std::wstring& manufacturer);
std::wstring getEquInsuSystemPicture(const std::wstring& manufacturer, const std::wstring& system);
std::wstring getEquInsuSystemText(const std::wstring& manufacturer, const std::wstring& system);
bool findEquInsuItem(const std::wstring& manufacturer, const std::wstring& system, const std::wstring& equipmentKey,
                     EquInsuLookup& result);

// Reads one catalogue into the manufacturer entry (its info tree and every matching CSV file).
// Exposed for the store's tests.
void readEquInsuCatalogue(const EquInsuCatalogue& catalogue, EquInsuManu& manu);

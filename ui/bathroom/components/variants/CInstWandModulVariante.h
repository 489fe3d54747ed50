// Module variants: which modules of the pre-wall system go with which catalogue article, in
// which kinds of wall and at which offsets, as the variants file "FramboxModulvarianten.prd"
// lists them. The module-wide list is filled by loadModulVarianten (replacing what it held)
// and freed when the module unloads; findVariants answers the variants of an article key
// ("<catalogue>\<article>", any letter case) and a wall kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CNumString.h"

class CIWProduct;
class CNode;

// One module of a variant: the product it is made of, where it goes and its child modules.
class CInstWandModul {
public:
    enum HeightReference : int { HMODUL = 0, LMODUL = 1, OKRFB = 2, OKFFB = 3, UKD = 4, UKW = 5 };
    enum PlaneReference : int { PLANE_HMODUL = 0, PLANE_LMODUL = 1, PLANE_WALL = 2, PLANE_USER = 3 };
    enum ReferencePoint : int { HMODUL_IP = 0, HMODUL_SWP = 1 };

    // Keys "<catalogue><article>" (no separator) of the components the module is for; empty:
    // for all.
    std::vector<std::wstring> articleFilter;
    std::wstring catalogue;
    std::wstring articleNumber;
    CIWProduct* product = nullptr;  // not owned; looked up at placement
    CNumString offsetX, offsetY, offsetZ;
    int xFixed = 1, yFixed = 1, zFixed = 1;
    int referencePoint = HMODUL_IP;
    int heightReference = OKFFB;
    int planeReference = PLANE_WALL;
    std::vector<std::unique_ptr<CInstWandModul>> children;
};

class CInstWandModulVariante {
public:
    std::wstring name;  // CR LF line ends, always ending with one
    std::vector<std::unique_ptr<CInstWandModul>> modules;
    double defaultReferenceHeight = -1.0;
    double defaultWallDistance = -1.0;
    double halfMovementWidth = -1.0;
    int barrierFree = 0;
    std::wstring defaultActuation;
    // The article pre-filter, keys "<catalogue>\<article>": the lists of the groups and variants
    // the variant is nested in (one list each, shared by everything nested there) and its own,
    // outermost first. A file whose group names thousands of articles for hundreds of variants
    // keeps each key once.
    std::vector<std::shared_ptr<const std::vector<std::wstring>>> articleLists;
    // The keys of articleLists in order.
    std::vector<std::wstring> articlePreFilter() const;
    // Whether a key of the pre-filter equals the key in any letter case.
    bool namesArticle(const std::wstring& key) const;
    std::vector<int> wallPreFilter;  // WallKind (CInstwand.h), each kind once
    double wallHeightMin = -1.0, wallHeightMax = -1.0;
    double wallDepthMin = -1.0, wallDepthMax = -1.0;
};

// The module-wide list, in file order (a variant before its nested variants).
std::vector<std::unique_ptr<CInstWandModulVariante>>& modulVariants();

// Frees the list, reads the file and fills the list; false when the file cannot be read
// (the list stays empty).
bool loadModulVarianten(const std::wstring& path);
// Fills the list from a tree already read (the root's GRUPPE and VARIANTE children).
void parseModulVarianten(CNode* root);
// Appends the matching variants (each once) to out and answers its new size. -1 for height or depth: no
// filter.
int findVariants(std::vector<CInstWandModulVariante*>& out, const std::wstring& key, int wallKind, double wallHeight,
                 double wallDepth);
// Frees every variant (module unload).
void freeModulVarianten();
// How many article keys the variants' pre-filters hold, each shared list counted once.
std::size_t heldArticleKeys();

// The variants file of the installation: "KDX\FramboxModulvarianten.prd" in the folder of the
// catalogue "KORL_KWIX" when it is there, else "FramboxModulvarianten.prd" in the module's
// data folder.
std::wstring modulVariantenPath();
// Loads the variants file the first time it is asked for after the module was loaded, also
// when that load fails; later calls do nothing. forgetModulVariantenLoad makes the next call
// load again (module load and unload).
void ensureModulVariantenLoaded();
void forgetModulVariantenLoad();

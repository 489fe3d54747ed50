// CIWProduct: the catalogue product of a bathroom component. The catalogue makes the products
// of the bathroom nodes ("BADPLANUNG", "PRODUKT" / "ScanFile") as objects of this class
// through its run-time class. A product carries what placing the component needs: weight,
// mounting height, kind and reference, the extents around the insertion point (the frame
// construction reads them), property flags and the label text.
//
// Sources of the values, in this order of preference: the PRODUKT node of the catalogue
// folder's extra-data file "Kdx\ExtData.prdx" whose ARTNR (or BLOCKNAME) is the product's
// article number, else the catalogue node itself; products of scanned folders of drawings
// read their settings (BAUTEIL_*) from their drawing on demand (readBlockMountingData).
#pragma once

#include <string>

#include "CRuntimeClass.h"
#include "CWnd.h"
#include "nvkCatalogInfo.h"

class CNode;

// Bits of CIWProduct::flags.
enum : int {
    PF_EXPLODE = 0x4,           // the inserted block reference is exploded
    PF_INVISIBLE = 0x8,         // kept on the product
    PF_NO_DRAWING = 0x10,       // no drawing of its own: the insertion shows a message
    PF_BLOCK_DATA_READ = 0x20,  // the settings of the drawing file were read
    PF_ANG_USER = 0x100,        // the user also sets the rotation on a wall
    PF_BARRIEREFREI = 0x200,    // inserted blocks get the per-object setting BARRIEREFREI = 1
};

// Where a component is mounted; the catalogue keyword is the name.
enum MountingKind : int { INBODEN = 0, AUFBODEN = 1, INWAND = 2, ANWAND = 3, INDECKE = 4, UNTERDECKE = 5 };

// A run-time class of the framework, so that the catalogue manager can make it by class.
class CIWProduct : public nvkCatalogProduct, public CCmdTarget {
    DECLARE_DYNCREATE(CIWProduct)

public:
    CIWProduct() = default;
    ~CIWProduct() override = default;

    // Fills the product from a catalogue node (folder: the catalogue folder ending with a
    // separator); 0 when the base fails, else 1.
    int setFromNode(CNode* node, const std::wstring& folder) override;
    // A product of a scanned drawing folder; its height stays unknown (-1.0) until
    // readBlockMountingData. 0 when the base fails, else 1.
    int setFromFile(const std::wstring& path) override;
    // Reads BAUTEIL_FLAGS, BAUTEIL_MONTAGE_HOEHE and BAUTEIL_MONTAGE_VONFFB of filePath's
    // drawing; 1 on success, 0 (with a message, values kept) when it cannot be read.
    int readBlockMountingData();

    // Picture and texts of the base article: for "A|X" those of "A".
    std::wstring getBmpPathName() const override;
    std::wstring getKtext() const override;
    std::wstring getLtext() const override;

    // IW_GEOMETRIE value n (1 to 7) in the catalogue's order: 1 left, 2 right, 3 up, 4 down of
    // the insertion point, 6 the installation depth the component needs, 7 a second depth;
    // 0.0 for any other n.
    double geometryValue(int n) const;

    int dataVersionCheck = 0;
    int flags = 0;
    double weight = 0.0;
    double mountingHeight = 0.0;  // mm; -1.0: no height given
    double geometry1 = 0.0, geometry2 = 0.0, geometry3 = 0.0, geometry4 = 0.0;
    double geometry6 = 0.0, geometry7 = 0.0;
    int mountingKind = INBODEN;
    int fromFinishedFloor = 0;  // 1: height above the finished floor; 0: above the raw floor
    double geometry5 = 0.0;
    std::wstring filePath;
};

// The part of text before its first '|'; text itself when it holds none.
std::wstring leftOfBar(const std::wstring& text);

// Enters the PRODUKT children of node into the module's extra-data index under their ARTNR
// (else BLOCKNAME; children with neither are skipped), then recurses into its GRUPPE
// children. Later entries of a key replace earlier ones.
void indexExtDataProducts(CNode* node);

// The module-wide extra-data tables, for the product code and its tests and benchmark: how
// many extra-data files were tried, how many folders are known, and a reset to empty.
namespace iwproduct {
int extDataFilesTried();
int extDataFoldersKnown();
void resetExtData();
}  // namespace iwproduct

// CStueckliste: the parts list of a selection of pre-wall objects: the frame system's rails,
// connectors, packages, boards, filler and fixings and one line per catalogue product placed
// in the walls, counted into items and turned into numbered article lines. One object per
// print or export request; nothing of it is stored in the drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"

class CArticle;
class nvkCatalogProduct;

class CStueckliste {
public:
    // One counted item: quantity in its unit, the unit, the line text (empty for catalogue
    // items, whose product gives it) and the product whose texts and number the line takes.
    struct tItem {
        double quantity = 0.0;
        CString unit;
        CString text;
        nvkCatalogProduct* product = nullptr;  // not owned
    };

    // The fixed items in the order their lines are made.
    enum FixedItem {
        kRailsInBars,
        kRailsInMetres,
        kPackages10,
        kPackages5,
        kPackages3,
        kPackages1,
        kConnectors,
        kJoints,
        kParallelConnectors,
        kWallAngles,
        kBoardsInPieces,
        kBoardsInArea,
        kFillerKilograms,
        kFillerPackages,
        kScrews,
        kFasteningSets,
        kFixedItemCount
    };

    CStueckliste();
    ~CStueckliste();
    CStueckliste(const CStueckliste&) = delete;
    CStueckliste& operator=(const CStueckliste&) = delete;

    // Counts the selected objects (the user selects when the array is empty); the number of
    // objects looked at, 0 when the selection was cancelled.
    int collect(const AcDbObjectIdArray& selection);
    // The numbered article lines; false after the warning "Keine Bauteile erkannt." when
    // there is none.
    bool makeArticles();

    // The writers of the exports: the text file after its template, the spreadsheet after its
    // two templates (the exporter's result, 1 written), the ASD file (false when it cannot be
    // opened, after a message).
    int writeTxt(const CString& path) const;
    int writeXls(const CString& path) const;
    bool writeAsd(const CString& path) const;

    const tItem& fixedItem(FixedItem item) const { return m_fixed[item]; }
    const std::vector<std::unique_ptr<tItem>>& catalogueItems() const { return m_catalogueItems; }
    const std::vector<std::unique_ptr<CArticle>>& articles() const { return m_articles; }
    // The article number of a fixed item from the manufacturer's table (the board number
    // follows the board type setting when asked).
    static CString fixedArticleNumber(FixedItem item);

private:
    void countReference(AcDbObjectId reference, int railMode, std::vector<int>& railLengths);
    void countConnectorPackages(int connectorMode, double cladArea);

    std::vector<std::unique_ptr<CArticle>> m_articles;
    std::vector<std::unique_ptr<tItem>> m_catalogueItems;
    tItem m_fixed[kFixedItemCount];
};

// The print data of the parts-list theme: a parts list of the selection with its article
// lines in the theme's data tree under the mask "PrintLayouts\Stueckliste.prx".
void fillMaterialStuecklistePrintData(const AcDbObjectIdArray& selection);

// The four callbacks of the theme "@Druckthema@Material-Stückliste".
class CDC;
class CPrintInfo;
void printPrepareMaterialStueckliste(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& selection, int& pageCount);
void printRenderMaterialStueckliste(CDC* dc, CPrintInfo* info, int firstPage, int lastPage);
void printCleanupMaterialStueckliste(CDC* dc, CPrintInfo* info);
void printExportMaterialStueckliste(const CString& formatKey, const CString& path, const AcDbObjectIdArray& selection,
                                    int& counter);

// A text as an ASD position writes it: carriage returns dropped, line feeds as "|", and ':' (the
// field separator) as '®', so a position keeps its six fields.
std::wstring asdPositionText(const std::wstring& text);
// One position line of an ASD file, its line feed included: quantity with two decimals, then the
// manufacturer code, the article number, 0, the text and the unit, each written as above.
std::wstring asdPositionLine(double quantity, const std::wstring& code, const std::wstring& article,
                             const std::wstring& text, const std::wstring& unit);

// Export kinds: 1 TXT, 2 XLS, 3 ASD. Builds the parts list of the selection and writes it; the
// writer's result (1 or true written), 0 when nothing was written. A writer that fails is
// reported to the user.
int exportMaterialStueckliste(int kind, const AcDbObjectIdArray& selection, const CString& path);

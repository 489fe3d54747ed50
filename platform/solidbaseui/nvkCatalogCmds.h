// The catalogue commands of the UI base library: starting a catalogue by its name. Headless
// the catalogue window does not exist; the stand-in prints which catalogue was started and
// keeps the name, so callers and tests see what was asked, and inserts the catalogue's active
// item when a module made one active (insertActiveItem).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class nvkCatalogItem;
class nvkCatalogProduct;

class nvkCatalogCmds {
public:
    // An empty name starts nothing and answers 0.
    static int executeCatalogCommand(const wchar_t* catalogue);
    // The catalogue started last ("" when none) and how often one was started.
    static const std::wstring& lastCatalogue();
    static int executeCount();
    static void reset();

    // Marks a catalogue as updated (a part drawing was added to it; nvkCatalogActiveItem.cpp):
    // headless it is printed, kept and counted. An empty name marks nothing and answers 0.
    static int setCatalogisUpdated(const wchar_t* catalogue, int updated);
    static const std::wstring& lastUpdatedCatalogue();
    static int updatedCount();
    static void resetUpdates();
    // The catalogue's active item, the product whose temporary index the configuration
    // setting "SLDB_ACT_CATALOG_<catalogue>_ITEM_INDEX" holds, becomes the current item and is
    // placed freely from its drawing ("Einfügepunkt wählen: ") with its catalogue texts (a
    // generated part's "BAUTEIL_KTEXT" and "BAUTEIL_CLASS" where the catalogue has none), as
    // the catalogue window's insert does. executeCatalogCommand runs it. Null when the setting
    // is missing or names no product, the drawing is missing (printed) or the placing is
    // cancelled.
    static AcDbObjectId insertActiveItem(const wchar_t* catalogue);

    // Shows a product of a catalogue (catalogue key, article number): headless it is printed
    // and kept ("<catalogue>/<article>"). Empty texts show nothing and answer 0.
    static int showCatalogProduct(const wchar_t* catalogue, const wchar_t* article);
    static const std::wstring& lastProduct();

    // The product current in the catalogue dialog (nvkCatalogDlg.cpp); null when none or a
    // catalogue is selected. setCurCatalogItem makes an item current as the dialog does.
    static nvkCatalogProduct* getCurCatalogProduct();
    static void setCurCatalogItem(nvkCatalogItem* item);

    // The add-on parts of a placed catalogue product (nvkCatalogAnbauteile.cpp): made from
    // their drawings in the product's catalogue folder, each placed at the part it sits on
    // (nested ones after it) and appended beside the component ids[0], with its catalogue
    // texts, the component's layer and colour, and part class 2040; their ids are appended
    // to ids. An add-on part whose drawing is missing is left out (its own add-on parts sit on
    // the part it would have sat on); one whose connection is not there is dropped and ends
    // the walk. Answers how many were added.
    static int addAnbauteile(const nvkCatalogProduct& product, AcDbObjectIdArray& ids);

    // The add-on parts chosen for a product, as indices the way the manifold drawing walks
    // them: the index of an add-on part in the product's group, then the index of its first own
    // add-on part in its group (and so on down), then -1 to go back to the product's group
    // before the next one. Headless there is no choice window: every add-on part of the
    // product is chosen with its nested first ones ({0, -1, 1} for two plain ones; {0, 0} for
    // one carrying one). Answers the count; indices is replaced.
    static int getAnbauteileIndicesFor(const nvkCatalogProduct& product, std::vector<int>& indices);
};


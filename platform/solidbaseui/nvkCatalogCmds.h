// The catalogue commands of the UI base library: starting a catalogue by its name. Headless
// the catalogue window does not exist; the stand-in prints which catalogue was started and
// keeps the name, so callers and tests see what was asked.
#pragma once

#include <string>

class nvkCatalogCmds {
public:
    // An empty name starts nothing and answers 0.
    static int executeCatalogCommand(const wchar_t* catalogue);
    // The catalogue started last ("" when none) and how often one was started.
    static const std::wstring& lastCatalogue();
    static int executeCount();
    static void reset();

    // Shows a product of a catalogue (catalogue key, article number): headless it is printed
    // and kept ("<catalogue>/<article>"). Empty texts show nothing and answer 0.
    static int showCatalogProduct(const wchar_t* catalogue, const wchar_t* article);
    static const std::wstring& lastProduct();
};

/*
 * Keeps the last started catalogue, the last shown product and a start counter in process-wide
 * variables that the query methods read back. Starting a catalogue also places its active item,
 * and the two text arguments of a shown product are joined into one key.
 */
#include "nvkCatalogCmds.h"

#include "HostLog.h"

namespace {
std::wstring g_last;
std::wstring g_lastProduct;
int g_count = 0;
}  // namespace

int nvkCatalogCmds::executeCatalogCommand(const wchar_t* catalogue)
{
    if (!catalogue || !*catalogue) return 0;
    g_last = catalogue;
    ++g_count;
    acutPrintf(L"\nCatalogue \"%ls\" started.\n", catalogue);
    // The returned id is ignored, so a start still counts and answers 1 when nothing was placed.
    insertActiveItem(catalogue);
    return 1;
}

const std::wstring& nvkCatalogCmds::lastCatalogue()
{
    return g_last;
}

int nvkCatalogCmds::executeCount()
{
    return g_count;
}

void nvkCatalogCmds::reset()
{
    g_last.clear();
    g_lastProduct.clear();
    g_count = 0;
}

int nvkCatalogCmds::showCatalogProduct(const wchar_t* catalogue, const wchar_t* article)
{
    if (!catalogue || !*catalogue || !article || !*article) return 0;
    g_lastProduct = std::wstring(catalogue) + L"/" + article;
    acutPrintf(L"\nCatalogue product \"%ls\" shown.\n", g_lastProduct.c_str());
    return 1;
}

const std::wstring& nvkCatalogCmds::lastProduct()
{
    return g_lastProduct;
}

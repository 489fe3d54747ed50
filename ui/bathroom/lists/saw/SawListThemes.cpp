/*
 * Feeds the saw lists to the print host, as printed pages or as a text file. The sorted and the
 * optimised list share one code path, and a flag picks the theme that keeps the engine and data
 * tree. For a print, the prepare callback selects, renumbers and cuts the rails, fills the tree
 * and lays out the pages; the render callback then draws from that kept state, so prepare has to
 * run first and clean-up last. The export builds its own list and never touches the themes.
 */
#include "SawListThemes.h"

#include "CDataTree.h"
#include "CSaegeliste.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "WashplanModule.h"

namespace {

ListPrintTheme& theme(bool optimised)
{
    return listPrintTheme(optimised ? ListTheme::SawOptimised : ListTheme::SawSorted);
}

void prepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount, bool optimised)
{
    // Set before anything can fail, so a cancelled selection or a rail too long to cut leaves zero
    // pages.
    pageCount = 0;
    if (!fillSaegelistePrintData(ids, optimised)) return;
    pageCount = theme(optimised).layoutPages(dc, info);
}

void render(CDC* dc, int first, int last, bool optimised)
{
    theme(optimised).renderPages(dc, first, last);
}

void exportList(const CString& format, const CString& path, const AcDbObjectIdArray& ids, bool optimised)
{
    // The key is compared exactly and before any rail is selected: "txt" ends here without asking
    // the user or renumbering.
    if (format != L"TXT") return;
    AcDbObjectIdArray rails;
    if (!selectSawListRails(ids, rails)) return;
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(rails)) return;
    if (optimised)
        list.buildOptimisedList();
    else
        list.buildSortedList();
    if (list.writeTxt(path, optimised) == 0)
        acutPrintError(washplanText(L"\nDie Sägeliste konnte nicht nach \"%ls\" geschrieben werden.\n").c_str(), path.GetString());
}

}  // namespace

CPrintEngine* saegelisteEngine(bool optimised)
{
    return &theme(optimised).engine();
}

CDataTree* saegelisteTree(bool optimised)
{
    return &theme(optimised).tree();
}

bool fillSaegelistePrintData(const AcDbObjectIdArray& selection, bool optimised)
{
    AcDbObjectIdArray rails;
    if (!selectSawListRails(selection, rails)) return false;
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(rails)) return false;
    if (optimised)
        list.buildOptimisedList();
    else
        list.buildSortedList();
    CDataTree* lines = theme(optimised).startPrintData(L"Saegeliste.prx", washplanText(L"Sägeliste"));
    if (!lines) return false;
    // Each text becomes one child, line breaks included: two bars and one note make three
    // children.
    for (const CString& text : optimised ? list.optimisedTexts() : list.sortedTexts())
        lines->AddChild()->AddValue(L"TEXT", text.str());
    return true;
}

void printPrepareSaegelisteSortiert(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount)
{
    prepare(dc, info, ids, pageCount, false);
}

void printPrepareSaegelisteOptimiert(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount)
{
    prepare(dc, info, ids, pageCount, true);
}

void printRenderSaegelisteSortiert(CDC* dc, CPrintInfo*, int first, int last)
{
    render(dc, first, last, false);
}

void printRenderSaegelisteOptimiert(CDC* dc, CPrintInfo*, int first, int last)
{
    render(dc, first, last, true);
}

void printCleanupSaegelisten(CDC*, CPrintInfo*)
{
    theme(false).clear();
    theme(true).clear();
}

void printExportSaegelisteSortiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int&)
{
    exportList(format, path, ids, false);
}

void printExportSaegelisteOptimiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int&)
{
    exportList(format, path, ids, true);
}

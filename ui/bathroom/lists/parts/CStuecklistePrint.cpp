// The print theme of the parts list: the print data and the prepare, render and clean-up
// callbacks.
#include "CStueckliste.h"

#include "AcEdInput.h"
#include "CArticle.h"
#include "CDataTree.h"
#include "ListHeadData.h"
#include "WashplanModule.h"
#include "sformat.h"

// Copies the article lines of a selection into the data tree of the parts-list theme and leaves
// layout, drawing and clearing to that theme. The list object ends with the fill, so the callbacks
// are linked only through the theme. Preparing therefore has to come before rendering.
void fillMaterialStuecklistePrintData(const AcDbObjectIdArray& selection)
{
    CStueckliste list;
    if (!list.collect(selection)) return;
    // The result is ignored on purpose of flow: with no recognised part the print data is still
    // started and simply has no lines, while a cancelled selection has already returned above.
    list.makeArticles();
    CDataTree* lines = listPrintTheme(ListTheme::Parts).startPrintData(L"Stueckliste.prx", std::wstring());
    if (!lines) return;
    for (const auto& article : list.articles()) {
        CDataTree* line = lines->AddChild();
        line->AddValue(L"POSNO", std::to_wstring(article->m_position));
        line->AddValue(L"QUANTITY", sformat(L"%.2f", article->m_quantity));
        line->AddValue(L"UNIT", article->m_unit.str());
        line->AddValue(L"TEXT", article->m_text.str());
        line->AddValue(L"ITEMNO", article->m_articleNumber.str());
    }
}

void printPrepareMaterialStueckliste(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& selection, int& pageCount)
{
    pageCount = 0;
    fillMaterialStuecklistePrintData(selection);
    pageCount = listPrintTheme(ListTheme::Parts).layoutPages(dc, info);
}

void printRenderMaterialStueckliste(CDC* dc, CPrintInfo*, int firstPage, int lastPage)
{
    listPrintTheme(ListTheme::Parts).renderPages(dc, firstPage, lastPage);
}

void printCleanupMaterialStueckliste(CDC*, CPrintInfo*)
{
    listPrintTheme(ListTheme::Parts).clear();
}

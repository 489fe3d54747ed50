// The print theme of the parts list: its engine and data tree, the print data and the
// prepare, render and clean-up callbacks.
#include "CStueckliste.h"

#include <filesystem>

#include "AcEdInput.h"
#include "CArticle.h"
#include "CDataTree.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"
#include "sformat.h"

namespace {

CPrintEngine* engine()
{
    static CPrintEngine* instance = nullptr;
    if (!instance) instance = CPrintEngine::newInstance(washplanTranslation());
    return instance;
}

CDataTree& tree()
{
    static CDataTree instance;
    return instance;
}

}  // namespace

void fillMaterialStuecklistePrintData(const AcDbObjectIdArray& selection)
{
    CStueckliste list;
    if (!list.collect(selection)) return;
    list.makeArticles();
    const std::wstring mask =
        CLocalizer::GetLocalizedFile(washplanSupportFolder() + L"PrintLayouts\\Stueckliste.prx", 0);
    if (!std::filesystem::exists(basekit::hostPath(mask))) return;
    CPrintEngine* printEngine = engine();
    if (!printEngine->SetMaskFilePath(mask)) acutPrintf(L"\n%ls\n", printEngine->lastError().c_str());
    printEngine->SetDataPtr(&tree());
    CDataTree* head = tree().AddChild();
    CDataTree* lines = head->AddChild();
    ApplicationManager::FillPrintMaskHeadData(
        head, washplanText(HmVersionIs(5) ? L"Frambox Vorwandplanung" : L"Vorwandplanung"));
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
    CPrintEngine* printEngine = engine();
    // The engine counts pages from 0, the print record from 1.
    printEngine->SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    printEngine->SetEngineDC(dc);
    printEngine->WriteTempFile(-1);
    pageCount = printEngine->GetPageCount();
}

void printRenderMaterialStueckliste(CDC* dc, CPrintInfo*, int firstPage, int lastPage)
{
    CPrintEngine* printEngine = engine();
    printEngine->SetCurPage(firstPage - 1);
    printEngine->SetEngineDC(dc);
    printEngine->RenderPage(0, lastPage - firstPage);
}

void printCleanupMaterialStueckliste(CDC*, CPrintInfo*)
{
    tree().DeleteAllChildren();
}

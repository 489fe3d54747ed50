// The print theme of the cladding list: its engine and data tree, the print data and the four
// callbacks.
#include "CBeplankungsliste.h"

#include <filesystem>

#include "CDataTree.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "WinMessageBox.h"
#include "nvkApplicationManager.h"
#include "sformat.h"

namespace {

CPrintEngine* getCladdingPrintEngine()
{
    static CPrintEngine* engine = nullptr;
    if (!engine) engine = CPrintEngine::newInstance(washplanTranslation());
    return engine;
}

CDataTree& getCladdingPrintTree()
{
    static CDataTree tree;
    return tree;
}

}  // namespace

void buildCladdingPrintData(const AcDbObjectIdArray& ids)
{
    CBeplankungsliste list;
    if (list.collect(ids)) list.buildBoardTexts();
    const std::wstring mask = CLocalizer::GetLocalizedFile(washplanSupportFolder() + L"PrintLayouts\\Saegeliste.prx", 0);
    if (!std::filesystem::exists(basekit::hostPath(mask))) return;
    CPrintEngine* engine = getCladdingPrintEngine();
    if (!engine->SetMaskFilePath(mask)) acutPrintf(L"\n%ls\n", engine->lastError().c_str());
    CDataTree& tree = getCladdingPrintTree();
    engine->SetDataPtr(&tree);
    CDataTree* head = tree.AddChild();
    CDataTree* lines = head->AddChild();
    ApplicationManager::FillPrintMaskHeadData(
        head, washplanText(HmVersionIs(5) ? L"Frambox Vorwandplanung" : L"Vorwandplanung"));
    head->AddValue(L"COVERTITLE", washplanText(L"Beplankungsliste"));
    for (const CString& text : list.boardTexts()) lines->AddChild()->AddValue(L"TEXT", text.str());
}

void cladPrintPrepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount)
{
    pageCount = 0;
    buildCladdingPrintData(ids);
    CPrintEngine* engine = getCladdingPrintEngine();
    // The engine counts pages from 0, the print record from 1.
    engine->SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    engine->SetEngineDC(dc);
    engine->WriteTempFile(-1);
    pageCount = engine->GetPageCount();
}

void cladPrintPages(CDC* dc, CPrintInfo*, int fromPage, int toPage)
{
    CPrintEngine* engine = getCladdingPrintEngine();
    engine->SetCurPage(fromPage - 1);
    engine->SetEngineDC(dc);
    engine->RenderPage(0, toPage - fromPage);
}

void cladPrintFinish(CDC*, CPrintInfo*)
{
    getCladdingPrintTree().DeleteAllChildren();
}

void cladExport(const CString& format, const CString& fileName, const AcDbObjectIdArray& ids, int&)
{
    if (format.str() != L"TXT") return;
    CBeplankungsliste list;
    if (!list.collect(ids)) return;
    list.buildBoardTexts();
    // A list that could not be written is said, not passed over.
    if (!list.writeSawListTxt(fileName))
        MessageBoxW(nullptr,
                    sformat(washplanText(L"Die Beplankungsliste konnte nicht nach \"%s\" exportiert werden.").c_str(),
                            fileName.GetString())
                        .c_str(),
                    nullptr, MB_OK | MB_ICONERROR);
}

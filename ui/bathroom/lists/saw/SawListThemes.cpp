#include "SawListThemes.h"

#include <filesystem>
#include <memory>

#include "CDataTree.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "CSaegeliste.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"

namespace {

struct Theme {
    std::unique_ptr<CPrintEngine> engine;
    CDataTree tree;
};

Theme& theme(bool optimised)
{
    static Theme themes[2];
    return themes[optimised ? 1 : 0];
}

bool fileExists(const std::wstring& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(basekit::hostPath(path), error);
}

void prepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount, bool optimised)
{
    pageCount = 0;
    if (!fillSaegelistePrintData(ids, optimised)) return;
    CPrintEngine* engine = saegelisteEngine(optimised);
    engine->SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    engine->SetEngineDC(dc);
    engine->WriteTempFile(-1);
    pageCount = engine->GetPageCount();
}

void render(CDC* dc, int first, int last, bool optimised)
{
    CPrintEngine* engine = saegelisteEngine(optimised);
    engine->SetCurPage(first - 1);
    engine->SetEngineDC(dc);
    engine->RenderPage(0, last - first);
}

void exportList(const CString& format, const CString& path, const AcDbObjectIdArray& ids, bool optimised)
{
    if (format != L"TXT") return;
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(ids)) return;
    if (optimised)
        list.buildOptimisedList();
    else
        list.buildSortedList();
    if (list.writeTxt(path, optimised) == 0)
        acutPrintf(washplanText(L"\nDie Sägeliste konnte nicht nach \"%ls\" geschrieben werden.\n").c_str(), path.GetString());
}

}  // namespace

CPrintEngine* saegelisteEngine(bool optimised)
{
    Theme& t = theme(optimised);
    if (!t.engine) t.engine.reset(CPrintEngine::newInstance(washplanTranslation()));
    return t.engine.get();
}

CDataTree* saegelisteTree(bool optimised)
{
    return &theme(optimised).tree;
}

bool fillSaegelistePrintData(const AcDbObjectIdArray& selection, bool optimised)
{
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(selection)) return false;
    if (optimised)
        list.buildOptimisedList();
    else
        list.buildSortedList();
    const std::wstring mask = CLocalizer::GetLocalizedFile(washplanSupportFolder() + L"PrintLayouts\\Saegeliste.prx", 0);
    if (!fileExists(mask)) return false;
    CPrintEngine* engine = saegelisteEngine(optimised);
    CDataTree* tree = saegelisteTree(optimised);
    if (!engine->SetMaskFilePath(mask)) acutPrintf(L"\n%ls\n", engine->lastError().c_str());
    engine->SetDataPtr(tree);
    CDataTree* head = tree->AddChild();
    CDataTree* lines = head->AddChild();
    ApplicationManager::FillPrintMaskHeadData(
        head, washplanText(HmVersionIs(5) ? L"Frambox Vorwandplanung" : L"Vorwandplanung"));
    head->AddValue(L"COVERTITLE", washplanText(L"Sägeliste"));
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
    saegelisteTree(false)->DeleteAllChildren();
    saegelisteTree(true)->DeleteAllChildren();
}

void printExportSaegelisteSortiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int&)
{
    exportList(format, path, ids, false);
}

void printExportSaegelisteOptimiert(const CString& format, const CString& path, const AcDbObjectIdArray& ids, int&)
{
    exportList(format, path, ids, true);
}

void releaseSaegelisteThemes()
{
    for (bool optimised : {false, true}) {
        theme(optimised).tree.DeleteAllChildren();
        theme(optimised).engine.reset();
    }
}

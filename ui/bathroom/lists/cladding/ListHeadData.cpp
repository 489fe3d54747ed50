/*
 * Supplies the head data of the bathroom lists from the drawing's settings and the clock, and
 * drives one print engine and data tree per list theme. A print runs through startPrintData, the
 * caller's filling of the node it returns, layoutPages, renderPages and finally clear. The engine
 * gets the theme's tree as a plain pointer, so clear and release delete only the tree's children
 * and keep the tree object itself.
 */
#include "ListHeadData.h"

#include <ctime>
#include <filesystem>

#include "CDataTree.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "CProjectInfo.h"
#include "NORVAKVARS.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "NvkAppDbx.h"
#include "TextCodec.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"
#include "sformat.h"

std::wstring listSettingText(const wchar_t* key)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    std::wstring value;
    if (vars) vars->get(key, value, 2);
    return value;
}

std::wstring utcDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm_mon counts from 0 and tm_year from 1900: month 0 of year 125 gives 01 and 2025.
    return sformat(L"%02d.%02d.%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
}

std::wstring washplanProjectTitle()
{
    // The two parts joined only when both are there: no dangling " - " for a missing one.
    const std::wstring first = listSettingText(L"PR_1");
    const std::wstring second = listSettingText(L"PR_2");
    if (first.empty() || second.empty()) return first + second;
    return first + L" - " + second;
}

CProjectInfo washplanProjectInfo()
{
    std::wstring number = listSettingText(L"PR_NR");
    std::wstring title = washplanProjectTitle();
    if (number.empty()) number = L" ";
    if (title.empty()) title = L" ";
    return CProjectInfo(number.c_str(), title.c_str(), utcDateText().c_str());
}

std::wstring washplanSupportFolder()
{
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    return app ? app->Get(7) : std::wstring();
}

ListPrintTheme::ListPrintTheme() : m_tree(std::make_unique<CDataTree>()) {}

// Defaulted here because unique_ptr needs the complete CPrintEngine and CDataTree to delete them;
// the header only declares them.
ListPrintTheme::~ListPrintTheme() = default;

CPrintEngine& ListPrintTheme::engine()
{
    if (!m_engine) m_engine.reset(CPrintEngine::newInstance(washplanTranslation()));
    return *m_engine;
}

CDataTree& ListPrintTheme::tree()
{
    return *m_tree;
}

CDataTree* ListPrintTheme::startPrintData(const wchar_t* maskFile, const std::wstring& coverTitle)
{
    const std::wstring mask =
        CLocalizer::GetLocalizedFile(washplanSupportFolder() + L"PrintLayouts\\" + maskFile, 0);
    std::error_code error;
    // Tested before engine() is called, so a missing mask creates no engine. With the error code a
    // file system failure does not throw but counts as a missing mask.
    if (!std::filesystem::is_regular_file(basekit::hostPath(mask), error)) return nullptr;
    if (!engine().SetMaskFilePath(mask)) {
        acutPrintError(L"\n%ls\n", engine().lastError().c_str());
        return nullptr;
    }
    engine().SetDataPtr(m_tree.get());
    // Added without emptying the tree first: clear has to run between two prints, or the earlier
    // head node stays in it.
    CDataTree* head = m_tree->AddChild();
    CDataTree* lines = head->AddChild();
    ApplicationManager::FillPrintMaskHeadData(
        head, washplanText(HmVersionIs(5) ? L"Frambox Vorwandplanung" : L"Vorwandplanung"));
    if (!coverTitle.empty()) head->AddValue(L"COVERTITLE", coverTitle);
    return lines;
}

int ListPrintTheme::layoutPages(CDC* dc, CPrintInfo* info)
{
    // The engine counts pages from 0, the print record from 1.
    engine().SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    engine().SetEngineDC(dc);
    engine().WriteTempFile(-1);
    return engine().GetPageCount();
}

void ListPrintTheme::renderPages(CDC* dc, int firstPage, int lastPage)
{
    engine().SetCurPage(firstPage - 1);
    engine().SetEngineDC(dc);
    // The second number is an offset from the current page: pages 3 to 5 set page 2 and render 0
    // to 2.
    engine().RenderPage(0, lastPage - firstPage);
}

void ListPrintTheme::clear()
{
    m_tree->DeleteAllChildren();
}

void ListPrintTheme::release()
{
    m_tree->DeleteAllChildren();
    m_engine.reset();
}

ListPrintTheme& listPrintTheme(ListTheme theme)
{
    // Indexed by the ListTheme value, so a new theme needs a larger array and an entry in
    // releaseListPrintThemes.
    static ListPrintTheme themes[4];
    return themes[static_cast<int>(theme)];
}

void releaseListPrintThemes()
{
    for (ListTheme theme : {ListTheme::Cladding, ListTheme::Parts, ListTheme::SawSorted, ListTheme::SawOptimised})
        listPrintTheme(theme).release();
}

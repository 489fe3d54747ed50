/*
 * Feeds the pipe lists to the print host as themes, each with its own engine and data tree, both
 * held in arrays at file scope and picked by the theme kind. Attaching registers the callbacks.
 * When the host calls prepare, the selection is collected into groups, the groups are turned into
 * tree nodes and the engine lays out its pages from them. Render then draws from that same engine,
 * so it needs a prepare before it. Clean-up empties the tree, and detaching also drops the engine.
 */
#include "nvkPipePrintThemes.h"

#include <cstdio>
#include <memory>

#include "CDataTree.h"
#include "CLocalizer.h"
#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "CString.h"
#include "HostLog.h"
#include "nvkAppPaths.h"
#include "nvkApplicationManager.h"
#include "nvkPipeListCollect.h"
#include "nvkPipeListExport.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanUi.h"

namespace {

// An entry stays null until pipeListEngine first asks for it, and becomes null again on detach,
// after which another request would make a new engine.
std::unique_ptr<CPrintEngine> g_engines[kPipeListThemeCount];
CDataTree g_trees[kPipeListThemeCount];

// The host's callback types have no parameter for the theme kind, so the kind is compiled into
// each function as a template argument.
template <int Kind>
void prepare(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount)
{
    printFillDataTree(dc, info, ids, pageCount, pipeListEngine(Kind), pipeListTree(Kind), Kind);
}

template <int Kind>
void render(CDC* dc, CPrintInfo*, int first, int last)
{
    CPrintEngine* engine = pipeListEngine(Kind);
    // The host counts pages from 1 and the engine from 0. For pages 3 to 5 the current page
    // becomes 2 and RenderPage gets 0 and 2.
    engine->SetCurPage(first - 1);
    engine->SetEngineDC(dc);
    engine->RenderPage(0, last - first);
}

template <int Kind>
void cleanup(CDC*, CPrintInfo*)
{
    // Filling only appends to the tree, so without this the next prepare would add a second head
    // node behind the old one. The engine is kept for the next print.
    pipeListTree(Kind)->DeleteAllChildren();
}

template <int Kind>
void exportList(const CString& key, const CString& file, const AcDbObjectIdArray& ids, int& counter)
{
    printExportList(std::wstring(key.GetString()), std::wstring(file.GetString()), ids, counter,
                    pipeListEngine(Kind), pipeListTree(Kind), Kind);
}

// Indexed by theme kind. Attach and detach both translate these same keys, so a theme is removed
// under the name it was registered with.
const wchar_t* const kThemes[kPipeListThemeCount] = {
    L"@Druckthema@Stückliste", L"@Druckthema@Positionsliste", L"@Druckthema@Positionsliste 2",
    L"@Druckthema@Positionsliste 3"};

template <int Kind>
nvkPrintThema themeOf()
{
    nvkPrintThema theme;
    theme.module = kTubeplanModuleName;
    theme.group = nvkTubeplanText(L"3D Rohrleitungsbau");
    theme.theme = nvkTubeplanText(kThemes[Kind]);
    theme.first = 0;
    theme.second = 1;
    theme.formats = tubeplanExtendedFormatList();
    theme.prepare = &prepare<Kind>;
    theme.render = &render<Kind>;
    theme.cleanup = &cleanup<Kind>;
    theme.exportList = &exportList<Kind>;
    return theme;
}

}  // namespace

CPrintEngine* pipeListEngine(int kind)
{
    if (!g_engines[kind]) g_engines[kind].reset(CPrintEngine::newInstance(nvkTubeplanTranslation()));
    return g_engines[kind].get();
}

CDataTree* pipeListTree(int kind)
{
    return &g_trees[kind];
}

std::wstring pipeListMaskPath(int kind)
{
    static const wchar_t* const kMasks[kPipeListThemeCount] = {
        L"PrintLayouts\\Stueckliste.prx", L"PrintLayouts\\Posliste.prx", L"PrintLayouts\\Posliste2.prx",
        L"PrintLayouts\\Posliste3.prx"};
    // The parts list takes its mask from another folder than the item lists. Folder and mask are
    // joined without adding a separator.
    const std::wstring folder = kind == 0 ? getAppPathKind9() : getAppPathKind7();
    return CLocalizer::GetLocalizedFile(folder + kMasks[kind], 0);
}

void pipeListCollect(nvkPipeListGroups& groups, const AcDbObjectIdArray& selection, int kind)
{
    if (kind == 0)
        collectStuecklisteData(groups, selection);
    else
        collectPoslisteData(groups, selection, kind - 1);
}

void pipeListFillTree(CDataTree& tree, const nvkPipeListGroups& groups, int kind)
{
    CDataTree* head = tree.AddChild();
    ApplicationManager::FillPrintMaskHeadData(head, std::wstring());
    if (kind == 0) {
        for (const auto& manufacturer : groups.manufacturers) {
            CDataTree* group = head->AddChild();
            group->AddValue(L"INHALT", manufacturer->manufacturer.empty() ? nvkTubeplanText(L"Ohne Herstellerangabe")
                                                                           : manufacturer->manufacturer);
            for (const auto& types : manufacturer->typeGroups) {
                for (const auto& line : types->lines) {
                    CDataTree* node = group->AddChild();
                    node->AddValue(L"ANZAHL", line->getStlMenge());
                    node->AddValue(L"EINHEIT", line->getStlEinheit());
                    node->AddValue(L"KURZTEXT", line->getKurzText());
                    node->AddValue(L"LANGTEXT", line->getLangText());
                    node->AddValue(L"DIM", line->getDimText());
                    node->AddValue(L"ARTNR", line->getArtikelnummer());
                    node->AddValue(L"GEWICHT", line->getGewicht());
                }
            }
        }
        return;
    }
    for (const auto& prefix : groups.prefixes) {
        CDataTree* group = head->AddChild();
        group->AddValue(L"PREFIX", prefix->prefix.empty() ? nvkTubeplanText(L"Ohne Prefix") : prefix->prefix);
        for (const auto& number : prefix->numberGroups) {
            bool first = true;
            for (const auto& line : number->lines) {
                CDataTree* node = group->AddChild();
                // Only the first line of a number group carries the number, so three lines under
                // number 7 show it once. Each further line gets a node without a POSITION value.
                if (first) node->AddValue(L"POSITION", number->number);
                first = false;
                node->AddValue(L"ANZAHL", line->getPoslMenge());
                node->AddValue(L"POSTEXT", line->getPlText());
                node->AddValue(L"ARTNR", line->getArtikelnummer());
                node->AddValue(L"GEWICHT", line->getGewicht());
            }
        }
    }
}

void printFillDataTree(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& selection, int& pageCount,
                       CPrintEngine* engine, CDataTree* tree, int kind)
{
    // Set before any check, so every early return reports no pages.
    pageCount = 0;
    if (!engine || !tree || kind < 0 || kind >= kPipeListThemeCount) return;
    // Without its mask nothing is laid out: no page of guesses.
    if (!engine->SetMaskFilePath(pipeListMaskPath(kind))) {
        acutPrintError(L"\n%ls\n", engine->lastError().c_str());
        return;
    }
    // The engine is given the tree while it is still unfilled. That works because the same tree
    // object is filled below, before WriteTempFile runs.
    engine->SetDataPtr(tree);
    nvkPipeListGroups groups;
    pipeListCollect(groups, selection, kind);
    pipeListFillTree(*tree, groups, kind);
    // Turns the 1-based current page into a 0-based one, so 3 becomes 2. A missing info or a page
    // of 0 starts at page 0.
    engine->SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    engine->SetEngineDC(dc);
    engine->WriteTempFile(-1);
    pageCount = engine->GetPageCount();
}

nvkPrintThema pipeListPrintTheme(int kind)
{
    // Maps the run-time kind to the template argument. A kind outside 0 to 3 gives a default theme
    // without any of the settings from themeOf.
    switch (kind) {
    case 0: return themeOf<0>();
    case 1: return themeOf<1>();
    case 2: return themeOf<2>();
    case 3: return themeOf<3>();
    default: return nvkPrintThema();
    }
}

void nvkPipeListsAttach()
{
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    for (int kind = 0; kind < kPipeListThemeCount; ++kind) {
        const nvkPrintThema theme = pipeListPrintTheme(kind);
        manager->appendPrintthema(theme.module.c_str(), theme.group.c_str(), theme.theme.c_str(), theme.first,
                                  theme.second, theme.formats.c_str(), theme.prepare, theme.render, theme.cleanup,
                                  theme.exportList, theme.last);
    }
}

void nvkPipeListsDetach()
{
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    // The themes are unregistered before their trees and engines go, so none is still registered
    // with the manager while its data is being dropped.
    for (const wchar_t* theme : kThemes) manager->removePrintthema(kTubeplanModuleName, nvkTubeplanText(theme).c_str());
    for (int kind = 0; kind < kPipeListThemeCount; ++kind) {
        g_trees[kind].DeleteAllChildren();
        g_engines[kind].reset();
    }
}

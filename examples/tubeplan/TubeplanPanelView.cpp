// The host's side of the side panel for the Tubeplan example: it builds a page from the
// entries Tubeplan registered (as the host's page builder copies them from the pool), shows the
// panel in a window of its own, clicks panel buttons, writes the panel as a picture and tells
// what Tubeplan has announced to the application manager.
// Commands:
//   TUBEPLANPANEL            builds the page "Rohrleitungsbau" from Tubeplan's entries and shows it;
//   TUBEPLANCLICK <name>     clicks the panel button of that entry;
//   TUBEPLANPICTURE <file>   writes the panel as it is now to a PNG file;
//   TUBEPLANSTATUS           prints how many of Tubeplan's entries, themes and infos are present.
#include <memory>
#include <string>

#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "CDesktopDesign.h"
#include "CDesktopManager.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "SidedeckImages.h"
#include "TextCodec.h"
#include "WinModules.h"
#include "WindowPicture.h"
#include "nvkApplicationManager.h"

namespace {

const wchar_t* const kGroup = L"TUBEPLAN_PANEL_VIEW";
const wchar_t* const kPage = L"Rohrleitungsbau";
const wchar_t* const kSubPage = L"Rohrleitungsbau\\Konstruktion";
// The names Tubeplan gives its entries, in its order.
const wchar_t* const kEntries[] = {
    L"pipingKonstruktion", L"pipingGefaelle", L"pipingVersprung", L"Dlg3DRohrTrasse", L"pipingAbstaende",
    L"3D-Rohrleitungsbau-Text", L"3D-Rohrleitungsbau-Positionsnummern", L"CreateMontageplan", L"EditMontageview",
    L"PCFExport", L"bn3DRMatEd",
};
std::unique_ptr<CWnd> g_host;

HINSTANCE ourModule()
{
    return nvkWinModules::moduleOfAddress(reinterpret_cast<const void*>(&ourModule));
}

void buildPage()
{
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    {
        CMfcResourceScope resources(ourModule());
        static bool pageMade = false;
        if (!pageMade) {
            pageMade = true;
            m->AddPage(kPage, L"Rohrleitungsbau", Sidedeck::tImage(), nullptr);
            m->AddSubpage(L"Konstruktion", kPage, L"Konstruktion", Sidedeck::tImage(), nullptr);
        }
    }
    _PlacementInfo place;
    int copied = 0;
    for (const wchar_t* name : kEntries) {
        const CString copy = DesktopUtils::GetNameInAssistent(name);
        if (m->ControlExists(copy)) {
            ++copied;
            continue;
        }
        copied += m->CopyControl(name, copy, kSubPage, place);
    }
    if (!g_host) {
        g_host = std::make_unique<CWnd>();
        g_host->CreateEx(0, nullptr, L"Side panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 260, 760}, nullptr, 0);
        m->Attach(g_host.get());
    }
    if (!m->Show(1)) {
        acutPrintf(L"\nThe side panel could not be shown.");
        return;
    }
    m->Select(kSubPage);
    m->DoRefresh(L"");
    mfcProcessPostedMessages();
    acutPrintf(L"\nSide panel shows %d Tubeplan entries.", copied);
}

void clickButton()
{
    wchar_t name[128] = {};
    if (acedGetString(0, L"Entry: ", name, 128) != RTNORM) return;
    CWnd* button = CDesktopManager::GetDesktopManager()->GetControlWindow(DesktopUtils::GetNameInAssistent(name));
    if (!button) {
        acutPrintf(L"\nNo panel button \"%ls\".", name);
        return;
    }
    acutPrintf(L"\nClicking \"%ls\".", name);
    button->SendMessage(BM_CLICK);
}

void writePicture()
{
    wchar_t file[512] = {};
    if (acedGetString(0, L"Picture file: ", file, 512) != RTNORM || !file[0]) return;
    mfcProcessPostedMessages();
    if (!g_host || !mfcWriteWindowPicture(g_host.get(), basekit::hostPath(file))) {
        acutPrintf(L"\nNo picture written.");
        return;
    }
    acutPrintf(L"\nWrote \"%ls\".", file);
}

void status()
{
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    int entries = 0;
    for (const wchar_t* name : kEntries) entries += m->ControlExists(name) + m->ControlExists(DesktopUtils::GetNameInAssistent(name));
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    int infos = 0, themes = 0;
    for (const nvkAppInfo& info : manager->appInfos()) infos += info.module == L"Tubeplan18";
    for (const nvkPrintThema& t : manager->printThemas()) themes += t.module == L"Tubeplan18";
    acutPrintf(L"\nTubeplan: %d panel entries, %d application info, %d print themes.", entries, infos, themes);
    for (const nvkPrintThema& t : manager->printThemas())
        if (t.module == L"Tubeplan18") acutPrintf(L"\n  %ls: %ls", t.theme.c_str(), t.formats.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        CDesktopDesignBase* design = new CDesktopDesignSimple();
        design->SetPropertyInt(Design::ColorScheme, 0);
        CDesktopDesignManager::GetInstance()->SetDesign(design);
        design->Initialize();
        acedRegCmds->addCommand(kGroup, L"TUBEPLANPANEL", L"TUBEPLANPANEL", 0, &buildPage);
        acedRegCmds->addCommand(kGroup, L"TUBEPLANCLICK", L"TUBEPLANCLICK", 0, &clickButton);
        acedRegCmds->addCommand(kGroup, L"TUBEPLANPICTURE", L"TUBEPLANPICTURE", 0, &writePicture);
        acedRegCmds->addCommand(kGroup, L"TUBEPLANSTATUS", L"TUBEPLANSTATUS", 0, &status);
    } else if (message == AcRx::kUnloadAppMsg) {
        // The panel and its entries belong to the modules that added them (Tubeplan's stay
        // while Tubeplan is loaded): only the window this module gave the panel goes.
        if (g_host) {
            CDesktopManager* m = CDesktopManager::GetDesktopManager();
            CWnd* previous = m->Detach();
            if (previous != g_host.get()) m->Attach(previous);
        }
        g_host.reset();
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}

// A small UI module for the side-panel example: on load it fills the side panel as a UI module
// does (its own resources current, one group, pages, sub-pages, buttons, a label, a row and
// expanding panels), and on unload it takes its controls out again by its module handle.
// Commands:
//   SIDEPANELSHOW <design>  shows the panel ("simple" or "complex") in a window of its own;
//   SIDEPANELCLICK <name>   clicks the panel button of that name through the window stand-in;
//   SIDEPANELPICTURE <file> writes the panel as it is now to a PNG file;
//   SIDEPANELHELLO          the command the "Hallo" button pastes into the command line.
#include <memory>
#include <string>

#include "AcApDocManager.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "CDesktopDesign.h"
#include "CDesktopManager.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "TextCodec.h"
#include "WinModules.h"
#include "WindowPicture.h"

namespace {

const wchar_t* const kGroup = L"SIDEPANEL_EXAMPLE";
std::unique_ptr<CWnd> g_host;

HINSTANCE ourModule()
{
    return nvkWinModules::moduleOfAddress(reinterpret_cast<const void*>(&ourModule));
}

// Buttons start commands by pasting the command name and a carriage return into the command line.
void pasteCommand(const CString& name)
{
    const std::wstring command = L"SIDEPANELHELLO";
    (void)name;
    AcApDocManager& docs = AcApDocManager::instance();
    docs.sendStringToExecute(docs.curDocument(), (command + L"\n").c_str());
}

int makeOptions(CWnd*& window, CWnd* parent)
{
    auto* dialog = new CDialog();
    DlgTemplate t;
    t.cx = 110;
    t.cy = 40;
    t.style = WS_CHILD;
    t.items.push_back(DlgItemTemplate(10, DlgItemKind::CheckBox, 4, 4, 90, 10, L"Mit Dämmung"));
    t.items.push_back(DlgItemTemplate(11, DlgItemKind::Edit, 4, 18, 60, 12, L"25"));
    if (!dialog->CreateIndirect(t, parent)) {
        delete dialog;
        return 0;
    }
    window = dialog;
    return 1;
}

void useDesign(bool complex)
{
    CDesktopDesignBase* design = complex ? static_cast<CDesktopDesignBase*>(new CDesktopDesignComplex())
                                         : static_cast<CDesktopDesignBase*>(new CDesktopDesignSimple());
    design->SetPropertyInt(Design::ColorScheme, 0);
    CDesktopDesignManager::GetInstance()->SetDesign(design);
    design->Initialize();
}

void fillPanel()
{
    CMfcResourceScope resources(ourModule());
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    m->SetGroupName(L"SidepanelExample");
    _PlacementInfo body;
    m->AddPage(L"Rohr", L"Rohrleitungen", Sidedeck::tImage(), nullptr);
    m->AddSubpage(L"Bauen", L"Rohr", L"Bauen", Sidedeck::tImage(), nullptr);
    m->AddSubpage(L"Ändern", L"Rohr", L"Ändern", Sidedeck::tImage(), nullptr);
    m->AddPage(L"Bad", L"Vorwand", Sidedeck::tImage(), nullptr);
    m->AddLabel(L"title", L"Rohr\\Bauen", body, L"Rohrleitung zeichnen");
    m->AddButton(L"hello", L"Rohr\\Bauen", body, L"Hallo", L"SIDEPANELHELLO", &pasteCommand);
    m->AddButton(L"route", L"Rohr\\Bauen", body, L"Trasse (ohne Funktion)", L"", nullptr);
    m->AddSeparator(L"sep", L"Rohr\\Bauen", body);
    m->AddExpandWnd(L"opts", L"Rohr\\Bauen", body, L"Optionen", L"Einstellungen", nullptr, &makeOptions, 1);
    m->AddExpandWnd(L"more", L"Rohr\\Bauen", body, L"Weitere Einstellungen", L"", nullptr, &makeOptions, 0);
    m->AddButton(L"edit", L"Rohr\\Ändern", body, L"Schneiden", L"", &pasteCommand);
    m->AddButton(L"bath", L"Bad", body, L"Installationswand", L"", nullptr);
}

void showPanel()
{
    wchar_t design[64] = {};
    if (acedGetString(0, L"Design [simple/complex]: ", design, 64) != RTNORM)
        return;
    const bool complex = std::wstring(design) == L"complex";
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    // A new design needs new windows: the panel starts again from the module's entries.
    CDesktopManager::Release();
    useDesign(complex);
    fillPanel();
    m = CDesktopManager::GetDesktopManager();
    if (!g_host) {
        g_host = std::make_unique<CWnd>();
        g_host->CreateEx(0, nullptr, L"Side panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 480}, nullptr, 0);
    }
    m->Attach(g_host.get());
    if (!m->Show(1)) {
        acutPrintf(L"\nThe side panel could not be shown.");
        return;
    }
    m->DoRefresh(L"");
    mfcProcessPostedMessages();
    acutPrintf(L"\nSide panel shown with the %ls design.", complex ? L"complex" : L"simple");
}

void clickButton()
{
    wchar_t name[128] = {};
    if (acedGetString(0, L"Button: ", name, 128) != RTNORM)
        return;
    CWnd* button = CDesktopManager::GetDesktopManager()->GetControlWindow(name);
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
    if (acedGetString(0, L"Picture file: ", file, 512) != RTNORM || !file[0])
        return;
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    CWnd* top = m->GetControlWindow(L"hello") ? m->GetControlWindow(L"hello")->GetTopLevelParent() : g_host.get();
    if (!top || !mfcWriteWindowPicture(top, basekit::hostPath(file))) {
        acutPrintf(L"\nNo picture written.");
        return;
    }
    acutPrintf(L"\nWrote \"%ls\".", file);
}

void hello()
{
    acutPrintf(L"\nHello from the side panel.");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        useDesign(false);
        fillPanel();
        acedRegCmds->addCommand(kGroup, L"SIDEPANELSHOW", L"SIDEPANELSHOW", 0, &showPanel);
        acedRegCmds->addCommand(kGroup, L"SIDEPANELCLICK", L"SIDEPANELCLICK", 0, &clickButton);
        acedRegCmds->addCommand(kGroup, L"SIDEPANELPICTURE", L"SIDEPANELPICTURE", 0, &writePicture);
        acedRegCmds->addCommand(kGroup, L"SIDEPANELHELLO", L"SIDEPANELHELLO", 0, &hello);
    } else if (message == AcRx::kUnloadAppMsg) {
        CDesktopManager* m = CDesktopManager::GetDesktopManager();
        m->RemoveControls(ourModule());
        acutPrintf(L"\nSide-panel entries removed: \"hello\" %ls.", m->ControlExists(L"hello") ? L"stays" : L"is gone");
        // The panel as the host keeps it, empty of this module's controls.
        if (g_host)
            mfcWriteWindowPicture(g_host.get(), "sidepanel-unloaded.png");
        CDesktopManager::Release();
        g_host.reset();
        acedRegCmds->removeGroup(kGroup);
    }
    return AcRx::kRetOK;
}

// The host's side of the bathroom example: the sample room and the side panel.
// Commands:
//   BATHROOMROOM            makes the sample room the planner works in: a bathroom of
//                           4000 x 3000 mm with walls 240 mm thick (each wall as its two face
//                           lines on the layer of trade "A", component "WÄNDE"), the storey "EG"
//                           (finished floor 70 above the raw floor, room height 2750) and the
//                           room "BAD" as the current plant;
//   BATHROOMPANEL           builds the page "Badplanung" from the entries Washplan registered and
//                           shows it;
//   BATHROOMPICTURE <file>  writes the panel as it is now to a PNG file;
//   BATHROOMWALLS           lists the installation walls of the drawing with their numbers.
#include <memory>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcRx.h"
#include "CDesktopDesign.h"
#include "CDesktopManager.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "AcDbBlockReference.h"
#include "RESBUFCLASS.h"
#include "SidedeckImages.h"
#include "TextCodec.h"
#include "WinModules.h"
#include "WindowPicture.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"

namespace {

const wchar_t* const kGroup = L"BATHROOM_VIEW";
const wchar_t* const kPage = L"Badplanung";
const wchar_t* const kSubPage = L"Badplanung\\Vorwand";
const wchar_t* const kWallLayer = L"EG_BAD_A_00_WÄNDE_$OHNE$";
// The names Washplan gives its entries, in its order.
const wchar_t* const kEntries[] = {
    L"bnVorwand",     L"bnVorwandTeilen", L"bnDrawProfile",  L"bnDrawConnector", L"bnDrawDoubleConnector",
    L"bnChangeProfileLength", L"labBadplanung", L"bnMontage", L"bnEtikett", L"bnLabelProduct", L"bnUpdatePosnr",
};
std::unique_ptr<CWnd> g_host;

HINSTANCE ourModule()
{
    return nvkWinModules::moduleOfAddress(reinterpret_cast<const void*>(&ourModule));
}

void wallLine(double x1, double y1, double x2, double y2)
{
    auto* line = new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
    line->setLayer(kWallLayer);
    ObjektEinfuegen(line);
}

void drawRoom()
{
    if (nvkLayerUtil::getLayerId(kWallLayer, 8).isNull()) {
        acutPrintf(L"\nNo drawing to draw the room in.");
        return;
    }
    // Inner faces of the room, then the outer faces 240 behind them, corner to corner.
    wallLine(0, 0, 4000, 0);
    wallLine(4000, 0, 4000, 3000);
    wallLine(4000, 3000, 0, 3000);
    wallLine(0, 3000, 0, 0);
    wallLine(-240, -240, 4240, -240);
    wallLine(4240, -240, 4240, 3240);
    wallLine(4240, 3240, -240, 3240);
    wallLine(-240, 3240, -240, -240);
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    nvkGeschossRecord storey;
    storey.name = L"EG";
    storey.levels[1] = 70;
    storey.levels[2] = 2600;
    storey.levels[3] = 2750;
    storeys->addGeschoss(storey);
    storeys->setCurGeschoss(0);
    nvkFrameworkManager::instance()->setCurrent(L"EG", L"BAD", L"S", L"00");
    acutPrintf(L"\nRoom drawn: 4000 x 3000 mm, walls 240 mm, storey EG (room height 2750 mm).");
}

void buildPage()
{
    CDesktopManager* m = CDesktopManager::GetDesktopManager();
    {
        CMfcResourceScope resources(ourModule());
        static bool pageMade = false;
        if (!pageMade) {
            pageMade = true;
            m->AddPage(kPage, L"Badplanung", Sidedeck::tImage(), nullptr);
            m->AddSubpage(L"Vorwand", kPage, L"Vorwand", Sidedeck::tImage(), nullptr);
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
        g_host->CreateEx(0, nullptr, L"Side panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 260, 520}, nullptr, 0);
        m->Attach(g_host.get());
    }
    if (!m->Show(1)) {
        acutPrintf(L"\nThe side panel could not be shown.");
        return;
    }
    m->Select(kSubPage);
    m->DoRefresh(L"");
    mfcProcessPostedMessages();
    acutPrintf(L"\nSide panel shows %d Washplan entries.", copied);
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

void listWalls()
{
    std::vector<AcDbObjectId> ids = arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase());
    int walls = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbPolyFaceMesh* mesh = nullptr;
        if (acdbOpenObject(mesh, id, AcDb::kForRead) != Acad::eOk) continue;
        RESBUFCLASS data;
        const bool wall = data.readFrom(mesh, L"NORVAK_Iwand");
        wchar_t* layer = mesh->layer();
        const std::wstring layerName = layer ? layer : L"";
        delete[] layer;
        mesh->close();
        if (!wall) continue;
        ++walls;
        const resbuf* form = data.Find(1071);
        acutPrintf(L"\n  wall on %ls, form %d, %d IW_ID", layerName.c_str(), form ? static_cast<int>(form->resval.rlong) : -1,
                   GetNorvakVarsPtr()->getInt(L"IW_ID", -1, 4, id));
    }
    acutPrintf(L"\nInstallation walls: %d.", walls);
}

// The planner's niche size in the drawing: 600 wide, 600 high, 300 above the wall's base.
void setNicheSize()
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->set(L"NIESCHE_BREITE", 600.0, 0);
    vars->set(L"NIESCHE_HOEHE", 600.0, 0);
    vars->set(L"NIESCHE_BRUESTUNG", 300.0, 0);
    acutPrintf(L"\nNiche 600 x 600 at 300.");
}

// The frame blocks of the drawing (block references on fastening layers).
void countFrameBlocks()
{
    int blocks = 0;
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase())) {
        AcDbBlockReference* reference = nullptr;
        if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk) continue;
        wchar_t* layer = reference->layer();
        const std::wstring layerName = layer ? layer : L"";
        delete[] layer;
        reference->close();
        if (layerName.find(L"_BEFEST_") != std::wstring::npos) ++blocks;
    }
    acutPrintf(L"\nFrame blocks: %d.", blocks);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        CDesktopDesignBase* design = new CDesktopDesignSimple();
        design->SetPropertyInt(Design::ColorScheme, 0);
        CDesktopDesignManager::GetInstance()->SetDesign(design);
        design->Initialize();
        acedRegCmds->addCommand(kGroup, L"BATHROOMROOM", L"BATHROOMROOM", 0, &drawRoom);
        acedRegCmds->addCommand(kGroup, L"BATHROOMPANEL", L"BATHROOMPANEL", 0, &buildPage);
        acedRegCmds->addCommand(kGroup, L"BATHROOMPICTURE", L"BATHROOMPICTURE", 0, &writePicture);
        acedRegCmds->addCommand(kGroup, L"BATHROOMWALLS", L"BATHROOMWALLS", 0, &listWalls);
        acedRegCmds->addCommand(kGroup, L"BATHROOMNICHESIZE", L"BATHROOMNICHESIZE", 0, &setNicheSize);
        acedRegCmds->addCommand(kGroup, L"BATHROOMFRAMES", L"BATHROOMFRAMES", 0, &countFrameBlocks);
    } else if (message == AcRx::kUnloadAppMsg) {
        // The panel and its entries belong to the modules that added them (Washplan's stay
        // while Washplan is loaded): only the window this module gave the panel goes.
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

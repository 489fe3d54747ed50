// A module for the host's tests: prints every message it receives, and adds one small
// entity class (HostTestMark, a point with a size) with a command HOSTMARK that places one,
// HOSTGROW and HOSTGROWUNRECORDED that double the last one's size with and without telling
// the undo, HOSTGROWANDMARK that grows it untold and places another, and three drawing settings (a whole number, a number, a text) that HOSTSETTINGS prints.
// HOSTPANEL opens a modeless panel that stays open after the command; its two buttons grow the
// last mark outside any command, under a document lock, with and without telling the undo.
#include <cmath>
#include <memory>

#include "AcApDocManager.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "AcRx.h"
#include "AcRxMembers.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "HostLog.h"
#include "NORVAKVARS.h"

namespace {

class HostTestMark : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(HostTestMark);
    AcGePoint3d position;
    double size = 1.0;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override
    {
        AcDbEntity::dwgOutFields(filer);
        filer->writeInt32(1);
        filer->writePoint3d(position);
        filer->writeDouble(size);
        return filer->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override
    {
        Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
        if (es != Acad::eOk) return es;
        Adesk::Int32 version = 0;
        filer->readInt32(&version);
        filer->readPoint3d(&position);
        filer->readDouble(&size);
        return filer->filerStatus();
    }
    void subList() const override
    {
        AcDbEntity::subList();
        acutPrintf(L"HostTestMark at %g,%g size %g\n", position.x, position.y, size);
    }

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override
    {
        assertWriteEnabled();
        position.transformBy(transform);
        return Acad::eOk;
    }
};

ACRX_DXF_DEFINE_MEMBERS(HostTestMark, AcDbEntity, 25, 0, 1, HOSTTESTMARK, HostTestModule)

AcDbObjectId g_lastMark;  // the mark placed last in this session

void appendMark(const AcGePoint3d& position)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return;
    auto* mark = new HostTestMark();
    mark->position = position;
    mark->size = 2.5;
    if (space->appendAcDbEntity(g_lastMark, mark) == Acad::eOk) mark->close();
    else delete mark;
    space->close();
}

// Doubles the last mark's size; "recorded" as an edit should, or without telling the undo (as a
// counter written in place would be), which UNDO then cannot give back.
void growMark(bool recorded)
{
    HostTestMark* mark = nullptr;
    if (acdbOpenObject(mark, g_lastMark, AcDb::kForWrite) != Acad::eOk) return;
    mark->assertWriteEnabled(recorded);
    mark->size *= 2.0;
    mark->close();
}

constexpr int kPanelGrow = 201;
constexpr int kPanelGrowUntold = 202;

class HostTestPanel : public CDialog {
public:
    HostTestPanel() : CDialog(L"HOSTPANEL") {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        if (id != kPanelGrow && id != kPanelGrowUntold) return CDialog::OnCommand(wParam, lParam);
        AcAxDocLock lock(acdbHostApplicationServices()->workingDatabase());
        growMark(id == kPanelGrow);
        return TRUE;
    }
};

std::unique_ptr<HostTestPanel> g_panel;

void registerPanel()
{
    DlgTemplate panel;
    panel.name = L"HOSTPANEL";
    panel.caption = L"Host test panel";
    panel.cx = 120;
    panel.cy = 40;
    panel.items = {
        {kPanelGrow, DlgItemKind::PushButton, 7, 7, 50, 14, L"Grow"},
        {kPanelGrowUntold, DlgItemKind::PushButton, 63, 7, 50, 14, L"Grow untold"},
    };
    mfcRegisterDialogTemplate(panel);
}

void openPanel()
{
    if (!g_panel) {
        g_panel = std::make_unique<HostTestPanel>();
        g_panel->Create(L"HOSTPANEL");
    }
    g_panel->ShowWindow(SW_SHOW);
}

void placeMark()
{
    ads_point picked;
    if (acedGetPoint(nullptr, L"Position: ", picked) != RTNORM) return;
    appendMark(AcGePoint3d(picked[0], picked[1], picked[2]));
}

// A mark as a damaged drawing from elsewhere may hold it: no input can make one.
void placeBrokenMark() { appendMark(AcGePoint3d(std::nan(""), 0.0, 0.0)); }

void declareSettings()
{
    NORVAKVARS vars;
    vars.make(L"HOST_TEST_COUNT", 3, VST_DRAWING);
    NORVAKVARS::setRange(L"HOST_TEST_COUNT", -1, 100);
    vars.make(L"HOST_TEST_RATIO", 0.5, VST_DRAWING);
    vars.make(L"HOST_TEST_NAME", std::wstring(L"Erster"), VST_DRAWING);
}

void printSettings()
{
    NORVAKVARS vars;
    acutPrintf(L"HOST_TEST_COUNT %d HOST_TEST_RATIO %g HOST_TEST_NAME %ls\n", vars.getInt(L"HOST_TEST_COUNT"),
               vars.getDouble(L"HOST_TEST_RATIO"), vars.getString(L"HOST_TEST_NAME").c_str());
}

}  // namespace

// For a module built on this one.
extern "C" __attribute__((visibility("default"))) void hostTestAppendMark(double x, double y)
{
    appendMark(AcGePoint3d(x, y, 0.0));
}

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    const wchar_t* names[] = {L"null", L"init", L"unload", L"load drawing", L"unload drawing"};
    const wchar_t* name = message >= 0 && message <= 4 ? names[message] : L"other";
    acutPrintf(L"test module: %ls\n", name);
    if (message == AcRx::kInitAppMsg) {
        HostTestMark::rxInit();
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTMARK", L"HOSTMARK", 0, placeMark);
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTBROKENMARK", L"HOSTBROKENMARK", 0, placeBrokenMark);
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTSETTINGS", L"HOSTSETTINGS", 0, printSettings);
        registerPanel();
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTPANEL", L"HOSTPANEL", 0, openPanel);
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTGROW", L"HOSTGROW", 0, [] { growMark(true); });
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTGROWUNRECORDED", L"HOSTGROWUNRECORDED", 0, [] { growMark(false); });
        // Grows the last mark without telling the undo, then places a new one (recorded).
        acedRegCmds->addCommand(L"HOST_TEST", L"HOSTGROWANDMARK", L"HOSTGROWANDMARK", 0, [] {
            growMark(false);
            appendMark(AcGePoint3d(5.0, 5.0, 0.0));
        });
    } else if (message == AcRx::kLoadDwgMsg) {
        // Drawing settings are declared on every drawing the module meets.
        declareSettings();
    } else if (message == AcRx::kUnloadAppMsg) {
        if (g_panel && g_panel->m_hWnd) g_panel->DestroyWindow();
        g_panel.reset();
        acedRegCmds->removeGroup(L"HOST_TEST");
        deleteAcRxClass(HostTestMark::desc());
        HostTestMark::gpDesc = nullptr;
    }
    return AcRx::kRetOK;
}

/*
 * Connects the controls of the modeless pre-wall dialog with the wall commands. updateAllData
 * moves values between controls and members, form() turns them into a plain WallForm, the wall
 * command works on that, and showForm takes back what it wrote for a closing updateAllData(0) to
 * display. Page objects are listed at start, but their windows are made on first use. The fields
 * belong to the dialog, not to a page, so a page switch can overwrite them. m_currentWall names
 * the wall to change or delete, and enableWallButtons(0) clears it.
 */
#include "CVorwandDlg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>

#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcEdUcs.h"
#include "DimensionWords.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "CDesktopManager.h"
#include "CDialogExt.h"
#include "CHelpManager.h"
#include "CVorwandPages.h"
#include "FrameworkHelpers.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NorvakPasteToCommandLine.h"
#include "NvkUcs.h"
#include "SidedeckImages.h"
#include "WinShellInput.h"
#include "SwitchToACAD.h"
#include "WallCommands.h"
#include "WashplanModule.h"
#include "nvkAnlagenManager.h"
#include "nvkGeschossManager.h"
#include "nvkPlanartenManager.h"

namespace {

// Owned here: cmdInstallWall creates the object on first use, and destroyVorwandDlg deletes it and
// resets the pointer.
CVorwandDlg* g_dialog = nullptr;

constexpr UINT kHelpTopic = 0x36B70000;
constexpr UINT kCursorInsideMessage = 0x7101;

const wchar_t* const kTabTitles[CVorwandDlg::kTabCount] = {L"Vorwand", L"Eckform 1", L"Eckform 2", L"Dachform 1",
                                                          L"Dachform 2"};
const int kTabTemplates[CVorwandDlg::kTabCount] = {2013, 2010, 2011, 2014, 2015};

// An id that cannot be opened, such as a null one or that of an erased wall, counts as not in the
// drawing. A wall of another open drawing does open, so its database is compared with the working
// one as well.
bool isWallInActiveDrawing(AcDbObjectId wall)
{
    AcDbObjectPointer<AcDbEntity> entity(wall, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk) return false;
    return entity->database() == acdbHostApplicationServices()->workingDatabase();
}

bool hasWorkingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase() != nullptr;
}

// The drawing view takes the focus after a change so that it shows the new state.
void nudgeDrawingView()
{
    SetFocusToAcad();
}

void refreshPanel(const wchar_t* control)
{
    DesktopUtils::UpdateData(control, 0);
}

}  // namespace

// 1216 and 1142 share one handler because either height button may change the reference;
// onHeightReference finds out from the exchanged value whether it really did.
BEGIN_MESSAGE_MAP(CVorwandDlg, CModelessDialog)
ON_BN_CLICKED(1256, onZeichnen)
ON_BN_CLICKED(1101, onHolen)
ON_BN_CLICKED(1102, onAendern)
ON_BN_CLICKED(1185, onLoeschen)
ON_BN_CLICKED(9, onHilfe)
ON_BN_CLICKED(1216, onHeightReference)
ON_BN_CLICKED(1142, onHeightReference)
ON_NOTIFY(TCN_SELCHANGING, 1231, onTabChanging)
ON_NOTIFY(TCN_SELCHANGE, 1231, onTabChanged)
ON_MESSAGE(kCursorInsideMessage, onCursorInside)
ON_WM_SHOWWINDOW()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CVorwandDlg::CVorwandDlg(CWnd* parent) : CModelessDialog(IDD, parent)
{
    // Both words are set before a page can fill its lists or a height is compared with the
    // room-height word.
    vwRoomHeightWord() = washplanText(L"@Raumhöhe@RH");
    vwShowWord() = washplanText(L"zeigen");
    m_preAssembly = GetNorvakVarsPtr()->getInt(L"IW_VORMONTAGE", 0, 2);
    if (m_preAssembly == INT_MAX) m_preAssembly = 0;
}

CVorwandDlg::~CVorwandDlg()
{
    // The dialog owns its pages. Their windows go before the dialog's own window, and pages that
    // were never opened have no window and are just deleted.
    for (CDialog* page : m_pages) {
        if (page && page->GetSafeHwnd()) page->DestroyWindow();
        delete page;
    }
    if (GetSafeHwnd()) {
        // The position can be read only while the window still exists.
        SavePosition();
        DestroyWindow();
    }
}

void CVorwandDlg::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    DDX_Control(exchange, 1231, m_tabs);
    DDX_Radio(exchange, 1216, m_heightReference);
    // This runs in both directions of the exchange, so each UpdateData also refreshes the floor
    // offset from the current storey. With levels of 0 and 100 the offset is 100.
    std::array<double, 6> levels{};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    m_floorOffset = levels[1] - levels[0];
}

BOOL CVorwandDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, kHelpTopic, washplanTranslation());
    SetRegistryPath((washplanRegistryPath() + L"Dialogs").c_str(), L"VorwandDlg_WndPos");
    RestorePosition(0, -1, -1);
    // This only registers the pages and their tab items; createPage makes the window of a page
    // when it is first needed.
    for (int tab = 0; tab < kTabCount; ++tab) addPage(washplanText(kTabTitles[tab]).c_str(), kTabTemplates[tab]);
    // INT_MAX as the fallback fails the range test below, so without a remembered tab the first
    // one opens. The test uses the number of registered pages because addPage skips a page that
    // could not be created.
    int last = GetNorvakVarsPtr()->getInt(L"lastFormTab", INT_MAX, 3);
    if (last < 0 || last >= static_cast<int>(m_pageIds.size())) last = 0;
    if (createPage(last)) {
        m_pages[last]->ShowWindow(SW_SHOW);
        m_pages[last]->SetFocus();
    }
    m_tabs.SetCurSel(last);
    enableWallButtons(0);
    return TRUE;
}

void CVorwandDlg::OnCancel()
{
    SavePosition();
    CModelessDialog::OnCancel();
}

// A save of 1 reads the controls into the members, 0 writes the members to the controls. The
// dialog goes first, so that the height reference and floor offset are current before the page
// follows. The result is 0 when either exchange fails; a page without a window is no failure.
int CVorwandDlg::updateAllData(int save)
{
    if (!UpdateData(save)) return 0;
    CDialog* current = page(currentTab());
    if (!current || !current->GetSafeHwnd()) return 1;
    return current->UpdateData(save) ? 1 : 0;
}

// Disabling also forgets the current wall, so a caller that still needs the id must keep a copy.
// Enabling leaves the id alone. The 0 at the end of each id list closes it.
void CVorwandDlg::enableWallButtons(int enable)
{
    if (!enable) m_currentWall = AcDbObjectId::kNull;
    EnableWindows(enable, 1102, 1185, 0);
    if (auto* current = dynamic_cast<CDialogExt*>(page(currentTab())); current && current->GetSafeHwnd())
        current->ShowWindows(enable, 1109, 1140, 0);
}

// The page, its template id and its tab item are added together, so that one index serves all
// three.
int CVorwandDlg::addPage(const wchar_t* title, int templateId)
{
    CDialog* created = createVorwandPage(static_cast<UINT>(templateId), this);
    if (!created) return 0;
    m_pages.push_back(created);
    m_pageIds.push_back(static_cast<unsigned int>(templateId));
    if (m_tabs.GetSafeHwnd()) m_tabs.InsertItem(m_tabs.GetItemCount(), title);
    return 1;
}

int CVorwandDlg::createPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pageIds.size())) return 0;
    CDialog* created = m_pages[static_cast<std::size_t>(index)];
    // A page that already has its window is kept with its contents, so calling this again is
    // harmless.
    if (created->GetSafeHwnd()) return 1;
    CMfcResourceScope resources(washplanInstance());
    if (!created->Create(m_pageIds[static_cast<std::size_t>(index)], &m_tabs)) return 0;
    CRect area, item;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    m_tabs.GetItemRect(0, &item);
    // The page starts below the row of tabs: a row 22 pixels high moves its top down by 20.
    area.top += item.Height() - 2;
    area.bottom -= 12;
    area.left += 4;
    area.right -= 4;
    created->MoveWindow(&area, TRUE);
    return 1;
}

// The index may be -1, which currentTab answers while there is no tab control; the result is then
// null, so callers test it.
CDialog* CVorwandDlg::page(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return nullptr;
    return m_pages[static_cast<std::size_t>(index)];
}

int CVorwandDlg::currentTab() const
{
    return m_tabs.GetSafeHwnd() ? m_tabs.GetCurSel() : -1;
}

void CVorwandDlg::selectTab(int tab)
{
    if (!m_tabs.GetSafeHwnd() || tab < 0 || tab >= kTabCount) return;
    m_tabs.SetCurSel(tab);
}

void CVorwandDlg::onTabChanging(NMHDR*, LRESULT* result)
{
    // This notification comes before the selection moves, so currentTab() still names the old
    // page. By onTabChanged it names the new one, which is why the old page is kept in m_leaving.
    // The result 0 permits the change.
    m_leaving = page(currentTab());
    *result = 0;
}

void CVorwandDlg::onTabChanged(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (!hasWorkingDatabase()) return;
    switchToPage(currentTab());
}

// The new page is filled before the old one is read and hidden. At the end the wall is forgotten,
// so a caller that switches pages for a fetched wall has to restore its id and field values.
void CVorwandDlg::switchToPage(int index)
{
    if (createPage(index)) {
        CDialog* next = page(index);
        next->UpdateData(FALSE);
        next->ShowWindow(SW_SHOW);
        fillPresets(next);
    }
    leavePage();
    enableWallButtons(0);
}

void CVorwandDlg::leavePage()
{
    if (!m_leaving) return;
    // Reading the old page can overwrite m_preAssembly, so the value in force before that is put
    // back at the end.
    const int preAssembly = m_preAssembly;
    if (m_leaving->GetSafeHwnd()) {
        m_leaving->UpdateData(TRUE);
        m_leaving->ShowWindow(SW_HIDE);
        saveLastValues(m_leaving);
    }
    m_leaving = nullptr;
    m_preAssembly = preAssembly;
}

void CVorwandDlg::onHilfe()
{
    CHelpManager::OpenHelpTopic(kHelpTopic);
}

// Converts the shown heights when the reference changes, so that they still mean the same real
// height. With an offset of 100, a height of 1230 above the raw floor becomes 1130 above the
// finished floor, and 1130 becomes 1230 the other way.
void CVorwandDlg::onHeightReference()
{
    const int before = m_heightReference;
    if (!updateAllData(1) || before == m_heightReference) return;
    CDialog* current = page(currentTab());
    if (current) {
        // Saving comes first because fillPresets empties the lists and then shows the remembered
        // texts; without it the entries just typed would be lost.
        saveLastValues(current);
        fillPresets(current);
    }
    for (int i = kHeight1; i <= kHeight4; ++i) {
        CVwNumString& f = m_fields[i];
        const double value = f.value();
        // Zero, negative values and the room-height word are not measured from a floor and stay as
        // they are.
        if (!(value > 0.0) || CString(f.GetText().c_str()).CompareNoCase(vwRoomHeightWord().c_str()) == 0) continue;
        f.setValue(m_heightReference == 1 ? value - m_floorOffset : value + m_floorOffset);
    }
    updateAllData(0);
}

void CVorwandDlg::OnShowWindow(BOOL show, UINT status)
{
    CModelessDialog::OnShowWindow(show, status);
    // Shown again from BP_InstallWall: the keyboard goes straight to the fields of the page.
    CDialog* current = show ? page(currentTab()) : nullptr;
    if (current && current->GetSafeHwnd()) current->SetFocus();
}

void CVorwandDlg::OnMouseMove(UINT flags, CPoint point)
{
    CModelessDialog::OnMouseMove(flags, point);
    // The dialog stays open beside the drawing: moving the pointer over it brings the keyboard
    // along, unless the keyboard is already in the dialog (a field being typed keeps it).
    CWnd* focus = GetFocus();
    if (focus != this && !(focus && IsChild(focus))) SetFocus();
}

LRESULT CVorwandDlg::onCursorInside(WPARAM, LPARAM)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    // Cursor and window rectangle are both in screen coordinates, so they can be compared
    // directly.
    return rect.PtInRect(cursor) ? 1 : 0;
}

// Example: 1130 above the finished floor with an offset of 100 gives 1230. With the raw floor as
// reference the value passes unchanged.
double CVorwandDlg::getHeightValue(int index)
{
    CVwNumString& f = m_fields[index];
    const double value = f.value();
    const bool roomHeight = CString(f.GetText().c_str()).CompareNoCase(vwRoomHeightWord().c_str()) == 0;
    if (m_heightReference == 1 && value > 0.0 && !roomHeight) return value + m_floorOffset;
    return value;
}

// Reverse of getHeightValue: 1230 above the raw floor is shown as 1130 when the offset is 100 and
// the finished floor is chosen. When neither button is selected, DDX_Radio yields -1 and the field
// is left as it was.
void CVorwandDlg::setHeightValue(int index, double height)
{
    if (m_heightReference == 0)
        m_fields[index].setValue(height);
    else if (m_heightReference == 1)
        m_fields[index].setValue(height - m_floorOffset);
}

// Reads the members, not the controls, so updateAllData(1) has to run first if typed text is to
// count. Field 0 is left out because no control belongs to it.
WallForm CVorwandDlg::form()
{
    WallForm values;
    values.tab = currentTab();
    // A field's word comes as its number out of the text (CVwNumString): it is told apart here,
    // by the text, where the form is read, and travels beside the number from now on.
    for (int i = 1; i < kFieldCount; ++i) {
        const double value = i >= kHeight1 && i <= kHeight4 ? getHeightValue(i) : m_fields[i].value();
        values.fields[static_cast<std::size_t>(i)] =
            m_fields[i].holdsWord() ? DimensionField::fromMillimetres(value) : DimensionField::of(value);
    }
    values.showStart = m_showStart != 0;
    values.showEnd = m_showEnd != 0;
    values.partition = m_partition != 0;
    values.preAssembly = m_preAssembly;
    values.wall = m_currentWall;
    return values;
}

// Changes only the members and the selected tab. Fields the command did not mark as written keep
// their contents, and the controls show the result after the next updateAllData(0).
void CVorwandDlg::showForm(const WallForm& values)
{
    selectTab(values.tab);
    m_showStart = values.showStart ? 1 : 0;
    m_showEnd = values.showEnd ? 1 : 0;
    for (int i = 1; i < kFieldCount; ++i) {
        if (!values.written[static_cast<std::size_t>(i)]) continue;
        const DimensionField& value = values.field(i);
        // Only a number is measured from a floor: a word stays the word at either reference
        // (setValue shows each word as the word).
        if (i >= kHeight1 && i <= kHeight4 && !value.isWord())
            setHeightValue(i, value.number);
        else
            m_fields[i].setValue(value.millimetres());
    }
    m_currentWall = values.wall;
    m_preAssembly = values.preAssembly;
}

AcDbObjectId CVorwandDlg::drawWall(AcDbObjectId wall)
{
    WallForm values = form();
    const AcDbObjectId drawn = drawWallFromForm(values, wall);
    // When the command wrote no field, the form is not shown back and what the user entered stays
    // untouched. The callers store the returned id in m_currentWall themselves.
    if (std::find(values.written.begin(), values.written.end(), true) != values.written.end()) showForm(values);
    return drawn;
}

void CVorwandDlg::onZeichnen()
{
    if (!hasWorkingDatabase() || !FrameworkHelpers::CheckLayerMask(L"P")) return;
    // The dialog is modeless: its changes run outside any command and take the lock themselves.
    AcAxDocLock lock;
    NvkUcs ucs;
    // The coordinate system is saved before the construction height is set to 0 and applied, and
    // it is restored at the end even when the input is refused.
    ucs.save();
    GetNorvakVarsPtr()->set(L"KONSTRUKTIONSHOEHE", 0.0, 0);
    setUCSKonstruktionsHoehe();
    // The order matters: checkDimensionCount looks at the fields, which updateAllData has just
    // read. Input is remembered here only once both have passed.
    if (updateAllData(1) && checkDimensionCount()) {
        saveLastValues(page(currentTab()));
        SwitchToACAD(this, true);
        const int tab = currentTab();
        if (tab == kTabVorwand || tab == kTabDach1 || tab == kTabDach2) {
            // drawWall can overwrite the field through showForm, so the entry is copied
            // beforehand. A negative length or exactly 1000 is put back afterwards; with any other
            // entry, such as 2500, the field keeps what drawWall left in it.
            const CVwNumString length = m_fields[kLength1];
            m_currentWall = drawWall(AcDbObjectId::kNull);
            const double typed = length.value();
            if (typed < 0.0 || typed == 1000.0) m_fields[kLength1] = length;
            m_fields[kLength2].setValue(-1);
            m_fields[kLength3].setValue(-1);
        } else {
            m_currentWall = drawWall(AcDbObjectId::kNull);
        }
        if (!m_currentWall.isNull()) enableWallButtons(1);
        acedCommand(RTSTR, L"_regen", RTNONE);
        nudgeDrawingView();
        updateAllData(0);
        refreshPanel(L"Installationswände");
        SwitchFromACAD(this, false);
    }
    ucs.restore();
}

void CVorwandDlg::onHolen()
{
    if (!hasWorkingDatabase()) return;
    const int remembered = currentTab();
    SwitchToACAD(this, true);
    WallForm values = form();
    FetchedWallPlace place;
    if (fetchWallIntoForm(values, place)) {
        showForm(values);
        // Each row pairs a key found with the wall with the selection in force now, the way to
        // change it and the panel to refresh. All current selections are read before the first one
        // is changed.
        struct Part {
            const std::wstring* key;
            std::wstring current;
            void (*select)(const std::wstring&);
            const wchar_t* panel;
        } parts[] = {
            {&place.storeyId, nvkGeschossManager::instance()->getActSelection(),
             [](const std::wstring& k) { nvkGeschossManager::instance()->setActSelection(k); }, L"Geschosse"},
            {&place.plantId, nvkAnlagenManager::instance()->getActSelection(),
             [](const std::wstring& k) { nvkAnlagenManager::instance()->setActSelection(k); }, L"Räume"},
            {&place.planTypeId, nvkPlanartenManager::instance()->getActSelection(),
             [](const std::wstring& k) { nvkPlanartenManager::instance()->setActSelection(k); }, L"Installationswände"},
        };
        for (const Part& p : parts) {
            // An empty key or one that is already selected needs neither a new selection nor a
            // refresh.
            if (p.key->empty() || *p.key == p.current) continue;
            p.select(*p.key);
            refreshPanel(p.panel);
        }
        // showForm may have selected another tab, which sends no notification. The old page is
        // therefore entered in m_leaving by hand and the switch is made here.
        if (currentTab() != remembered) {
            // The values the wall wrote and its id survive the page switch.
            CVwNumString kept[kFieldCount];
            for (int i = 0; i < kFieldCount; ++i) kept[i] = m_fields[i];
            const AcDbObjectId keptWall = m_currentWall;
            const int keptPreAssembly = m_preAssembly;
            m_leaving = page(remembered);
            switchToPage(currentTab());
            // fillPresets ends by reading the new page's preset texts into the fields, and the
            // switch clears the wall id, so both are overwritten with the copies.
            for (int i = 0; i < kFieldCount; ++i) m_fields[i] = kept[i];
            m_currentWall = keptWall;
            m_preAssembly = keptPreAssembly;
        }
        const AcDbObjectId fetched = m_currentWall;
        enableWallButtons(1);
        m_currentWall = fetched;
        updateAllData(0);
    }
    SwitchFromACAD(this, false);
}

void CVorwandDlg::onAendern()
{
    // The tests run from left to right and stop at the first failure, so a wall that is gone is
    // noticed before any control is read. Any failure also drops the current wall, which then has
    // to be fetched again.
    if (!hasWorkingDatabase() || !isWallInActiveDrawing(m_currentWall) || !updateAllData(1) ||
        !checkDimensionCount()) {
        enableWallButtons(0);
        return;
    }
    AcAxDocLock lock;
    NvkUcs ucs;
    ucs.save();
    GetNorvakVarsPtr()->set(L"KONSTRUKTIONSHOEHE", 0.0, 0);
    setUCSKonstruktionsHoehe();
    SwitchToACAD(this, true);
    {
        m_currentWall = drawWall(m_currentWall);
        if (!m_currentWall.isNull()) {
            const AcDbObjectId changed = m_currentWall;
            enableWallButtons(1);
            m_currentWall = changed;
        }
        acedCommand(RTSTR, L"_regen", RTNONE);
        nudgeDrawingView();
        updateAllData(0);
    }
    SwitchFromACAD(this, false);
    ucs.restore();
}

void CVorwandDlg::onLoeschen()
{
    // Only a wall that still opens in the working drawing is deleted. Otherwise the dialog just
    // forgets its id and disables the buttons.
    if (hasWorkingDatabase() && isWallInActiveDrawing(m_currentWall)) {
        AcAxDocLock lock;
        deleteWall(m_currentWall);
        enableWallButtons(0);
        nudgeDrawingView();
        return;
    }
    enableWallButtons(0);
}

CVorwandDlg* vorwandDlg()
{
    return g_dialog;
}

void cmdInstallWall()
{
    double unit = GetNorvakVarsPtr()->getDouble(L"ZEICHNUNGSEINHEIT", 1.7976931348623157e308, 2);
    // Written as a negated comparison so that NaN is refused too. A unit of 1 passes; 1000 or the
    // huge fallback for a missing setting brings up the message.
    if (!(std::fabs(unit - 1.0) <= 1e-10)) {
        AfxMessageBox(washplanText(L"Das Zeichnen der Vorwandtechnik in der aktuellen Programmversion\nerfordert, dass "
                                   L"die Zeichnungseinheit auf mm eingestellt ist.")
                          .c_str(),
                      MB_OK);
        return;
    }
    CMfcResourceScope resources(washplanInstance());
    if (!g_dialog) g_dialog = new CVorwandDlg(nullptr);
    // With its window still there, the dialog is only shown again and its controls are rewritten
    // from the members, so earlier entries survive.
    if (g_dialog->GetSafeHwnd()) {
        g_dialog->ShowWindow(SW_RESTORE);
        g_dialog->updateAllData(0);
        return;
    }
    if (g_dialog->Create(CVorwandDlg::IDD, acedGetAcadFrame())) g_dialog->ShowWindow(SW_SHOW);
}

void destroyVorwandDlg()
{
    // Deleting null does nothing, so this may be called when the dialog was never opened.
    delete g_dialog;
    g_dialog = nullptr;
}

// The plate heat exchanger dialog and the command "startPwtGenerator".
// The command stack's header comes before the window headers, whose macros it would meet.

#include "nvkPwtCfgDlg.h"

#include <cmath>
#include <filesystem>
#include <cwctype>

#include "AcEdInput.h"
#include "CFileDialog.h"
#include "CModuleResourceSwitch.h"
#include "NORVAKVARS.h"
#include "SwitchToAcadGuard.h"
#include "TextCodec.h"
#include "WinInput.h"
#include "WinMessageBox.h"
#include "nvkArmaturGeneratorDlg.h"
#include "nvkAppPaths.h"
#include "nvkArmaturLookup.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkLayerUtil.h"
#include "nvkPwtDraw.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using namespace pwtIds;

namespace {

// OnInitDialog takes this catalogue's root path and makes its KDX folder the target of the
// exchanger's lookup, together with the parts set below. Both names have to be known there before
// any list is filled.
constexpr wchar_t kCatalogue[] = L"PIPE_EZBT";
constexpr wchar_t kPartsSet[] = L"Piping_STEEL_HEATING";
constexpr double kMaxSize = 100000.0;  // 100 m: more is a typing slip

// The index is a view button's distance from kViewButton0, so the order must match kViewPictures.
// The first six look along the axes, the last four from the upper corners: entry 6, (-1, -1, 1),
// is the view from the south-west.
const AcGeVector3d kViewDirections[10] = {
    {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0},
    {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};
// The view buttons' pictures below the module's block folder, in the order of the directions.
const wchar_t* const kViewPictures[10] = {L"Oben", L"Unten", L"Links", L"Rechts", L"Vorne",
                                          L"Hinten", L"SW", L"SO", L"NO", L"NW"};

// Names the column of a connection's row that was edited, so that copyToFace carries over that
// column alone.
enum Field { kFieldDn, kFieldLength, kFieldX, kFieldY, kFieldFlanged };

std::wstring entryText(double value)
{
    // Up to seven significant digits without trailing zeros: 50.0 gives "50", 2.5 gives "2.5".
    // Entries are added and searched with this same text, so a value finds its own entry again.
    return sformat(L"%-.7g", value);
}

std::wstring itemText(const CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.str();
}

// Selects the field's entry; a value the list does not offer (a file of another parts set) is
// shown as an entry of its own, so the list never shows nothing while the record keeps a value.
void showInList(CComboBox* list, const CNumString& field)
{
    if (!list) return;
    const std::wstring shown = entryText(field.Value());
    int chosen = nvkFindWholeEntry(*list, shown);
    // A value of 0 or less gets no entry. The index then stays negative, and SetCurSel clears the
    // selection.
    if (chosen < 0 && field.Value() > 0.0) chosen = list->AddString(shown.c_str());
    list->SetCurSel(chosen);
}

// Fills the list and selects the field's entry; a field matching none takes the first entry.
void fillList(CComboBox* list, const std::vector<double>& values, CNumString& field)
{
    if (!list) return;
    list->ResetContent();
    if (values.empty()) {
        // Nothing to offer: the value is kept, and shown.
        showInList(list, field);
        return;
    }
    for (double value : values) list->AddString(entryText(value).c_str());
    int chosen = nvkFindWholeEntry(*list, entryText(field.Value()));
    if (chosen < 0) {
        // The field takes over the number of the entry that is now selected, read back from its
        // text, so that list and record agree. The caller's record can therefore change just by
        // filling a list.
        chosen = 0;
        CString first;
        list->GetLBText(0, first);
        nvkNumberRule anyDigits{-HUGE_VAL, HUGE_VAL};
        anyDigits.read = nvkNumberRead::kDigits;
        double number = 0.0;
        nvkCheckNumber(first.str(), anyDigits, number);
        field = number;
    }
    list->SetCurSel(chosen);
}

}  // namespace

// Most handlers follow one path: takeValues brings the controls into config, the change is applied
// there, updatePreview rebuilds the picture, and showValues writes config back where it may differ
// from the controls. The ranges include their last id, so + 7 covers eight connections, whose ids
// must be consecutive.
BEGIN_MESSAGE_MAP(CPwtCfgDlg, CDialogExt)
    ON_BN_CLICKED(kNeu, onNeu)
    ON_BN_CLICKED(kLaden, onLaden)
    ON_BN_CLICKED(kSpeichern, onSpeichern)
    ON_BN_CLICKED(kZeichnen, onZeichnen)
    ON_BN_CLICKED(kAendern, onAendern)
    ON_BN_CLICKED(kHolen, onHolen)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kBreite, kTiefe, onSize)
    ON_CONTROL_RANGE(BN_CLICKED, kPresent0, kPresent0 + 7, onSize)
    ON_CONTROL_RANGE(BN_CLICKED, kFlanged0, kFlanged0 + 7, onConnectionField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kLength0, kLength0 + 7, onConnectionField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kX0, kX0 + 7, onConnectionField)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kY0, kY0 + 7, onConnectionField)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kDn0, kDn0 + 7, onDnChosen)
    ON_CBN_SELCHANGE(kPn, onPnChosen)
    ON_CONTROL_RANGE(BN_CLICKED, kViewButton0, kViewButton0 + 9, onView)
END_MESSAGE_MAP()

CPwtCfgDlg::CPwtCfgDlg(CWnd* parent)
    : CDialogExt(kDialog, parent), m_component(std::make_unique<nvkDbNetComponent>())
{
}

CPwtCfgDlg::~CPwtCfgDlg()
{
    // The preview was given a plain pointer to the component that m_component owns, so it has to
    // let go of it before the members are destroyed.
    m_preview.clearDrawables();
}

BOOL CPwtCfgDlg::OnInitDialog()
{
    // The base class runs the data exchange, which attaches the preview and the view buttons. None
    // of the steps below may use them earlier.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0, nvkTubeplanTranslation());
    if (nvkCatalogInfo* catalogue = nvkDtCatalogManager::getDtInstance()->findCatalogInfo(kCatalogue))
        pwtLookup().setArmaturZiel(catalogue->getStrRootPath() + L"KDX\\", kPartsSet);
    // The pressure stage comes first: filling its list can change config.pressureStage, and the
    // nominal sizes are looked up for that stage.
    fillPnList();
    fillDnLists();
    showViewPictures();
    // The component joins the preview once; updatePreview later only exchanges its block.
    if (m_preview.init(true)) m_preview.addDrawable(m_component.get());
    showValues();
    return TRUE;
}

void CPwtCfgDlg::showViewPictures()
{
    // A missing picture leaves the button its short caption, so it still says what it shows.
    for (int i = 0; i < 10; ++i) {
        const std::wstring file = getAppPathKind6() + L"Ansichten/Ansicht_" + kViewPictures[i] + L".bmp";
        std::error_code error;
        // The error code keeps an unreadable path from throwing; such a button is passed over like
        // one whose picture is missing.
        if (!m_viewButtons[i].GetSafeHwnd() || !std::filesystem::is_regular_file(basekit::hostPath(file), error)) continue;
        m_viewButtons[i].SetBitmapFile(file.c_str(), 0x0F00);
        m_viewButtons[i].SetWindowText(L"");
    }
}

void CPwtCfgDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // Attaching is done once. showValues calls UpdateData, so this method runs many times after
    // the controls already have their windows.
    if (!m_preview.GetSafeHwnd()) {
        DDX_Control(exchange, kPreview, m_preview);
        for (int i = 0; i < 10; ++i) DDX_Control(exchange, kViewButton0 + i, m_viewButtons[i]);
    }
    // The change button follows the record on each exchange, which is why showValues ends with
    // UpdateData after drawnExchanger may have changed.
    if (CWnd* change = GetDlgItem(kAendern)) change->EnableWindow(config.drawnExchanger.isNull() ? FALSE : TRUE);
}

BOOL CPwtCfgDlg::PreTranslateMessage(MSG* message)
{
    // Enter moves on to the next field; only on "Beenden" it closes the dialog.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        // Turned into a Tab, the key moves the focus, and the field that loses it reports
        // EN_KILLFOCUS. Enter therefore also takes over the typed value.
        if (!focus || focus->GetDlgCtrlID() != IDOK) message->wParam = VK_TAB;
    }
    return CDialogExt::PreTranslateMessage(message);
}

// The counterpart of takeValues: writes the whole record into the controls. Call it after a change
// made in config itself, or the next takeValues would read the old texts back over it.
void CPwtCfgDlg::showValues()
{
    if (!GetSafeHwnd()) return;
    auto number = [this](int id, int value) { SetDlgItemText(id, sformat(L"%i", value).c_str()); };
    number(kBreite, config.width);
    number(kHoehe, config.height);
    number(kTiefe, config.depth);
    SetDlgItemText(kText, config.partsListText.c_str());
    showInList(static_cast<CComboBox*>(GetDlgItem(kPn)), config.pressureStage);
    for (int i = 0; i < kPwtConnections; ++i) {
        const tPwtConnection& c = config.connections[i];
        CheckDlgButton(kPresent0 + i, c.present ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(kFlanged0 + i, c.flanged ? BST_CHECKED : BST_UNCHECKED);
        number(kLength0 + i, c.length);
        number(kX0 + i, c.offsetX);
        number(kY0 + i, c.offsetY);
        showInList(static_cast<CComboBox*>(GetDlgItem(kDn0 + i)), c.dn);
    }
    UpdateData(FALSE);
}

// Reads all controls into config. A refused number does not stop the rest: its field keeps the old
// value, the user is told, and the result is false. The handlers here go on regardless, since
// config then still holds the earlier number.
bool CPwtCfgDlg::takeValues()
{
    if (!GetSafeHwnd()) return true;
    bool allTaken = true;
    auto take = [&](int id, int& field) {
        const std::wstring typed = itemText(*this, id);
        // Whole millimetres from 0 to 100000, which fit into an int, so the cast below loses
        // nothing.
        nvkNumberRule rule{0.0, kMaxSize};
        rule.integer = true;
        rule.unit = L"mm";
        double value = field;
        if (nvkCheckNumber(typed, rule, value) == nvkNumberCheck::kTaken) {
            field = static_cast<int>(value);
            return;
        }
        allTaken = false;
        MessageBoxW(GetSafeHwnd(),
                    sformat(nvkTubeplanText(L"Ungültiger Wert \"%ls\": erlaubt sind ganze Zahlen von 0 bis %g. Der "
                                            L"bisherige Wert bleibt.")
                                .c_str(),
                            typed.c_str(), kMaxSize)
                        .c_str(),
                    nvkTubeplanText(L"Plattenwärmetauscher").c_str(), MB_OK | MB_ICONEXCLAMATION);
        // The old value goes back into the control, so the refused text is not read and reported
        // again the next time.
        SetDlgItemText(id, sformat(L"%i", field).c_str());
    };
    take(kBreite, config.width);
    take(kHoehe, config.height);
    take(kTiefe, config.depth);
    config.partsListText = itemText(*this, kText);
    auto chosen = [this](int id, CNumString& field) {
        auto* list = static_cast<CComboBox*>(GetDlgItem(id));
        // Without a selection the field keeps its value instead of being set from an empty text.
        if (!list || list->GetCurSel() < 0) return;
        CString entry;
        list->GetLBText(list->GetCurSel(), entry);
        field = entry.str();
    };
    chosen(kPn, config.pressureStage);
    for (int i = 0; i < kPwtConnections; ++i) {
        tPwtConnection& c = config.connections[i];
        c.present = IsDlgButtonChecked(kPresent0 + i) == BST_CHECKED ? 1 : 0;
        c.flanged = IsDlgButtonChecked(kFlanged0 + i) == BST_CHECKED ? 1 : 0;
        take(kLength0 + i, c.length);
        take(kX0 + i, c.offsetX);
        take(kY0 + i, c.offsetY);
        chosen(kDn0 + i, c.dn);
    }
    return allTaken;
}

void CPwtCfgDlg::fillPnList()
{
    std::vector<double> values;
    pwtLookup().getArmaturPnListe(values);
    fillList(static_cast<CComboBox*>(GetDlgItem(kPn)), values, config.pressureStage);
}

void CPwtCfgDlg::fillDnLists()
{
    for (int i = 0; i < kPwtConnections; ++i) {
        // A new list for each connection, because the lookup appends; a shared one would repeat
        // its sizes with every round.
        std::vector<double> values;
        pwtLookup().getArmaturDnListe(values, config.pressureStage.Value());
        // A connection whose size the new stage does not offer is moved to the first size of the
        // list.
        fillList(static_cast<CComboBox*>(GetDlgItem(kDn0 + i)), values, config.connections[i].dn);
    }
}

// Builds the block for the current record and hands it to the component in the preview. Needs
// config up to date, so the handlers call takeValues or replace the record before it.
void CPwtCfgDlg::updatePreview()
{
    // A body needs all three dimensions above 0. While one of them is 0, the preview keeps its
    // last picture.
    if (!m_preview.isInitialized() || config.width <= 0 || config.height <= 0 || config.depth <= 0) return;
    const AcDbObjectId blockId = pwtBuildBlock(config);
    m_component->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
    m_component->setColorIndex(9);
    m_component->setLayer(nvkLayerUtil::getLayerId(L"preview", 9));
    m_preview.onModified();
    if (m_preview.GetSafeHwnd()) m_preview.Invalidate();
    // The first picture is shown from the south-west. Later ones keep the direction the user has
    // chosen and only fit the size again.
    if (m_firstZoom) {
        m_preview.zoomExtents(kViewDirections[6]);
        m_firstZoom = false;
    } else {
        m_preview.zoomExtents(m_preview.viewDirection());
    }
}

// Connections 0 to 3 form one group and 4 to 7 the other, and the first of each leads: a change at
// 4 goes to 5, 6 and 7. A change at one of the others stays with it until the leading one passes
// that field on again. Whether a connection is present is never copied.
void CPwtCfgDlg::copyToFace(int connection, int field)
{
    if (connection != 0 && connection != 4) return;
    const tPwtConnection& from = config.connections[connection];
    for (int i = connection + 1; i < connection + 4; ++i) {
        tPwtConnection& to = config.connections[i];
        switch (field) {
        case kFieldDn: to.dn = from.dn; break;
        case kFieldLength: to.length = from.length; break;
        case kFieldX: to.offsetX = from.offsetX; break;
        case kFieldY: to.offsetY = from.offsetY; break;
        case kFieldFlanged: to.flanged = from.flanged; break;
        }
    }
}

// Also serves the check boxes for present connections. Nothing is copied to other rows here, so
// the controls need no refresh.
void CPwtCfgDlg::onSize(unsigned)
{
    takeValues();
    updatePreview();
}

void CPwtCfgDlg::onConnectionField(unsigned id)
{
    // Has to come before copyToFace, which copies from config and not from the controls.
    takeValues();
    const int control = static_cast<int>(id);
    int connection = 0, field = kFieldLength;
    // The id gives both row and column: kX0 + 4 is the X offset of connection 4, which then goes
    // to 5, 6 and 7.
    if (control >= kFlanged0 && control < kFlanged0 + 8) connection = control - kFlanged0, field = kFieldFlanged;
    else if (control >= kLength0 && control < kLength0 + 8) connection = control - kLength0, field = kFieldLength;
    else if (control >= kX0 && control < kX0 + 8) connection = control - kX0, field = kFieldX;
    else if (control >= kY0 && control < kY0 + 8) connection = control - kY0, field = kFieldY;
    const bool copies = connection == 0 || connection == 4;
    if (copies) copyToFace(connection, field);
    updatePreview();
    // Only a copy changes rows the user did not touch, so only then are the controls written
    // again.
    if (copies) showValues();
}

void CPwtCfgDlg::onDnChosen(unsigned id)
{
    takeValues();
    const int connection = static_cast<int>(id) - kDn0;
    const bool copies = connection == 0 || connection == 4;
    // The same path as for the other connection fields, but the message already says which column
    // was changed.
    if (copies) copyToFace(connection, kFieldDn);
    updatePreview();
    if (copies) showValues();
}

void CPwtCfgDlg::onPnChosen()
{
    takeValues();
    // After takeValues, so the sizes are looked up for the stage just chosen. fillDnLists sets
    // lists and record together, and the preview then already shows sizes that had to change.
    fillDnLists();
    updatePreview();
}

void CPwtCfgDlg::onView(unsigned id)
{
    const int view = static_cast<int>(id) - kViewButton0;
    if (view >= 0 && view < 10) m_preview.zoomExtents(kViewDirections[view]);
}

void CPwtCfgDlg::onNeu()
{
    // The controls are not read first, since their values are to be dropped. Forgetting the drawn
    // exchanger also disables the change button, as there is nothing left for it to act on.
    config = tPwtConfig();
    config.drawnExchanger = AcDbObjectId();
    updatePreview();
    showValues();
}

void CPwtCfgDlg::onLaden()
{
    const std::wstring name = nvkTubeplanText(L"Standard") + L".pwt";
    const std::wstring filter = nvkTubeplanText(L"Wärmetauscher laden") + L" (*.PWT)|*.PWT|";
    CFileDialog dialog(TRUE, L"PWT", name.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    std::wstring folder;
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->get(L"LAST_PROPATH", folder, VST_DECLARED);
    // The dialog structure keeps only the pointer, so folder has to live until DoModal has
    // returned.
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) pwtReadFile(config, dialog.GetPathName().str());
    updatePreview();
    showValues();
}

void CPwtCfgDlg::onSpeichern()
{
    // Picks up a value typed last, so the file holds what the dialog shows.
    takeValues();
    const std::wstring name = nvkTubeplanText(L"Standard") + L".pwt";
    const std::wstring filter = nvkTubeplanText(L"Wärmetauscher sichern") + L" (*.pwt)|*.pwt|";
    CFileDialog dialog(FALSE, L"PWT", name.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    std::wstring folder;
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->get(L"LAST_PROPATH", folder, VST_DECLARED);
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() == IDOK) pwtWriteFile(config, dialog.GetPathName().str());
}

void CPwtCfgDlg::onZeichnen()
{
    takeValues();
    {
        // The dialog is out of the way only within this block; it is back before the values are
        // shown.
        SwitchToAcadGuard hidden(this);
        if (pwtValidate(config)) {
            // The null id asks for a new exchanger. Only a valid result replaces the remembered
            // one, so after a failed drawing the change button still refers to the earlier
            // exchanger.
            const AcDbObjectId drawn = pwtDraw(config, AcDbObjectId());
            if (!drawn.isNull()) config.drawnExchanger = drawn;
        }
    }
    showValues();
}

void CPwtCfgDlg::onAendern()
{
    takeValues();
    // Without a drawn exchanger there is nothing to change (the button is disabled then).
    if (config.drawnExchanger.isNull()) return;
    if (pwtValidate(config)) {
        // The same call as for drawing, but with the existing exchanger's id, so that one is
        // changed. The id that comes back is remembered for the next change.
        const AcDbObjectId changed = pwtDraw(config, config.drawnExchanger);
        if (!changed.isNull()) {
            config.drawnExchanger = changed;
            // The dialog is hidden only after the change has succeeded, so the user can look at
            // the result in the drawing.
            SwitchToAcadGuard hidden(this);
            wchar_t answer[512] = {};
            // Only waits for the user; the answer is not used. With 0 as first argument a space
            // ends the input as well as Enter.
            acedGetString(0,
                          nvkTubeplanText(L"\nDer Wärmetauscher ist geändert worden.\nZurück mit beliebiger Taste: ")
                              .c_str(),
                          answer, 512);
        }
    }
    showValues();
}

void CPwtCfgDlg::onHolen()
{
    {
        SwitchToAcadGuard hidden(this);
        // The pick fills config from the drawing and returns the id that later changes apply to;
        // it is given the current id as well.
        config.drawnExchanger = pwtPickFromDrawing(config, config.drawnExchanger);
    }
    updatePreview();
    showValues();
}

void cmdStartPwtGenerator()
{
    // Declared before the dialog, so it is in force when the dialog is created and, as locals go
    // in reverse order, until the dialog is gone.
    CModuleResourceSwitch resources;
    auto dialog = std::make_unique<CPwtCfgDlg>(nullptr);
    dialog->DoModal();
}

// Makes the dialog template known for the module. It has to run before the command opens the
// dialog, which is created by its id kDialog.
void nvkPwtAttach(HINSTANCE module)
{
    mfcRegisterDialogTemplate(pwtDialogTemplate(), module);
}


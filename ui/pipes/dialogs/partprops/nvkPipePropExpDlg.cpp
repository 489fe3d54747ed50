/*
 * Hosts up to four collapsible panes around one shared record and carries that record between the
 * caller, the panes, the module's variables and the parts set. A set-up call puts the thicknesses
 * into the record and attaches the insulation and reference-edge panes; an init call fills in the
 * part's data and attaches the material and dimensions panes. Both only create pane objects, whose
 * windows follow in OnInitDialog, so both calls have to come before DoModal. OK validates the
 * panes, lets them store and then writes the remembered levels and the last used table; leaving
 * through the part exchange skips all of that.
 */
#include "nvkPipePropExpDlg.h"

#include "AcDbObjectPointer.h"
#include "CBezugskanteRollDlg.h"
#include "CIsoPropRollDlg.h"
#include "NORVAKVARS.h"
#include "NvkKeyWordManager.h"
#include "TubeplanDialogSupport.h"
#include "nvkBauteilDimensionenRollDlg.h"
#include "nvkDrawingUtil.h"
#include "nvkMaterialRollDlg.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"

using tubeplanDialogs::text;

namespace {
// Indexed like m_headers: material, dimensions, insulation, reference edge. The states outlive a
// single dialog, since OnOK writes them back for the next one.
int g_paneOpen[4] = {1, 1, 0, 0};
// Entry i is bound to m_headers[i] and must name an owner-drawn button of
// partPropertiesDialogTemplate, so a changed id has to be changed in both places.
constexpr int kHeaderIds[4] = {3015, 3023, 3024, 3025};
const wchar_t* const kLevelKeys[4] = {L"3DT_CURRENT_L1_DATA", L"3DT_CURRENT_L2_DATA_", L"3DT_CURRENT_L3_DATA_",
                                      L"3DT_CURRENT_L4_DATA_"};

// The ranges are the module's: the nominal size and the bend angle have their own, the other
// levels that of their key family.
std::wstring levelKey(int level, const std::wstring& group)
{
    // Level 0 has one variable for all part groups, while the others are kept per group: level 1
    // of "Boegen" is stored under 3DT_CURRENT_L2_DATA_Boegen. A bend's angle therefore cannot turn
    // up as a tee's second size.
    return level == 0 ? std::wstring(kLevelKeys[0]) : std::wstring(kLevelKeys[level]) + group;
}
}  // namespace

BEGIN_MESSAGE_MAP(nvkPipePropExpDlg, CExpandingDialog)
    ON_BN_CLICKED(3, onExchangePart)
END_MESSAGE_MAP()

nvkPipePropExpDlg::nvkPipePropExpDlg(CWnd* parent) : CExpandingDialog(27260, parent, 0) {}

nvkPipePropExpDlg::~nvkPipePropExpDlg() = default;

// Takes effect when the next dialog runs OnInitDialog; panes already on screen do not move. Any
// non-zero value means open.
void nvkPipePropExpDlg::setPaneStates(int open1, int open2, int open3, int open4)
{
    g_paneOpen[0] = open1;
    g_paneOpen[1] = open2;
    g_paneOpen[2] = open3;
    g_paneOpen[3] = open4;
}

// Returns the live array and not a copy. A caller that wants to restore the states later must copy
// the four values before it changes them or runs the dialog.
const int* nvkPipePropExpDlg::paneStates()
{
    return g_paneOpen;
}

// A template id of 0 or a false referenceEdge leaves that header without a pane, and OnInitDialog
// then hides it. The caption waits in a member until there is a window to show it.
void nvkPipePropExpDlg::setup(const wchar_t* kind, UINT insulationTemplate, bool referenceEdge)
{
    caption = CString((text(L"Bauteileigenschaften") + L" " + text(kind)).c_str());
    if (insulationTemplate) m_headers[2].attachPane(new CIsoPropRollDlg(insulationTemplate, this, this));
    if (referenceEdge) m_headers[3].attachPane(new CBezugskanteRollDlg(27254, this, this));
}

// The only part kind that gets the reference-edge pane. One thickness is enough, because "Rohre"
// counts as two ports but one insulated port.
void nvkPipePropExpDlg::setupForRohr(double thickness)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness;
    setup(L"Rohrleitung", 27268, true);
}

void nvkPipePropExpDlg::setupForBogen(double thickness)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness;
    setup(L"Bogen/Winkel", 27268, false);
}

void nvkPipePropExpDlg::setupForTStueck(double thicknessA, double thicknessE, double thicknessT, double level3Preset)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thicknessA;
    m_record.insulationThickness[1] = thicknessE;
    m_record.insulationThickness[2] = thicknessT;
    // The third level has index 2 here. initFromSettings overwrites this preset when the module
    // holds a value for the group's third level, so a preset that must win has to be set after
    // that call. Zero or less leaves the level alone.
    if (level3Preset > 0) m_record.rememberedLevels[2] = level3Preset;
    setup(L"T-Stück", 27269, false);
}

// Each end has its own thickness; the first one also counts as the predecessor's.
void nvkPipePropExpDlg::setupForReduzierung(double thickness1, double thickness2)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness1;
    m_record.insulationThickness[1] = thickness2;
    setup(L"Reduzierung", 27271, false);
}

void nvkPipePropExpDlg::setupForUebergang(double thickness1, double thickness2)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness1;
    m_record.insulationThickness[1] = thickness2;
    setup(L"Übergang/Muffe", 27271, false);
}

void nvkPipePropExpDlg::setupForFlansch(double thickness, double pn)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness;
    // The rating goes into both fields because the dimensions pane may replace flangePn with a
    // stage the parts set really has, for example 25 by 16 at 12 bar. defaultFlangePn is a
    // separate copy of the value asked for.
    m_record.flangePn = m_record.defaultFlangePn = pn;
    setup(L"Flansch", 0, false);
}

void nvkPipePropExpDlg::setupForDichtung(double thickness, double pn)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness;
    m_record.flangePn = m_record.defaultFlangePn = pn;
    setup(L"Dichtung", 0, false);
}

void nvkPipePropExpDlg::setupForKappeBoden(double thickness)
{
    m_record.predecessorThickness = m_record.insulationThickness[0] = thickness;
    setup(L"Kappe/Boden", 27268, false);
}

void nvkPipePropExpDlg::initFromPart(AcDbObjectId catalogueRecordId, double systemPressure,
                                     AcDbObjectId insulationRecordId, const CString& thicknessType, int referenceEdgeType)
{
    nvkPipePropRecord& r = m_record;
    r.mode = 0;
    r.catalogueRecordId = r.initialCatalogueRecordId = catalogueRecordId;
    r.systemPressure = r.initialSystemPressure = systemPressure;
    r.insulationRecordId = insulationRecordId;
    r.insulationThicknessType = thicknessType.GetString();
    r.referenceEdgeType = referenceEdgeType;
    r.connectedPort = 0;
    r.fixedLevel = 0;
    // The caller passes only the row. The table is the row's owner and the parts set is the
    // table's owner, so the three ids belong together.
    r.dataDictId = r.initialDataDictId = ownerIdFrom(catalogueRecordId);
    r.partsSetId = r.initialPartsSetId = ownerIdFrom(r.dataDictId);
    AcDbObjectPointer<nvkPartsDataDict> table(r.dataDictId, AcDb::kForRead);
    // If the table cannot be opened, the group name stays empty and attachMaterialAndDimensions
    // sets both port counts to 0.
    r.dataDictName = table.openStatus() == Acad::eOk ? table->getGroupName() : std::wstring();
    table.close();
    attachMaterialAndDimensions();
}

void nvkPipePropExpDlg::initFromSettings(const CString& dataDictName, double givenDimension, double systemPressure,
                                         AcDbObjectId dataDictId, AcDbObjectId partsSetId, int hasPredecessor,
                                         AcDbObjectId insulationRecordId, const CString& thicknessType,
                                         int referenceEdgeType)
{
    nvkPipePropRecord& r = m_record;
    r.mode = 1;
    r.dataDictName = dataDictName.GetString();
    r.givenDimension = givenDimension;
    r.systemPressure = r.initialSystemPressure = systemPressure;
    r.hasPredecessor = hasPredecessor;
    r.insulationRecordId = insulationRecordId;
    r.insulationThicknessType = thicknessType.GetString();
    r.referenceEdgeType = referenceEdgeType;
    r.connectedPort = 0;
    r.fixedLevel = 0;
    r.dataDictId = r.initialDataDictId = dataDictId;
    // The table's owner takes precedence over the partsSetId passed in, which counts only when no
    // table is given. Otherwise table and set could disagree.
    r.partsSetId = r.initialPartsSetId = dataDictId.isNull() ? partsSetId : ownerIdFrom(dataDictId);
    NORVAKVARS* v = tubeplanDialogs::vars();
    for (int level = 0; level < 4; ++level) {
        double value = DBL_MAX;
        // A level is overwritten only by a value that was read and is not the unset mark.
        // Otherwise it keeps what it had: DBL_MAX, or the tee's preset.
        if (v && v->get(levelKey(level, r.dataDictName), value, 2) && value != kVarUnsetDouble)
            r.rememberedLevels[level] = value;
    }
    attachMaterialAndDimensions();
}

// Runs last in both init calls, because the dimensions template and the port counts depend on the
// group and mode they have just stored.
void nvkPipePropExpDlg::attachMaterialAndDimensions()
{
    nvkPipePropRecord& r = m_record;
    m_headers[0].attachPane(new nvkMaterialRollDlg(27270, this, this));
    struct Kind {
        const wchar_t* group;
        int ports;
        int insulated;
    };
    static const Kind kinds[] = {{L"Rohre", 2, 1},         {L"Boegen", 2, 1},      {L"TStuecke", 3, 3},
                                 {L"Reduzierungen", 2, 2}, {L"Flansche", 2, 1},    {L"Flanschdichtungen", 2, 1},
                                 {L"Boeden", 1, 1},        {L"Schraubuebergaenge", 2, 2}};
    const UINT dimensions = dimensionsPaneTemplateFor(r.dataDictName, r.mode);
    if (dimensions) m_headers[1].attachPane(new nvkBauteilDimensionenRollDlg(dimensions, this, this));
    if (r.dataDictName.empty()) {
        r.portCount = r.insulatedPortCount = 0;
    } else if (r.dataDictName == L"Blindflansche") {
        // A new blind flange counts one port, an existing one two, so it cannot have a fixed row
        // in the table above.
        r.portCount = r.insulatedPortCount = r.mode == 1 ? 1 : 2;
    } else {
        // The names must match exactly. A group that is not listed keeps the counts already in the
        // record.
        for (const Kind& k : kinds)
            if (r.dataDictName == k.group) {
                r.portCount = k.ports;
                r.insulatedPortCount = k.insulated;
            }
    }
}

void nvkPipePropExpDlg::DoDataExchange(CDataExchange* exchange)
{
    // reloadPanes arrives here through UpdateData(FALSE). Panes without a window yet are skipped.
    // When saving, nothing is fetched from the panes here; OnOK calls their storeSettings instead.
    if (!exchange->m_bSaveAndValidate)
        for (CRollDlgButton& header : m_headers)
            if (CRollDlg* pane = header.pane(); pane && pane->m_hWnd) pane->UpdateData(FALSE);
    for (int i = 0; i < 4; ++i) DDX_Control(exchange, kHeaderIds[i], m_headers[i]);
}

BOOL nvkPipePropExpDlg::OnInitDialog()
{
    CExpandingDialog::OnInitDialog();
    if (!caption.IsEmpty()) SetWindowText(caption);
    for (int i = 0; i < 4; ++i) {
        CRollDlg* pane = m_headers[i].pane();
        if (!pane) {
            m_headers[i].ShowWindow(SW_HIDE);
            continue;
        }
        if (!pane->m_hWnd) pane->createPane(&m_headers[i]);
        if (g_paneOpen[i]) m_headers[i].openPane();
    }
    // Another part kind can be chosen only for a part still to be made, so an existing part gets
    // no exchange button.
    if (m_record.mode == 0)
        if (CWnd* exchange = GetDlgItem(3)) exchange->ShowWindow(SW_HIDE);
    // FALSE tells Windows not to set the keyboard focus itself.
    return 0;
}

// All panes are checked before the first one stores, so an error text leaves the stored settings
// and pane states untouched and the dialog open. The text shown is that of the first invalid pane
// in header order.
void nvkPipePropExpDlg::OnOK()
{
    UpdateData(TRUE);
    CString error;
    for (CRollDlgButton& header : m_headers) {
        CRollDlg* pane = header.pane();
        if (pane && !pane->isValid()) {
            error = pane->getErrorText();
            break;
        }
    }
    if (!error.IsEmpty()) {
        MessageBoxW(m_hWnd, error, text(L"Bauteileigenschaften").c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        CRollDlg* pane = m_headers[i].pane();
        // A pane the part kind lacks keeps its old open state for the next dialog that has it.
        if (!pane) continue;
        pane->storeSettings();
        g_paneOpen[i] = m_headers[i].isOpen() ? 1 : 0;
    }
    if (NORVAKVARS* v = tubeplanDialogs::vars())
        for (int level = 0; level < 4; ++level) {
            const double value = m_record.rememberedLevels[level];
            // DBL_MAX means the level was never given a value. Skipping it keeps the value an
            // earlier part left in the variable.
            if (value == DBL_MAX) continue;
            const std::wstring key = levelKey(level, m_record.dataDictName);
            v->make(key, value, 3);
            v->set(key, value, 2);
        }
    if (!m_record.dataDictId.isNull()) {
        // A parts set that cannot be opened for write keeps its last used table; OK still ends.
        AcDbObjectPointer<nvkPartsSet> set(m_record.partsSetId, AcDb::kForWrite);
        if (set.openStatus() == Acad::eOk) set->setLruDictFor(m_record.dataDictName, m_record.dataDictId);
    }
    EndDialog(IDOK);
}

void nvkPipePropExpDlg::onExchangePart()
{
    const CString menu = NKWM::GetContextMenuHint() +
                         CString(text(L"|CMD|<BOGEN|BOGEN|Rohrbogen><FLANSCH|FLANSCH|Flansch><TSTUECK|TSTUECK|T-Stück>"
                                      L"<REDU|REDU|Reduzierung><KAPPE|KAPPE|Rohrkappe>")
                                     .c_str());
    NvkKeyWordManager keywords(true);
    keywords.init(menu);
    const CString chosen = keywords.getCommandFromContextMenu();
    if (chosen.IsEmpty()) return;
    m_record.exchangeCommand = chosen.GetString();
    // IDCANCEL keeps the caller from using the record as a confirmed part; the keyword in
    // exchangeCommand tells this exit from a plain Cancel. An empty choice returned earlier and
    // left the dialog open.
    EndDialog(IDCANCEL);
}

// The button with id 3 must match the message map entry for onExchangePart and the lookup in
// OnInitDialog that hides it.
DlgTemplate partPropertiesDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 27260;
    t.caption = L"Eigenschaften";
    t.cx = 268;
    t.cy = 105;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.items = {
        {-1, K::Label, 7, 10, 248, 8, L"Bei anschliessenden Bauteilen mitändern:     j/n"},
        {3015, K::OwnerDrawButton, 7, 20, 254, 9, L"Gewerk / Medium"},
        {3023, K::OwnerDrawButton, 7, 30, 254, 9, L"allgemeine Bauteileigenschaften"},
        {3024, K::OwnerDrawButton, 7, 41, 254, 9, L"spezifische"},
        {3025, K::OwnerDrawButton, 7, 52, 254, 9, L" "},
        {3125, K::Label, 14, 65, 239, 18, L" "},
        {IDOK, K::DefPushButton, 157, 84, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 211, 84, 50, 14, L"Abbrechen"},
        {3, K::PushButton, 7, 84, 75, 14, L"Bauteilwechsel ..."},
    };
    return t;
}

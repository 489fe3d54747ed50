/*
 * Edits the distance rules of an nvkAbstandsTabelle for four groups (pipe to wall or pipe to pipe,
 * each uninsulated or insulated) and previews the resulting distances in a grid. Loading reads the
 * chosen group from the table into the members and fields; when a field loses the focus, all
 * fields are checked and written back to the table at once, without waiting for OK. The grid
 * stores no numbers: it requests each cell's text by notification, and cellText computes it from
 * the members. After a change of members the cells therefore have to be redrawn.
 */
#include "CAbstandsTabellenDlg.h"

#include "nvkTubeplanLimits.h"

#include <cmath>
#include <cwchar>

#include "DataExchange.h"
#include "DialogTemplate.h"
#include "nvkAbstandsTabelle.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// Magnitudes up to this count as zero, which for the maximum means no upper limit and for the step
// no rounding.
constexpr double kTolerance = 1e-10;
constexpr int kFrame = 6240;  // the group box around the grid (no id of its own in the template)

// Has to stay in ascending order, because cellText finds the smaller of two pipes by comparing
// indices, not diameters.
const double kNominalDiameters[CAbstandsTabellenDlg::kDiameterCount] = {
    6,   8,   10,  15,  20,  25,  30,  40,   50,   65,   80,   100,  150,  200,  250,  300,  350,  400,  450,
    500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400, 2600, 2800, 3000, 3200, 3400, 3600};

// The position in this array is the combo index and thus m_group, so the order has to agree with
// the switches in DoDataExchange.
const wchar_t* const kGroupTexts[4] = {L"Abstand Rohr<->Wand unisoliert", L"Abstand Rohr<->Wand isoliert",
                                       L"Abstand Rohr<->Rohr unisoliert", L"Abstand Rohr<->Rohr isoliert"};

const wchar_t* const kPipeFormula =
    L"Lichter Abstand = \n[Grund - Abstand] + [Anteil kleiner ø] x [kleiner ø]  + \n[Anteil großer ø] x [großer ø]";
const wchar_t* const kWallFormula = L"Lichter Abstand = \n[Grund - Abstand] + [Anteil ø] x [ø]";

// The German text itself is the lookup key, so rewording a literal also changes the key.
CString text(const wchar_t* key) { return CString(nvkTubeplanText(key)); }

CString diameterText(const wchar_t* prefix, double diameter)
{
    // Prints no decimals: 65 with the prefix "ø " becomes "ø 65".
    return sformat(L"%ls%.0f", prefix, diameter);
}

}  // namespace

// All edit fields share one handler, so leaving any of them transfers and checks the whole dialog.
BEGIN_MESSAGE_MAP(CAbstandsTabellenDlg, CDialogExt)
ON_CBN_SELCHANGE(CAbstandsTabellenDlg::kGroupCombo, OnGroupChanged)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kBase, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kShareLarger, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kShareSmaller, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kMinimum, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kMaximum, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kStep, OnFieldKillFocus)
ON_EN_KILLFOCUS(CAbstandsTabellenDlg::kName, OnFieldKillFocus)
ON_NOTIFY(NVKGRID_GETCELLTEXT, CAbstandsTabellenDlg::kGrid, OnGridCellText)
ON_WM_SIZE()
END_MESSAGE_MAP()

void CAbstandsTabellenDlg::registerTemplate(HINSTANCE module)
{
    DlgTemplate dialog;
    dialog.id = kTemplateId;
    dialog.caption = L"Abstands-Vorgaben";
    // The sizing border lets the user resize the dialog; OnSize then adapts the grid, its frame
    // and the buttons.
    dialog.style |= WS_THICKFRAME;
    dialog.cx = 420;
    dialog.cy = 272;
    dialog.items = {
        {-1, DlgItemKind::GroupBox, 7, 7, 156, 30, L"Beschreibung"},
        {kName, DlgItemKind::Edit, 14, 18, 142, 12},
        {-1, DlgItemKind::GroupBox, 7, 42, 156, 200, L"Angaben für die Abstandsberechnung"},
        {kGroupCombo, DlgItemKind::DropDownList, 14, 54, 142, 80},
        {kFormula, DlgItemKind::Label, 14, 72, 142, 36, kPipeFormula},
        {-1, DlgItemKind::Label, 14, 118, 74, 9, L"Grund - Abstand:"},
        {kBase, DlgItemKind::Edit, 90, 116, 46, 12},
        {-1, DlgItemKind::Label, 140, 118, 18, 9, L"mm"},
        {kLabelLarger, DlgItemKind::Label, 14, 136, 74, 9, L"Anteil großer ø:"},
        {kShareLarger, DlgItemKind::Edit, 90, 134, 46, 12},
        {-1, DlgItemKind::Label, 140, 136, 18, 9, L"%"},
        {kLabelSmaller, DlgItemKind::Label, 14, 154, 74, 9, L"Anteil kleiner ø:"},
        {kShareSmaller, DlgItemKind::Edit, 90, 152, 46, 12},
        {-1, DlgItemKind::Label, 140, 154, 18, 9, L"%"},
        {-1, DlgItemKind::Label, 14, 172, 74, 9, L"Mindest - Abstand:"},
        {kMinimum, DlgItemKind::Edit, 90, 170, 46, 12},
        {-1, DlgItemKind::Label, 140, 172, 18, 9, L"mm"},
        {-1, DlgItemKind::Label, 14, 190, 74, 9, L"Maximal - Abstand:"},
        {kMaximum, DlgItemKind::Edit, 90, 188, 46, 12},
        {-1, DlgItemKind::Label, 140, 190, 18, 9, L"mm"},
        {-1, DlgItemKind::Label, 14, 208, 74, 9, L"Runden auf:"},
        {kStep, DlgItemKind::Edit, 90, 206, 46, 12},
        {-1, DlgItemKind::Label, 140, 208, 18, 9, L"mm"},
        {kFrame, DlgItemKind::GroupBox, 170, 7, 243, 235, L"Anzeige der entstehenden Abstände"},
        {kGrid, DlgItemKind::Picture, 176, 18, 231, 218},
        {IDOK, DlgItemKind::DefPushButton, 309, 250, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 363, 250, 50, 14, L"Abbrechen"},
    };
    // Has to happen before a dialog is created, since the constructor passes on only kTemplateId.
    mfcRegisterDialogTemplate(dialog, module);
}

CAbstandsTabellenDlg::CAbstandsTabellenDlg(nvkAbstandsTabelle* table, CWnd* parent)
    : CDialogExt(kTemplateId, parent), m_table(table)
{
}

BOOL CAbstandsTabellenDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0, nvkTubeplanTranslation());
    for (int i = 0; i < kDiameterCount; ++i) m_diameters[i] = kNominalDiameters[i];
    m_groupCombo.SubclassDlgItem(kGroupCombo, this);
    for (const wchar_t* group : kGroupTexts) m_groupCombo.AddString(text(group));
    m_groupCombo.SetCurSel(0);
    m_group = 0;
    m_grid.CreateFromPlaceholder(this, kGrid);
    m_grid.DisableVScroolbar();
    m_grid.SetOptions();
    m_grid.SetRowHeightLines(1);
    m_grid.SetRowTitleWidth(56);
    // Comes before UpdateData, because it sets the formula and label texts which that transfer
    // writes into the controls.
    setupGrid();

    RECT client;
    GetClientRect(&client);
    // The start sizes are taken only now that the grid exists; until m_startWidth is set, OnSize
    // leaves the layout alone.
    m_startWidth = client.right;
    m_startHeight = client.bottom;
    // Stores a control's rectangle in the dialog's client coordinates, the ones MoveWindow needs
    // later. If the control is absent, the rectangle stays as it was.
    auto place = [this](int id, RECT& out) {
        if (CWnd* item = GetDlgItem(id)) {
            item->GetWindowRect(&out);
            ScreenToClient(&out);
        }
    };
    place(kGrid, m_gridStart);
    place(kFrame, m_frameStart);
    place(IDOK, m_okStart);
    place(IDCANCEL, m_cancelStart);

    UpdateData(FALSE);
    m_grid.RedrawAllCells();
    return TRUE;
}

void CAbstandsTabellenDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // Until the grid window exists nothing is read from the table, so a transfer during early
    // initialisation only shows the members' current values.
    if (!exchange->m_bSaveAndValidate && m_grid.GetSafeHwnd() && m_table) {
        switch (m_group) {
        // The wall groups know a single share, kept in m_shareLarger. m_shareSmaller keeps its
        // previous value and, though its field is hidden, still takes part in the transfer and the
        // limit check.
        case 0: m_table->getRohrWandUnisoliert(m_base, m_shareLarger, m_minimum, m_maximum, m_step); break;
        case 1: m_table->getRohrWandIsoliert(m_base, m_shareLarger, m_minimum, m_maximum, m_step); break;
        case 2:
            // The pipe to pipe calls take the smaller share before the larger one, here and when
            // storing. Both are doubles, so the compiler would not notice a swap.
            m_table->getRohrRohrUnisoliert(m_base, m_shareSmaller, m_shareLarger, m_minimum, m_maximum, m_step);
            break;
        default:
            m_table->getRohrRohrIsoliert(m_base, m_shareSmaller, m_shareLarger, m_minimum, m_maximum, m_step);
            break;
        }
        m_name = m_table->getDisplayName();
    }
    // What the fields held before: a refused value leaves the table and the fields' numbers as
    // they were.
    const double kept[6] = {m_base, m_shareLarger, m_shareSmaller, m_minimum, m_maximum, m_step};
    DDX_Text(exchange, kBase, m_base);
    DDX_Text(exchange, kShareLarger, m_shareLarger);
    DDX_Text(exchange, kShareSmaller, m_shareSmaller);
    DDX_Text(exchange, kMinimum, m_minimum);
    DDX_Text(exchange, kMaximum, m_maximum);
    DDX_Text(exchange, kStep, m_step);
    DDX_Text(exchange, kName, m_name);
    if (!exchange->m_bSaveAndValidate) {
        SetDlgItemText(kFormula, m_formula);
        SetDlgItemText(kLabelSmaller, m_labelSmaller);
        SetDlgItemText(kLabelLarger, m_labelLarger);
    }
    // Loading ends here; what follows checks and stores the input.
    if (!exchange->m_bSaveAndValidate || !m_table) return;
    std::wstring refusal;
    const struct {
        nvkLimit limit;
        double value;
    } fields[] = {{nvkLimit::kDistance, m_base},    {nvkLimit::kShare, m_shareLarger}, {nvkLimit::kShare, m_shareSmaller},
                  {nvkLimit::kDistance, m_minimum}, {nvkLimit::kDistance, m_maximum},  {nvkLimit::kDistance, m_step}};
    // The first refused field supplies the message; once refusal holds text, the remaining fields
    // are not checked.
    for (const auto& field : fields)
        if (refusal.empty()) nvkWithinLimit(field.limit, field.value, &refusal);
    // A maximum of 0 means none.
    if (refusal.empty() && std::fabs(m_maximum) > kTolerance && m_minimum > m_maximum)
        refusal = nvkTubeplanText(L"Der Mindestabstand liegt über dem Maximalabstand.") + L" " +
                  nvkTubeplanText(L"Der Wert bleibt unverändert.");
    if (!refusal.empty()) {
        // The members have to be restored before Fail, which leaves the function by an exception.
        // The setters below are then not reached, and the grid goes on computing with the old
        // numbers.
        m_base = kept[0], m_shareLarger = kept[1], m_shareSmaller = kept[2];
        m_minimum = kept[3], m_maximum = kept[4], m_step = kept[5];
        AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
        exchange->Fail();
    }
    switch (m_group) {
    case 0: m_table->setRohrWandUnisoliert(m_base, m_shareLarger, m_minimum, m_maximum, m_step); break;
    case 1: m_table->setRohrWandIsoliert(m_base, m_shareLarger, m_minimum, m_maximum, m_step); break;
    case 2: m_table->setRohrRohrUnisoliert(m_base, m_shareSmaller, m_shareLarger, m_minimum, m_maximum, m_step); break;
    default: m_table->setRohrRohrIsoliert(m_base, m_shareSmaller, m_shareLarger, m_minimum, m_maximum, m_step); break;
    }
    // The name belongs to the table as a whole, so it is stored whichever group is selected.
    m_table->setName(m_name.str());
}

// Rebuilds columns and rows for the current group. The label and formula texts are only put into
// members here, so a caller has to follow up with UpdateData(FALSE) to show them.
void CAbstandsTabellenDlg::setupGrid()
{
    m_grid.Clear();
    if (!isPipeGroup()) {
        m_grid.InsertColumn(text(L"Abstand\nzur Wand"), 70, DT_RIGHT);
        m_labelSmaller.Empty();
        m_labelLarger = text(L"Anteil Rohr-ø");
        m_formula = text(kWallFormula);
        ShowWindows(FALSE, kShareSmaller, 0);
    } else {
        // One column per nominal diameter, in the same order as the rows, which makes the table
        // symmetric about its diagonal.
        for (double diameter : m_diameters) m_grid.InsertColumn(diameterText(L"ø\n", diameter), 40, DT_RIGHT);
        m_labelSmaller = text(L"Anteil kleiner ø:");
        m_labelLarger = text(L"Anteil großer ø:");
        m_formula = text(kPipeFormula);
        ShowWindows(TRUE, kShareSmaller, 0);
    }
    m_grid.SetRowCount(kDiameterCount);
    for (int row = 0; row < kDiameterCount; ++row) m_grid.SetRowTitle(row, diameterText(L"ø ", m_diameters[row]));
}

CString CAbstandsTabellenDlg::cellText(int column, int row)
{
    // Positions outside the table give an empty text. In the wall groups the column plays no
    // further part, since the distance depends on the row's diameter alone.
    if (row < 0 || row >= kDiameterCount || column < 0 || column >= kDiameterCount) return CString();
    const double rowDiameter = m_diameters[row];
    double value = 0.0;
    if (!isPipeGroup()) {
        // With a base of 50 and a share of 10 %, a diameter of 65 gives 6.5 + 50 = 56.5.
        value = m_shareLarger / 100.0 * rowDiameter + m_base;
    } else if (column >= row) {
        // On and right of the diagonal the row holds the smaller pipe. With a base of 50 and both
        // shares at 50 %, row 100 and column 200 give 50 + 50 + 100 = 200.
        value = m_shareSmaller / 100.0 * rowDiameter + m_base + m_shareLarger / 100.0 * m_diameters[column];
    } else {
        // Left of the diagonal the roles swap, so row 200 and column 100 repeat the 200 of the
        // mirrored cell. These cells are marked as well.
        m_grid.MarkCell(column, row, 1);
        value = m_shareSmaller / 100.0 * m_diameters[column] + m_base + m_shareLarger / 100.0 * rowDiameter;
    }
    if (m_minimum > value) value = m_minimum;
    if (std::fabs(m_maximum) > kTolerance && value > m_maximum) value = m_maximum;
    // Rounds to the nearest multiple, after the limits have been applied. With a step of 5, 56.5
    // becomes floor(11.3 + 0.5) * 5 = 55, and a value capped at 58 is shown as 60.
    if (m_step > 0 && std::fabs(m_step) > kTolerance) value = std::floor(value / m_step + 0.5) * m_step;
    // The cast cuts off decimals, so without a step 56.5 appears as 56.
    return sformat(L"%d", static_cast<int>(value));
}

void CAbstandsTabellenDlg::OnGroupChanged()
{
    const int selected = m_groupCombo.GetCurSel();
    // GetCurSel returns -1 when nothing is selected; the first group is used then.
    m_group = selected < 0 ? 0 : selected;
    setupGrid();
    // Overwrites the fields with the new group's values from the table. Earlier input was stored
    // when its field lost the focus.
    UpdateData(FALSE);
    m_grid.RedrawAllCells();
}

void CAbstandsTabellenDlg::OnFieldKillFocus()
{
    UpdateData(TRUE);
    // Also runs after a refused input; the cells then show the distances of the restored values.
    m_grid.RedrawAllCells();
}

void CAbstandsTabellenDlg::OnGridCellText(NMHDR* header, LRESULT* result)
{
    auto* notify = reinterpret_cast<NVKGRID_NOTIFY*>(header);
    const CString shown = cellText(notify->column, notify->row);
    // One extra character for the terminator that wcscpy writes. The buffer is not released in
    // this handler.
    notify->text = new wchar_t[static_cast<std::size_t>(shown.GetLength()) + 1];
    std::wcscpy(notify->text, shown.GetString());
    notify->handled = 1;
    *result = 0;
}

void CAbstandsTabellenDlg::OnSize(UINT type, int cx, int cy)
{
    CDialogExt::OnSize(type, cx, cy);
    if (m_startWidth == 0 || !m_grid.GetSafeHwnd()) return;
    // Measured against the size at start, not the previous one, so repeated resizing adds up no
    // errors. Starting at 600 wide, a width of 700 makes the grid 100 wider and shifts the buttons
    // 100 to the right.
    const int dx = cx - m_startWidth;
    const int dy = cy - m_startHeight;
    auto grow = [&](CWnd* item, const RECT& start) {
        if (item) item->MoveWindow(start.left, start.top, start.right - start.left + dx, start.bottom - start.top + dy);
    };
    auto move = [&](int id, const RECT& start) {
        if (CWnd* item = GetDlgItem(id))
            item->MoveWindow(start.left + dx, start.top + dy, start.right - start.left, start.bottom - start.top);
    };
    grow(&m_grid, m_gridStart);
    grow(GetDlgItem(kFrame), m_frameStart);
    move(IDOK, m_okStart);
    move(IDCANCEL, m_cancelStart);
}

/*
 * Shows a manifold set-up as a grid of nozzles by levels and lets the planner change parts,
 * distances and spindle heights in it. The grid is a window of kColumns nozzles whose leftmost one
 * is m_first, so column c stands for nozzle m_first + c in labels, cells and distance boxes alike.
 * Handlers write into the set-up first and then call the update methods, which read everything
 * back from it; the controls hold no data of their own except the box font, which marks values
 * typed by the planner. Scrolling changes m_first and refreshes, and for beams with paired nozzles
 * it also moves the columns.
 */
#include "nvkVerteilerDlg.h"

#include <cmath>

#include "CModuleResourceSwitch.h"
#include "AfxResourceImages.h"
#include "CButton.h"
#include "CToolTipCtrl.h"
#include "CTranslationManager.h"
#include "RangeControls.h"
#include "WinMessageBox.h"
#include "nvkDialogFonts.h"
#include "nvkManifoldLimits.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBauteilDlg.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerDialogSupport.h"
#include "nvkVerteilerDialogs.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerZellenBilder.h"
#include "sformat.h"

using namespace verteilerDlg;
using manifoldDialogs::NumberRule;
using manifoldDialogs::numberText;

namespace {

// Below this a typed number counts as 0, and a typed height counts as equal to the stored one.
constexpr double kTolerance = 1e-10;
// Spindle heights and distances a planner may type: up to 10 m.
constexpr NumberRule kHeightRule{manifoldLimits::kTypedHeightOrDistance.lowest, manifoldLimits::kTypedHeightOrDistance.highest, false, L"mm"};
constexpr NumberRule kDistanceRule{manifoldLimits::kTypedHeightOrDistance.lowest, manifoldLimits::kTypedHeightOrDistance.highest, false, L"mm"};
const wchar_t* const kNoNozzle = L"      -";

// The number typed into a spindle height or distance box; a box emptied by the planner reads
// as 0, which asks for the lowest height or the proposed distance.
bool readBoxNumber(CWnd& dialog, int id, const NumberRule& rule, double& value)
{
    CString typed;
    dialog.GetDlgItemText(id, typed);
    // An emptied box is answered here without the rule, so 0 gets through whatever the rule's
    // minimum is, and no message appears.
    if (std::wstring(typed.GetString()).find_first_not_of(L" \t") == std::wstring::npos) {
        value = 0.0;
        return true;
    }
    return manifoldDialogs::readTypedNumber(dialog, id, rule, value);
}

// In these two kinds nozzles 0 and 1, 2 and 3 and so on stand in pairs. The odd one of a pair is
// drawn turned by 180 degrees and higher up, and the gap inside a pair is neither shown nor
// editable.
bool isPaired(int kind)
{
    return kind == nvkVerteilerBalkenDaten::kDoubleScaleBlock || kind == nvkVerteilerBalkenDaten::kSinusBogen;
}

// Pipes, pipe elements and the empty entry do not fill a level: a level holding only these does
// not open the level above it.
bool isFilling(const nvkVerteilerEinbauteil* part)
{
    if (!part || !part->type) return false;
    const std::wstring& category = part->type->category;
    return category != L"Rohr" && category != L"Rohrleitungselement" && category != L"<leer>";
}

std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot loop. The searched text must not be empty, because it would then be found at
    // every position without end.
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Dialog-unit layout of the grid.
constexpr int kGridLeft = 26, kPitch = 36, kCellWidth = 32, kCellHeight = 26, kGridTop = 30, kRowPitch = 30;
// The headers lie below the grid. With eight levels this is 30 + 8 * 30 + 4 = 274 dialog units.
constexpr int kHeaderTop = kGridTop + kLevels * kRowPitch + 4;
constexpr int kHeaderHeight = 36;

// Level 0 is the bottom row, next to the headers, and the highest level stands at kGridTop; each
// level up is kRowPitch higher.
int cellTop(int level)
{
    return kGridTop + (kLevels - 1 - level) * kRowPitch;
}

}  // namespace

namespace verteilerDlg {

std::wstring centred(const std::wstring& text)
{
    // Pads on the left only, for a line width of 8 characters; an odd blank goes to the left.
    // "1-VL" gets (8 - 4 + 1) / 2 = 2 blanks, a text of three characters gets 3, and one of eight
    // or more stays as it is.
    const int length = static_cast<int>(text.size());
    if (length >= 8) return text;
    return std::wstring(static_cast<std::size_t>((8 - length + 1) / 2), L' ') + text;
}

std::wstring dimensionText(const nvkVerteilerStutzen& nozzle)
{
    // The conversion takes a whole number, so a fraction in dn is cut off here; the flange, press
    // and open-end texts round dn instead.
    const std::wstring inch = dnToInch(static_cast<int>(nozzle.dn));
    switch (nozzle.connection) {
    case nvkVerteilerStutzen::kFlange: return sformat(L"%.0f/%.0f", nozzle.dn, nozzle.pn);
    case nvkVerteilerStutzen::kMaleThread: return inch + L"\"AG";
    case nvkVerteilerStutzen::kPressFitting:
    case nvkVerteilerStutzen::kOpenEnd: return sformat(L"%.0f", nozzle.dn);
    case nvkVerteilerStutzen::kFemaleThread: return inch + L"\"IG";
    default: return inch + L"\"";
    }
}

}  // namespace verteilerDlg

// The range entries need consecutive ids. Each handler subtracts the first id of its range to get
// the column, level or box, so new controls must not be numbered into these ranges. There is one
// more distance box than columns, as the boxes stand at both ends and between the columns.
BEGIN_MESSAGE_MAP(nvkVerteilerDlg, CDialogExt)
    ON_CONTROL_RANGE(BN_CLICKED, header(0), header(kColumns - 1), onHeader)
    ON_CONTROL_RANGE(BN_CLICKED, cell(0, 0), cell(kColumns - 1, kLevels - 1), onCell)
    ON_CONTROL_RANGE(EN_KILLFOCUS, distance(0), distance(kColumns), onDistanceKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, height(0), height(kLevels - 1), onHeightKillFocus)
    ON_CONTROL_RANGE(BN_CLICKED, kLeft, kEnd, onArrow)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(kHeadStart, onHeadStart)
    ON_BN_CLICKED(kHeadEnd, onHeadEnd)
    ON_BN_CLICKED(kBeam, onBeam)
    ON_BN_CLICKED(kNew, onNew)
    ON_BN_CLICKED(kLoad, onLoad)
    ON_BN_CLICKED(kSave, onSave)
    ON_BN_CLICKED(kSaveAs, onSaveAs)
    ON_BN_CLICKED(kDraw, onDraw)
    ON_BN_CLICKED(kChange, onChange)
    ON_BN_CLICKED(kPick, onPick)
    ON_BN_CLICKED(kDelete, onDelete)
    ON_BN_CLICKED(kCopy, onCopy)
    ON_BN_CLICKED(kMove, onMove)
    ON_BN_CLICKED(kInsert, onInsert)
END_MESSAGE_MAP()

nvkVerteilerDlg::nvkVerteilerDlg(CWnd* parent) : CDialogExt(manifoldDialogs::kHauptTemplateId, parent) {}

nvkVerteilerDlg::~nvkVerteilerDlg() = default;

void nvkVerteilerDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The controls are attached once, on the first exchange. A later exchange would subclass
    // windows that already belong to these members.
    if (m_beam.GetSafeHwnd()) return;
    for (int c = 0; c < kColumns; ++c) {
        DDX_Control(exchange, header(c), m_headers[c]);
        // Cells are stored column by column: index c * kLevels + j is column c, level j. onCell
        // takes the same index apart again.
        for (int j = 0; j < kLevels; ++j) DDX_Control(exchange, cell(c, j), m_cells[c * kLevels + j]);
    }
    DDX_Control(exchange, kBeam, m_beam);
    // The order matters: m_head[i] shows head nozzle i of the set-up, so index 0 is the end button
    // and index 1 the start button.
    DDX_Control(exchange, kHeadEnd, m_head[0]);
    DDX_Control(exchange, kHeadStart, m_head[1]);
}

BOOL nvkVerteilerDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8072000, nvkTubeplanTranslation());
    if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(kScroll))) {
        bar->SetScrollRange(0, kScrollEnd);
        bar->SetScrollPos(0);
    }
    // The part the installed-part dialog proposes refers to a type of the list freed here.
    nvkVerteilerBauteilDlg::lastAccepted().type = nullptr;
    // A set-up that already exists is kept together with the part list, because its parts point to
    // types in that list. Only when a new one is made is the old list freed, and that happens
    // before the construction.
    if (!m_setUp) {
        freeVerteilerBauteile();
        m_setUp = std::make_unique<nvkVerteilerAufbau>();
    }
    // Must exist before updateDialog, since tip() does nothing as long as the tooltip window is
    // missing.
    m_tips.Create(this);
    // The header labels are centred with blanks: they need the dialog's own (narrow) font.
    for (CDesktopButton& button : m_headers) button.SetFont(nvkGetNormalFont());
    m_beam.SetFont(nvkGetNormalFont());
    // All markers share this one bitmap. A static control does not take ownership of it, so the
    // member has to keep it alive while the dialog is open.
    m_markerBitmap.Attach(mfcLoadBitmapResource(nvkTubeplanInstance(), verteilerBilder::pictureId(verteilerBilder::kMarker)));
    for (int c = 0; c < kColumns; ++c)
        for (int j = 0; j < kLevels; ++j)
            if (auto* bar = static_cast<CStatic*>(GetDlgItem(marker(c, j)))) bar->SetBitmap(m_markerBitmap);
    updateDialog();
    for (CDesktopButton& head : m_head) tip(head, nvkTubeplanText(L"Stutzen vor Kopf"));
    return TRUE;
}

void nvkVerteilerDlg::tip(CWnd& window, const std::wstring& text)
{
    // The old tool is removed first, so repeated refreshes do not pile up entries for one window;
    // an empty text leaves the window without a tip.
    if (!m_tips.GetSafeHwnd()) return;
    m_tips.DelTool(&window);
    if (!text.empty()) m_tips.AddTool(&window, text.c_str());
}

std::wstring nvkVerteilerDlg::tipText(int id) const
{
    return m_tips.toolText(GetDlgItem(id)).GetString();
}

void nvkVerteilerDlg::OnOK()
{
    // Closes without a data exchange: heights and distances go into the set-up when their boxes
    // lose the focus, not here.
    EndDialog(IDOK);
}

// Brings every control in line with the set-up, m_first and m_current. It is the refresh to call
// after a change that may touch more than one part of the dialog; the smaller update methods serve
// local changes.
void nvkVerteilerDlg::updateDialog()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    const bool typed = setUp.hasBalkenTyp();
    // Saving and drawing need a chosen beam type. The id lists passed to EnableWindows are each
    // closed by a 0.
    EnableWindows(typed ? TRUE : FALSE, kSave, kSaveAs, kDraw, 0);
    if (typed) {
        const nvkVerteilerBalkenDaten& type = *setUp.getBalken()->type;
        const std::wstring name =
            CTranslationManager::GetInstance()->GetDataText(type.typeName, nvkTubeplanTranslation());
        const std::wstring label = nvkStrUtil::SubStrRightFromFirstOccurence(type.selectionLabel, L'\n');
        m_beam.SetBitmapId(0, nullptr, 0);
        m_beam.SetWindowText(sformat(L"%s  %s", name.c_str(), label.c_str()).c_str());
        tip(m_beam, name + L"  [" + type.selectionLabel + L"]");
    } else {
        m_beam.SetWindowText(nvkTubeplanText(L"Verteilerbalken").c_str());
        tip(m_beam, nvkTubeplanText(L"Klicken, um Verteilerbalken zu bestimmen"));
    }
    EnableWindows(setUp.getAnzahlStutzen() > 0 ? TRUE : FALSE, kDelete, kCopy, kMove, kInsert, 0);
    EnableWindows(m_first != 0 ? TRUE : FALSE, kLeft, kFirst, 0);
    EnableWindows(m_first < kArrowEnd ? TRUE : FALSE, kRight, kEnd, 0);
    GetDlgItem(kChange)->EnableWindow(m_current.isNull() ? FALSE : TRUE);
    updateStutzenKoepfe();
    updateCells();
    updateDistances();
    updateHeights();
}

void nvkVerteilerDlg::updateStutzenKoepfe()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    const int n = setUp.getAnzahlStutzen();
    const bool typed = setUp.hasBalkenTyp();
    // Supply and return nozzles share one running number, starting with the leftmost visible
    // nozzle: with m_first = 3 and ten nozzles the first header reads 4.
    int running = m_first > 0 && m_first < n ? m_first + 1 : 1;
    for (int c = 0; c < kColumns; ++c) {
        const int k = m_first + c;
        std::wstring label = kNoNozzle;
        if (k < n) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(k, false);
            // The number is used up even if the label is reset to the dash below, so the following
            // headers keep the number of their place.
            label = centred(sformat(
                nvkTubeplanText(nozzle.returnFlag ? L"@Rücklauf@%i-RL" : L"@Vorlauf@%i-VL").c_str(), running++));
            // An inactive upper nozzle keeps its number with a dash beneath it. An active lower
            // nozzle is added under a dividing line, and if a lower nozzle exists and both are
            // inactive only the dash remains.
            label += nozzle.active ? L"\n" + centred(dimensionText(nozzle)) : std::wstring(L"\n") + kNoNozzle;
            nvkVerteilerStutzen* lower = nozzle.hasUnten() ? nozzle.getUnten(false) : nullptr;
            if (lower && lower->active) label += L"\n----------\n" + centred(dimensionText(*lower));
            if (!nozzle.active && lower && !lower->active) label = kNoNozzle;
        }
        m_headers[c].SetWindowText(label.c_str());
        // k == n is included, so the header of the first free column is enabled too, provided the
        // beam has a type.
        m_headers[c].EnableWindow(k <= n && typed ? TRUE : FALSE);
    }
    const nvkVerteilerBalkenDaten* type = typed ? setUp.getBalken()->type : nullptr;
    for (int index = 0; index < 2; ++index) {
        CDesktopButton& button = m_head[index];
        // Without a type, or with one that forbids nozzles at its ends, both head buttons are
        // locked and no head nozzle is looked up.
        if (!type || type->frontRearForbidden) {
            button.EnableWindow(FALSE);
            button.SetWindowText(L"-");
            continue;
        }
        button.EnableWindow(TRUE);
        nvkVerteilerStutzen* head = setUp.getKopfStutzen(index, false);
        const wchar_t* shown = L"-";
        if (head && head->active) shown = head->returnFlag ? L"R" : L"V";
        button.SetWindowText(shown);
    }
}

// Gives the highest level whose cells may be clicked: one above the unbroken run of filled levels
// from the bottom. All nozzles count, including those scrolled out of view. With fillings on
// levels 0 and 1 it is 2, with none it is 0, and with fillings on 0 and 2 only it is 1, because
// the search stops at the gap. The result never goes beyond the top level.
int nvkVerteilerDlg::highestUsableLevel()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    int used = -1;
    for (int level = 0; level < kLevels; ++level) {
        bool inUse = false;
        for (int k = 0; k < setUp.getAnzahlStutzen() && !inUse; ++k) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(k, false);
            if (level < static_cast<int>(nozzle.parts.size())) inUse = isFilling(nozzle.parts[level].get());
        }
        if (!inUse) break;
        used = level;
    }
    return std::min(used + 1, kLevels - 1);
}

void nvkVerteilerDlg::updateCells()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    const int n = setUp.getAnzahlStutzen();
    const int usable = highestUsableLevel();
    // Read whether or not a beam type has been chosen, so this relies on balkenTyp() giving a type
    // in both cases; getBalken()->type is used only after hasBalkenTyp().
    const int kind = setUp.balkenTyp()->kind;
    for (int c = 0; c < kColumns; ++c) {
        const int k = m_first + c;
        for (int j = 0; j < kLevels; ++j) {
            CDesktopButton& button = m_cells[c * kLevels + j];
            CWnd* mark = GetDlgItem(marker(c, j));
            if (k >= n) {
                button.SetBitmapId(verteilerBilder::pictureId(verteilerBilder::kBlank), nvkTubeplanInstance(), 0);
                button.EnableWindow(FALSE);
                mark->ShowWindow(SW_HIDE);
                continue;
            }
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(k, false);
            button.EnableWindow(j <= usable ? TRUE : FALSE);
            const nvkVerteilerPassStutzen* pass =
                j < static_cast<int>(nozzle.passPieces.size()) ? nozzle.passPieces[j].get() : nullptr;
            // The bar beneath a cell appears for a pass piece that is present but not marked as
            // needed.
            mark->ShowWindow(pass && !pass->needed ? SW_SHOW : SW_HIDE);
            const nvkVerteilerEinbauteil* part = j < static_cast<int>(nozzle.parts.size()) ? nozzle.parts[j].get() : nullptr;
            const nvkVerteilerBauteil* type = part ? part->type : nullptr;
            double angle = part ? part->rotation : 0.0;
            // The second nozzle of a pair is shown from the other side. A turn of 270 becomes 450
            // and then 90; one subtraction is enough as long as the stored turn is below 360.
            if (isPaired(kind) && k % 2 == 1) angle += 180.0;
            if (angle >= 360.0) angle -= 360.0;
            button.SetBitmapId(verteilerBilder::pictureId(verteilerBilder::cellPicture(type, angle)),
                               nvkTubeplanInstance(), 0);
            // Only catalogue parts get a tip. Their names may hold line breaks, which become
            // blanks; for other cells the empty text removes a tip left from before.
            tip(button, type && type->kind == nvkVerteilerBauteil::kCatalogue
                            ? replaceAll(type->displayName, L"\r\n", L" ")
                            : std::wstring());
        }
    }
}

// The font is the dialog's mark for a value set by the planner, and showsUserFont reads it back,
// so changing it elsewhere would change what a box claims about its value.
void nvkVerteilerDlg::setBoxFont(int id, bool user)
{
    if (CWnd* box = GetDlgItem(id)) box->SetFont(user ? nvkGetUserEditFont() : nvkGetNormalFont());
}

bool nvkVerteilerDlg::showsUserFont(int id) const
{
    const CWnd* box = GetDlgItem(id);
    return box && nvkIsUserEditFont(box->GetFont());
}

UINT nvkVerteilerDlg::cellPictureId(int column, int level) const
{
    return m_cells[column * kLevels + level].bitmapId();
}

// Fills the distance boxes. Box 0 is the left end of the beam, box kColumns the right end, and box
// c between them is the gap from nozzle m_first + c - 1 to the next one. The set-up reports
// through fixed whether a distance was set by hand, which chooses the font.
void nvkVerteilerDlg::updateDistances()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    const int n = setUp.getAnzahlStutzen();
    const nvkVerteilerBalkenDaten& type = *setUp.balkenTyp();
    // Without a beam type the distances are treated like a fixed pitch, so they can be seen but
    // not typed.
    const bool fixedPitch = !setUp.hasBalkenTyp() || type.fixedPitch;
    const int kind = type.kind;
    int fixed = 0;

    auto* left = static_cast<CEdit*>(GetDlgItem(distance(0)));
    // The end distances can be edited only while their end of the beam is near the view: the left
    // one up to m_first = 1, the right one once the last nozzle is visible. They turn read-only
    // instead of disabled, so their value stays legible.
    left->SetReadOnly(m_first <= 1 && !fixedPitch && kind != nvkVerteilerBalkenDaten::kPuravent ? FALSE : TRUE);
    SetDlgItemText(distance(0), numberText(L"%.0f", setUp.getAbstandLinks(&fixed)).c_str());
    setBoxFont(distance(0), fixed && !fixedPitch);
    auto* right = static_cast<CEdit*>(GetDlgItem(distance(kColumns)));
    right->SetReadOnly(n - m_first <= kColumns && !fixedPitch && kind != nvkVerteilerBalkenDaten::kPuravent ? FALSE
                                                                                                             : TRUE);
    SetDlgItemText(distance(kColumns), numberText(L"%.0f", setUp.getAbstandRechts(&fixed)).c_str());
    setBoxFont(distance(kColumns), fixed && !fixedPitch);

    for (int c = 1; c < kColumns; ++c) {
        const int k = m_first + c - 1;
        CWnd* box = GetDlgItem(distance(c));
        // The last nozzle has no gap to its right, so the box shows a dash from there on.
        if (k >= n - 1) {
            SetDlgItemText(distance(c), L"-");
            box->EnableWindow(FALSE);
            setBoxFont(distance(c), false);
            continue;
        }
        fixed = 0;
        const double value = setUp.getStutzenAbstand(k, &fixed);
        const bool inPair = isPaired(kind) && k % 2 == 0;
        SetDlgItemText(distance(c), inPair ? L"-" : numberText(L"%.0f", value).c_str());
        setBoxFont(distance(c), !inPair && fixed);
        // Open means that k is odd, written with m_first + c = k + 1. With m_first = 0, box 1 is
        // the gap inside the pair 0 and 1 and stays closed; box 2 leads from nozzle 1 to nozzle 2
        // and is open.
        const bool open = isPaired(kind) ? (m_first + c) % 2 == 0 && !fixedPitch : !fixedPitch;
        box->EnableWindow(open ? TRUE : FALSE);
    }
}

void nvkVerteilerDlg::updateHeights()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    for (int j = 0; j < kLevels; ++j) {
        CWnd* box = GetDlgItem(height(j));
        if (j < setUp.getAnzahlEbenen() && setUp.hasBalkenTyp()) {
            CString old;
            GetDlgItemText(height(j), old);
            const std::wstring shown = numberText(L"%.0f", setUp.getSpindelHoehe(j));
            // The box is written only if its rounded text changes, and then it falls back to the
            // normal font, as the new height came from the set-up. A typed height keeps its font
            // through refreshes that leave it unchanged.
            if (shown != old.GetString()) {
                SetDlgItemText(height(j), shown.c_str());
                setBoxFont(height(j), false);
            }
            box->EnableWindow(TRUE);
        } else {
            SetDlgItemText(height(j), L"");
            box->EnableWindow(FALSE);
            setBoxFont(height(j), false);
        }
    }
}

// Takes over a typed spindle height. The set-up may raise it to the lowest height the parts allow
// and reports the height it kept; the font then tells whether the height is the planner's.
void nvkVerteilerDlg::onHeightKillFocus(UINT id)
{
    const int level = static_cast<int>(id) - height(0);
    nvkVerteilerAufbau& setUp = *m_setUp;
    if (level >= setUp.getAnzahlEbenen() || !setUp.hasBalkenTyp()) return;
    const double current = setUp.getSpindelHoehe(level);
    // Leaving the box as the refresh wrote it changes nothing (the text is rounded).
    CString typed;
    GetDlgItemText(static_cast<int>(id), typed);
    if (numberText(L"%.0f", current) == typed.GetString()) return;
    double wish = current;
    if (!readBoxNumber(*this, static_cast<int>(id), kHeightRule, wish)) {
        SetDlgItemText(static_cast<int>(id), numberText(L"%.0f", current).c_str());
        return;
    }
    if (std::fabs(wish - current) > kTolerance) {
        // For example, a wish of 200 where 350 is the lowest possible comes back as kept = 350:
        // the message names both numbers and the refresh at the end writes 350 into the box. A
        // wish of 0 is left out of the message, because it asks for that lowest height.
        double kept = wish;
        setUp.setSpindelHoehe(level, wish, &kept);
        if (wish < kept && std::fabs(wish) > kTolerance) {
            AfxMessageBox(sformat(nvkTubeplanText(L"Die eingetragene Spindelhöhe von %.0f\nist geringer als die "
                                                  L"Mindest-Spindelhöhe von %.0f\n\nDie Höhe wird auf die "
                                                  L"Mindesthöhe korrigiert.")
                                      .c_str(),
                                  wish, kept)
                              .c_str(),
                          MB_OK);
            setBoxFont(static_cast<int>(id), false);
        } else if (std::fabs(wish) <= kTolerance) {
            // 0 asks for the lowest height the parts allow: a height the set-up chose, shown as
            // such, not as one the planner typed.
            setBoxFont(static_cast<int>(id), false);
        } else {
            setBoxFont(static_cast<int>(id), true);
            // The box shows the value as the refresh writes it, so the font just chosen stays.
            SetDlgItemText(static_cast<int>(id), numberText(L"%.0f", setUp.getSpindelHoehe(level)).c_str());
        }
    }
    updateHeights();
}

void nvkVerteilerDlg::onDistanceKillFocus(UINT id)
{
    const int index = static_cast<int>(id) - distance(0);
    nvkVerteilerAufbau& setUp = *m_setUp;
    const int k = m_first + index - 1;
    // An inner box right of the last gap holds only a dash, so there is nothing to read. The two
    // end boxes are exempt from this test.
    if (index > 0 && index < kColumns && k >= setUp.getAnzahlStutzen() - 1) return;
    const double current = index == 0           ? setUp.getAbstandLinks()
                           : index == kColumns ? setUp.getAbstandRechts()
                                               : setUp.getStutzenAbstand(k);
    double number = current;
    if (!readBoxNumber(*this, static_cast<int>(id), kDistanceRule, number)) {
        updateDistances();
        return;
    }
    // The box shows whole numbers, so a stored 123.4 reads back as 123 and differs by 0.4. Up to
    // 0.5 is taken as rounding, which keeps the exact distance when the box is merely passed
    // through.
    if (std::fabs(number - current) > 0.5) {
        const double proposal = index == 0           ? setUp.calcAbstandLinks()
                                : index == kColumns ? setUp.calcAbstandRechts()
                                                    : setUp.calcAbstand(k + 1);
        bool take = true;
        double value = number;
        // 0 takes the proposal without asking. A number below the proposal, such as 200 against
        // 250, is stored only after a Yes; after a No the refresh below brings back the old
        // distance.
        if (std::fabs(number) <= kTolerance) {
            value = proposal;
        } else if (proposal > number) {
            take = AfxMessageBox(sformat(nvkTubeplanText(L"Sie unterschreiten den vorgeschlagenen Abstand von %.0f "
                                                         L"mm.\nSoll der Abstand trotzdem gesetzt werden?")
                                             .c_str(),
                                         proposal)
                                     .c_str(),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (take) {
            if (index == 0) setUp.setAbstandLinks(value);
            else if (index == kColumns) setUp.setAbstandRechts(value);
            else setUp.setStutzenAbstand(k, value);
            // The fixed mark is cleared after the value has been set, so it ends as 0 whatever the
            // setter did to it, and the distance is shown as a proposal again.
            if (std::fabs(number) <= kTolerance) {
                if (index == 0) setUp.setAbstandLinksFix(0);
                else if (index == kColumns) setUp.setAbstandRechtsFix(0);
                else setUp.setStutzenAbstandFix(k, 0);
            }
        }
    }
    updateDistances();
}

// Places the columns for the current m_first. Every column is first brought back to the height of
// the hidden reference control, then the odd ones are raised; without the first step the offsets
// would add up with each scroll.
void nvkVerteilerDlg::versetzeSpalten()
{
    CRect reference;
    GetDlgItem(kReference)->GetWindowRect(&reference);
    ScreenToClient(&reference);
    auto shift = [this](int c, int dy) {
        for (int id : {header(c), cell(c, 0), cell(c, 1), cell(c, 2), cell(c, 3), cell(c, 4), cell(c, 5), cell(c, 6),
                       cell(c, 7)}) {
            CWnd* control = GetDlgItem(id);
            CRect box;
            control->GetWindowRect(&box);
            ScreenToClient(&box);
            // Moves without redrawing, as many controls shift in a row; the Invalidate at the end
            // paints the dialog once.
            control->SetWindowPos(nullptr, box.left, box.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
        }
    };
    for (int c = 0; c < kColumns; ++c) {
        CRect box;
        GetDlgItem(header(c))->GetWindowRect(&box);
        ScreenToClient(&box);
        // The header's offset stands for its whole column, since header and cells are only moved
        // together.
        if (box.top != reference.top) shift(c, reference.top - box.top);
    }
    if (isPaired(m_setUp->balkenTyp()->kind)) {
        // Columns holding odd nozzles stand higher: the rear nozzle of each pair.
        for (int c = m_first % 2 == 1 ? 0 : 1; c < kColumns; c += 2) shift(c, -10);
    }
    Invalidate();
}

void nvkVerteilerDlg::scrollTo(int first)
{
    const int before = m_first;
    // Set before versetzeSpalten, which reads m_first to find the odd columns. Other beam kinds
    // need no shift, and neither does an unchanged position.
    m_first = first;
    if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(kScroll))) bar->SetScrollPos(m_first);
    if (before != m_first && isPaired(m_setUp->balkenTyp()->kind)) versetzeSpalten();
    updateDialog();
}

void nvkVerteilerDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    (void)bar;
    int first = m_first;
    // Line, page and end codes all move by one column; only the thumb reaches a position directly,
    // limited to the scroll range. Other codes, such as the end of scrolling, return without a
    // refresh.
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
    case SB_TOP: first = std::max(0, m_first - 1); break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
    case SB_BOTTOM: first = std::min(kScrollEnd, m_first + 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: first = std::clamp(static_cast<int>(position), 0, kScrollEnd); break;
    default: return;
    }
    scrollTo(first);
}

void nvkVerteilerDlg::onArrow(UINT id)
{
    switch (static_cast<int>(id)) {
    // Both steps to the right stop at kArrowEnd, the same limit at which updateDialog disables the
    // right-hand arrows.
    case kLeft: m_first = std::max(0, m_first - 1); break;
    case kFirst: m_first = 0; break;
    case kRight: m_first = std::min(kArrowEnd, m_first + 1); break;
    case kEnd: m_first = kArrowEnd; break;
    default: return;
    }
    updateDialog();
}

// Opens the installed-part dialog for the clicked cell and, once it is accepted, carries the
// consequences into the nozzle, the spindle heights and the display.
void nvkVerteilerDlg::onCell(UINT id)
{
    const int index = static_cast<int>(id) - cell(0, 0);
    // With eight levels, index 19 is column 2, level 3.
    const int c = index / kLevels, j = index % kLevels;
    // The cells act like a radio group: all are switched off before the clicked one is switched
    // on. The mark stays after a cancel.
    for (CDesktopButton& button : m_cells) button.SetSwitchStatus(0);
    m_cells[index].SetSwitchStatus(1);
    nvkVerteilerAufbau& setUp = *m_setUp;
    const int k = m_first + c;
    // The first unused level is made for the dialog; a cancel takes it out again so that no
    // empty level stays behind to be shown with a height or saved.
    const int levelsBefore = setUp.getAnzahlEbenen();
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(k, true);
    nvkVerteilerEinbauteil& part = *setUp.getEinbauteil(k, j);
    if (runVerteilerBauteilDialog(this, setUp, nozzle, part) != IDOK) {
        setUp.dropLevelsFrom(levelsBefore);
        return;
    }
    CWaitCursor wait;
    const nvkVerteilerBauteil* type = part.type;
    // On the lowest level a flanged nozzle takes over the pressure stage of the part fixed to it,
    // unless the part belongs to one of the three excluded categories or has another connection
    // type. The headers are refreshed because a flange label contains the stage, as in "50/16".
    if (j == 0 && type && type->category != L"Absperrventil SuperCompact" && type->category != L"Absperrklappe" &&
        type->category != L"Absperrklappe mit Rückflussverhinderer" && nozzle.connection == nvkVerteilerStutzen::kFlange &&
        type->connectionType == 0) {
        nozzle.pn = type->pn;
        setUp.update(k);
        updateStutzenKoepfe();
    }
    // Heights are recalculated before the refreshes that show them. updateCells also works out the
    // usable levels anew, so filling the topmost open level unlocks the next one.
    setUp.updateSpindelHoehen(k, j);
    updateCells();
    updateDistances();
    updateHeights();
    const nvkVerteilerEinbauteil* now = setUp.getEinbauteil(k, j);
    // Only a reminder: the distances are not changed here.
    if (now && now->type && now->type->category == L"Doppelpumpe")
        MessageBoxW(GetSafeHwnd(), nvkTubeplanText(L"Achtung: Seitliche Stutzenabstände überprüfen !").c_str(),
                    nvkTubeplanText(L"Doppelpumpe").c_str(), MB_OK | MB_ICONINFORMATION);
}

// Builds the main dialog's template from the layout constants, so widths and positions follow
// kColumns and kLevels. All measures are dialog units; from left to right come the grid, the
// height boxes and the commands.
DlgTemplate manifoldMainDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = manifoldDialogs::kHauptTemplateId;
    t.caption = L"Verteiler-Aufbau";
    const int gridRight = kGridLeft + kColumns * kPitch;
    const int heightsLeft = gridRight + 6;
    const int commandsLeft = heightsLeft + 44;
    t.cx = commandsLeft + 76;
    t.cy = kHeaderTop + kHeaderHeight + 48;
    t.items.push_back({-1, K::Label, kGridLeft, 4, 120, 8, L"Stutzen-Abstände"});
    for (int i = 0; i <= kColumns; ++i)
        t.items.push_back({distance(i), K::Edit, kGridLeft + i * kPitch - 16, 14, 28, 12, L"", ES_CENTER});
    t.items.push_back({-1, K::Label, heightsLeft, 2, 40, 10, L"Spindel-"});
    t.items.push_back({-1, K::Label, heightsLeft, 12, 40, 10, L"Höhen"});
    for (int c = 0; c < kColumns; ++c) {
        const int x = kGridLeft + c * kPitch + (kPitch - kCellWidth) / 2;
        for (int j = 0; j < kLevels; ++j) {
            t.items.push_back({cell(c, j), K::OwnerDrawButton, x, cellTop(j), kCellWidth, kCellHeight, L""});
            // The bar is 2 units high and fits into the 4 units between two rows. It starts
            // hidden, and updateCells decides which bars are shown.
            DlgItemTemplate bar{marker(c, j), K::Picture, x + 2, cellTop(j) + kCellHeight, kCellWidth - 4, 2, L"",
                                SS_BITMAP};
            bar.hidden = true;
            t.items.push_back(bar);
        }
        t.items.push_back({header(c), K::OwnerDrawButton, x, kHeaderTop, kCellWidth, kHeaderHeight,
                           std::to_wstring(c + 1).c_str(), BS_MULTILINE});
    }
    // Never visible; it keeps the unshifted header position from which versetzeSpalten measures.
    DlgItemTemplate reference{kReference, K::PushButton, kGridLeft, kHeaderTop, 10, 10, L"Reference"};
    reference.hidden = true;
    t.items.push_back(reference);
    // The offset of 7 centres a box of height 12 on a cell of height 26.
    for (int j = 0; j < kLevels; ++j)
        t.items.push_back({height(j), K::Edit, heightsLeft, cellTop(j) + 7, 34, 12, L"", ES_RIGHT});
    const int scrollTop = kHeaderTop + kHeaderHeight + 4;
    t.items.push_back({kScroll, K::ScrollBar, kGridLeft, scrollTop, kColumns * kPitch, 10, L"", SBS_HORZ});
    const int beamTop = scrollTop + 14;
    t.items.push_back({kHeadStart, K::OwnerDrawButton, 4, beamTop, 20, 20, L"V"});
    t.items.push_back({kBeam, K::OwnerDrawButton, kGridLeft, beamTop, kColumns * kPitch, 20, L"Verteiler"});
    t.items.push_back({kHeadEnd, K::OwnerDrawButton, gridRight + 2, beamTop, 20, 20, L"H"});
    int y = 4;
    // Each command is 14 high and moves y on by 17. Four of them after the 11 for the group title
    // need 11 + 4 * 17 = 79 units, which just fits the group boxes of 80; a fifth command needs a
    // taller box.
    auto command = [&](int id, const wchar_t* caption, K kind = K::PushButton) {
        t.items.push_back({id, kind, commandsLeft + 6, y, 60, 14, caption});
        y += 17;
    };
    t.items.push_back({-1, K::GroupBox, commandsLeft, y, 72, 80, L"Verteiler"});
    y += 11;
    command(kNew, L"Neu");
    command(kLoad, L"Laden");
    command(kSave, L"Speichern");
    command(kSaveAs, L"Speichern als");
    y += 4;
    t.items.push_back({-1, K::GroupBox, commandsLeft, y, 72, 80, L"Stutzen"});
    y += 11;
    command(kDelete, L"Löschen");
    command(kCopy, L"Kopieren");
    command(kMove, L"Verschieben");
    command(kInsert, L"Einfügen");
    y += 8;
    command(kPick, L"Holen <");
    command(kChange, L"Ändern <");
    command(kDraw, L"Zeichnen <");
    y += 8;
    command(IDOK, L"Beenden", K::DefPushButton);
    DlgItemTemplate configuration{kConfiguration, K::PushButton, commandsLeft + 6, y, 60, 14, L"Konfiguration"};
    configuration.hidden = true;
    t.items.push_back(configuration);
    // The captions follow the id order kLeft, kFirst, kRight, kEnd, because the ids are counted up
    // from kLeft; the message map covers them as one range.
    const wchar_t* arrows[] = {L"<", L"|<", L">", L">|"};
    for (int i = 0; i < 4; ++i) {
        DlgItemTemplate arrow{kLeft + i, K::PushButton, kGridLeft + i * 14, scrollTop, 12, 10, arrows[i]};
        arrow.hidden = true;
        t.items.push_back(arrow);
    }
    return t;
}

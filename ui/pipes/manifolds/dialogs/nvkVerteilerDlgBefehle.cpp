// The buttons of the manifold editor: nozzle headers and head nozzles, the beam, the files,
// drawing, changing and reading back a drawn manifold, and the nozzle-list dialogs.
#include <cmath>
#include <vector>

#include "AcEdInput.h"
#include "CFileDialog.h"
#include "CModuleResourceSwitch.h"
#include "CToolTipCtrl.h"
#include "NvkKeyWordManager.h"
#include "SwitchToAcadGuard.h"
#include "WinInput.h"
#include "WinMessageBox.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenDaten.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerDialogs.h"
#include "nvkVerteilerDlg.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerZeichnen.h"
#include "sformat.h"

using namespace verteilerDlg;

namespace {

// Turns button clicks into changes of the one set-up held in m_setUp and then refreshes the
// controls from it. Nozzle edits may spread to partner nozzles, by rules that depend on the beam
// kind, before the distances are recalculated. m_current links the dialog to a manifold in the
// drawing: drawing and reading back set it, a new or loaded set-up clears it, and changing needs
// it. m_path plays the same part for the file. Prompts and drawing run inside a SwitchToAcadGuard
// scope that ends before the controls are refreshed.
constexpr double kTolerance = 1e-10;
// Stands for a blank inside menu keywords. drawVariant puts it in and turns it back afterwards, so
// a label must not contain this sequence itself.
const wchar_t* const kBlankKey = L"üüü";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: in "A B" the blank at 1 becomes three characters and the search resumes at
// 4. The searched text must not be empty.
std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::wstring fileFilter(const wchar_t* title)
{
    return nvkTubeplanText(title) + L" (*.manifold)|*.manifold|";
}

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and is masked
// out.
bool held(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

// A click on an empty column creates the nozzle first and then edits it, a click on a used one
// edits it in place. The two cases part afterwards: a new nozzle brings its partners along, an
// existing one passes selected values on to nozzles already there.
void nvkVerteilerDlg::onHeader(UINT id)
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    // Nozzle index from the scroll position and the button: with m_first = 8, id 5103 gives 8 +
    // 5103 - 5100 = 11.
    const int k = m_first + static_cast<int>(id) - header(0);
    // Counted before getStutzen, which may create the nozzle; the comparison afterwards is what
    // tells a new nozzle from an existing one.
    const int before = setUp.getAnzahlStutzen();
    nvkVerteilerStutzen* nozzle = setUp.getStutzen(k, true);
    const bool added = setUp.getAnzahlStutzen() > before;
    const int kind = setUp.balkenTyp()->kind;
    // With more than two nozzles, a new one at the end has index 2 or higher, so the look back by
    // one or two below stays in range.
    if (added && setUp.getAnzahlStutzen() > 2) {
        // A new nozzle of a two-chamber beam starts opposite to its pair partner's direction.
        if (kind == nvkVerteilerBalkenDaten::kSinusBogen) nozzle->returnFlag = setUp.getStutzen(k - 2, false)->returnFlag ? 0 : 1;
        if (kind == nvkVerteilerBalkenDaten::kSinus) nozzle->returnFlag = setUp.getStutzen(k - 1, false)->returnFlag ? 0 : 1;
    }
    // Remembered before the dialog edits the nozzle in place; without it the change of the minimum
    // height could not be noticed below.
    const double oldMinHeight = nozzle->minHeight;
    if (runVerteilerStutzenDialog(this, setUp, *nozzle, k, false) != IDOK) {
        // The nozzle the click made stays with its defaults: it gets its distance and the
        // dialog shows it, or it would be drawn unseen on top of its neighbour.
        if (added) {
            CWaitCursor wait;
            setUp.update(k);
            updateDialog();
        }
        return;
    }

    if (added) {
        // Fetches the nozzle at the given index, creating it if needed, and overwrites it with the
        // values just entered.
        auto partner = [&](int at) {
            nvkVerteilerStutzen* copy = setUp.getStutzen(at, true);
            copy->copyFrom(*nozzle);
            return copy;
        };
        // Flips the direction and sets the matching medium text, since copyFrom has just brought
        // over the values of the edited nozzle: flag 0 there gives 1 and "Rücklauf" here.
        auto opposite = [&](nvkVerteilerStutzen* copy) {
            copy->returnFlag = nozzle->returnFlag ? 0 : 1;
            copy->medium = nvkTubeplanText(copy->returnFlag ? L"@Rücklauf@RL" : L"@Vorlauf@VL");
        };
        switch (kind) {
        case nvkVerteilerBalkenDaten::kDoubleScaleBlock:
            // Past the first pair the partner takes its direction from nozzle 1, not from the
            // nozzle just edited. It is put to supply, flag and medium together, before
            // setRuecklauf receives that direction.
            if (k != 0) {
                nvkVerteilerStutzen* copy = partner(k + 1);
                copy->returnFlag = 0;
                copy->medium = nvkTubeplanText(L"@Vorlauf@VL");
                copy->setRuecklauf(setUp.getStutzen(1, false)->returnFlag);
            } else {
                opposite(partner(k + 1));
            }
            break;
        case nvkVerteilerBalkenDaten::kSinus: opposite(partner(k + 1)); break;
        // One click makes a group of four, two of one direction and two of the other: flags 0, 0,
        // 1, 1. The next click at k = 4 presets the opposite of nozzle 2, so 0, and the pattern
        // repeats.
        case nvkVerteilerBalkenDaten::kSinusBogen:
            partner(k + 1);
            partner(k + 2)->setRuecklauf(nozzle->returnFlag ? 0 : 1);
            partner(k + 3)->setRuecklauf(nozzle->returnFlag ? 0 : 1);
            break;
        default: break;
        }
    } else {
        const int n = setUp.getAnzahlStutzen();
        switch (kind) {
        case nvkVerteilerBalkenDaten::kTubular:
        case nvkVerteilerBalkenDaten::kScaleBlock:
            // Nozzle 0 leads the direction of the whole beam here; editing a later nozzle passes
            // no direction on.
            if (k == 0 && n >= 2)
                for (int i = 1; i < n; ++i) setUp.getStutzen(i, false)->setRuecklauf(nozzle->returnFlag);
            break;
        case nvkVerteilerBalkenDaten::kDoubleScaleBlock:
            // Nozzles 0 and 1 lead the even and the odd indices. With six nozzles, an edit of
            // nozzle 1 is passed to 3 and 5.
            if (k == 0 || k == 1)
                for (int i = k + 2; i < n; i += 2) setUp.getStutzen(i, false)->setRuecklauf(nozzle->returnFlag);
            break;
        case nvkVerteilerBalkenDaten::kSinusBogen:
            // The even nozzle leads its pair, so an edit of nozzle 2 reaches nozzle 3, while an
            // edit of nozzle 3 changes no other direction.
            if (k % 2 == 0 && k + 1 < n) setUp.getStutzen(k + 1, false)->setRuecklauf(nozzle->returnFlag);
            break;
        case nvkVerteilerBalkenDaten::kSinus: {
            // The partner is found by direction, not by index parity: a supply nozzle looks to its
            // right for a return, a return nozzle to its left for a supply. Without such a
            // neighbour nothing is passed on.
            nvkVerteilerStutzen* neighbour = nullptr;
            if (!nozzle->returnFlag && k + 1 < n && setUp.getStutzen(k + 1, false)->returnFlag)
                neighbour = setUp.getStutzen(k + 1, false);
            else if (nozzle->returnFlag && k > 0 && !setUp.getStutzen(k - 1, false)->returnFlag)
                neighbour = setUp.getStutzen(k - 1, false);
            if (neighbour) {
                neighbour->spread = nozzle->spread;
                neighbour->power = nozzle->power;
                neighbour->velocity = nozzle->velocity;
            }
            break;
        }
        default: break;
        }
        // Offers the new minimum height to the nozzles that still share the old one. If 100
        // becomes 150 and the others have 100, 100 and 120, the question names 2 nozzles and the
        // 120 stays.
        if (std::fabs(nozzle->minHeight - oldMinHeight) > kTolerance) {
            std::vector<nvkVerteilerStutzen*> same;
            for (int i = 0; i < n; ++i) {
                nvkVerteilerStutzen* other = setUp.getStutzen(i, false);
                if (i != k && std::fabs(other->minHeight - oldMinHeight) <= kTolerance) same.push_back(other);
            }
            if (!same.empty() &&
                AfxMessageBox(sformat(nvkTubeplanText(L"Sollen die anderen %i Stutzen mit einer Mindesthöhe von "
                                                      L"%.0fmm auch auf %.0fmm geändert werden?")
                                          .c_str(),
                                      static_cast<int>(same.size()), oldMinHeight, nozzle->minHeight)
                                  .c_str(),
                              MB_YESNO) == IDYES)
                for (nvkVerteilerStutzen* other : same) other->minHeight = nozzle->minHeight;
        }
    }
    CWaitCursor wait;
    // Runs after partners, directions and heights are settled, so one update covers all changes of
    // this click.
    setUp.update(k);
    updateDialog();
}

void nvkVerteilerDlg::editHeadNozzle(int index)
{
    // Must be asked before the next line, which creates a missing head nozzle; a cancelled edit
    // may remove only one made by this click.
    const bool made = m_setUp->getKopfStutzen(index, false) == nullptr;
    nvkVerteilerStutzen* head = m_setUp->getKopfStutzen(index, true);
    // Cancelled, a head nozzle the click made is not added: it would be drawn with no size.
    if (runVerteilerStutzenDialog(this, *m_setUp, *head, 0, true) != IDOK && made) m_setUp->removeKopfStutzen(index);
    updateStutzenKoepfe();
}

// Index 1 is the head nozzle at the start and index 0 the one at the end, the reverse of what the
// numbers suggest.
void nvkVerteilerDlg::onHeadStart()
{
    editHeadNozzle(1);
}

void nvkVerteilerDlg::onHeadEnd()
{
    editHeadNozzle(0);
}

void nvkVerteilerDlg::onBeam()
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    // Read before the dialog can replace the beam type; the kind decides below whether the
    // existing nozzles must be rearranged.
    const int oldKind = setUp.balkenTyp()->kind;
    if (runVerteilerBalkenDialog(this, setUp) != IDOK) return;
    const nvkVerteilerBalkenDaten& type = *setUp.balkenTyp();
    // Stays true without a question when there are no nozzles or the new type has a fixed pitch.
    bool adjust = true;
    if (setUp.getAnzahlStutzen() > 0 && !type.fixedPitch)
        adjust = AfxMessageBox(nvkTubeplanText(L"Stutzenabstände anpassen?").c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    CWaitCursor wait;
    // Brings the existing nozzles into the pattern of the new kind, following the same leaders as
    // onHeader. Changing to another type of the same kind leaves them as they are.
    if (type.kind != oldKind) {
        const int n = setUp.getAnzahlStutzen();
        switch (type.kind) {
        case nvkVerteilerBalkenDaten::kSinusBogen:
            // Each odd nozzle becomes a full copy of the even one before it, losing its own
            // values. With five nozzles 1 copies 0, 3 copies 2, and 4 stays single.
            for (int i = 1; i < n; i += 2) setUp.getStutzen(i, false)->copyFrom(*setUp.getStutzen(i - 1, false));
            break;
        case nvkVerteilerBalkenDaten::kDoubleScaleBlock:
            for (int i = 2; i < n; ++i)
                setUp.getStutzen(i, false)->setRuecklauf(setUp.getStutzen(i % 2, false)->returnFlag);
            break;
        case nvkVerteilerBalkenDaten::kTubular:
        case nvkVerteilerBalkenDaten::kScaleBlock:
            for (int i = 1; i < n; ++i) setUp.getStutzen(i, false)->setRuecklauf(setUp.getStutzen(0, false)->returnFlag);
            break;
        default: break;
        }
    }
    setUp.recalcAbstaende(adjust);
    versetzeSpalten();
    updateDialog();
}

void nvkVerteilerDlg::onNew()
{
    // Drops the link to the drawn manifold, so that a later change cannot overwrite it with the
    // empty set-up; the cleared path makes the next save ask for a file name.
    m_current = AcDbObjectId();
    m_first = 0;
    m_path.clear();
    m_setUp->reset();
    updateDialog();
}

void nvkVerteilerDlg::onLoad()
{
    const std::wstring name = nvkTubeplanText(L"unbenannt") + L"." + kVerteilerFileExtension;
    const std::wstring filter = fileFilter(L"Verteiler-Aufbau laden");
    CFileDialog dialog(TRUE, kVerteilerFileExtension, name.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    if (dialog.DoModal() != IDOK) return;
    const std::wstring path = dialog.GetPathName().GetString();
    std::wstring refusal;
    // Only a result of 1 counts as success. On failure the path, the scroll position and the link
    // to the drawing keep their values.
    if (m_setUp->readFromFile(path, &refusal) != 1) {
        std::wstring message = L"Das Laden des Verteileraufbaus ist fehlgeschlagen";
        if (!refusal.empty()) message += L"\n" + refusal;
        AfxMessageBox(message.c_str(), MB_OK);
        return;
    }
    // A set-up from a file belongs to no manifold in the drawing, even if one was drawn before
    // loading.
    m_current = AcDbObjectId();
    m_path = path;
    m_first = 0;
    if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(kScroll))) bar->SetScrollPos(0);
    updateDialog();
    versetzeSpalten();
}

bool nvkVerteilerDlg::saveTo(const std::wstring& path)
{
    if (m_setUp->saveToFile(path) == 1) return true;
    AfxMessageBox(sformat(nvkTubeplanText(L"Der Verteiler-Aufbau konnte nicht in die Datei\n%s\ngeschrieben werden.")
                              .c_str(),
                          path.c_str())
                      .c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void nvkVerteilerDlg::onSave()
{
    if (m_path.empty()) {
        onSaveAs();
        return;
    }
    saveTo(m_path);
}

void nvkVerteilerDlg::onSaveAs()
{
    const std::wstring filter = fileFilter(L"Verteiler-Aufbau sichern");
    CFileDialog dialog(FALSE, kVerteilerFileExtension, m_path.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    if (dialog.DoModal() != IDOK) return;
    m_path = dialog.GetPathName().GetString();
    if (!m_path.empty()) saveTo(m_path);
}

// Holds the command line until input is ended, so the user can look at the drawing before the
// guard of the caller brings the dialog back. The typed text is discarded.
void nvkVerteilerDlg::waitForKey()
{
    wchar_t answer[512] = {};
    acedGetString(0, nvkTubeplanText(L"\nWeiter mit beliebiger Taste...").c_str(), answer, 512);
}

void nvkVerteilerDlg::onDraw()
{
    // The keys are tested while the click is handled, so they must be held down when the button is
    // pressed.
    if (held(VK_CONTROL) && held('1')) {
        drawVariant(false);
        return;
    }
    if (held(VK_CONTROL) && held('2')) {
        drawVariant(true);
        return;
    }
    {
        SwitchToAcadGuard hidden(this);
        // The null id asks for a new manifold, where onChange passes the existing one. The
        // returned id becomes the target of later changes; a null id skips the wait.
        m_current = createVerteilerInDrawing(*m_setUp, AcDbObjectId(), 0);
        if (!m_current.isNull()) waitForKey();
    }
    updateDialog();
}

void nvkVerteilerDlg::onChange()
{
    // Without a drawn manifold there is nothing to change (the button is disabled then).
    if (m_current.isNull()) return;
    {
        SwitchToAcadGuard hidden(this);
        m_current = createVerteilerInDrawing(*m_setUp, m_current, 0);
        if (!m_current.isNull()) waitForKey();
    }
    GetDlgItem(kChange)->EnableWindow(m_current.isNull() ? FALSE : TRUE);
}

void nvkVerteilerDlg::onPick()
{
    {
        SwitchToAcadGuard hidden(this);
        ads_name picked;
        ads_point at;
        // Leaving here ends the guard as well and keeps the previous link and set-up.
        if (acedEntSel(nvkTubeplanText(L"\nVerteiler wählen").c_str(), picked, at) != RTNORM) return;
        AcDbObjectId id;
        if (acdbGetObjectId(id, picked) != Acad::eOk) return;
        std::wstring refusal;
        // The link is set only if the set-up was read; otherwise it is cleared, so a change cannot
        // hit a manifold that does not match the dialog.
        m_current = m_setUp->readFromObject(id, &refusal) == 1 ? id : AcDbObjectId();
        if (!refusal.empty()) AfxMessageBox(refusal.c_str(), MB_OK);
    }
    updateDialog();
}

// Offers the selection labels that share the type name of the chosen beam, then draws or checks
// the set-up with the picked one. Cancelling the menu changes nothing.
void nvkVerteilerDlg::drawVariant(bool check)
{
    nvkVerteilerAufbau& setUp = *m_setUp;
    if (!setUp.hasBalkenTyp()) return;
    nvkVerteilerBalken& beam = *setUp.getBalken();
    const nvkVerteilerBalkenDaten* current = beam.type;
    std::vector<std::wstring> labels;
    std::wstring menu = L"|CMD|";
    for (const auto& type : getVerteilerTypen()) {
        if (type->typeName != current->typeName) continue;
        // Several types may carry the same label; it gets one menu entry.
        if (std::find(labels.begin(), labels.end(), type->selectionLabel) != labels.end()) continue;
        labels.push_back(type->selectionLabel);
        // AutoCAD separates keywords at blanks, so the key carries the placeholder while the
        // visible text keeps the label.
        const std::wstring key = replaceAll(type->selectionLabel, L" ", kBlankKey);
        menu += NKWM::MenuEntry(key.c_str(), key.c_str(), type->selectionLabel.c_str()).str();
    }
    std::wstring answer;
    {
        SwitchToAcadGuard hidden(this);
        NvkKeyWordManager keywords(true);
        keywords.init(menu.c_str());
        answer = keywords.getCommandFromContextMenu(1, nullptr).str();
    }
    if (answer.empty()) return;
    const nvkVerteilerBalkenDaten* variant =
        findVerteilerTyp(translatedTypeName(*current), replaceAll(answer, kBlankKey, L" "));
    if (!variant) return;
    // The variant stands in for the chosen type only while it is drawn or checked.
    beam.type = variant;
    if (check) {
        std::wstring report;
        {
            SwitchToAcadGuard hidden(this);
            checkBalkenQuerschnitt(setUp, report, 1);
        }
        // Every way out after the swap has to put the chosen type back, or the set-up would go on
        // with the variant. In the drawing branch this also comes before updateDialog, which then
        // shows the chosen type.
        beam.type = current;
        AfxMessageBox(report.c_str(), MB_OK);
        return;
    }
    {
        SwitchToAcadGuard hidden(this);
        m_current = createVerteilerInDrawing(setUp, AcDbObjectId(), 1);
        if (!m_current.isNull()) waitForKey();
    }
    beam.type = current;
    updateDialog();
}

// The four list buttons share one dialog and differ in the mode passed; the grid is refreshed only
// after OK.
void nvkVerteilerDlg::onDelete()
{
    if (runVerteilerStutzenListDialog(this, *m_setUp, VerteilerListDialog::kDelete) == IDOK) updateDialog();
}

void nvkVerteilerDlg::onCopy()
{
    if (runVerteilerStutzenListDialog(this, *m_setUp, VerteilerListDialog::kCopy) == IDOK) updateDialog();
}

void nvkVerteilerDlg::onMove()
{
    if (runVerteilerStutzenListDialog(this, *m_setUp, VerteilerListDialog::kMove) == IDOK) updateDialog();
}

void nvkVerteilerDlg::onInsert()
{
    if (runVerteilerStutzenListDialog(this, *m_setUp, VerteilerListDialog::kInsert) == IDOK) updateDialog();
}

void cmdStartVerteiler()
{
    // Declared before the dialog, so it is in force while the dialog is built and is destroyed
    // after it.
    CModuleResourceSwitch resources;
    auto dialog = std::make_unique<nvkVerteilerDlg>(nullptr);
    dialog->DoModal();
}

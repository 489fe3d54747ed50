// The nozzle pages: the list of the current face's nozzles, and the data of the current nozzle
// on the body or a head of a round vessel or on a face of a rectangular one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "CNorvakBehaelter.h"
#include "CNorvakBehaelterStutzen.h"
#include "GeometryConstants.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehDialogIds.h"
#include "nvkBehPropPages.h"
#include "nvkBehaelterKataloge.h"
#include "nvkTubeplanModule.h"
#include "nvkVesselLimits.h"
#include "sformat.h"

using namespace behIds;

namespace {

using vesselLimits::kMaxLength;
// For positions measured from a reference line that may lie on either side of the nozzle. The
// handlers then judge the resulting position themselves.
const nvkNumberRule kSigned{-kMaxLength, kMaxLength};
const nvkNumberRule kProjection{0.0, kMaxLength, true};
// Entered in degrees; one full turn either way is taken.
const nvkNumberRule kTurn{-360.0, 360.0};
// Both end flags are set here, unlike in kTurn, whose limits can be entered.
const nvkNumberRule kTilt{-90.0, 90.0, true, true};

// The record holds angles in radians and the pages show degrees. This conversion serves the
// display, radians() the way back: 90 degrees are stored as about 1.5708.
double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

double radians(double degreesValue)
{
    return degreesValue / 180.0 * kPi;
}

std::wstring entryText(const CComboBox& list)
{
    CString text;
    if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
    return text.str();
}

// The format must hold exactly one floating-point conversion, because a single double is passed to
// it.
std::wstring formatted(const std::wstring& format, double value)
{
    return sformat(format.c_str(), value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Nozzle list page

BEGIN_MESSAGE_MAP(nvkStMainPropDlg, nvkBehPage)
    ON_NOTIFY(LVN_ITEMCHANGED, kStList, onItemChanged)
    ON_NOTIFY(LVN_BEGINLABELEDIT, kStList, onBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDIT, kStList, onEndLabelEdit)
    ON_BN_CLICKED(kStNeu, onNeu)
    ON_BN_CLICKED(kStKopieren, onKopieren)
    ON_BN_CLICKED(kStLoeschen, onLoeschen)
    ON_EN_KILLFOCUS(kStBeschreibung, onBeschreibungLeft)
END_MESSAGE_MAP()

nvkStMainPropDlg::nvkStMainPropDlg(nvKBehBauMainDlg* dialog) : nvkBehPage(kStMainPage, dialog) {}

void nvkStMainPropDlg::DoDataExchange(CDataExchange* exchange)
{
    // A window can be attached only once, while the exchange runs on every load.
    if (!m_list.GetSafeHwnd()) DDX_Control(exchange, kStList, m_list);
    nvkBehPage::DoDataExchange(exchange);
}

namespace {

// The list's state images side by side, 16 x 16 each: a red disc for a faulty nozzle, a green
// one for a valid nozzle, on magenta, the mask colour.
std::vector<std::uint32_t> stateImagePixels()
{
    // The colours are written as 0x00RRGGBB. The magenta must stay equal to the RGB(255, 0, 255)
    // passed as mask colour in OnInitDialog, or the background would show.
    constexpr std::uint32_t kMagenta = 0x00FF00FF, kRed = 0x00D02020, kGreen = 0x0020A020;
    std::vector<std::uint32_t> pixels(32 * 16, kMagenta);
    // Draws a disc of radius 6 (36 is its square) around the centre 7.5, 7.5 of each image. In row
    // 7, column 2 gives 30.25 + 0.25 = 30.5 and is painted, while column 1 gives 42.5 and is not.
    // The second image starts 16 columns to the right in the same 32-wide strip.
    for (int image = 0; image < 2; ++image)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if ((x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) <= 36.0)
                    pixels[y * 32 + image * 16 + x] = image == 0 ? kRed : kGreen;
    return pixels;
}

}  // namespace

BOOL nvkStMainPropDlg::OnInitDialog()
{
    nvkBehPage::OnInitDialog();
    // The list control refers to this image list without copying it, so it is a member and lives
    // as long as the page.
    m_stateImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    const std::vector<std::uint32_t> pixels = stateImagePixels();
    CBitmap strip;
    // Adding copies the pixels, so the local bitmap may go afterwards. One strip yields both
    // images: index 0 is the faulty nozzle, index 1 the valid one, as showValues uses them.
    if (strip.CreateBitmap(32, 16, 1, 32, pixels.data())) m_stateImages.Add(&strip, RGB(255, 0, 255));
    RECT area{};
    m_list.GetClientRect(&area);
    // One column without a title, as wide as the list's client area.
    m_list.InsertColumn(0, L"", LVCFMT_LEFT, area.right - area.left);
    m_list.SetImageList(&m_stateImages, LVSIL_SMALL);
    return TRUE;
}

int nvkStMainPropDlg::multiLineField() const
{
    return kStBeschreibung;
}

// Rebuilds the list from the nozzles of the current face, restores a valid selection and lets the
// data page follow it. The dialog owns the selected index; this page reads it, corrects it if
// needed and writes it back.
void nvkStMainPropDlg::showValues()
{
    // Deleting, inserting and selecting items sends change notifications. m_filling makes
    // onItemChanged ignore them, otherwise it would reload the list while it is being built. The
    // former value is restored at the end because this call may run inside a load that has already
    // set the flag.
    const bool filling = m_filling;
    m_filling = true;
    m_list.DeleteAllItems();
    m_images.clear();
    // The current page may have no nozzle list; it is then treated like an empty one.
    CNorvakStutzenListe* list = m_dialog->getCurrentList();
    const int count = list ? static_cast<int>(list->GetSize()) : 0;
    for (int i = 0; i < count; ++i) {
        // m_images runs parallel to the items, so entry i holds the image of item i.
        const int image = (*list)[i]->isValid() ? 1 : 0;
        m_list.InsertItem(i, (*list)[i]->name.c_str(), image);
        m_images.push_back(image);
    }
    // A remembered index past the end (a vessel with fewer nozzles loaded) selects the first
    // nozzle, the one the data page edits.
    int item = m_dialog->getSelectedIndex();
    // With two nozzles left, a remembered index of 3 becomes 0. With none left, item 0 fails the
    // next test and the branch for an empty list stores -1.
    if (item < 0 || item >= count) item = 0;
    if (item < count) {
        m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_dialog->setSelectedIndex(item);
        EnableWindows(TRUE, kStKopieren, kStLoeschen, kStBeschreibung, 0);
        showText(kStBeschreibung, (*list)[item]->beschreibung);
        // The selected item is the current nozzle: the data page follows it (a new, copied or
        // remaining nozzle after a deletion is edited there, not the one shown before).
        m_dialog->updateView(4);
    } else {
        EnableWindows(FALSE, kStKopieren, kStLoeschen, kStBeschreibung, 0);
        showEmpty(kStBeschreibung);
        m_dialog->setSelectedIndex(-1);
    }
    m_filling = filling;
}

void nvkStMainPropDlg::onItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // A negative item stands for a change to the whole list, not to one nozzle.
    if (m_filling || change->iItem < 0) return;
    // Only the step from unselected to selected counts. Choosing another item also reports that
    // the old one was deselected, and focus changes arrive here too.
    if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return;
    // The index must be stored before the reload, because showValues selects whatever index the
    // dialog holds.
    m_dialog->setSelectedIndex(change->iItem);
    reload();
    m_dialog->updateView(4);
}

// FALSE lets the edit of the label begin.
void nvkStMainPropDlg::onBeginLabelEdit(NMHDR*, LRESULT* result)
{
    *result = FALSE;
}

// TRUE accepts the typed label and FALSE discards it, so the result stays FALSE until a usable
// name has been stored.
void nvkStMainPropDlg::onEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = FALSE;
    const auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    CNorvakBehaelterStutzen* current = m_dialog->getCurrentStutzen();
    // The text pointer is null when the edit was cancelled.
    if (!info->item.pszText || !current) return;
    const std::wstring name = info->item.pszText;
    if (name.empty()) {
        MessageBoxW(GetSafeHwnd(), nvkTubeplanText(L"Der Stutzen braucht einen Namen.").c_str(),
                    nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The name goes into the record first, because the reload rebuilds the labels from there.
    current->name = name;
    *result = TRUE;
    reload();
}

// The list holds plain pointers: a nozzle created here stays alive until it is deleted explicitly,
// as onLoeschen does before removing its entry.
void nvkStMainPropDlg::onNeu()
{
    CNorvakStutzenListe* list = m_dialog->getCurrentList();
    if (!list) return;
    auto* nozzle = new CNorvakBehaelterStutzen(&m_vessel);
    // The number is the count before adding plus one: with two nozzles present the new one is
    // called "Stutzen Nr.3".
    std::wstring buffer = sformat(nvkTubeplanText(L"Stutzen Nr.%d").c_str(), static_cast<int>(list->GetSize()) + 1);
    nozzle->name = buffer;
    list->Add(nozzle);
    // The new nozzle is the last entry. It is selected before the load, so that the list and the
    // data page open on it.
    m_dialog->setSelectedIndex(static_cast<int>(list->GetSize()) - 1);
    m_dialog->loadControls();
}

// Adds a second, independent nozzle to the same face and makes it the current one.
void nvkStMainPropDlg::onKopieren()
{
    CNorvakStutzenListe* list = m_dialog->getCurrentList();
    CNorvakBehaelterStutzen* source = m_dialog->getCurrentStutzen();
    if (!list || !source) return;
    auto* copy = new CNorvakBehaelterStutzen(&m_vessel);
    *copy = *source;
    // Set after the assignment, so that the copy belongs to this page's vessel whatever the
    // assignment left there.
    copy->behaelter = &m_vessel;
    copy->name = nvkTubeplanText(L"Kopie von ") + source->name;
    list->Add(copy);
    m_dialog->setSelectedIndex(static_cast<int>(list->GetSize()) - 1);
    m_dialog->updateView(1);
    m_dialog->updateView(2);
}

void nvkStMainPropDlg::onLoeschen()
{
    CNorvakStutzenListe* list = m_dialog->getCurrentList();
    const int index = m_dialog->getSelectedIndex();
    // The index may be -1 when nothing is selected, or lie past the end of a shorter list.
    if (!list || index < 0 || index >= list->GetSize()) return;
    // RemoveAt only drops the pointer from the list. The object is deleted first, while the list
    // still leads to it.
    delete (*list)[index];
    list->RemoveAt(index);
    // Deleting from the middle leaves the index on the nozzle that moved up. Deleting index 2 of
    // three nozzles leaves two, so the index is past the end and goes back to 0.
    if (index >= list->GetSize()) m_dialog->setSelectedIndex(0);
    m_dialog->updateView(1);
    m_dialog->updateView(2);
    reload();
}

void nvkStMainPropDlg::onBeschreibungLeft()
{
    std::wstring text;
    CNorvakBehaelterStutzen* current = m_dialog->getCurrentStutzen();
    if (m_filling || !current || !changedText(kStBeschreibung, text)) return;
    current->beschreibung = text;
    // The field is not shown again, so the remembered text is updated here and the next loss of
    // focus finds it unchanged.
    m_shown[kStBeschreibung] = text;
}

// ---------------------------------------------------------------------------------------------
// What the data pages share

nvkStDataPage::nvkStDataPage(unsigned templateId, nvKBehBauMainDlg* dialog) : nvkBehPage(templateId, dialog) {}

BOOL nvkStDataPage::OnInitDialog()
{
    nvkBehPage::OnInitDialog();
    return TRUE;
}

// Loads the page for the current nozzle. It calls CDialogExt directly instead of nvkBehPage,
// because the nozzle must be fetched before lists and values can be filled from it.
void nvkStDataPage::DoDataExchange(CDataExchange* exchange)
{
    if (!m_matRohr.GetSafeHwnd()) {
        DDX_Control(exchange, kStMatRohr, m_matRohr);
        DDX_Control(exchange, kStMatFlansch, m_matFlansch);
        DDX_Control(exchange, kStNennweite, m_nennweite);
    }
    CDialogExt::DoDataExchange(exchange);
    // Nothing is read back in the saving direction; the handlers have already written each field
    // to the record.
    if (exchange->m_bSaveAndValidate || !GetSafeHwnd()) return;
    // While the flag is set, the handlers ignore notifications that come from filling the controls
    // rather than from the user.
    m_filling = true;
    // Fetched anew on each load, since another nozzle may have been selected or the former one
    // deleted. The pointer is borrowed; the nozzle list keeps the object.
    m_stutzen = m_dialog->getCurrentStutzen();
    // Without a nozzle the whole page is disabled and its lists are emptied, so no choices of the
    // former nozzle remain.
    EnableWindow(m_stutzen ? TRUE : FALSE);
    if (m_stutzen) {
        fillLists();
        showValues();
    } else {
        m_matRohr.ResetContent();
        m_matFlansch.ResetContent();
        m_nennweite.ResetContent();
    }
    m_filling = false;
}

void nvkStDataPage::fillLists()
{
    if (!m_stutzen) return;
    std::vector<std::wstring> texts;
    m_stutzen->getRohrKatalogListe(texts);
    behpage::fill(m_matRohr, texts);
    texts.clear();
    m_stutzen->getFlanschKatalogListe(texts);
    behpage::fill(m_matFlansch, texts);
    texts.clear();
    m_stutzen->getNennweitenListe(texts);
    behpage::fill(m_nennweite, texts);
}

// Needs a current nozzle. The showValues methods of the three data pages return before this call
// when there is none.
void nvkStDataPage::selectLists()
{
    selectEntry(m_matRohr, m_stutzen->getRohrKatalogText(), false);
    selectEntry(m_matFlansch, m_stutzen->getFlanschKatalogText(), false);
    selectEntry(m_nennweite, vesselcatalogue::dnText(m_stutzen->nennweite), true);
}

// An edit can change the nozzle's validity and so its image in the list, which is why the list is
// refreshed along with the preview. The values come last, because several fields of a page are
// derived from the one just stored.
void nvkStDataPage::afterField()
{
    m_dialog->updateView(2);
    m_dialog->updateView(1);
    showValues();
}

void nvkStDataPage::onMatRohr()
{
    if (m_filling || !m_stutzen) return;
    m_stutzen->setRohrKatalogByText(entryText(m_matRohr));
    // The flange and DN choices come from the nozzle, so they are asked for again after the pipe
    // material changed.
    reload();
    m_dialog->updateView(1);
    m_dialog->updateView(2);
}

void nvkStDataPage::onMatFlansch()
{
    if (m_filling || !m_stutzen) return;
    m_stutzen->setFlanschKatalogByText(entryText(m_matFlansch));
    reload();
    m_dialog->updateView(2);
    m_dialog->updateView(1);
}

void nvkStDataPage::onNennweite()
{
    if (m_filling || !m_stutzen || m_nennweite.GetCurSel() < 0) return;
    // "DN 50" is read as 50. The test for a selection above keeps an empty text from being stored
    // as 0.
    m_stutzen->setNennweite(behpage::numberOfText(entryText(m_nennweite)));
    m_dialog->updateView(2);
    m_dialog->updateView(1);
}

// nvkStDataPage has handlers but no message map of its own, so each of the three data pages puts
// these entries into its map.
#define NVK_ST_DATA_LISTS(page)                              \
    ON_CBN_SELCHANGE(kStMatRohr, page::onMatRohr)            \
    ON_CBN_SELCHANGE(kStMatFlansch, page::onMatFlansch)      \
    ON_CBN_SELCHANGE(kStNennweite, page::onNennweite)

// ---------------------------------------------------------------------------------------------
// Round body nozzle page

BEGIN_MESSAGE_MAP(nvkStRoundBodyPropDlg, nvkStDataPage)
    NVK_ST_DATA_LISTS(nvkStDataPage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kStPos1, kStPos1 + 3, onPosition)
    ON_EN_KILLFOCUS(kStAuskragung, onAuskragung)
    ON_EN_KILLFOCUS(kStWinkel, onWinkel)
    ON_EN_KILLFOCUS(kStAusrichtung, onAusrichtung)
    ON_EN_KILLFOCUS(kStAxial, onAxial)
END_MESSAGE_MAP()

nvkStRoundBodyPropDlg::nvkStRoundBodyPropDlg(nvKBehBauMainDlg* dialog) : nvkStDataPage(kStRoundBodyPage, dialog) {}

// Shows one stored position, abstand, as up to four distances, and the three angles in degrees.
// abstand counts from the lower edge of a standing vessel or the left end of a lying one;
// onPosition reverses each of the four formulas.
void nvkStRoundBodyPropDlg::showValues()
{
    if (!m_stutzen) return;
    selectLists();
    const double a = m_stutzen->abstand, H1 = m_vessel.hoeheUeberBoden, H = m_vessel.hoehe;
    const double LB = m_vessel.getBodenLaenge(), LD = m_vessel.getDeckelLaenge();
    const bool lying = m_vessel.lage == 1;
    static const wchar_t* const kStanding[] = {L"Höhe über Boden [H1]", L"Höhe von Unterkante [H2]",
                                               L"Höhe von Schweißnaht [HT]", L"Abstand von rechts [AT2]"};
    static const wchar_t* const kLying[] = {L"Abstand von links [A1]", L"Abstand von rechts [A2]",
                                            L"Abstand von links [AT1]", L"Abstand von rechts [AT2]"};
    // Take abstand 300, H1 500, H 2000 and bottom and lid 200 long. Standing, the fields show 800,
    // 300, 100 and 1500; lying, they show 300, 1700, 100 and 1500. The third value is negative
    // when the nozzle sits within the bottom.
    const double values[] = {lying ? a : a + H1, lying ? H - a : a, a - LB, H - a - LD};
    // Captions and fields are addressed by adding to the first id, so the four ids of each kind
    // must stay consecutive.
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(kStPosCaption1 + i, nvkTubeplanText(lying ? kLying[i] : kStanding[i]).c_str());
        showLength(kStPos1 + i, values[i]);
    }
    // The fourth distance is offered for a lying vessel only.
    ShowWindows(lying ? TRUE : FALSE, kStPosCaption1 + 3, kStPos1 + 3, 0);
    showLength(kStAuskragung, m_stutzen->auskragung);
    showLength(kStWinkel, degrees(m_stutzen->winkel));
    showLength(kStAusrichtung, degrees(m_stutzen->ausrichtung));
    showLength(kStAxial, degrees(m_stutzen->axialeAbweichung));
}

void nvkStRoundBodyPropDlg::onPosition(unsigned id)
{
    double value = 0.0;
    // Negative entries are allowed here because a distance from a seam may be negative; the range
    // test below judges the resulting position.
    if (m_filling || !m_stutzen || !changedNumber(static_cast<int>(id), kSigned, value)) return;
    const double H1 = m_vessel.hoeheUeberBoden, H = m_vessel.hoehe;
    const bool lying = m_vessel.lage == 1;
    double a = value;
    // Turns the entry back into abstand. With H1 500, H 2000 and bottom and lid 200 long, standing
    // 800 in the first field, lying 1700 in the second, 100 in the third and 1500 in the fourth
    // all give 300.
    switch (static_cast<int>(id) - kStPos1) {
    case 0: a = lying ? value : value - H1; break;
    case 1: a = lying ? H - value : value; break;
    case 2: a = m_vessel.getBodenLaenge() + value; break;
    default: a = H - value - m_vessel.getDeckelLaenge(); break;
    }
    // A body nozzle sits between the bottom and the top of the vessel.
    if (a < 0.0 || (H > 0.0 && a > H)) {
        // The record has not been touched yet, so a refused entry leaves the nozzle where it was.
        // While the vessel has no height, only the lower limit is tested.
        refuse(static_cast<int>(id),
               formatted(nvkTubeplanText(L"Der Stutzen muss auf dem Behälterkörper liegen (0 bis %.0f mm vom Boden)."), H));
        return;
    }
    m_stutzen->abstand = a;
    afterField();
}

void nvkStRoundBodyPropDlg::onAuskragung()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStAuskragung, kProjection, value)) return;
    m_stutzen->auskragung = value;
    afterField();
}

void nvkStRoundBodyPropDlg::onWinkel()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStWinkel, kTurn, value)) return;
    // A radial nozzle keeps pointing away from the axis.
    if (std::fabs(m_stutzen->ausrichtung - m_stutzen->winkel) <= 1e-10) m_stutzen->ausrichtung = radians(value);
    // Stored only after the comparison above, which needs the old angle. If both angles were 90
    // degrees, entering 120 turns both to 120; an orientation of 45 stays at 45.
    m_stutzen->winkel = radians(value);
    afterField();
}

void nvkStRoundBodyPropDlg::onAusrichtung()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStAusrichtung, kTurn, value)) return;
    m_stutzen->ausrichtung = radians(value);
    afterField();
}

void nvkStRoundBodyPropDlg::onAxial()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStAxial, kTilt, value)) return;
    // The tilt is independent of the other two angles, so neither of them is adjusted.
    m_stutzen->axialeAbweichung = radians(value);
    afterField();
}

// ---------------------------------------------------------------------------------------------
// Round head nozzle page

BEGIN_MESSAGE_MAP(nvkStRoundTopPropDlg, nvkStDataPage)
    NVK_ST_DATA_LISTS(nvkStDataPage)
    ON_EN_KILLFOCUS(kStR, onR)
    ON_EN_KILLFOCUS(kStAlpha, onAlpha)
    ON_EN_KILLFOCUS(kStX, onX)
    ON_EN_KILLFOCUS(kStY, onY)
    ON_EN_KILLFOCUS(kStL1, onL1)
    ON_EN_KILLFOCUS(kStL2, onL2)
    ON_BN_CLICKED(kStRadial, onRadial)
END_MESSAGE_MAP()

nvkStRoundTopPropDlg::nvkStRoundTopPropDlg(nvKBehBauMainDlg* dialog) : nvkStDataPage(kStRoundTopPage, dialog) {}

// Shows the position on the head twice, as radius and angle and as X and Y. Since each entry
// changes the one stored position, the handlers end in afterField, which brings both forms into
// line.
void nvkStRoundTopPropDlg::showValues()
{
    if (!m_stutzen) return;
    selectLists();
    showLength(kStR, m_stutzen->abstand);
    showLength(kStAlpha, degrees(m_stutzen->winkel));
    showLength(kStX, m_stutzen->getX());
    showLength(kStY, m_stutzen->getY());
    showLength(kStL1, m_stutzen->auskragung);
    // L1 is the stored projection. L2 is L1 less the rise of the head at the nozzle's outer edge:
    // with abstand 200 and DN 100 the rise is taken at 250, and L1 300 with a rise of 80 shows
    // 220. A radial nozzle has no L2, so its field is emptied and disabled.
    if (m_stutzen->radial) {
        showEmpty(kStL2);
    } else {
        showLength(kStL2, m_stutzen->auskragung -
                              m_vessel.getBodenWoelbung(m_stutzen->abstand + m_stutzen->nennweite / 2.0));
    }
    EnableWindows(m_stutzen->radial ? FALSE : TRUE, kStL2, 0);
    CheckDlgButton(kStRadial, m_stutzen->radial ? BST_CHECKED : BST_UNCHECKED);
}

bool nvkStRoundTopPropDlg::insideHead(int id, double distance)
{
    // The nozzle must fit on the head: its outer edge inside the shell's radius.
    const double room = m_vessel.getKoerperRadius() - m_stutzen->nennweite / 2.0;
    // With a shell radius of 500 and a DN 100 nozzle the room is 450, and exactly 450 is still
    // taken. A vessel without a DN has no limit yet.
    if (m_vessel.nennweite <= 0.0 || distance <= room) return true;
    // A nozzle wider than the head makes the room negative; the message then names 0. The refusal
    // is reported here, so callers only have to return.
    refuse(id, formatted(nvkTubeplanText(L"Der Stutzen muss auf dem Boden liegen (Ausmitte höchstens %.0f mm)."),
                         std::max(0.0, room)));
    return false;
}

void nvkStRoundTopPropDlg::onR()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStR, nvkNumberRule{0.0, kMaxLength}, value)) return;
    // The radius is tested even when the entry moves the nozzle inwards, unlike X and Y.
    if (!insideHead(kStR, value)) return;
    m_stutzen->setAbstand(value);
    afterField();
}

void nvkStRoundTopPropDlg::onAlpha()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStAlpha, kTurn, value)) return;
    // Turning the nozzle around the axis keeps its distance, so no test against the head is
    // needed.
    m_stutzen->setWinkel(radians(value));
    afterField();
}

// X and Y are each judged by the coordinate they set: an entry that brings the nozzle nearer the
// axis is taken even while the other coordinate keeps it off a head made smaller, so X 0 and
// then Y 0 bring it back.
void nvkStRoundTopPropDlg::onX()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStX, kSigned, value)) return;
    const bool nearer = std::fabs(value) <= std::fabs(m_stutzen->getX());
    // The limit applies to the distance from the axis, not to one coordinate: X 300 with Y 400
    // lies 500 off the axis and is refused if the room is 450.
    if (!nearer && !insideHead(kStX, std::hypot(value, m_stutzen->getY()))) return;
    m_stutzen->setX(value);
    afterField();
}

void nvkStRoundTopPropDlg::onY()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStY, kSigned, value)) return;
    // An unchanged size of Y counts as nearer too, so moving the nozzle to the opposite side
    // passes without the test.
    const bool nearer = std::fabs(value) <= std::fabs(m_stutzen->getY());
    if (!nearer && !insideHead(kStY, std::hypot(m_stutzen->getX(), value))) return;
    m_stutzen->setY(value);
    afterField();
}

void nvkStRoundTopPropDlg::onL1()
{
    double value = 0.0;
    if (m_filling || !m_stutzen || !changedNumber(kStL1, kProjection, value)) return;
    m_stutzen->setAuskragung(value);
    afterField();
}

// Takes the projection as measured by L2 and stores it as L1, the only one the record holds.
void nvkStRoundTopPropDlg::onL2()
{
    double value = 0.0;
    if (m_filling || !m_stutzen) return;
    // Calculated before the field is read, because the rise sets the lower limit. It must be taken
    // at the same edge as in showValues, or the field would show a different number than the one
    // typed.
    const double rise = m_vessel.getBodenWoelbung(m_stutzen->abstand + m_stutzen->nennweite / 2.0);
    if (!changedNumber(kStL2, nvkNumberRule{-rise, kMaxLength, true}, value)) return;
    // With a rise of 80, an entry of 220 stores 300. An entry of -80 would store 0, which is why
    // that limit carries the flag.
    m_stutzen->setAuskragung(value + rise);
    afterField();
}

void nvkStRoundTopPropDlg::onRadial()
{
    if (m_filling || !m_stutzen) return;
    // Showing the values again afterwards empties or refills L2 and switches its field.
    m_stutzen->radial = IsDlgButtonChecked(kStRadial) == BST_CHECKED ? 1 : 0;
    afterField();
}

// ---------------------------------------------------------------------------------------------
// Rectangular face nozzle page

BEGIN_MESSAGE_MAP(nvkStRectPropDlg, nvkStDataPage)
    NVK_ST_DATA_LISTS(nvkStDataPage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, kStY1, kStL, onField)
END_MESSAGE_MAP()

nvkStRectPropDlg::nvkStRectPropDlg(nvKBehBauMainDlg* dialog) : nvkStDataPage(kStRectPage, dialog) {}

// Faces 4 and 5 span the vessel's depth, the others its width. For a vessel 2000 wide, 1000 deep
// and 1500 high, face 3 is 2000 across and face 4 is 1000.
double nvkStRectPropDlg::faceWidth() const
{
    return m_dialog->seite == 4 || m_dialog->seite == 5 ? m_vessel.tiefe : m_vessel.breite;
}

// Faces 1 and 2 lie flat, so their second extent is the depth; the others stand upright and use
// the vessel's height.
double nvkStRectPropDlg::faceHeight() const
{
    return m_dialog->seite == 1 || m_dialog->seite == 2 ? m_vessel.tiefe : m_vessel.hoehe;
}

// On a flat face abstand and winkel are both lengths: the offsets from the face's centre along V
// and W. winkel is no angle here and must not be converted to degrees.
void nvkStRectPropDlg::showValues()
{
    if (!m_stutzen) return;
    selectLists();
    const double W = faceWidth(), V = faceHeight(), a = m_stutzen->abstand, w = m_stutzen->winkel;
    const bool side = m_dialog->seite >= 3;
    // With V 1500 and an offset of 200 the distances to the two edges are 950 and 550, which
    // together make up V again.
    showLength(kStY1, V / 2.0 + a);
    showLength(kStY2, V / 2.0 - a);
    // The height above the floor makes sense on an upright face only. With a vessel 1500 high
    // standing 500 above the floor, an offset of 200 gives 200 + 750 + 500 = 1450.
    if (side) showLength(kStYF, a + m_vessel.hoehe / 2.0 + m_vessel.hoeheUeberBoden);
    else showEmpty(kStYF);
    ShowWindows(side ? TRUE : FALSE, kStYFCaption, kStYF, 0);
    showLength(kStX1, W / 2.0 + w);
    showLength(kStX2, W / 2.0 - w);
    showLength(kStYA, a);
    showLength(kStXA, w);
    showLength(kStL, m_stutzen->auskragung);
}

// One handler serves the whole id range from kStY1 to kStL. An entry is converted into the offset
// from the centre and stored only if it keeps the nozzle on its face.
void nvkStRectPropDlg::onField(unsigned control)
{
    const int id = static_cast<int>(control);
    // The caption's id lies within the range but holds no value to read.
    if (id == kStYFCaption) return;
    double value = 0.0;
    if (m_filling || !m_stutzen) return;
    // The projection does not move the nozzle on its face, so it has its own rule and skips the
    // position test.
    if (id == kStL) {
        if (!changedNumber(id, kProjection, value)) return;
        m_stutzen->auskragung = value;
        afterField();
        return;
    }
    if (!changedNumber(id, kSigned, value)) return;
    const double W = faceWidth(), V = faceHeight();
    // Starts from the stored offsets, so the one the entry does not set is written back unchanged.
    double a = m_stutzen->abstand, w = m_stutzen->winkel;
    // Each case reverses a formula of showValues: with V 1500, 950 in kStY1 and 550 in kStY2 both
    // give an offset of 200.
    switch (id) {
    case kStY1: a = value - V / 2.0; break;
    case kStY2: a = V / 2.0 - value; break;
    case kStYF: a = value - m_vessel.hoehe / 2.0 - m_vessel.hoeheUeberBoden; break;
    case kStX1: w = value - W / 2.0; break;
    case kStX2: w = W / 2.0 - value; break;
    case kStYA: a = value; break;
    case kStXA: w = value; break;
    default: return;
    }
    // A face nozzle sits on its face. Each entry is checked on the offset it sets, so a nozzle
    // that a smaller face left outside is brought back one offset at a time.
    const bool setsHeight = id == kStY1 || id == kStY2 || id == kStYF || id == kStYA;
    // The nozzle's centre may lie up to half the extent from the middle: with V 1500 an offset of
    // 750 is taken and 751 refused. A face without an extent has no limit yet.
    if (setsHeight ? V > 0.0 && std::fabs(a) > V / 2.0 : W > 0.0 && std::fabs(w) > W / 2.0) {
        refuse(id, nvkTubeplanText(L"Der Stutzen muss auf der Fläche des Behälters liegen."));
        return;
    }
    m_stutzen->abstand = a;
    m_stutzen->winkel = w;
    afterField();
}

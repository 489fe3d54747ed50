/*
 * Runs the dialog in which a vessel record is set up, previewed, saved, loaded, drawn and fetched
 * back from the drawing. OnInitDialog creates the property pages and hands the two parts sets to
 * the record before it is first shown. The pages write into `aktBehaelter` themselves; the other
 * way, loadControls goes through DoDataExchange to updateView and refreshPage. `seite` picks the
 * page and with it the nozzle list, `ansicht` switches between dimension sheet and preview, and
 * `gezeichneterBehaelter` is the drawn vessel that onAendern redraws.
 */
#include "nvKBehBauMainDlg.h"

#include <cwchar>
#include <filesystem>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "CFileDialog.h"
#include "CNorvakBehaelterStutzen.h"
#include "NORVAKVARS.h"
#include "SwitchToAcadGuard.h"
#include "TextCodec.h"
#include "WinInput.h"
#include "WinMessageBox.h"
#include "nvkAppPaths.h"
#include "nvkBehDialogIds.h"
#include "nvkBehPropPages.h"
#include "nvkDbNetComponent.h"
#include "nvkGewerkeManager.h"
#include "nvkLayerUtil.h"
#include "nvkPartsSetsManager.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using namespace behIds;

namespace {

// findPartsSets uses these names twice, as the manager's search key and as the display name to
// compare with, so they must match exactly.
constexpr wchar_t kVesselSet[] = L"Piping_SLDB_BEH_SET";
constexpr wchar_t kNozzleSet[] = L"Piping_SLDB_BEH_STUTZEN_SET";

// Record list order: bottom, top, body, front, left, right, back (CNorvakBehaelter::listAt).
enum ListIndex { kBottom = 0, kTop = 1, kBody = 2, kFront = 3, kLeft = 4, kRight = 5, kBack = 6 };

// In the order of the view buttons: a button's id minus kViewButton0 is the index here. onVorschau
// starts with index 6.
const AcGeVector3d kViewDirections[10] = {
    {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0},
    {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};

// The format must hold exactly one %ls, since a single wide string is passed.
std::wstring formatted(const std::wstring& format, const std::wstring& value)
{
    return sformat(format.c_str(), value.c_str());
}

// A vessel file that cannot be read or written is named to the planner, with the reason when
// there is one.
void fileMessage(const wchar_t* format, const std::wstring& path, const std::wstring& reason = std::wstring())
{
    std::wstring message = formatted(nvkTubeplanText(format), path);
    if (!reason.empty()) message += L"\n" + reason;
    MessageBoxW(nullptr, message.c_str(), nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_OK | MB_ICONERROR);
}

std::wstring fileFilter(const wchar_t* title)
{
    return nvkTubeplanText(title) + L" (*.BEH2)|*.BEH2|";
}

}  // namespace

// Both ranges rely on consecutive control ids, seven page buttons and ten view buttons, because
// the handlers subtract the first id to get an index.
BEGIN_MESSAGE_MAP(nvKBehBauMainDlg, CDialogExt)
    ON_BN_CLICKED(kNeu, onNeu)
    ON_BN_CLICKED(kLaden, onLaden)
    ON_BN_CLICKED(kSpeichern, onSpeichern)
    ON_BN_CLICKED(kZeichnen, onZeichnen)
    ON_BN_CLICKED(kAendern, onAendern)
    ON_BN_CLICKED(kHolen, onHolen)
    ON_BN_CLICKED(kMassblaetter, onMassblaetter)
    ON_BN_CLICKED(kVorschau, onVorschau)
    ON_CONTROL_RANGE(BN_CLICKED, kPageButton0, kPageButton0 + 6, onSeite)
    ON_CONTROL_RANGE(BN_CLICKED, kViewButton0, kViewButton0 + 9, onAnsicht)
END_MESSAGE_MAP()

nvKBehBauMainDlg::nvKBehBauMainDlg(CWnd* parent)
    : CDialogExt(kMainDialog, parent), m_vorschauKomponente(std::make_unique<nvkDbNetComponent>())
{
}

// The preview was handed a raw pointer to the component, so it lets go of it before the members
// are destroyed.
nvKBehBauMainDlg::~nvKBehBauMainDlg()
{
    m_preview.clearDrawables();
}

void nvKBehBauMainDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The picture is bound first and stands for all the controls: once it has a window, later
    // exchanges skip the binding.
    if (!m_picture.GetSafeHwnd()) {
        DDX_Control(exchange, kPicture, m_picture);
        DDX_Control(exchange, kPreview, m_preview);
        DDX_Control(exchange, kMassblaetter, m_massblaetter);
        DDX_Control(exchange, kVorschau, m_vorschau);
        for (int i = 0; i < 7; ++i) DDX_Control(exchange, kPageButton0 + i, m_pageButtons[i]);
        for (int i = 0; i < 10; ++i) DDX_Control(exchange, kViewButton0 + i, m_viewButtons[i]);
    }
    // The pages write into the record themselves: nothing is read back here.
    if (exchange->m_bSaveAndValidate || !GetSafeHwnd()) return;
    if (CWnd* change = GetDlgItem(kAendern)) change->EnableWindow(gezeichneterBehaelter.isNull() ? FALSE : TRUE);
    // Flag 1 rebuilds just the preview. The pages are left to refreshPage, so they are not
    // reloaded twice.
    updateView(1);
    refreshPage();
}

// Call this after the record has changed as a whole. UpdateData(FALSE) runs DoDataExchange in the
// display direction, which refreshes the preview, the page and the state of "Ändern".
void nvKBehBauMainDlg::loadControls()
{
    UpdateData(FALSE);
}

// Asks the manager for each set by name first and searches the list of "Piping" sets only when
// that finds nothing. The ids are stored one by one, so the vessel set may already be in place
// when the nozzle set is missing and the result is false.
bool nvKBehBauMainDlg::findPartsSets()
{
    nvkPartsSetsManager* manager = nvkPartsSetsManager::instance();
    AcDbObjectId* ids[] = {&behaelterTeileSatz, &stutzenTeileSatz};
    const wchar_t* names[] = {kVesselSet, kNozzleSet};
    for (int i = 0; i < 2; ++i) {
        AcDbObjectId id = manager->findPartsSet(names[i]);
        if (id.isNull()) {
            std::vector<partsSetInfo> infos;
            manager->getPartsSetsInfo(infos, L"Piping", nvkGewerkeManager::instance()->getActDeActivatedCatalogs(), L"*");
            for (const partsSetInfo& info : infos) {
                if (info.displayName != names[i]) continue;
                // An entry without an id has to be loaded from its file before it can be used.
                id = info.id.isNull() ? manager->loadPartsSetFromFile(info.filePath) : info.id;
                break;
            }
        }
        if (id.isNull()) return false;
        *ids[i] = id;
    }
    return true;
}

BOOL nvKBehBauMainDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0, nvkTubeplanTranslation());

    behMain = std::make_unique<nvkBehMainPropDlg>(this);
    behRound = std::make_unique<nvkRoundBehPropDlg>(this);
    behRect = std::make_unique<nvkRectBehPropDlg>(this);
    stMain = std::make_unique<nvkStMainPropDlg>(this);
    stBody = std::make_unique<nvkStRoundBodyPropDlg>(this);
    stTop = std::make_unique<nvkStRoundTopPropDlg>(this);
    stRect = std::make_unique<nvkStRectPropDlg>(this);
    // Pages with the same frame lie on top of each other: two share the main frame, five the sub
    // frame. They therefore start hidden, and showPages decides which one of each frame is seen.
    struct Laid {
        CDialog* page;
        unsigned templateId;
        int frame;
    } pages[] = {
        {behMain.get(), kBehMainPage, kFrameMain},   {stMain.get(), kStMainPage, kFrameMain},
        {behRound.get(), kRoundPage, kFrameSub},     {behRect.get(), kRectPage, kFrameSub},
        {stBody.get(), kStRoundBodyPage, kFrameSub}, {stTop.get(), kStRoundTopPage, kFrameSub},
        {stRect.get(), kStRectPage, kFrameSub},
    };
    for (const Laid& laid : pages) {
        if (!laid.page->Create(laid.templateId, this)) continue;
        RECT area{};
        if (CWnd* frame = GetDlgItem(laid.frame)) {
            // GetWindowRect gives screen coordinates, but MoveWindow places a child in the client
            // coordinates of its parent.
            frame->GetWindowRect(&area);
            ScreenToClient(&area);
        }
        laid.page->MoveWindow(&area, TRUE);
        laid.page->ShowWindow(SW_HIDE);
    }

    m_picture.setAlignment(8);
    m_picture.setStretch(false);
    m_picture.setEraseMode(3);
    for (int i = 0; i < 7; ++i) m_pageButtons[i].SetActAsSwitch(1, 1);
    // The switches start in the state that `seite` = 0 and `ansicht` = 0 describe further down:
    // first page, sheet on, preview off.
    m_pageButtons[0].SetSwitchStatus(1);
    m_massblaetter.SetActAsSwitch(1, 1);
    m_vorschau.SetActAsSwitch(1, 1);
    m_massblaetter.SetSwitchStatus(1);
    m_vorschau.SetSwitchStatus(0);
    showViewPictures();

    m_preview.init(true);
    m_preview.addDrawable(m_vorschauKomponente.get());

    if (!findPartsSets()) {
        MessageBoxW(GetSafeHwnd(),
                    nvkTubeplanText(L"Das Material für den Behälterbau konnte nicht gefunden werden.\nBitte prüfen Sie "
                                    L"Ihre Installation!")
                        .c_str(),
                    nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_OK);
        // Called directly and not through OnCancel, which would ask the planner whether to leave.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The record needs its parts sets before loadControls shows it for the first time.
    aktBehaelter.setTeileSaetze(behaelterTeileSatz, stutzenTeileSatz);
    ansicht = 0;
    seite = 0;
    loadControls();
    return TRUE;
}

BOOL nvKBehBauMainDlg::PreTranslateMessage(MSG* message)
{
    // Enter moves on to the next field; only on "Beenden" it closes the dialog.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        // The key is changed before the base class sees it, whose dialog handling then moves the
        // focus as for Tab.
        if (!focus || focus->GetDlgCtrlID() != IDOK) message->wParam = VK_TAB;
    }
    return CDialogExt::PreTranslateMessage(message);
}

void nvKBehBauMainDlg::OnCancel()
{
    if (MessageBoxW(GetSafeHwnd(), nvkTubeplanText(L"Wirklich verlassen?").c_str(),
                    nvkTubeplanText(L"Behälterkonfiguration").c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        CDialogExt::OnCancel();
}

// The flags add up: 1 rebuilds the preview, 2 reloads the main page (on page 0 the shape page
// too), 4 reloads the nozzle's detail page. Flag 1 alone leaves the pages untouched, since
// showPages returns without 2 or 4.
void nvKBehBauMainDlg::updateView(int flags)
{
    if (flags & 1) {
        AcDbObjectId blockId;
        // The block is built in preview mode only. Otherwise the null id goes to the component, so
        // no earlier vessel stays in it.
        if (ansicht == 1) blockId = aktBehaelter.buildBlock(true);
        m_vorschauKomponente->setMainData(blockId, AcDbObjectId(), AcDbObjectId(), AcDbObjectId(), AcDbObjectId());
        m_vorschauKomponente->setColorIndex(9);
        m_vorschauKomponente->setLayer(nvkLayerUtil::getLayerId(L"preview"));
        if (m_preview.GetSafeHwnd()) {
            m_preview.onModified();
            m_preview.Invalidate();
        }
    }
    showPages(flags);
}

void nvKBehBauMainDlg::showPages(int flags)
{
    // A data exchange may run before OnInitDialog has created the pages; it finds `behMain` empty
    // and stops here.
    if (!(flags & 6) || !behMain || !behMain->GetSafeHwnd()) return;
    auto show = [](CWnd* page, bool shown) { page->ShowWindow(shown ? SW_SHOW : SW_HIDE); };
    if (seite == 0) {
        for (CWnd* page : {static_cast<CWnd*>(stMain.get()), static_cast<CWnd*>(stBody.get()),
                           static_cast<CWnd*>(stTop.get()), static_cast<CWnd*>(stRect.get())})
            show(page, false);
        const bool rect = aktBehaelter.form == 1;
        show(behRect.get(), rect);
        show(behRound.get(), !rect);
        show(behMain.get(), true);
        if (flags & 2) {
            behMain->reload();
            (rect ? static_cast<nvkBehPage*>(behRect.get()) : behRound.get())->reload();
        }
        return;
    }
    for (CWnd* page : {static_cast<CWnd*>(behMain.get()), static_cast<CWnd*>(behRound.get()),
                       static_cast<CWnd*>(behRect.get())})
        show(page, false);
    show(stMain.get(), true);
    if (flags & 2) stMain->reload();
    // A rectangular vessel uses one detail page for all its faces. A round one has the body page
    // for `seite` 1 and the head page for 2 and 3; beyond that there is none, and the pointer
    // stays null.
    nvkBehPage* detail = nullptr;
    if (aktBehaelter.form == 1) detail = stRect.get();
    else if (seite == 1) detail = stBody.get();
    else if (seite == 2 || seite == 3) detail = stTop.get();
    for (nvkBehPage* page : {static_cast<nvkBehPage*>(stBody.get()), static_cast<nvkBehPage*>(stTop.get()),
                             static_cast<nvkBehPage*>(stRect.get())})
        if (page != detail) show(page, false);
    if (!detail || !detail->GetSafeHwnd()) return;
    // With no nozzle in the current list there is nothing to edit, so the detail page stays
    // hidden.
    show(detail, getCurrentStutzen() != nullptr);
    if (flags & 4) detail->reload();
}

void nvKBehBauMainDlg::refreshPage()
{
    loadPicture();
    updatePageButtons();
    showViewMode();
    // showPages ignores flag 1, so changing the page does not build the preview block again.
    showPages(7);
    Invalidate();
}

// The tables are indexed by `seite`. On a rectangular vessel bottom and top share tt11, and the
// side faces, pages 3 to 6, all show tt10: page 3 from the table, 4 to 6 from the default.
void nvKBehBauMainDlg::loadPicture()
{
    static const wchar_t* const kRect[] = {L"tt9.bmp", L"tt11.bmp", L"tt11.bmp", L"tt10.bmp"};
    static const wchar_t* const kStanding[] = {L"tt1.bmp", L"tt4.bmp", L"tt5.bmp", L"tt6.bmp"};
    static const wchar_t* const kLying[] = {L"tt2.bmp", L"tt3.bmp", L"tt7.bmp", L"tt8.bmp"};
    const wchar_t* name = L"tt10.bmp";
    if (seite >= 0 && seite <= 3) {
        if (aktBehaelter.form == 1) name = kRect[seite];
        else if (aktBehaelter.lage == 2) name = kStanding[seite];
        else if (aktBehaelter.lage == 1) name = kLying[seite];
        else return;  // a design the sheets do not know keeps the picture
    }
    m_picture.loadImage(getAppPathKind6() + L"behaelterbau/" + name);
}

// The captions start at page 1 and must follow the order of the tables in currentListIndex. On a
// lying vessel the two heads are named left and right, but page 2 still edits the bottom list and
// page 3 the top list. Round vessels have three nozzle pages, so buttons 4 to 6 are hidden.
void nvKBehBauMainDlg::updatePageButtons()
{
    static const wchar_t* const kRect[] = {L"Stutzen Boden",  L"Stutzen Decke",  L"Stutzen vorne",
                                           L"Stutzen links",  L"Stutzen rechts", L"Stutzen hinten"};
    static const wchar_t* const kStanding[] = {L"Stutzen Körper", L"Stutzen Boden", L"Stutzen Decke"};
    static const wchar_t* const kLying[] = {L"Stutzen Körper", L"Stutzen links", L"Stutzen rechts"};
    const bool rect = aktBehaelter.form == 1;
    for (int page = 1; page <= 6; ++page) {
        CDesktopButton& button = m_pageButtons[page];
        if (!button.GetSafeHwnd()) continue;
        std::wstring caption = L"-";
        if (rect) caption = kRect[page - 1];
        else if (page <= 3) caption = aktBehaelter.isLying() ? kLying[page - 1] : kStanding[page - 1];
        button.SetWindowText(nvkTubeplanText(caption).c_str());
        button.ShowWindow(rect || page <= 3 ? SW_SHOW : SW_HIDE);
    }
    for (int page = 0; page < 7; ++page)
        if (m_pageButtons[page].GetSafeHwnd()) m_pageButtons[page].SetSwitchStatus(page == seite ? 1 : 0);
}

void nvKBehBauMainDlg::showViewPictures()
{
    // The view buttons in template order: top, bottom, left, right, front, back, then the four
    // isometric views. A missing picture leaves the button its short caption, so it still says
    // what it shows.
    static const wchar_t* const kPictures[10] = {L"Oben",  L"Unten", L"Links", L"Rechts", L"Vorne",
                                                 L"Hinten", L"SW",   L"SO",    L"NO",     L"NW"};
    for (int i = 0; i < 10; ++i) {
        const std::wstring file = getAppPathKind6() + L"Ansichten/Ansicht_" + kPictures[i] + L".bmp";
        std::error_code error;
        // With the error code passed in, a path that cannot be examined counts as missing instead
        // of throwing.
        if (!m_viewButtons[i].GetSafeHwnd() || !std::filesystem::is_regular_file(basekit::hostPath(file), error))
            continue;
        m_viewButtons[i].SetBitmapFile(file.c_str(), 0x0F00);
        m_viewButtons[i].SetWindowText(L"");
    }
}

// Sheet and preview exclude each other: the view buttons, the preview and its frame are visible in
// mode 1, the picture in the other.
void nvKBehBauMainDlg::showViewMode()
{
    const bool preview = ansicht == 1;
    for (CDesktopButton& button : m_viewButtons)
        if (button.GetSafeHwnd()) button.ShowWindow(preview ? SW_SHOW : SW_HIDE);
    for (int id : {kPreview, kPreviewStatic})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(preview ? SW_SHOW : SW_HIDE);
    if (m_picture.GetSafeHwnd()) m_picture.ShowWindow(preview ? SW_HIDE : SW_SHOW);
}

// Translates the page into the record's list order. Page 3 of a rectangular vessel is the front,
// list 3; page 1 of a round one is the body, list 2, and page 2 the bottom, list 0. Page 0 and
// pages 4 to 6 of a round vessel have no list and give -1.
int nvKBehBauMainDlg::currentListIndex() const
{
    static const int kRect[] = {kBottom, kTop, kFront, kLeft, kRight, kBack};
    static const int kRound[] = {kBody, kBottom, kTop};
    if (seite < 1 || seite > 6) return -1;
    if (aktBehaelter.form == 1) return kRect[seite - 1];
    return seite <= 3 ? kRound[seite - 1] : -1;
}

// On page 0 the index passed on is -1, so callers have to test the result for null, as
// getCurrentStutzen does.
CNorvakStutzenListe* nvKBehBauMainDlg::getCurrentList()
{
    return aktBehaelter.listAt(currentListIndex());
}

// The selection is kept per list and not per page, so each face still has its own after a change
// of page.
int nvKBehBauMainDlg::getSelectedIndex() const
{
    const int list = currentListIndex();
    return list < 0 ? -1 : auswahl[list];
}

void nvKBehBauMainDlg::setSelectedIndex(int index)
{
    const int list = currentListIndex();
    if (list >= 0) auswahl[list] = index;
}

// A negative selection counts as the first nozzle. An index past the end gives null: in a list of
// three, -1 yields the first nozzle and 3 none.
CNorvakBehaelterStutzen* nvKBehBauMainDlg::getCurrentStutzen()
{
    CNorvakStutzenListe* list = getCurrentList();
    if (!list || list->IsEmpty()) return nullptr;
    const int index = getSelectedIndex() < 0 ? 0 : getSelectedIndex();
    return index < list->GetSize() ? (*list)[index] : nullptr;
}

void nvKBehBauMainDlg::onNeu()
{
    // The record keeps its pressure over "Neu" (the assignment leaves it): the fresh record
    // takes it first, so that it picks catalogues that serve that pressure.
    CNorvakBehaelter fresh;
    fresh.druck = aktBehaelter.druck;
    fresh.setTeileSaetze(behaelterTeileSatz, stutzenTeileSatz);
    aktBehaelter = fresh;
    // The new record has no drawn vessel behind it; with a null id loadControls disables "Ändern".
    gezeichneterBehaelter = AcDbObjectId();
    loadControls();
}

void nvKBehBauMainDlg::onLaden()
{
    const std::wstring name = nvkTubeplanText(L"Standard") + L".beh2";
    const std::wstring filter = fileFilter(L"Behälter laden");
    CFileDialog dialog(TRUE, L"BEH2", name.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    if (dialog.DoModal() == IDOK) {
        const std::wstring path = dialog.GetPathName().str();
        std::wstring refusal;
        // A tree that fails its checks leaves the record unchanged, so the earlier vessel is still
        // there to show. The reason is filled in for values out of range; an unreadable file,
        // another kind of tree or a newer version is reported without one.
        if (!aktBehaelter.loadFile(path, &refusal))
            fileMessage(L"Die Behälterdatei \"%ls\" konnte nicht gelesen werden.", path, refusal);
    }
    gezeichneterBehaelter = AcDbObjectId();
    loadControls();
}

void nvKBehBauMainDlg::onSpeichern()
{
    const std::wstring name = nvkTubeplanText(L"Standard") + L".beh2";
    const std::wstring filter = fileFilter(L"Behälter sichern");
    CFileDialog dialog(FALSE, L"BEH2", name.c_str(), OFN_HIDEREADONLY, filter.c_str(), this);
    // Must outlive DoModal, because the dialog structure only points at its characters.
    std::wstring folder;
    if (NORVAKVARS* vars = nvkTubeplanVars()) vars->get(L"LAST_PROPATH", folder, VST_DECLARED);
    if (!folder.empty()) dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::wstring path = dialog.GetPathName().str();
    if (!aktBehaelter.saveFile(path)) fileMessage(L"Die Behälterdatei \"%ls\" konnte nicht geschrieben werden.", path);
}

void nvKBehBauMainDlg::onZeichnen()
{
    // The null id asks for a new vessel. The guard's block ends before the dialog's controls are
    // touched again.
    AcDbObjectId drawn;
    {
        SwitchToAcadGuard hidden(this);
        drawn = aktBehaelter.draw(AcDbObjectId());
    }
    // Without a result the previously drawn vessel stays the one that "Ändern" works on.
    if (drawn.isNull()) return;
    gezeichneterBehaelter = drawn;
    if (CWnd* change = GetDlgItem(kAendern)) change->EnableWindow(TRUE);
}

// Passes the id of the drawn vessel, so that one is redrawn, and keeps the id that comes back for
// the next change. The prompt only holds the drawing in view until the planner replies; the text
// typed is not used.
void nvKBehBauMainDlg::onAendern()
{
    const AcDbObjectId changed = aktBehaelter.draw(gezeichneterBehaelter);
    if (changed.isNull()) return;
    gezeichneterBehaelter = changed;
    SwitchToAcadGuard hidden(this);
    wchar_t answer[512] = {};
    acedGetString(0, nvkTubeplanText(L"\nDer Behälter ist geändert worden.\nZurück mit beliebiger Taste: ").c_str(),
                  answer, 512);
}

void nvKBehBauMainDlg::onHolen()
{
    {
        SwitchToAcadGuard hidden(this);
        // The returned id replaces the old one even when it is null, in which case loadControls
        // disables "Ändern".
        gezeichneterBehaelter = aktBehaelter.pickVessel(gezeichneterBehaelter);
    }
    loadControls();
}

void nvKBehBauMainDlg::setAnsicht(int mode)
{
    // Set before loadControls, because updateView reads it to decide whether the preview block is
    // built.
    ansicht = mode;
    m_massblaetter.SetSwitchStatus(mode == 0 ? 1 : 0);
    m_vorschau.SetSwitchStatus(mode == 1 ? 1 : 0);
    loadControls();
    showViewMode();
}

void nvKBehBauMainDlg::onMassblaetter()
{
    setAnsicht(0);
}

void nvKBehBauMainDlg::onVorschau()
{
    setAnsicht(1);
    // Zoomed after setAnsicht, since the block must be in the preview before its extents can be
    // taken. Direction 6 is the south-west isometric view.
    m_preview.zoomExtents(kViewDirections[6]);
}

void nvKBehBauMainDlg::onSeite(unsigned id)
{
    // Button 0 is the vessel itself, 1 to 6 are the nozzle pages.
    seite = static_cast<int>(id) - kPageButton0;
    refreshPage();
}

void nvKBehBauMainDlg::onAnsicht(unsigned id)
{
    // The button at kViewButton0 + 4, for example, takes direction (0, -1, 0), the front view.
    const int view = static_cast<int>(id) - kViewButton0;
    if (view >= 0 && view < 10) m_preview.zoomExtents(kViewDirections[view]);
}

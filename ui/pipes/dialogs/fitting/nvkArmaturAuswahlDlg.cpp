/*
 * Lets the user narrow the catalogue fittings down to one and hands it back through static
 * members. Opening reads the index entries into fittings, picks a starting one and runs the whole
 * filter chain; each list handler stores its new value and reruns the chain from the level after
 * its own control. The levels must run in order, because the value settled by one list decides
 * what the next may offer. OK stores the choice, and the next opening starts from it.
 */
#include "nvkArmaturAuswahlDlg.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>

#include "AcDbDatabase.h"
#include "CLeaf.h"
#include "CNode.h"
#include "NvkAppDbx.h"
#include "CTranslationModule.h"
#include "HostLog.h"
#include "TubeplanDialogSupport.h"
#include "nvkDialogPipeServices.h"
#include "WinMessageBox.h"
#include "nvkCatalogManager.h"
#include "nvkTreeValueCheck.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

using tubeplanDialogs::text;

// Static, so the pair outlives the dialog: OnOK writes it and scanCatalogues looks the fitting up
// by it. Cancel leaves it untouched.
std::wstring nvkArmaturAuswahlDlg::lastCatalog;
std::wstring nvkArmaturAuswahlDlg::lastProduct;
// 0 for radio button 3141, 1 for 3142. Read it before constructing another dialog, because the
// constructor sets it back to 0.
int nvkArmaturAuswahlDlg::einbaurichtung = 0;
// 0 shows the product's picture, 1 tries the 3D preview. The constructor does not reset it, so the
// mode carries over to the next dialog.
int nvkArmaturAuswahlDlg::previewMode = 0;

namespace {
constexpr double kTolerance = 1e-10;
constexpr wchar_t kPipeElement[] = L"Rohrleitungselement";

std::wstring lower(const std::wstring& value)
{
    std::wstring out = value;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool sameType(const std::wstring& a, const std::wstring& b)
{
    return lower(a) == lower(b);
}

bool closeTo(double a, double b)
{
    return std::fabs(a - b) < kTolerance;
}

// Both ends count as inside: a fitting from PN 6 to PN 10 accepts 6 and 10 but not 16. If the
// minimum lies above the maximum, as in 25 to 16, no pressure passes.
bool enclosesPn(const nvkArmaturAuswahlBauteil& f, double pn)
{
    return f.minPn - kTolerance < pn && pn < f.pn + kTolerance;
}

}  // namespace

// The search ignores case and takes the first match. Names may share a key, as Doppelpumpe,
// Durchgangsformventil and Wärmezähler do with 23; fillTypes then keeps them in order of
// appearance. Unknown types get 999 and so come after the valves and pumps but before the pipe
// element with 1001.
int nvkArmaturAuswahlDlg::typeKey(const std::wstring& type)
{
    static const std::pair<const wchar_t*, int> keys[] = {
        {L"Absperrventil F1", 0}, {L"Absperrventil F4", 1}, {L"Absperrventil SuperCompact", 2},
        {L"Absperrklappe", 3}, {L"Absperrhahn", 4}, {L"Absperrkugelhahn", 5}, {L"Absperrschieber", 6},
        {L"Absperrklappe mit Rückflussverhinderer", 7}, {L"Absperrventil F1 mit Rückflussverhinderer", 8},
        {L"Absperrventil F4 mit Rückflussverhinderer", 9}, {L"Absperrhahn mit Rückflussverhinderer", 10},
        {L"Absperrkugelhahn mit Rückflussverhinderer", 11}, {L"Absperrschieber mit Rückflussverhinderer", 12},
        {L"Regelventil", 13}, {L"3-Wege-Ventil", 14}, {L"4-Wege-Ventil", 15}, {L"3-Wege-Mischer", 16},
        {L"4-Wege-Mischer", 17}, {L"3-Wege-Hahn", 18}, {L"4-Wege-Hahn", 19}, {L"Rückschlagklappe", 20},
        {L"Rückschlagventil", 21}, {L"Pumpe", 22}, {L"Doppelpumpe", 23}, {L"Durchgangsformventil", 23},
        {L"Wärmezähler", 23}, {L"Schmutzfänger", 24}, {kPipeElement, 1001},
    };
    for (const auto& [name, key] : keys)
        if (sameType(type, name)) return key;
    return 999;
}

// A selection made by SetCurSel sends none of these notifications, so the chain can refill the
// lists without calling its own handlers.
BEGIN_MESSAGE_MAP(nvkArmaturAuswahlDlg, CDialogExt)
    ON_CBN_SELCHANGE(1065, onTypeChanged)
    ON_CBN_SELCHANGE(3001, onPressureChanged)
    ON_CBN_SELCHANGE(3021, onSizeChanged)
    ON_CBN_SELCHANGE(3002, onMakerChanged)
    ON_LBN_SELCHANGE(2056, onFittingChanged)
    ON_BN_CLICKED(2067, onPicture)
    ON_BN_CLICKED(2069, onPreview)
END_MESSAGE_MAP()

nvkArmaturAuswahlDlg::nvkArmaturAuswahlDlg(CWnd* parent, const double* pn, const double* dn)
    : CDialogExt(static_cast<UINT>(30044), parent)
{
    presetPn = pn && *pn > 0 ? *pn : 0.0;
    presetDn = dn && *dn > 0 ? *dn : 0.0;
    einbaurichtung = 0;
}

nvkArmaturAuswahlDlg::~nvkArmaturAuswahlDlg() = default;

void nvkArmaturAuswahlDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 1065, m_types);
    DDX_Control(exchange, 3001, m_pressures);
    DDX_Control(exchange, 3021, m_sizes);
    DDX_Control(exchange, 3002, m_makers);
    DDX_Control(exchange, 2067, m_pictureSwitch);
    DDX_Control(exchange, 2069, m_previewSwitch);
    DDX_Control(exchange, 2041, m_picture);
    DDX_Control(exchange, 2245, m_preview);
    DDX_Control(exchange, 2056, m_list);
    DDX_Radio(exchange, 3141, einbaurichtung);
}

void nvkArmaturAuswahlDlg::scanCatalogues()
{
    // current and the item data of m_list are raw pointers into fittings. Clearing it makes them
    // invalid, so current is reset here and the list must be refilled by fillFittings before it is
    // used.
    fittings.clear();
    current = nullptr;
    std::vector<nvkCatalogInfo*> catalogues;
    nvkDtCatalogManager::getDtInstance()->getCatalogList(catalogues, nullptr, L"PRD_3D:SCAN");
    for (nvkCatalogInfo* info : catalogues) {
        if (info->getStrModulkennung() != L"3D_PIPING") continue;
        const std::wstring path = info->getStrAifPathName();
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(path), ec)) continue;
        CNode index;
        if (!index.ReadFromFile(path, L':')) continue;
        if (CTranslationModule* translation = nvkTubeplanTranslation())
            translation->ScanWordbookFiles(std::filesystem::path(path).parent_path().wstring());
        for (int i = 0; i < index.NrOfLeaves(); ++i) {
            CLeaf* leaf = index.GetLeafAt(i);
            // An entry holds eight values: type, catalogue, maker, product, display text, minimum
            // PN, PN and DN. One running read takes them all, so the order of these calls is the
            // order of the fields.
            std::wstring texts[5];
            leaf->GetFirstValue(texts[0]);
            for (int v = 1; v < 5; ++v) leaf->GetNextValue(texts[v]);
            // An index from elsewhere may hold sizes and pressures no catalogue has; such a fitting
            // would stand in the lists as "DN 1e+300" and is not offered.
            const nvkLimitRange& pressure = nvkTubeplanLimit(nvkLimit::kPressure);
            const nvkLimitRange& size = nvkTubeplanLimit(nvkLimit::kDn);
            std::wstring refusal;
            // Positions count from one, so 6, 7 and 8 are the two pressures and the size. A
            // negative number, one above the limit or a text such as 50a refuses the whole entry;
            // the message names it by its display text.
            if (!nvkTreeValuesWithin(leaf, texts[4],
                                     {{6, 0.0, pressure.highest}, {7, 0.0, pressure.highest}, {8, 0.0, size.highest}},
                                     &refusal)) {
                acutPrintf(L"\n%ls: %ls\n", path.c_str(), refusal.c_str());
                continue;
            }
            auto fitting = std::make_unique<nvkArmaturAuswahlBauteil>();
            fitting->type = texts[0].empty() ? text(L"sonstiges") : texts[0];
            fitting->catalogue = texts[1];
            fitting->manufacturer = texts[2];
            fitting->product = texts[3];
            fitting->displayKey = texts[4];
            double number = 0;
            // A number that cannot be read leaves the struct's default in place: minPn DBL_MAX, pn
            // 0, dn -1.
            if (leaf->GetNextValue(number)) fitting->minPn = number;
            if (leaf->GetNextValue(number)) fitting->pn = number;
            if (leaf->GetNextValue(number)) fitting->dn = number;
            // The pointer stays valid when the vector grows, because the fitting itself lives on
            // the heap. If the pair occurs twice, the later entry wins.
            if (fitting->catalogue == lastCatalog && fitting->product == lastProduct && !lastProduct.empty())
                current = fitting.get();
            fittings.push_back(std::move(fitting));
        }
    }
}

BOOL nvkArmaturAuswahlDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x08010000, nvkTubeplanTranslation());
    m_picture.setEraseMode(2);
    m_picture.setColorMap(0xFFFFFFFF, ::GetSysColor(COLOR_BTNFACE));
    m_preview.init(true);
    m_pictureSwitch.SetActAsSwitch(1, 1);
    m_previewSwitch.SetActAsSwitch(1, 1);
    m_pictureSwitch.SetSwitchStatus(1);
    m_previewSwitch.SetSwitchStatus(0);
    scanCatalogues();
    if (!current && !fittings.empty()) current = fittings.front().get();
    if (!current) {
        AfxMessageBox((text(L"Es sind keine Armaturen vorhanden.") + L"\n" + text(L"Bitte Armaturen installieren.")).c_str(),
                      MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    currentType = current->type;
    currentMaker = current->manufacturer;
    // A preset goes before the fitting's own value. Without one the start is the minimum, which
    // need not be a listed stage: for a lone fitting from PN 6 to PN 10, fillValues moves 6 on to
    // 10.
    currentPn = presetPn > 0 ? presetPn : current->minPn;
    currentDn = presetDn > 0 ? presetDn : current->dn;
    runChain(0);
    UpdateData(FALSE);
    return TRUE;
}

bool nvkArmaturAuswahlDlg::isPipeElement() const
{
    return sameType(currentType, kPipeElement);
}

// keys and typeList grow in step, entry by entry. A new type goes before the first larger key and
// so behind any equal one: with 22, 23 and 24 in place, another 23 lands between 23 and 24.
void nvkArmaturAuswahlDlg::fillTypes()
{
    typeList.clear();
    std::vector<int> keys;
    for (const auto& f : fittings) {
        if (std::find(typeList.begin(), typeList.end(), f->type) != typeList.end()) continue;
        const int key = typeKey(f->type);
        auto at = std::find_if(keys.begin(), keys.end(), [key](int k) { return k > key; });
        // Must be taken before keys.insert, which invalidates the iterator.
        const auto offset = at - keys.begin();
        keys.insert(at, key);
        typeList.insert(typeList.begin() + offset, f->type);
    }
    m_types.ResetContent();
    for (std::size_t i = 0; i < typeList.size(); ++i) {
        const int entry = m_types.AddString(text(typeList[i]).c_str());
        // The entry shows translated text, so the index leads back to the untranslated type in
        // onTypeChanged.
        m_types.SetItemData(entry, i);
        if (typeList[i] == currentType) m_types.SetCurSel(entry);
    }
}

// Offers the distinct numbers in ascending order and moves value onto one of them. Callers pass
// the wanted stage or size in value, and the later levels filter by what comes back. If nothing
// can be picked, value keeps its old number.
void nvkArmaturAuswahlDlg::fillValues(CComboBox& list, const std::vector<double>& found, const wchar_t* format,
                                      double& value)
{
    list.ResetContent();
    list.EnableWindow(TRUE);
    std::vector<double> values;
    for (double v : found)
        if (std::none_of(values.begin(), values.end(), [v](double w) { return closeTo(v, w); })) values.push_back(v);
    std::sort(values.begin(), values.end());
    for (double v : values) list.AddString(basekit::formatNumber(format, v).c_str());
    // Takes an equal entry, else the next larger, else the last: with PN 0, 10 and 16 listed, 6
    // gives 10 and 40 gives 16.
    const int picked = tubeplanDialogs::numericSelection(list, value);
    if (picked < 0) return;
    list.SetCurSel(picked);
    CString entry;
    list.GetLBText(picked, entry);
    // Read back from the text so that value is the number shown, just as the handlers get it when
    // the user picks an entry.
    value = tubeplanDialogs::numberIn(entry);
}

void nvkArmaturAuswahlDlg::fillMakers()
{
    m_makers.ResetContent();
    m_makers.EnableWindow(TRUE);
    m_makers.AddString(text(L"Alle").c_str());
    for (const auto& f : fittings) {
        if (f->type != currentType || !enclosesPn(*f, currentPn) || !closeTo(f->dn, currentDn)) continue;
        if (m_makers.FindStringExact(-1, f->manufacturer.c_str()) == CB_ERR) m_makers.AddString(f->manufacturer.c_str());
    }
    int selection = currentMaker.empty() ? CB_ERR : m_makers.FindString(-1, currentMaker.c_str());
    // The maker combo is sorted, so position 0 is the first entry by name. Its text becomes
    // currentMaker, so that fillFittings filters by what is shown.
    if (selection == CB_ERR) {
        selection = 0;
        CString first;
        m_makers.GetLBText(0, first);
        currentMaker = first.GetString();
    }
    m_makers.SetCurSel(selection);
}

void nvkArmaturAuswahlDlg::fillFittings()
{
    m_list.ResetContent();
    const bool all = currentMaker == text(L"Alle");
    std::vector<std::wstring> shown;
    for (const auto& f : fittings) {
        if (f->type != currentType) continue;
        // Pipe elements are not filtered by stage, size or maker. Of several with the same display
        // text only the first is listed.
        if (isPipeElement()) {
            if (std::find(shown.begin(), shown.end(), f->displayKey) != shown.end()) continue;
            shown.push_back(f->displayKey);
        } else {
            const bool maker = all || f->manufacturer == currentMaker;
            // A 0 in the catalogue stands for every size here and for every stage in the next
            // line, so such fittings stay listed whatever was picked.
            const bool size = closeTo(f->dn, currentDn) || f->dn == 0;
            const bool pressure = enclosesPn(*f, currentPn) || f->pn == 0;
            if (!maker || !size || !pressure) continue;
        }
        const int entry = m_list.AddString(text(f->displayKey).c_str());
        m_list.SetItemDataPtr(entry, f.get());
    }
    // The current fitting is kept while the filters still let it through. Otherwise the first
    // entry takes over, and an empty list leaves current null, which showPicture and OnOK check
    // for.
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetItemDataPtr(i) == current) {
            m_list.SetCurSel(i);
            return;
        }
    current = m_list.GetCount() > 0 ? static_cast<nvkArmaturAuswahlBauteil*>(m_list.GetItemDataPtr(0)) : nullptr;
    if (current) m_list.SetCurSel(0);
}

std::wstring nvkArmaturAuswahlDlg::blankPicture() const
{
    NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
    // The application's value goes straight before the file name with no separator added. Without
    // the application the bare name remains.
    return (app ? app->Get(6) : std::wstring()) + L"blank.bmp";
}

void nvkArmaturAuswahlDlg::showPicture()
{
    CWnd* preview = GetDlgItem(2245);
    if (isPipeElement()) {
        for (CWnd* w : {static_cast<CWnd*>(&m_pictureSwitch), static_cast<CWnd*>(&m_previewSwitch),
                        static_cast<CWnd*>(&m_picture), preview})
            if (w) w->EnableWindow(FALSE);
        return;
    }
    for (CWnd* w : {static_cast<CWnd*>(&m_pictureSwitch), static_cast<CWnd*>(&m_previewSwitch),
                    static_cast<CWnd*>(&m_picture), preview})
        if (w) w->EnableWindow(TRUE);
    if (!current) {
        m_pictureSwitch.EnableWindow(FALSE);
        m_previewSwitch.EnableWindow(FALSE);
        m_picture.loadImage(blankPicture());
        m_picture.ShowWindow(SW_SHOW);
        if (preview) preview->ShowWindow(SW_HIDE);
        return;
    }
    nvkCatalogProduct* product = nvkDtCatalogManager::getDtInstance()->findProduct(current->catalogue, current->product);
    if (!product) return;
    // The 3D preview draws a network component made for the product; a product without a
    // drawing of its own shows its picture instead.
    bool previewShown = false;
    // Without a working drawing there is nothing to build the preview in: the picture stands in.
    const bool previewTried = previewMode == 1 && acdbHostApplicationServices()->workingDatabase() && m_preview.m_hWnd;
    if (previewTried) {
        m_preview.clearDrawables();
        previewShown = nvkPreviewCatalogueProduct(current->catalogue, current->product, m_preview);
        if (previewShown) m_preview.zoomExtents(AcGeVector3d(-1.0, -1.0, 1.0));
    }
    // Both controls occupy the same rectangle in the template, so showing one means hiding the
    // other.
    if (previewShown) {
        preview->ShowWindow(SW_SHOW);
        m_picture.ShowWindow(SW_HIDE);
        return;
    }
    // The product's own bitmap is loaded only if no preview was tried: in picture mode, without a
    // working drawing or without a preview window. A preview that was tried and drew nothing
    // leaves the blank picture.
    m_picture.loadImage(previewTried ? blankPicture() : product->getBmpPathName());
    m_picture.ShowWindow(SW_SHOW);
    if (preview) preview->ShowWindow(SW_HIDE);
}

// Starting at one level also runs all later ones. Pressures come before sizes because fillValues
// may change currentPn, which decides the sizes offered. For a lone fitting from PN 25 to PN 16,
// stage PN 16 is listed but not enclosed, so no size and no fitting follow and current becomes
// null.
void nvkArmaturAuswahlDlg::runChain(int level)
{
    if (level <= 0) fillTypes();
    if (level <= 1) {
        if (isPipeElement()) {
            m_pressures.ResetContent();
            m_pressures.EnableWindow(FALSE);
        } else {
            std::vector<double> values;
            for (const auto& f : fittings)
                if (f->type == currentType) values.push_back(f->pn);
            fillValues(m_pressures, values, L"PN %-.7g", currentPn);
        }
    }
    if (level <= 2) {
        if (isPipeElement()) {
            m_sizes.ResetContent();
            m_sizes.EnableWindow(FALSE);
        } else {
            std::vector<double> values;
            for (const auto& f : fittings)
                if (f->type == currentType && enclosesPn(*f, currentPn)) values.push_back(f->dn);
            fillValues(m_sizes, values, L"DN %-.7g", currentDn);
        }
    }
    if (level <= 3) {
        if (isPipeElement()) {
            m_makers.ResetContent();
            m_makers.EnableWindow(FALSE);
        } else {
            fillMakers();
        }
    }
    if (level <= 4) fillFittings();
    if (level <= 5) showPicture();
}

void nvkArmaturAuswahlDlg::onTypeChanged()
{
    const int selection = m_types.GetCurSel();
    if (selection < 0) return;
    const DWORD_PTR index = m_types.GetItemData(selection);
    // A failed GetItemData returns CB_ERR, which as a DWORD_PTR lies far beyond the list's size,
    // so the type then stays as it was.
    if (index < typeList.size()) currentType = typeList[index];
    runChain(1);
}

void nvkArmaturAuswahlDlg::onPressureChanged()
{
    CString entry;
    if (m_pressures.GetCurSel() < 0) return;
    m_pressures.GetLBText(m_pressures.GetCurSel(), entry);
    currentPn = tubeplanDialogs::numberIn(entry);
    runChain(2);
}

void nvkArmaturAuswahlDlg::onSizeChanged()
{
    CString entry;
    if (m_sizes.GetCurSel() < 0) return;
    m_sizes.GetLBText(m_sizes.GetCurSel(), entry);
    currentDn = tubeplanDialogs::numberIn(entry);
    runChain(3);
}

void nvkArmaturAuswahlDlg::onMakerChanged()
{
    CString entry;
    if (m_makers.GetCurSel() < 0) return;
    m_makers.GetLBText(m_makers.GetCurSel(), entry);
    currentMaker = entry.GetString();
    runChain(4);
}

void nvkArmaturAuswahlDlg::onFittingChanged()
{
    const int selection = m_list.GetCurSel();
    if (selection >= 0) current = static_cast<nvkArmaturAuswahlBauteil*>(m_list.GetItemDataPtr(selection));
    runChain(5);
}

void nvkArmaturAuswahlDlg::onPicture()
{
    UpdateData(TRUE);
    previewMode = 0;
    m_pictureSwitch.SetSwitchStatus(1);
    m_previewSwitch.SetSwitchStatus(0);
    runChain(5);
}

void nvkArmaturAuswahlDlg::onPreview()
{
    UpdateData(TRUE);
    previewMode = 1;
    m_pictureSwitch.SetSwitchStatus(0);
    m_previewSwitch.SetSwitchStatus(1);
    runChain(5);
}

void nvkArmaturAuswahlDlg::OnOK()
{
    // With no fitting left by the filters there is nothing to hand back: the dialog stays open
    // and the last choice is kept.
    if (!current) {
        AfxMessageBox(text(L"Es ist keine Armatur ausgewählt.").c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    lastCatalog = current->catalogue;
    lastProduct = current->product;
    // The radio buttons must be read into einbaurichtung while the dialog still exists.
    UpdateData(TRUE);
    EndDialog(IDOK);
}

DlgTemplate fittingDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = 30044;
    t.caption = L"Bauteil - Auswahl";
    t.cx = 342;
    t.cy = 300;
    // The IDs must agree with the message map and DoDataExchange. WS_GROUP on 3141 marks the start
    // of the group that DDX_Radio counts from. LBS_HASSTRINGS makes the owner-drawn list keep its
    // texts, and without LBS_NOTIFY no LBN_SELCHANGE would reach onFittingChanged.
    t.items = {
        {-1, K::GroupBox, 7, 7, 328, 90, L"Filter"},
        {-1, K::Label, 14, 20, 62, 8, L"Bauteiltyp"},
        {1065, K::DropDownList, 80, 18, 248, 150},
        {-1, K::Label, 14, 38, 62, 8, L"Min. Druckstufe"},
        {3001, K::DropDownList, 80, 36, 100, 150},
        {-1, K::Label, 14, 56, 62, 8, L"Dimension"},
        {3021, K::DropDownList, 80, 54, 100, 150},
        {-1, K::Label, 14, 74, 62, 8, L"Hersteller"},
        {3002, K::DropDownList, 80, 72, 248, 150, L"", CBS_SORT},
        {2067, K::PushButton, 7, 104, 45, 14, L"Bild"},
        {2069, K::PushButton, 54, 104, 45, 14, L"Vorschau"},
        {2041, K::Picture, 7, 122, 150, 126},
        {2245, K::Picture, 7, 122, 150, 126, L"", 0, true},
        {-1, K::Label, 165, 106, 60, 8, L"Bauteil"},
        {2056, K::ListBox, 165, 116, 170, 132, L"", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY},
        {-1, K::GroupBox, 7, 252, 200, 40, L"Optionen"},
        {3141, K::RadioButton, 14, 264, 150, 10, L"Standard Einbaurichtung", WS_GROUP},
        {3142, K::RadioButton, 14, 277, 150, 10, L"Umgekehrte Einbaurichtung"},
        {IDOK, K::DefPushButton, 230, 278, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 285, 278, 50, 14, L"Abbrechen"},
    };
    return t;
}

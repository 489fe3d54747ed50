/*
 * Lets the user choose the part for one slot of a nozzle by narrowing the parts table step by
 * step: category, pressure stage, dimension, maker and at last the part itself. A handler stores
 * its choice in a filter member or in m_working and calls refresh with the next step, which
 * rebuilds the controls from there down. m_working always needs a type, so an empty result falls
 * back to the empty part. OnOK copies it to the slot and to a static part that the constructor
 * offers to the next empty slot. The choice between picture and preview is static too.
 */
#include "nvkVerteilerBauteilDlg.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "CTranslationManager.h"
#include "TubeplanDialogSupport.h"
#include "nvkAppPaths.h"
#include "nvkArmaturAuswahlDlg.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkManifoldLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerDialogSupport.h"
#include "nvkVerteilerStutzen.h"
#include "sformat.h"

using manifoldDialogs::numberText;
using tubeplanDialogs::text;

namespace {

constexpr int kCategory = 4101, kStage = 4102, kDn = 4103, kMaker = 4104, kParts = 4105, kPictureButton = 4106,
              kPreviewButton = 4107, kPicture = 4108, kPreview = 4109, kLength = 4110, kWidth = 4111,
              kRotation = 4112, kForce = 4113, kExtraSpace = 4114;
// Allowance for comparing pressure stages and dimensions held as doubles, used by containsStage
// and fillNumbers.
constexpr double kTolerance = 1e-10;
// Parts of this category have no stage, dimension, maker, picture or rotation to choose;
// isCatalogueCategory tests for it and refresh then disables those controls.
constexpr wchar_t kPipeElement[] = L"Rohrleitungselement";
struct RotationItem {
    const wchar_t* text;
    double degrees;
};
// The position in this table is also the position in the rotation list, because OnInitDialog adds
// the entries in this order and onRotationChanged uses the selected index directly.
const RotationItem kRotations[] = {{L"0°", 0},     {L"45°", 45},   {L"90°", 90},   {L"135°", 135},
                                   {L"180°", 180}, {L"-45°", -45}, {L"-90°", -90}, {L"-135°", -135}};
constexpr double kRotationTolerance = 1e-9;
// Extra room above a part: up to 5 m.
constexpr manifoldDialogs::NumberRule kExtraSpaceRule{manifoldLimits::kExtraSpace.lowest, manifoldLimits::kExtraSpace.highest, false, L"mm"};

// Folds one character at a time by the rules of the current C locale.
std::wstring lower(const std::wstring& value)
{
    std::wstring out = value;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool sameCategory(const std::wstring& a, const std::wstring& b)
{
    return lower(a) == lower(b);
}

// A part covers a range of stages, both ends included thanks to the tolerance. With minPn 6 and pn
// 16 the stages 6, 10 and 16 fit, 25 does not.
bool containsStage(const nvkVerteilerBauteil& type, double stage)
{
    return type.minPn - kTolerance < stage && stage < type.pn + kTolerance;
}

std::wstring dataText(const std::wstring& key)
{
    return CTranslationManager::GetInstance()->GetDataText(key, nvkTubeplanTranslation());
}

}  // namespace

// The list box reports through ON_LBN_SELCHANGE and needs LBS_NOTIFY in the template for it.
// Filling the controls by code sends none of the selection messages, so refresh does not call
// itself through the handlers.
BEGIN_MESSAGE_MAP(nvkVerteilerBauteilDlg, CDialogExt)
    ON_CBN_SELCHANGE(kCategory, onCategoryChanged)
    ON_CBN_SELCHANGE(kStage, onStageChanged)
    ON_CBN_SELCHANGE(kDn, onDnChanged)
    ON_CBN_SELCHANGE(kMaker, onMakerChanged)
    ON_LBN_SELCHANGE(kParts, onPartChanged)
    ON_CBN_SELCHANGE(kRotation, onRotationChanged)
    ON_BN_CLICKED(kPictureButton, onPicture)
    ON_BN_CLICKED(kPreviewButton, onPreview)
    ON_BN_CLICKED(kForce, onForceClicked)
    ON_EN_KILLFOCUS(kExtraSpace, onExtraSpaceKillFocus)
END_MESSAGE_MAP()

nvkVerteilerEinbauteil& nvkVerteilerBauteilDlg::lastAccepted()
{
    // One object for all dialogs, kept until the program ends. Its type stays null until a dialog
    // has been closed with OK, which the constructor checks for.
    static nvkVerteilerEinbauteil part;
    return part;
}

// 0 shows the product picture, 1 the 3D preview. The value outlives the dialog, so the next one
// opens in the same mode.
int& nvkVerteilerBauteilDlg::displayMode()
{
    static int mode = 0;
    return mode;
}

int nvkVerteilerBauteilDlg::categoryPlace(const std::wstring& category)
{
    // The fitting selection orders its component types the same way.
    return nvkArmaturAuswahlDlg::typeKey(category);
}

nvkVerteilerBauteilDlg::nvkVerteilerBauteilDlg(CWnd* parent, nvkVerteilerAufbau* setUp, nvkVerteilerStutzen* nozzle,
                                               nvkVerteilerEinbauteil* part)
    : CDialogExt(manifoldDialogs::kBauteilTemplateId, parent), m_setUp(setUp), m_nozzle(nozzle), m_part(part)
{
    // The slot itself is not touched before OnOK. A part without a type gets the empty one,
    // because the code below and OnInitDialog dereference the type.
    m_working.copyFrom(*part);
    if (!m_working.type) m_working.type = currentEmptyBauteil();
    const nvkVerteilerEinbauteil& last = lastAccepted();
    const std::wstring category = m_working.type->category;
    const bool emptySlot = category == L"Rohr" || category == kPipeElement || category == L"<leer>";
    // A slot that already holds a fitting keeps it; without a part accepted earlier there is
    // nothing to offer.
    if (!emptySlot || !last.type) return;
    // An empty slot is offered the part accepted last, in the nozzle's size.
    if (last.type->dn == nozzle->dn) {
        m_working.copyFrom(last);
        return;
    }
    // Looks for the sister of the last part in the nozzle's dimension: after a DN 50 part a DN 65
    // nozzle gets the entry with the same category, catalogue, stages and connection type and dn
    // 65. The other settings of the last part are copied and just the type is replaced. Without
    // such an entry the slot stays empty.
    for (const auto& type : getVerteilerBauteile()) {
        if (type->category == last.type->category && type->catalogue == last.type->catalogue &&
            type->minPn == last.type->minPn && type->pn == last.type->pn &&
            type->connectionType == last.type->connectionType && type->dn == nozzle->dn) {
            m_working.copyFrom(last);
            m_working.type = type.get();
            return;
        }
    }
}

nvkVerteilerBauteilDlg::~nvkVerteilerBauteilDlg()
{
    // The preview refers to m_previewComponent by a raw pointer, so it has to let go of it before
    // the members are destroyed.
    m_preview.clearDrawables();
}

void nvkVerteilerBauteilDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // Binds the controls once; later exchanges return here.
    if (m_categoryList.GetSafeHwnd()) return;
    DDX_Control(exchange, kCategory, m_categoryList);
    DDX_Control(exchange, kStage, m_stages);
    DDX_Control(exchange, kDn, m_dns);
    DDX_Control(exchange, kMaker, m_makers);
    DDX_Control(exchange, kParts, m_parts);
    DDX_Control(exchange, kRotation, m_rotations);
    DDX_Control(exchange, kPictureButton, m_pictureSwitch);
    DDX_Control(exchange, kPreviewButton, m_previewSwitch);
    DDX_Control(exchange, kPicture, m_picture);
    DDX_Control(exchange, kPreview, m_preview);
}

BOOL nvkVerteilerBauteilDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8071000, nvkTubeplanTranslation());
    m_picture.setEraseMode(2);
    m_picture.setStretch(true);
    m_picture.setColorMap(0xFFFFFFFF, ::GetSysColor(COLOR_BTNFACE));
    m_preview.init(true);
    m_pictureSwitch.SetActAsSwitch(1, 1);
    m_previewSwitch.SetActAsSwitch(1, 1);
    // The buttons follow the remembered display mode.
    m_pictureSwitch.SetSwitchStatus(displayMode() == 0 ? 1 : 0);
    m_previewSwitch.SetSwitchStatus(displayMode() == 1 ? 1 : 0);
    for (const RotationItem& rotation : kRotations) m_rotations.AddString(rotation.text);
    // A stored angle outside the table, such as 30, gets an entry of its own after the eight fixed
    // ones. Without it the list would show 0° for a part that is turned.
    if (rotationItem(m_working.rotation) < 0) {
        m_oddRotation = m_working.rotation;
        m_oddRotationItem = m_rotations.AddString(sformat(L"%g°", m_oddRotation).c_str());
    }

    const nvkVerteilerBauteil& type = *m_working.type;
    // The filters have to be set before refresh(0), which fills the lists from them and selects
    // the matching entries.
    m_category = type.category;
    m_maker = type.maker;
    m_stage = type.pn;
    // The nozzle's stage is preferred when the part covers it: a part for 6 to 16 on a PN 10
    // nozzle starts with 10, on a PN 25 nozzle with its own 16. A part without a stage or
    // dimension takes the nozzle's values.
    if (containsStage(type, m_nozzle->pn)) m_stage = m_nozzle->pn;
    if (m_stage == 0.0) m_stage = m_nozzle->pn;
    m_dn = type.dn;
    if (m_dn == 0.0) m_dn = m_nozzle->dn;
    if (m_maker.empty()) m_maker = text(L"Alle");
    refresh(0);
    return TRUE;
}

bool nvkVerteilerBauteilDlg::isCatalogueCategory() const
{
    return !sameCategory(m_category, kPipeElement);
}

bool nvkVerteilerBauteilDlg::inCategory(const nvkVerteilerBauteil& type) const
{
    return sameCategory(type.category, m_category);
}

// Collects each category of the parts table once, compared without regard to case, in the order
// categoryPlace gives.
void nvkVerteilerBauteilDlg::fillCategories()
{
    m_categories.clear();
    std::vector<int> places;
    for (const auto& type : getVerteilerBauteile()) {
        const bool known = std::any_of(m_categories.begin(), m_categories.end(),
                                       [&](const std::wstring& c) { return sameCategory(c, type->category); });
        if (known) continue;
        const int place = categoryPlace(type->category);
        // places runs parallel to m_categories and stays sorted. upper_bound puts a new category
        // behind those of equal place, so with places 1, 3, 3 another 3 goes to index 3 and ties
        // keep the table order. The offset must be taken before places.insert, which invalidates
        // the iterator.
        const auto at = std::upper_bound(places.begin(), places.end(), place);
        m_categories.insert(m_categories.begin() + (at - places.begin()), type->category);
        places.insert(at, place);
    }
    m_categoryList.ResetContent();
    for (std::size_t i = 0; i < m_categories.size(); ++i) {
        const int entry = m_categoryList.AddString(dataText(m_categories[i]).c_str());
        // The list shows translated names, so the index is stored with the entry to get back to
        // the untranslated category.
        m_categoryList.SetItemData(entry, i);
        if (sameCategory(m_categories[i], m_category)) m_categoryList.SetCurSel(entry);
    }
}

// Fills a list with the sorted, distinct numbers and moves value to the entry selected for it. The
// vector is taken by value because it is sorted here.
void nvkVerteilerBauteilDlg::fillNumbers(CComboBox& combo, std::vector<double> values, const wchar_t* format,
                                         double& value)
{
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    // The numbers are sorted, so comparing with the last one kept is enough to drop duplicates.
    for (double v : values)
        if (distinct.empty() || v - distinct.back() > kTolerance) distinct.push_back(v);
    combo.ResetContent();
    combo.EnableWindow(TRUE);
    for (double v : distinct) combo.AddString(sformat(text(format).c_str(), v).c_str());
    const int chosen = tubeplanDialogs::numericSelection(combo, value);
    // No entry fits: the list stays without a selection and value is unchanged.
    if (chosen < 0) return;
    combo.SetCurSel(chosen);
    CString entry;
    combo.GetLBText(chosen, entry);
    // value is read back from the shown text, so the filters that follow work with the number the
    // user sees.
    value = tubeplanDialogs::numberIn(entry);
}

// Lists the makers that have a part for the chosen category, stage and dimension, so it relies on
// the steps before it having settled m_stage and m_dn.
void nvkVerteilerBauteilDlg::fillMakers()
{
    const std::wstring all = text(L"Alle");
    m_makers.ResetContent();
    m_makers.EnableWindow(TRUE);
    m_makers.AddString(all.c_str());
    for (const auto& type : getVerteilerBauteile()) {
        if (!inCategory(*type) || !containsStage(*type, m_stage) || type->dn != m_dn) continue;
        if (m_makers.FindStringExact(-1, type->maker.c_str()) == CB_ERR) m_makers.AddString(type->maker.c_str());
    }
    // A maker that has nothing for these filters is replaced by entry 0, where "Alle" was added,
    // and m_maker takes over what is shown. The earlier maker is not remembered.
    int chosen = m_makers.FindStringExact(-1, m_maker.c_str());
    if (chosen == CB_ERR) chosen = 0;
    m_makers.SetCurSel(chosen);
    CString shown;
    m_makers.GetLBText(chosen, shown);
    m_maker = shown.GetString();
}

// Lists the parts that pass the filters and makes sure that m_working.type is one of them, or the
// empty part if there are none.
void nvkVerteilerBauteilDlg::fillParts()
{
    m_parts.ResetContent();
    const bool all = m_maker == text(L"Alle");
    for (const auto& type : getVerteilerBauteile()) {
        if (!inCategory(*type)) continue;
        const std::wstring shown = dataText(type->displayName);
        if (!isCatalogueCategory()) {
            // Pipe elements are not filtered; entries with the same shown name appear once.
            if (m_parts.FindStringExact(-1, shown.c_str()) != LB_ERR) continue;
        } else {
            const bool maker = all || type->maker == m_maker;
            // A dn or pn of 0 stands for a part that is not bound to a size or stage, so it passes
            // that filter with any choice.
            const bool size = type->dn == m_dn || type->dn == 0.0;
            const bool pressure = containsStage(*type, m_stage) || type->pn == 0.0;
            if (!maker || !size || !pressure) continue;
        }
        const int entry = m_parts.AddString(shown.c_str());
        m_parts.SetItemDataPtr(entry, const_cast<nvkVerteilerBauteil*>(type.get()));
    }
    // The current part stays selected if it is still in the list, so changing a filter does not
    // lose it needlessly. Otherwise the first entry becomes the working type.
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts.GetItemDataPtr(i) == m_working.type) {
            m_parts.SetCurSel(i);
            return;
        }
    if (m_parts.GetCount() == 0) {
        // Every installed part has a type: an empty choice leaves the empty slot.
        m_working.type = currentEmptyBauteil();
        return;
    }
    m_parts.SetCurSel(0);
    m_working.type = static_cast<const nvkVerteilerBauteil*>(m_parts.GetItemDataPtr(0));
}

std::wstring nvkVerteilerBauteilDlg::blankPicture() const
{
    // The file name is appended directly, so the path has to end with a separator.
    return getAppPathKind6() + L"blank.bmp";
}

void nvkVerteilerBauteilDlg::showBlank()
{
    m_picture.loadImage(blankPicture());
    m_picture.ShowWindow(SW_SHOW);
    m_preview.ShowWindow(SW_HIDE);
}

// Shows lengths and either picture or preview for the working type. Parts that are not from a
// catalogue have neither and get dashes and the blank picture.
void nvkVerteilerBauteilDlg::updateDisplay()
{
    const nvkVerteilerBauteil& type = *m_working.type;
    if (type.kind != nvkVerteilerBauteil::kCatalogue) {
        m_pictureSwitch.EnableWindow(FALSE);
        m_previewSwitch.EnableWindow(FALSE);
        SetDlgItemText(kLength, L"-");
        SetDlgItemText(kWidth, L"-");
        showBlank();
        return;
    }
    SetDlgItemText(kLength, sformat(text(L"Einbaulänge: \t%.0f mm").c_str(), type.installLength).c_str());
    SetDlgItemText(kWidth, sformat(text(L"Einbaubreite: \t%.0f mm").c_str(), type.installWidth).c_str());
    const nvkCatalogProduct* product = nvkDtCatalogManager::getDtInstance()->findProduct(type.catalogue, type.article);
    // Without a working database the preview is skipped and the picture is shown, even in preview
    // mode.
    if (displayMode() == 1 && acdbHostApplicationServices()->workingDatabase()) {
        m_preview.ShowWindow(SW_SHOW);
        m_picture.ShowWindow(SW_HIDE);
        // The old component leaves the preview before reset deletes it; the other way round the
        // preview would point to a deleted object.
        m_preview.clearDrawables();
        m_previewComponent.reset(product ? createNetComponentForBauteil(&type) : nullptr);
        // No product or no component: the blank picture takes the place of the preview.
        if (!m_previewComponent) {
            showBlank();
            return;
        }
        m_preview.addDrawable(m_previewComponent.get());
        // The component is not turned; the view direction is turned the opposite way instead,
        // which looks the same. For a rotation of 90° the direction (-1, -1, 1) becomes (-1, 1,
        // 1).
        const double turn = -m_working.rotation * M_PI / 180.0;
        m_preview.zoomExtents(AcGeVector3d(-1.0, -1.0, 1.0).rotateBy(turn, AcGeVector3d::kZAxis));
        return;
    }
    // A product without a picture shows the empty one.
    const std::wstring file = product ? product->getBmpPathName() : std::wstring();
    m_picture.loadImage(file.empty() ? blankPicture() : file);
    m_picture.ShowWindow(SW_SHOW);
    m_preview.ShowWindow(SW_HIDE);
}

// Rebuilds the controls from a step on: 0 category, 1 stage, 2 dimension, 3 maker, 4 parts, 5
// picture and lengths, 6 rotation and options. The order is binding, since each list is filtered
// by the values the steps above have settled. m_category must be set before the call.
void nvkVerteilerBauteilDlg::refresh(int level)
{
    const bool catalogue = isCatalogueCategory();
    if (level <= 0) fillCategories();
    if (level <= 1) {
        if (catalogue) {
            std::vector<double> pns;
            for (const auto& type : getVerteilerBauteile())
                if (inCategory(*type)) pns.push_back(type->pn);
            fillNumbers(m_stages, pns, L"PN %-.7g", m_stage);
        } else {
            m_stages.ResetContent();
            m_stages.EnableWindow(FALSE);
        }
    }
    if (level <= 2) {
        if (catalogue) {
            std::vector<double> dns;
            for (const auto& type : getVerteilerBauteile())
                if (inCategory(*type) && containsStage(*type, m_stage)) dns.push_back(type->dn);
            fillNumbers(m_dns, dns, L"DN %-.7g", m_dn);
        } else {
            m_dns.ResetContent();
            m_dns.EnableWindow(FALSE);
        }
    }
    if (level <= 3) {
        if (catalogue) {
            fillMakers();
        } else {
            m_makers.ResetContent();
            m_makers.EnableWindow(FALSE);
        }
    }
    if (level <= 4) fillParts();
    if (level <= 5) {
        // Enabled before updateDisplay runs, because that method disables the two switches again
        // for a part that is not from a catalogue.
        for (CWnd* w : {static_cast<CWnd*>(&m_pictureSwitch), static_cast<CWnd*>(&m_previewSwitch),
                        static_cast<CWnd*>(&m_picture), static_cast<CWnd*>(&m_preview)})
            w->EnableWindow(catalogue ? TRUE : FALSE);
        if (catalogue) {
            updateDisplay();
        } else {
            SetDlgItemText(kLength, L"-");
            SetDlgItemText(kWidth, L"-");
        }
    }
    if (level <= 6) {
        if (catalogue) {
            const int rotation = rotationItem(m_working.rotation);
            m_rotations.SetCurSel(rotation < 0 ? 0 : rotation);
            CheckDlgButton(kForce, m_working.forcePassPiece ? BST_CHECKED : BST_UNCHECKED);
            SetDlgItemText(kExtraSpace, numberText(L"%.0f", m_working.extraSpace).c_str());
        } else {
            // Only the display is reset here. m_working keeps its rotation and options, so they
            // are back when the user returns to a catalogue category; OnOK drops them for a pipe
            // element.
            m_rotations.SetCurSel(0);
            CheckDlgButton(kForce, BST_UNCHECKED);
            SetDlgItemText(kExtraSpace, L"");
        }
        EnableWindows(catalogue ? TRUE : FALSE, kRotation, kForce, kExtraSpace, 0);
    }
}

void nvkVerteilerBauteilDlg::onCategoryChanged()
{
    const int chosen = m_categoryList.GetCurSel();
    if (chosen < 0) return;
    const auto index = static_cast<std::size_t>(m_categoryList.GetItemData(chosen));
    if (index < m_categories.size()) m_category = m_categories[index];
    // Starts after the category list itself; stage, dimension and maker are kept where the new
    // category offers them.
    refresh(1);
}

void nvkVerteilerBauteilDlg::onStageChanged()
{
    CString entry;
    if (m_stages.GetCurSel() < 0) return;
    m_stages.GetLBText(m_stages.GetCurSel(), entry);
    m_stage = tubeplanDialogs::numberIn(entry);
    refresh(2);
}

void nvkVerteilerBauteilDlg::onDnChanged()
{
    CString entry;
    if (m_dns.GetCurSel() < 0) return;
    m_dns.GetLBText(m_dns.GetCurSel(), entry);
    m_dn = tubeplanDialogs::numberIn(entry);
    refresh(3);
}

void nvkVerteilerBauteilDlg::onMakerChanged()
{
    CString entry;
    if (m_makers.GetCurSel() < 0) return;
    m_makers.GetLBText(m_makers.GetCurSel(), entry);
    m_maker = entry.GetString();
    refresh(4);
}

void nvkVerteilerBauteilDlg::onPartChanged()
{
    const int chosen = m_parts.GetCurSel();
    if (chosen < 0) return;
    m_working.type = static_cast<const nvkVerteilerBauteil*>(m_parts.GetItemDataPtr(chosen));
    // The filters are unchanged, so only the picture, the lengths and the options are brought up
    // to date.
    refresh(5);
}

int nvkVerteilerBauteilDlg::rotationItem(double rotation) const
{
    // By the value, not its "%.0f" text: 44.6 is no "45°".
    for (std::size_t i = 0; i < std::size(kRotations); ++i)
        if (std::fabs(kRotations[i].degrees - rotation) < kRotationTolerance) return static_cast<int>(i);
    if (m_oddRotationItem >= 0 && std::fabs(m_oddRotation - rotation) < kRotationTolerance) return m_oddRotationItem;
    // Tells OnInitDialog to add an entry for the angle; refresh shows entry 0 in this case.
    return -1;
}

void nvkVerteilerBauteilDlg::onRotationChanged()
{
    const int chosen = m_rotations.GetCurSel();
    if (chosen < 0) return;
    if (chosen == m_oddRotationItem)
        m_working.rotation = m_oddRotation;
    else if (static_cast<std::size_t>(chosen) < std::size(kRotations))
        m_working.rotation = kRotations[chosen].degrees;
    // The preview's view direction depends on the rotation, so the display is built again.
    refresh(5);
}

void nvkVerteilerBauteilDlg::onPicture()
{
    // Stored before the refresh, because updateDisplay decides by this value. The switches exclude
    // each other only because both are set here and in onPreview.
    displayMode() = 0;
    m_pictureSwitch.SetSwitchStatus(1);
    m_previewSwitch.SetSwitchStatus(0);
    refresh(5);
}

void nvkVerteilerBauteilDlg::onPreview()
{
    displayMode() = 1;
    m_pictureSwitch.SetSwitchStatus(0);
    m_previewSwitch.SetSwitchStatus(1);
    refresh(5);
}

void nvkVerteilerBauteilDlg::onForceClicked()
{
    m_working.forcePassPiece = IsDlgButtonChecked(kForce) == BST_CHECKED ? 1 : 0;
}

void nvkVerteilerBauteilDlg::onExtraSpaceKillFocus()
{
    // The field is blank and disabled for a pipe element, so there is no number to read.
    if (!isCatalogueCategory()) return;
    manifoldDialogs::readEditNumber(*this, kExtraSpace, kExtraSpaceRule, m_working.extraSpace, L"%.0f");
}

BOOL nvkVerteilerBauteilDlg::PreTranslateMessage(MSG* message)
{
    manifoldDialogs::enterMovesOn(message);
    return CDialogExt::PreTranslateMessage(message);
}

void nvkVerteilerBauteilDlg::OnOK()
{
    // A pipe element shows no turn, no extra space and no forced pass piece: it keeps none of
    // what the fitting the slot held had, or a hidden extra space would raise the level.
    if (!isCatalogueCategory()) {
        m_working.rotation = 0.0;
        m_working.extraSpace = 0.0;
        m_working.forcePassPiece = 0;
    }
    // The attachments belong to the chosen product and are built anew, so none of the previous
    // part's remain. A part that is not from a catalogue, or whose product is not found, ends up
    // with an empty list.
    m_working.attachments.clear();
    if (m_working.type && m_working.type->kind == nvkVerteilerBauteil::kCatalogue) {
        if (const nvkCatalogProduct* product =
                nvkDtCatalogManager::getDtInstance()->findProduct(m_working.type->catalogue, m_working.type->article))
            nvkCatalogCmds::getAnbauteileIndicesFor(*product, m_working.attachments);
    }
    m_part->copyFrom(m_working);
    // Stored after the clean-up above, so the next empty slot is offered the part exactly as this
    // slot received it.
    lastAccepted().copyFrom(m_working);
    EndDialog(IDOK);
}

DlgTemplate manifoldPartDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = manifoldDialogs::kBauteilTemplateId;
    t.caption = L"Bauteil - Daten";
    t.cx = 344;
    t.cy = 262;
    // Picture and preview occupy the same rectangle; showBlank and updateDisplay show one and hide
    // the other. The texts of the two length labels are placeholders that the first refresh
    // overwrites.
    t.items = {
        {-1, K::Label, 7, 7, 80, 8, L"Bauteiltyp"},
        {kCategory, K::DropDownList, 7, 17, 150, 120},
        {-1, K::Label, 7, 35, 70, 8, L"Min. Druckstufe"},
        {kStage, K::DropDownList, 7, 45, 72, 120},
        {-1, K::Label, 85, 35, 70, 8, L"Dimension"},
        {kDn, K::DropDownList, 85, 45, 72, 120},
        {-1, K::Label, 7, 63, 80, 8, L"Hersteller"},
        {kMaker, K::DropDownList, 7, 73, 150, 120},
        {kPictureButton, K::PushButton, 7, 92, 45, 14, L"Bild"},
        {kPreviewButton, K::PushButton, 54, 92, 45, 14, L"Vorschau"},
        {kPicture, K::Picture, 7, 110, 150, 110},
        {kPreview, K::Picture, 7, 110, 150, 110, L"", 0, true},
        {-1, K::Label, 165, 7, 80, 8, L"Bauteil"},
        {kParts, K::ListBox, 165, 17, 172, 140, L"", LBS_NOTIFY | WS_VSCROLL},
        {kLength, K::Label, 165, 162, 172, 8, L"Einbaulänge:"},
        {kWidth, K::Label, 165, 174, 172, 8, L"Bauteilbreite"},
        {-1, K::Label, 165, 190, 40, 8, L"Drehung:"},
        {kRotation, K::DropDownList, 210, 188, 60, 120},
        {kForce, K::CheckBox, 165, 206, 172, 10, L"Paßstück zum unteren Bauteil erzwingen"},
        {-1, K::Label, 165, 224, 84, 8, L"Erhöhter Platzbedarf:"},
        {kExtraSpace, K::Edit, 252, 222, 40, 12},
        {-1, K::Label, 296, 224, 20, 8, L"mm"},
        {IDOK, K::DefPushButton, 230, 242, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 287, 242, 50, 14, L"Abbrechen"},
    };
    return t;
}

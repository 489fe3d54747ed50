/*
 * Keeps the mounting height and wall mounting choice of the next component in two drawing
 * variables and labels components that are already placed. cmdShowCatalog builds the panel on
 * first use and attaches it to the catalogue dialog. From then on OnProductSelected writes a
 * height into the field and UpdateData carries it through DoDataExchange into the variables, the
 * same path a typed value takes. g_options is the one shared state, and
 * destroyCatalogOptionsDialog ends its life. Labelling does not use the panel: it goes from the
 * picked block's extended data to a catalogue product and from there to a text on a layer derived
 * from the block's own.
 */
#include "CDlgCatalogOptions.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CIWProduct.h"
#include "CurrentLayerKeeper.h"
#include "DDX_NvkVars.h"
#include "DialogTemplate.h"
#include "FrameworkHelpers.h"
#include "InsertText.h"
#include "NumberText.h"
#include "NvkUcs.h"
#include "RESBUFCLASS.h"
#include "SystemVariables.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkCatalogDlg.h"
#include "nvkCatalogManager.h"
#include "nvkFrameworkManager.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"

namespace {

constexpr UINT kTemplate = 2017;
// The message map repeats this number and the next as literals, so a change here has to be made
// there too.
constexpr int kHeight = 1264;
constexpr int kWallMounting = 1265;

// Owned here: set through cmdShowCatalog, deleted and nulled in destroyCatalogOptionsDialog.
CDlgCatalogOptions* g_options = nullptr;

// Keeps a text system variable and puts it back at the end of the scope.
class TextVarKeeper {
public:
    // Only the pointer to the name is kept, so it must outlive the keeper, as a string literal
    // does.
    explicit TextVarKeeper(const wchar_t* name) : m_name(name) { m_saved = arxVarAsText(name, m_value); }
    ~TextVarKeeper()
    {
        // A variable that could not be read is not written back, otherwise an empty text would
        // replace its real value.
        if (m_saved) arxSetVarFromText(m_name, m_value);
    }

private:
    const wchar_t* m_name;
    std::wstring m_value;
    bool m_saved = false;
};

void message(const wchar_t* text)
{
    AfxMessageBox(washplanText(text).c_str(), MB_OK);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCatalogOptions, CModelessDialog)
ON_MESSAGE(WM_USER + 123, OnProductSelected)
ON_EN_KILLFOCUS(1264, onHeightLeft)
ON_BN_CLICKED(1265, onWallMountingClicked)
END_MESSAGE_MAP()

CDlgCatalogOptions::CDlgCatalogOptions() : CModelessDialog(kTemplate, nullptr) {}

BOOL CDlgCatalogOptions::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, kTemplate, washplanTranslation());
    UpdateData(FALSE);
    return TRUE;
}

// Runs in both directions: UpdateData(FALSE) loads the controls from the variables,
// UpdateData(TRUE) stores them. Every store covers both controls, whichever one triggered it.
void CDlgCatalogOptions::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    DDX_NvkVarsCheck(exchange, kWallMounting, L"BP_WANDMONTAGE");
    DDX_NvkVarsInt(exchange, kHeight, L"BP_MHEIGHT", kMountingHeightMinimum, kMountingHeightMaximum);
}

void CDlgCatalogOptions::onHeightLeft()
{
    OnModified();
    // A typed height counts at once; one the field refuses leaves the stored height.
    UpdateData(TRUE);
}

void CDlgCatalogOptions::onWallMountingClicked()
{
    OnModified();
    UpdateData(TRUE);
}

LRESULT CDlgCatalogOptions::OnProductSelected(WPARAM item, LPARAM)
{
    CWnd* field = GetDlgItem(kHeight);
    // The message carries a bare address, so the sender must pass exactly an nvkCatalogItem
    // pointer. CIWProduct has several bases, and a pointer to another of them could differ in
    // address. A null item fails the cast and takes the branch that disables the field.
    auto* product = dynamic_cast<CIWProduct*>(reinterpret_cast<nvkCatalogItem*>(item));
    if (product) {
        // -1.0 means that no height is known. When reading the drawing fails, PF_BLOCK_DATA_READ
        // stays unset and the product keeps its -1.0, so choosing it again makes another attempt.
        double height = product->mountingHeight;
        nvkCatalogRoot* root = product->getRootItem();
        // A drawing of a scanned folder tells its height once, the first time it is chosen.
        if (height == -1.0 && root && root->isScanned() && !(product->flags & PF_BLOCK_DATA_READ))
            height = product->readBlockMountingData() ? product->mountingHeight : 0.0;
        // The field holds whole millimetres and is taken over at once: a height it would refuse
        // would leave the previous product's height for the next insertion while showing this
        // one. Part millimetres are rounded; a value that is no height shows 0, as an unreadable
        // drawing does.
        height = std::isfinite(height) ? std::floor(height + 0.5) : 0.0;
        // Tested after rounding, because the rounded number is what the field gets: 849.5 is
        // checked as 850.
        if (height < kMountingHeightMinimum || height > kMountingHeightMaximum) height = 0.0;
        if (field) {
            field->SetWindowText(formatNumberTrimmed(height).c_str());
            field->EnableWindow(TRUE);
        }
    } else if (field) {
        field->EnableWindow(FALSE);
        field->SetWindowText(L"0");
    }
    // Text set by the program raises no EN_KILLFOCUS, so the exchange is started here, for the
    // disabled field as well.
    UpdateData(TRUE);
    return 0;
}

// Overwrites the caller's pointer without looking at it, so it must not hold a live panel. After a
// failure it is null and nothing is left to free.
bool createCatalogOptionsDialog(CDlgCatalogOptions*& dialog, CWnd* parent)
{
    dialog = new CDlgCatalogOptions();
    if (!dialog->Create(kTemplate, parent) || !dialog->GetSafeHwnd()) {
        delete dialog;
        dialog = nullptr;
        return false;
    }
    return true;
}

CDlgCatalogOptions* catalogOptionsDialog()
{
    return g_options;
}

void destroyCatalogOptionsDialog()
{
    if (!g_options) return;
    // Detached first, so the catalogue dialog is not left pointing at a deleted panel.
    if (nvkCatalogDlg::instance()->subdialog() == g_options) nvkCatalogDlg::instance()->attachSubdialog(nullptr);
    if (g_options->GetSafeHwnd()) g_options->DestroyWindow();
    delete g_options;
    g_options = nullptr;
}

void cmdShowCatalog()
{
    nvkCatalogDlg* catalogue = nvkCatalogDlg::instance();
    if (!g_options && catalogue) {
        // The panel is a child window: it is made inside the catalogue dialog it lives in. A
        // failed creation leaves the pointer null, so the next call tries again.
        if (!catalogue->GetSafeHwnd()) catalogue->Create(L"nvkCatalogDlg", nullptr);
        if (createCatalogOptionsDialog(g_options, catalogue)) catalogue->attachSubdialog(g_options);
    }
    if (!catalogue) return;
    catalogue->showWithSubdialog();
    // Repeated on each call, after the dialog is shown; an id the dialog does not have is skipped.
    for (int id : {2165, 2317})
        if (CWnd* control = catalogue->GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

void wrapArticleText(std::wstring& text, int maxLength, bool lineFeedOnly)
{
    const std::wstring separator = lineFeedOnly ? L"\n" : L"\r\n";
    if (text.find(L'|') != std::wstring::npos) {
        // Searching from the start again is sound because the separator holds no bar, so each pass
        // removes one. With bars present maxLength plays no part.
        for (std::size_t bar = text.find(L'|'); bar != std::wstring::npos; bar = text.find(L'|')) {
            std::size_t end = bar + 1;
            while (end < text.size() && text[end] == L' ') ++end;
            text.replace(bar, end - bar, separator);
        }
        return;
    }
    // A limit of zero or less turns wrapping off, and a text of exactly maxLength stays whole.
    if (maxLength <= 0 || static_cast<int>(text.size()) <= maxLength) return;
    const std::size_t limit = static_cast<std::size_t>(maxLength);
    std::wstring result;
    std::wstring rest = text;
    for (;;) {
        const std::wstring head = rest.substr(0, limit);
        const std::size_t blank = head.rfind(L' ');
        // With limit 12, "Waschtisch weiss" gives the head "Waschtisch w", whose last blank is at
        // 10; the line is "Waschtisch" and "weiss" remains. A blank at position 0 would yield an
        // empty line, so it counts as none. The cut is thus at least 1 and the loop ends.
        const std::size_t cut = blank == std::wstring::npos || blank == 0 ? limit : blank;
        const std::wstring line = rest.substr(0, cut);
        result += result.empty() ? line : separator + line;
        std::size_t next = cut;
        while (next < rest.size() && rest[next] == L' ') ++next;
        rest = rest.substr(next);
        if (rest.size() <= limit) {
            // Nothing is left when the text ended in blanks, and then no separator is added.
            if (!rest.empty()) result += separator + rest;
            text = result;
            return;
        }
    }
}

std::wstring labelWithBreak(const std::wstring& text)
{
    // CIWProduct ends each DWGTEXT line with a line feed, so those texts pass unchanged.
    if (text.find(L'\n') != std::wstring::npos) return text;
    const std::size_t blank = text.find(L' ');
    if (blank == std::wstring::npos || blank == 0) return text;
    // The blank stays ahead of the mark: "Waschtisch 60 cm" becomes "Waschtisch ||60 cm".
    return text.substr(0, blank + 1) + L"||" + text.substr(blank + 1);
}

void cmdLabelProduct()
{
    // The keepers stand ahead of the loop so that cancelling the selection also puts both
    // variables back.
    TextVarKeeper keepColour(L"CECOLOR");
    TextVarKeeper keepSnap(L"OSMODE");
    AcDbObjectId picked;
    RESBUFCLASS record;
    for (;;) {
        ads_name name = {0, 0};
        ads_point point = {0, 0, 0};
        const int result = acedEntSel(washplanText(L"Wählen Sie ein Produkt: ").c_str(), name, point);
        if (result == RTCAN) return;
        // Cleared on each round, so a click that hits nothing cannot reuse the previous pick; it
        // ends in the message below and a new prompt.
        picked = AcDbObjectId();
        if (result == RTNORM) acdbGetObjectId(picked, name);
        bool isProduct = false;
        {
            AcDbObjectPointer<AcDbBlockReference> block;
            if (picked.isNull() || block.open(picked, AcDb::kForRead) != Acad::eOk) {
                message(L"Sie haben kein beschriftbares Bauteil ausgewählt.");
                continue;
            }
            isProduct = record.readFrom(block.object(), L"NORVAK_PRODUCT");
        }
        if (!isProduct) {
            message(L"Das Bauteil konnte nicht als Produkt erkannt werden.");
            continue;
        }
        break;
    }
    // Group code 1000 marks strings in extended data; the first is used as the catalogue, the
    // second as the article.
    const std::wstring catalogue = record.FindString(1000, 0);
    const std::wstring article = record.FindString(1000, 1);
    nvkCatalogProduct* found = nvkCatalogManager::getInstance()->findProduct(catalogue, article);
    if (!found) {
        CString text;
        text.Format(washplanText(L"Das gewählte Produkt mit dem Blocknamen '%s' wurde nicht gefunden.").c_str(),
                    article.c_str());
        AfxMessageBox(text, MB_OK);
        return;
    }
    std::wstring label = found->getDwgText();
    if (label.empty()) label = found->getKtext();  // of the base article for a CIWProduct
    if (label.empty()) label = found->getName();

    // Saved before the storey's level is applied. No return stands between here and restore(), and
    // one added there would have to restore first.
    NvkUcs ucs;
    ucs.save();
    std::wstring layer;
    {
        AcDbObjectPointer<AcDbEntity> entity(picked, AcDb::kForRead);
        if (entity.openStatus() == Acad::eOk) {
            // The caller owns the returned string, hence the delete[] after copying it.
            wchar_t* name = entity->layer();
            layer = name ? name : L"";
            delete[] name;
        }
    }
    std::wstring storey, planType;
    FrameworkHelpers::DecomposeLayerPart(layer, 0, storey);
    FrameworkHelpers::DecomposeLayerPart(layer, 3, planType);
    if (!storey.empty()) {
        // Labels stand on the storey's floor.
        nvkGeschossManager* storeys = nvkGeschossManager::instance();
        for (int i = 0; i < storeys->count(); ++i)
            if (const nvkGeschossRecord* record = storeys->geschossAt(i); record && record->name == storey) {
                AcGeMatrix3d current;
                acedGetCurrentUCS(current);
                AcGePoint3d origin;
                AcGeVector3d x, y, z;
                current.getCoordSystem(origin, x, y, z);
                AcGeMatrix3d moved;
                // The axes are kept while the origin is replaced entirely: a levels[0] of 2800
                // gives (0, 0, 2800), whatever the former x and y were. Without a matching storey
                // the current system stays.
                moved.setCoordSystem(AcGePoint3d(0, 0, record->levels[0]), x, y, z);
                acedSetCurrentUCS(moved);
                break;
            }
    }
    const std::wstring labelLayer =
        nvkFrameworkManager::instance()->getLayername(storey, L"", L"", planType, L"TEXTE", L"$OHNE$");
    // Has to be made before setClayer, since afterwards the label layer is already the current
    // one.
    CurrentLayerKeeper keepLayer;
    nvkLayerUtil::ensureLayerVisibility(labelLayer.c_str(), true);
    if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase())
        db->setClayer(nvkLayerUtil::getLayerId(labelLayer.c_str(), 7));
    InsertText(labelWithBreak(label), labelLayer, 0, 0);
    ucs.restore();
}

void registerCatalogOptionsTemplate(HINSTANCE module)
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kTemplate;
    t.cx = 100;
    t.cy = 26;
    t.style = WS_CHILD | DS_SETFONT;
    t.items = {
        DlgItemTemplate(kWallMounting, K::CheckBox, 1, 1, 80, 10, CString(L"Wandmontage"), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 2, 12, 46, 12, CString(L"Montagehöhe")),
        DlgItemTemplate(kHeight, K::Edit, 50, 12, 31, 12, CString(), WS_TABSTOP),
        DlgItemTemplate(-1, K::Label, 83, 12, 13, 12, CString(L"mm")),
    };
    // Must have run before the panel is created, which asks for the template by its number.
    // WS_CHILD fits its place inside the catalogue dialog. The height field spans 50 to 81, so
    // "mm" starts at 83 and ends at 96, within the width of 100.
    mfcRegisterDialogTemplate(t, module);
}

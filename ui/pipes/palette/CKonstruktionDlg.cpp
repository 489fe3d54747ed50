/*
 * Drives a palette of picture buttons from one table, kButtons. The constructor turns each row
 * into an image record with translated tooltip and picture, the first data exchange ties those
 * records to the controls, and OnInitDialog attaches the tooltips. A click is looked up in the
 * same table and either pastes the row's command into the CAD command line or starts the current
 * catalogue. The template at the end places the buttons by the same ids.
 */
#include "CKonstruktionDlg.h"

#include "DialogTemplate.h"

#include "CDesktopButton.h"
#include "CDirPath.h"
#include "NORVAKVARS.h"
#include "NorvakPasteToCommandLine.h"
#include "NvkAppDbx.h"
#include "SidedeckImages.h"
#include "nvkCatalogCmds.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanModule.h"

namespace {

// An imageIndex of -1 means the picture comes from the file named next to it; other rows give a
// position in the shared image list, so reordering that list changes the pictures. The closing \r
// acts as Enter and makes the pasted command run. A row without a command is treated as the
// catalogue button.
const TubeplanPaletteButton kButtons[kTubeplanPaletteButtonCount] = {
    {1023, L"Rohrleitung zeichnen", 0, nullptr, L"startPiping\r"},
    {1030, L"Automatisch verbinden", 1, nullptr, L"startPipeAutoConnect\r"},
    {1036, L"T-Stück Anbindung", 2, nullptr, L"startPipeTConnect\r"},
    {1027, L"T-Stück in Leitung einbauen", 3, nullptr, L"startPipeTStueckInsert\r"},
    {1025, L"Flansche verschrauben", 4, nullptr, L"startFlanschVerschraubung\r"},
    {1026, L"Flanschverschraubung entfernen", 5, nullptr, L"removeFlanschVerschraubung\r"},
    {1034, L"Rohrleitung auftrennen", 6, nullptr, L"startCutPipe\r"},
    {1038, L"Vor-/Rücklauf anbinden", -1, L"Anbinden_Heizung", L"GenPipesHz\r"},
    {kCatalogueButton, L"Aktuellen Bauteilkatalog starten", 7, nullptr, nullptr},
    {1037, L"Armatur einbauen", 8, nullptr, L"startArmaturAuswahl\r"},
    {1035, L"Dämmschalen einfügen", 9, nullptr, L"showEquipmentInsulationDlg\r"},
    {1039, L"Warm-/Kaltwasser anbinden", -1, L"Anbinden_Sanitaer", L"GenPipesTw\r"},
    {1031, L"Bauteileigenschaften anpassen", 10, nullptr, L"PipeProp\r"},
    {1029, L"Bauteil schieben", 11, nullptr, L"startMoveBauteil\r"},
    {1047, L"Bauteil drehen", 12, nullptr, L"startRotateBauteil\r"},
    {1028, L"Bauteil löschen", 13, nullptr, L"startRemoveBauteil\r"},
    {1033, L"Behältergenerator starten", 14, nullptr, L"startBehaelter\r"},
    {1032, L"Verteilergenerator starten", 15, nullptr, L"startVerteiler\r"},
    {1049, L"Plattenwärmetauschergenerator starten", 16, nullptr, L"startPwtGenerator\r"},
    {1048, L"Armaturgenerator starten", 17, nullptr, L"startArmaturGenerator\r"},
};

const wchar_t* const kCurrentCatalogue = L"SLDB_ACT_CATALOG";

std::wstring currentCatalogue()
{
    NORVAKVARS* vars = nvkTubeplanVars();
    // Without settings the result is empty, which DoDataExchange takes as no catalogue and greys
    // the button.
    return vars ? vars->getString(kCurrentCatalogue, L"", 1) : std::wstring();
}

std::wstring pictureFolder()
{
    NvkAppDbx* app = NvkAppDbx::findApp(L"Tubeplan18");
    return app ? app->Get(6) : std::wstring();
}

}  // namespace

const TubeplanPaletteButton* tubeplanPaletteButtons()
{
    return kButtons;
}

// One handler serves the whole id range, both ends included. A new button with an id outside 1023
// to 1050 would be drawn but would not react.
BEGIN_MESSAGE_MAP(CKonstruktionDlg, CModelessDialog)
ON_CONTROL_RANGE(BN_CLICKED, 1023, 1050, OnButton)
END_MESSAGE_MAP()

CKonstruktionDlg::CKonstruktionDlg(CWnd* parent) : CModelessDialog(kKonstruktionDlgTemplate, parent)
{
    for (const TubeplanPaletteButton& b : kButtons) {
        Sidedeck::tImageButton record;
        record.id = b.id;
        record.text1 = CString(nvkTubeplanText(b.tooltip));
        // 0 is a valid position in the list, so the test is for negative numbers and not for zero.
        if (b.imageIndex >= 0)
            record.image.imageIndex = b.imageIndex;
        else
            record.image.file = Sidedeck::AddColorSchemeSuffix(b.picture) + L".png";
        m_buttons.Add(record);
    }
    const std::wstring folder = pictureFolder();
    const CString listFile = Sidedeck::AddColorSchemeSuffix(L"ImgList_Konstruktion") + L".bmp";
    // Folder and file name are joined as they stand, so the folder text has to end with a
    // separator.
    m_imageList = Sidedeck::LoadImageList(CFilePath((folder + listFile.GetString()).c_str()), 28, 28);
    // Records with an index take it from the list; the two with a file of their own keep it.
    Sidedeck::SetBitmaps(m_buttons, m_imageList);
    Sidedeck::SetBitmaps(m_buttons, CDirPath(folder.c_str()));
}

CKonstruktionDlg::~CKonstruktionDlg() = default;

BOOL CKonstruktionDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    nvkTubeplanTranslateDialogTexts(*this);
    // If the tooltip window cannot be created, the palette still opens, just without tips.
    if (m_tooltips.Create(this)) {
        for (std::intptr_t i = 0; i < m_buttons.GetSize(); ++i) {
            const Sidedeck::tImageButton& record = m_buttons.GetAt(i);
            if (CWnd* button = GetDlgItem(record.id)) m_tooltips.AddTool(button, record.text1);
        }
    }
    return TRUE;
}

void CKonstruktionDlg::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    // Data exchange runs again with each UpdateData, but a control may be attached to its button
    // object only once. Later runs just refresh the catalogue button.
    if (!m_bound) {
        for (std::intptr_t i = 0; i < m_buttons.GetSize(); ++i) {
            Sidedeck::tImageButton& record = m_buttons.ElementAt(i);
            if (record.button) DDX_Control(exchange, record.id, *record.button);
        }
        m_bound = true;
    }
    // The state is worked out only during an exchange, so a catalogue set while the palette is
    // open shows after the next UpdateData.
    if (CWnd* catalogue = GetDlgItem(kCatalogueButton)) catalogue->EnableWindow(currentCatalogue().empty() ? FALSE : TRUE);
}

// Finds the row by a linear search and leaves after the first match; an id in the range that has
// no row does nothing.
void CKonstruktionDlg::OnButton(UINT id)
{
    for (const TubeplanPaletteButton& b : kButtons) {
        if (b.id != static_cast<int>(id)) continue;
        if (b.command) {
            NorvakPasteToCommandLine(b.command, 0, 1);
        } else {
            // Read afresh at the click, so the catalogue started is the one set now, not the one
            // known when the button was enabled. The local string also keeps the text alive during
            // the call.
            const std::wstring catalogue = currentCatalogue();
            nvkCatalogCmds::executeCatalogCommand(catalogue.c_str());
        }
        // The click gave the palette the keyboard focus; handing it back lets the user answer the
        // command's prompts at once.
        SetFocusToAcad();
        return;
    }
}

namespace {
// Ids of the template texts that no handler addresses.
constexpr int kZeichnenText = 2401, kEditierenText = 2402, kGeneratorenText = 2403;
using K = DlgItemKind;
}  // namespace

// Positions are computed from button size and gap, so changing one of these moves the rows,
// headings and dialog size along. Each id placed here needs a row in kButtons to get a picture, a
// tooltip and an action.
DlgTemplate tubeplanPaletteTemplate()
{
    DlgTemplate t;
    t.id = kKonstruktionDlgTemplate;
    t.style = WS_CHILD;
    // 32 x 32 pixel buttons: 21 x 20 dialog units with the template font.
    const int w = 21, h = 20, gap = 2, left = 4;
    // Places one row from left to right. With a step of 21 + 2 = 23, four buttons start at 4, 27,
    // 50 and 73.
    auto row = [&](int y, std::initializer_list<int> ids) {
        int x = left;
        for (int id : ids) {
            t.items.push_back(DlgItemTemplate(id, K::OwnerDrawButton, x, y, w, h));
            x += w + gap;
        }
    };
    t.items.push_back(DlgItemTemplate(kZeichnenText, K::Label, left, 2, 90, 8, L"Zeichnen"));
    row(12, {1023, 1037, 1035, 1027});
    row(12 + h + gap, {1030, 1036, 1039, 1038});
    row(12 + 2 * (h + gap), {1050, 1025, 1026, 1034});
    // Three rows of 22 units from 12 on, plus 4 units of space, put this heading at 82 and its
    // buttons at 92.
    const int editieren = 12 + 3 * (h + gap) + 4;
    t.items.push_back(DlgItemTemplate(kEditierenText, K::Label, left, editieren, 90, 8, L"Editieren"));
    row(editieren + 10, {1031, 1029, 1047, 1028});
    // 82 + 10 + 20 + 2 + 4 = 118, so the last row starts at 128.
    const int generatoren = editieren + 10 + h + gap + 4;
    t.items.push_back(DlgItemTemplate(kGeneratorenText, K::Label, left, generatoren, 90, 8, L"Generatoren"));
    row(generatoren + 10, {1033, 1032, 1049, 1048});
    // The dialog ends below the last row.
    t.cx = left + 4 * (w + gap) + 2;
    // Gives 118 + 10 + 20 + 4 = 152, which leaves 4 units under the last row. A fourth group would
    // have to be added to this sum, or it would be cut off.
    t.cy = generatoren + 10 + h + 4;
    return t;
}

/*
 * Runs the dialog in which the user picks a producer, a label type, a font profile and a printer,
 * and then previews or prints. Choosing a producer loads its label file, choosing a type reads its
 * dimensions, and each change redraws a sketch of the sheet, which also works out labels per page
 * and the page count. Preview and print share one preparation step that builds a hidden document,
 * view and frame and hands them the current choices. The document and view keep pointers into this
 * dialog, so it has to outlive them.
 */
#include "CDlgChooseLabel.h"

#include "CDlgEditLabel.h"
#include "CDlgEditProfiles.h"
#include "CDlgRename.h"
#include "CLabelDoc.h"
#include "CProNodeBase.h"
#include "CSingleDocTemplate.h"
#include "DialogAutomation.h"
#include "LabelContent.h"
#include "LabelLibrary.h"
#include "PrinterDC.h"
#include "ReplacingFile.h"
#include "StringResources.h"
#include "StyleFont.h"
#include "TagsmithModule.h"
#include "TagsmithResources.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// A producer name becomes a file name of the library folder: a plain name only, so no typed
// text can place the file anywhere else.
bool isPlainFileName(const CString& name)
{
    const std::wstring& text = name.str();
    if (text.empty() || text == L"." || text == L"..")
        return false;
    // Two dots are refused anywhere in the name, so "a..b" is turned down as well.
    if (text.find(L"..") != std::wstring::npos)
        return false;
    // Both kinds of slash count as separators, because createExclusive turns backslashes into
    // slashes before it opens the path.
    for (wchar_t c : text)
        if (c == L'\\' || c == L'/' || c == L':' || c < 32)
            return false;
    return true;
}

// Creates a file that must not exist yet and writes the template into it; false when the file
// cannot be made (it exists, or the folder refuses it).
bool createExclusive(const CString& path, const char* content, bool& existed)
{
    std::wstring native = path.str();
    for (wchar_t& c : native)
        if (c == L'\\')
            c = L'/';
    const std::string file = std::filesystem::path(native).string();
    return nvkFileWrite::createFile(file, content, &existed);
}

// Holds the outer section without any label, so a new producer starts with an empty list of types.
const char* const kProducerTemplate =
    "[Label_Definitions]\r\nProducer:\r\nFurther Information:\r\n[ENDE_Label_Definitions]\r\n";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChooseLabel, CDialogExt)
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CHOOSE_PRINTER, OnChoosePrinter)
    ON_CBN_SELCHANGE(IDC_PRODUCER, OnProducerChanged)
    ON_CBN_SELCHANGE(IDC_LABEL_TYPE, OnLabelTypeChanged)
    ON_CBN_SELCHANGE(IDC_PROFILE, OnProfileChanged)
    ON_BN_CLICKED(IDC_EDIT_DATA, OnEditLabelData)
    ON_BN_CLICKED(IDC_NEW_PRODUCER, OnNewProducer)
    ON_BN_CLICKED(IDC_EDIT_STYLES, OnEditStyles)
    ON_BN_CLICKED(IDC_PREVIEW, OnPreview)
    ON_BN_CLICKED(IDC_PRINT, OnPrint)
END_MESSAGE_MAP()

CDlgChooseLabel::CDlgChooseLabel(CWnd* parent, CMapStringToString* labelFiles, const CString& libraryFolder,
                                 const CString& profileName, CProNodeBase* dataTree)
    : CDialogExt(static_cast<UINT>(IDD_CHOOSE_LABEL), parent),
      m_labelFiles(labelFiles),
      m_libraryFolder(libraryFolder),
      m_profileName(profileName),
      m_dataTree(dataTree),
      m_printDialog(TRUE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE, nullptr)
{
    m_workspaceBrush.CreateSysColorBrush(COLOR_APPWORKSPACE);
    m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
    m_labelBrush.CreateSolidBrush(RGB(240, 240, 240));
    m_labelPen.CreatePen(PS_SOLID, 1, RGB(100, 100, 100));
    // These names only preselect entries when the lists are filled. If one is missing or no longer
    // listed, the first entry is taken.
    readLastChoice(L"LastLabelFile", m_lastLabelFile);
    readLastChoice(L"LastLabel", m_lastLabel);
}

CDlgChooseLabel::~CDlgChooseLabel()
{
    // The documents of these templates point at members of this dialog, so they go first, while
    // those members still exist.
    m_templates.clear();
    releasePrinterDC();
}

BOOL CDlgChooseLabel::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, HELP_CHOOSE_LABEL, tagsmith::translator());
    return TRUE;
}

void CDlgChooseLabel::DoDataExchange(CDataExchange* exchange)
{
    DDX_Check(exchange, IDC_PRINT_FRAMES, m_printFrames);
}

CString CDlgChooseLabel::comboText(int id) const
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    CString text;
    // GetCurSel is negative when nothing is selected; the caller then gets an empty string.
    if (combo && combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

void CDlgChooseLabel::OnShowWindow(BOOL show, UINT status)
{
    // Showing the window again runs this again, which is why the filling functions empty their
    // lists first.
    if (show)
        initialise();
}

void CDlgChooseLabel::initialise()
{
    m_labelsToPrint = m_dataTree ? countLabelsToPrint(*m_dataTree) : 0;
    auto* producers = static_cast<CComboBox*>(GetDlgItem(IDC_PRODUCER));
    producers->ResetContent();
    if (m_labelFiles) {
        CString key, path;
        for (POSITION pos = m_labelFiles->GetStartPosition(); pos;) {
            m_labelFiles->GetNextAssoc(pos, key, path);
            producers->AddString(key);
        }
    }
    // Has to come before loadLabelFile: drawing the sketch there creates the printer DC from the
    // settings fetched here.
    m_printDialog.GetDefaults();
    SetDlgItemText(IDC_PRINTER_TEXT, m_printDialog.GetDeviceName());
    if (m_libraryFolder.IsEmpty())
        GetDlgItem(IDC_NEW_PRODUCER)->EnableWindow(FALSE);
    if (m_lastLabelFile.empty() || producers->SelectString(-1, m_lastLabelFile.c_str()) < 0)
        producers->SetCurSel(0);
    loadLabelFile();
    loadStyleFile();
}

void CDlgChooseLabel::loadLabelFile()
{
    auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_TYPE));
    types->ResetContent();
    // An empty name is the mark for "no usable label type". drawSheetSketch and preparePrintJob
    // both test it, so it is cleared before the first redraw.
    m_geometry.name.clear();
    EnableWindows(FALSE, IDC_PRINT, IDC_PREVIEW, 0);
    drawSheetSketch();
    // The lookup holds bare pointers to nodes of m_labelFileTree, so it is emptied before that
    // tree is released.
    m_labelLookup.clear();
    CString path;
    // Released before the lookup, so a producer without a path ends in the error branch below and
    // not with the previous producer's tree.
    m_labelFileTree.reset();
    if (m_labelFiles && m_labelFiles->Lookup(comboText(IDC_PRODUCER), path))
        m_labelFileTree.reset(readLabelTree(path));
    if (!m_labelFileTree) {
        tagsmith::message(L"Konnte Etikettendaten nicht laden!", MB_OK | MB_ICONERROR);
        GetDlgItem(IDC_EDIT_DATA)->EnableWindow(FALSE);
        drawSheetSketch();
        return;
    }
    for (int i = 0; i < m_labelFileTree->GetChildCount(); ++i) {
        CProNodeBase* child = m_labelFileTree->GetChildAt(i);
        const CProAttBase* name = child->findAttr(L"Name");
        if (!name)
            continue;
        std::wstring listed = name->GetValue();
        if (const CProAttBase* description = child->findAttr(L"Description"))
            listed += L" " + description->GetValue();
        // The key is exactly the text shown in the list, because selectLabelType searches by that
        // text: name "3x8 70x37" with description "A4" becomes "3x8 70x37 A4". If two nodes give
        // the same text, the later one is found.
        m_labelLookup[listed] = child;
        types->AddString(listed.c_str());
    }
    GetDlgItem(IDC_EDIT_DATA)->EnableWindow(TRUE);
    if (m_lastLabel.empty() || types->SelectString(-1, m_lastLabel.c_str()) < 0)
        types->SetCurSel(0);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the handler's work is started here.
    selectLabelType();
}

void CDlgChooseLabel::selectLabelType()
{
    const CString text = comboText(IDC_LABEL_TYPE);
    // With an empty list nothing is chosen, and the buttons stay disabled as loadLabelFile left
    // them.
    if (text.IsEmpty())
        return;
    auto it = m_labelLookup.find(text.str());
    if (it == m_labelLookup.end() || !it->second)
        return;
    const CProAttBase* dimensions = it->second->findAttr(L"Dimensions");
    LabelGeometry geometry = m_geometry;  // a unit letter the reader does not know keeps the unit
    readDimensions(dimensions ? dimensions->GetValue() + L":" : std::wstring(), geometry);
    if (!labelLengthsAreSound(geometry)) {
        // Left unselected: no sketch of it, no page count, no printing.
        m_geometry.name.clear();
        EnableWindows(FALSE, IDC_PRINT, IDC_PREVIEW, 0);
        drawSheetSketch();
        CString message;
        message.Format(tagsmith::translate(L"Die Maße des Etiketts '%s' liegen nicht zwischen 0 und 1000. Bitte "
                                           L"korrigieren Sie sie unter \"Daten bearbeiten...\"."),
                       text.GetString());
        tagsmith::messageText(message, MB_OK | MB_ICONERROR);
        return;
    }
    // Only now do the new lengths replace the old ones, so refused dimensions never reach the
    // sketch or the page count.
    m_geometry = geometry;
    // Has to follow the assignment, since geometry began as a copy of m_geometry and may still
    // carry the name of the type chosen before.
    m_geometry.name = text.str();
    EnableWindows(TRUE, IDC_PRINT, IDC_PREVIEW, 0);
    const CProAttBase* sheet = it->second->findAttr(L"Sheet");
    readSheetSize(sheet ? sheet->GetValue() : std::wstring(), m_sheetWidth, m_sheetHeight);
    // Cleared before the redraw, so each newly selected type can bring up the sheet size warning
    // again.
    m_sheetWarningShown = false;
    drawSheetSketch();
}

void CDlgChooseLabel::loadStyleFile()
{
    auto* profiles = static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE));
    profiles->ResetContent();
    // The lookup and m_selectedProfile point into m_styleTree, so both are dropped before the tree
    // is replaced.
    m_profileLookup.clear();
    m_selectedProfile = nullptr;
    m_styleTree.reset(readLabelTree(styleFilePath(m_libraryFolder)));
    if (!m_styleTree)
        return;  // no profile: preview and printing refuse until one can be read
    for (int i = 0; i < m_styleTree->GetChildCount(); ++i) {
        CProNodeBase* child = m_styleTree->GetChildAt(i);
        if (const CProAttBase* name = child->findAttr(L"Name")) {
            m_profileLookup[name->GetValue()] = child;
            profiles->AddString(name->GetValue().c_str());
        }
    }
    // The remembered name is tried first, which keeps the user's choice across a reload after
    // editing. Failing that, the first child is used, even if it has no name and so is not in the
    // list.
    m_selectedProfile = findProfile(*m_styleTree, m_profileName.str());
    if (!m_selectedProfile && m_styleTree->GetChildCount() > 0)
        m_selectedProfile = m_styleTree->GetChildAt(0);
    if (m_selectedProfile)
        if (const CProAttBase* name = m_selectedProfile->findAttr(L"Name"))
            profiles->SelectString(-1, name->GetValue().c_str());
}

void CDlgChooseLabel::OnProfileChanged()
{
    // Remembered for two later uses: loadStyleFile selects this profile again, and OnOK stores it.
    m_profileName = comboText(IDC_PROFILE);
    auto it = m_profileLookup.find(m_profileName.str());
    m_selectedProfile = it == m_profileLookup.end() ? nullptr : it->second;
}

void CDlgChooseLabel::ensurePrinterDC()
{
    // Creates the DC on first need and then keeps it, so repainting does not open the printer each
    // time.
    if (!m_printerDC)
        m_printerDC = m_printDialog.CreatePrinterDC();
}

void CDlgChooseLabel::releasePrinterDC()
{
    if (m_printerDC)
        DeleteDC(m_printerDC);
    // Cleared so that ensurePrinterDC makes a new DC and the deleted handle is not used again.
    m_printerDC = nullptr;
}

// Does more than draw: it also sets m_labelsPerPage and m_pages, which preparePrintJob later
// passes to the view. It therefore has to run after every change of label type or printer.
void CDlgChooseLabel::drawSheetSketch()
{
    ensurePrinterDC();
    CWnd* sketch = GetDlgItem(IDC_SHEET_SKETCH);
    if (!sketch)
        return;
    CClientDC dc(sketch);
    CRect area;
    sketch->GetClientRect(&area);
    dc.FillRect(&area, &m_workspaceBrush);
    CString count;
    // Without a label type or a printer there is no page to divide, so only the number of labels
    // is shown.
    if (m_geometry.name.empty() || !m_printerDC) {
        count.Format(tagsmith::translate(L"zu drucken: %u Etiketten"), m_labelsToPrint);
        SetDlgItemText(IDC_COUNT_TEXT, count);
        return;
    }
    const SheetMetrics metrics = computeSheetMetrics(m_geometry.unit, m_printerDC);
    if (!sheetSuitsPrinter(metrics, m_sheetWidth, m_sheetHeight) && !m_sheetWarningShown) {
        tagsmith::message(L"Die Blattgröße des Druckers scheint nicht zum gewählten Etikett zu passen!",
                          MB_OK | MB_ICONEXCLAMATION);
    }
    if (!sheetSuitsPrinter(metrics, m_sheetWidth, m_sheetHeight))
        m_sheetWarningShown = true;
    double scale = 0;  // screen pixels per label unit
    if (metrics.physicalWidth < metrics.physicalHeight) {
        area.top += 3;
        area.bottom -= 3;
        // Fits the whole page height into the area. For an A4 page of 4960 x 7015 pixels at 600
        // dpi in both directions and an area 300 pixels high, the scale is 300 * 23.62 / 7015,
        // about 1.01 screen pixels per millimetre, and the page comes out 212 pixels wide.
        scale = area.Height() * metrics.pixelsPerUnitX / metrics.physicalHeight;
        const int pageWidth = truncatePixels(metrics.physicalWidth * scale / metrics.pixelsPerUnitX);
        const int right = area.right;
        // Centres the page. The client area starts at 0, so its right edge is also its width: at
        // 400 pixels wide, a page of 212 runs from 94 to 306.
        area.left = (right - pageWidth) / 2;
        area.right = (right + pageWidth) / 2;
    } else {
        area.left += 3;
        area.right -= 3;
        // Pages that are square or wider than high fill the width instead and are centred
        // vertically.
        scale = area.Width() * metrics.pixelsPerUnitY / metrics.physicalWidth;
        const int pageHeight = truncatePixels(metrics.physicalHeight * scale / metrics.pixelsPerUnitY);
        const int bottom = area.bottom;
        area.top = (bottom - pageHeight) / 2;
        area.bottom = (bottom + pageHeight) / 2;
    }
    dc.FillRect(&area, &m_whiteBrush);
    CBrush* previousBrush = dc.SelectObject(&m_labelBrush);
    CPen* previousPen = dc.SelectObject(&m_labelPen);
    double x = 0, y = 0;
    firstLabelPosition(m_geometry, x, y);
    unsigned placed = 0;
    for (;;) {
        // Positions stay in label units and are cut to pixels only here, so rounding does not add
        // up from column to column.
        dc.Rectangle(truncatePixels(x * scale) + area.left, truncatePixels(y * scale) + area.top,
                     truncatePixels((x + m_geometry.width) * scale) + area.left,
                     truncatePixels((y + m_geometry.height) * scale) + area.top);
        ++placed;
        // A label whose lengths are all 0 never reaches the edge of the page. The loop gives up
        // after 1001 labels, the same number countLabelsPerPage returns for such a label.
        if (placed > 1000 || !advanceLabelPosition(metrics, m_geometry, x, y))
            break;
    }
    // The brush and pen are members used for every redraw, so they must not stay selected when the
    // DC is released.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
    // At least 1, because the first label is drawn before the edge is tested. pagesFor therefore
    // never divides by 0 here.
    m_labelsPerPage = placed;
    m_pages = pagesFor(m_labelsToPrint, m_labelsPerPage);
    count.Format(tagsmith::translate(L"zu drucken: %u Etiketten auf %u Seiten"), m_labelsToPrint, m_pages);
    SetDlgItemText(IDC_COUNT_TEXT, count);
}

void CDlgChooseLabel::OnPaint()
{
    drawSheetSketch();
    // Default handling has to follow: it begins and ends the painting that marks the window as
    // drawn, without which WM_PAINT would keep coming.
    Default();
}

void CDlgChooseLabel::OnChoosePrinter()
{
    // GetDefaults sets this flag, and with it DoModal would return the default printer without
    // showing the dialog.
    m_printDialog.m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
    m_printDialog.DoModal();
    // The old DC must go first, because ensurePrinterDC keeps one that already exists.
    releasePrinterDC();
    ensurePrinterDC();
    SetDlgItemText(IDC_PRINTER_TEXT, m_printDialog.GetDeviceName());
    drawSheetSketch();
}

void CDlgChooseLabel::OnProducerChanged()
{
    loadLabelFile();
}

void CDlgChooseLabel::OnLabelTypeChanged()
{
    selectLabelType();
}

void CDlgChooseLabel::OnEditLabelData()
{
    CString path;
    if (!m_labelFiles || !m_labelFiles->Lookup(comboText(IDC_PRODUCER), path))
        return;
    CDlgEditLabel editor(this);
    editor.m_path = path;
    // The node pointers held here belong to the tree as read before editing, so the file is read
    // afresh after OK.
    if (editor.DoModal() == IDOK)
        loadLabelFile();
}

void CDlgChooseLabel::OnNewProducer()
{
    CDlgRename rename(this);
    rename.m_caption = tagsmith::translate(L"Neuen Hersteller hinzufügen");
    CString path;
    // Asks again until a file has been created or the user cancels. A refused name, a taken name
    // and a failed write each show their own message and lead back to the input.
    for (;;) {
        if (rename.DoModal() != IDOK)
            return;
        if (!isPlainFileName(rename.m_text)) {
            tagsmith::message(L"Bitte geben Sie den Herstellernamen an!", MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        path = m_libraryFolder + L"\\" + rename.m_text + L".lbl";
        // Set back on every pass, so an earlier name that was taken cannot decide which message
        // the next failure gets.
        bool existed = false;
        if (createExclusive(path, kProducerTemplate, existed))
            break;
        if (existed) {
            tagsmith::message(L"Dieser Hersteller ist bereits vorhanden.\nBitte geben Sie einen anderen Namen an!",
                              MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        CString text;
        text.Format(tagsmith::translate(L"Datei '%s' konnte nicht angelegt werden!"), path.GetString());
        tagsmith::messageText(text, MB_OK | MB_ICONERROR);
    }
    if (m_labelFiles) {
        // Another folder may already supply a file of this name, in which case the list shows a
        // key such as "Avery (2)" while the file keeps the typed name.
        const CString key = uniqueLabelFileKey(*m_labelFiles, rename.m_text);
        m_labelFiles->SetAt(key, path);
        static_cast<CComboBox*>(GetDlgItem(IDC_PRODUCER))->AddString(key);
    }
    CDlgEditLabel editor(this);
    editor.m_path = path;
    // The producer file exists whether the editor ends with OK or not, so the result is not
    // needed.
    editor.DoModal();
}

void CDlgChooseLabel::OnEditStyles()
{
    CDlgEditProfiles editor(this);
    editor.m_path = styleFilePath(m_libraryFolder);
    // After cancelling, the loaded profiles and the current selection stay as they are.
    if (editor.DoModal() == IDOK)
        loadStyleFile();
}

void CDlgChooseLabel::releaseFinishedJobs()
{
    m_templates.clear();
}

// Checks the choices and builds the document, view and frame for one job. On true,
// tagsmith::currentLabelView is set and filled in; on false the callers stop without a further
// message.
bool CDlgChooseLabel::preparePrintJob()
{
    // Brings the state of the frames check box into m_printFrames, which is handed to the view
    // below.
    UpdateData(TRUE);
    if (m_geometry.name.empty())
        return false;
    if (!m_selectedProfile) {
        tagsmith::message(L"Es ist kein Schriftstil vorhanden. Ohne Schriftstil kann nicht gedruckt werden.",
                          MB_OK | MB_ICONERROR);
        return false;
    }
    const wchar_t* const styles[3] = {L"Header", L"Text", L"Highlight"};
    // All three fonts are read and checked before the earlier job is released, so a bad height
    // changes nothing. A missing record is parsed as empty text and gives height 0, which passes
    // the check.
    StyleFont fonts[3];
    for (int i = 0; i < 3; ++i) {
        const CProAttBase* record = m_selectedProfile->findAttr(styles[i]);
        fonts[i] = parseStyleFont(record ? record->GetValue() : std::wstring());
        if (!styleFontHeightIsSound(fonts[i])) {
            const CProAttBase* name = m_selectedProfile->findAttr(L"Name");
            CString text;
            text.Format(tagsmith::translate(L"Die Schrifthöhe im Schriftstil '%s' ist ungültig. Bitte wählen Sie die "
                                            L"Schriften unter \"Bearbeiten...\" neu."),
                        name ? name->GetValue().c_str() : L"");
            tagsmith::messageText(text, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    // The hidden frame of an earlier job goes with its template.
    releaseFinishedJobs();
    auto docTemplate = std::make_unique<CSingleDocTemplate>(IDR_LABEL_FRAME, RUNTIME_CLASS(CLabelDoc),
                                                            RUNTIME_CLASS(CLabelFrame), RUNTIME_CLASS(CLabelView));
    // A null path makes a new, empty document and FALSE keeps its frame hidden. The view is
    // created along with it and is reached through tagsmith::currentLabelView.
    auto* document = static_cast<CLabelDoc*>(docTemplate->OpenDocumentFile(nullptr, FALSE));
    if (!document || !tagsmith::currentLabelView)
        return false;
    // Keeps the template, and with it the job, after this function returns. The release call above
    // empties the list, so it holds one job at a time.
    m_templates.push_back(std::move(docTemplate));
    // The tree and the geometry are passed as pointers and stay shared with this dialog, while the
    // fonts are copied.
    document->m_dataTree = m_dataTree;
    document->m_geometry = &m_geometry;
    for (int i = 0; i < 3; ++i)
        document->m_fonts[i] = fonts[i];
    const CProAttBase* alignment = m_selectedProfile->findAttr(L"Alignment");
    // Only the first letter counts: "l" gives L'l', and a missing or empty attribute gives L'\0'.
    document->m_alignment = alignment && !alignment->GetValue().empty() ? alignment->GetValue()[0] : L'\0';
    CLabelView* view = tagsmith::currentLabelView;
    view->m_printFrames = m_printFrames;
    view->m_labelsPerPage = m_labelsPerPage;
    view->m_pages = m_pages;
    // The view prints through this dialog's own printer settings, so a printer chosen here applies
    // to the job.
    view->m_printDialog = &m_printDialog;
    return true;
}

void CDlgChooseLabel::OnPreview()
{
    if (!preparePrintJob())
        return;
    CLabelView* view = tagsmith::currentLabelView;
    // The frame was created hidden, and the preview appears inside it, so it has to be shown
    // first.
    if (tagsmith::currentLabelFrame)
        tagsmith::currentLabelFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    // Allocated on the heap because the preview goes on after DoPrintPreview returns. Once it has
    // started, the framework frees the state; only on failure is that left to this function.
    auto* state = new CPrintPreviewState;
    if (!view->DoPrintPreview(IDR_PREVIEW_TOOLBAR, view, RUNTIME_CLASS(COwnPreviewView), state)) {
        AfxMessageBox(mfcLoadString(AFX_IDP_COMMAND_FAILURE), MB_OK | MB_ICONERROR);
        delete state;
    }
}

void CDlgChooseLabel::OnPrint()
{
    if (!preparePrintJob())
        return;
    // SendMessage returns only after the view has handled the print command.
    tagsmith::currentLabelView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CDlgChooseLabel::OnOK()
{
    // Choices are stored only on OK. The constructor reads the producer and the label type back
    // the next time.
    writeLastChoices(comboText(IDC_PRODUCER).str(), comboText(IDC_LABEL_TYPE).str(), m_profileName.str());
    CDialogExt::OnOK();
}

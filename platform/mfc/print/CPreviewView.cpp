/*
 * Runs a preview as a print job on a printer DC. SetPrintView must succeed first, since it makes
 * the print info and DC that the rest uses; runPreview then draws the first page and stays in the
 * tool bar's modal loop. Tool-bar commands reach OnCmdMsg, which turns pages through
 * SetCurrentPage, and each page drawn is added to a record shared by all previews. OnPreviewClose
 * ends the loop and hands control back to the print view.
 */
#include "CPreviewView.h"

#include "CPrintDialog.h"
#include "DialogAutomation.h"
#include "DialogTemplate.h"
#include "PrinterDC.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::wstring g_outputFolder;
// Tells a folder deliberately set to "" (write no pictures) from one never set, where the
// environment variable decides.
bool g_outputFolderSet = false;
int g_pageWidth = 827;
std::vector<nvkPreview::ShownPage> g_shown;

}  // namespace

// The preview's tool bar: a dialog made from the module's tool-bar template whose buttons are
// handed to the preview.
class CPreviewToolBar : public CDialog {
public:
    CPreviewToolBar(UINT templateId, CPreviewView& preview) : CDialog(templateId), m_preview(preview) {}

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        // Relies on the preview ids being consecutive, 0xE300 to 0xE306.
        if (id >= AFX_ID_PREVIEW_CLOSE && id <= AFX_ID_PREVIEW_ZOOMOUT) {
            m_preview.OnCmdMsg(id, 0, nullptr, nullptr);
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // Cancelling takes the same way out as the close button; OnPreviewClose is what ends the
    // dialog.
    void OnCancel() override { m_preview.OnPreviewClose(); }

private:
    CPreviewView& m_preview;
};

const CRuntimeClass CPreviewView::runtimeClass_CPreviewView = {"CPreviewView", nullptr, &CView::runtimeClass_CView};

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    if (m_dc) {
        HDC printer = m_dc->m_hDC;
        // Both members of the CDC hold the same printer handle. They are cleared first so that the
        // handle is deleted once, by the call below.
        m_dc->m_hAttribDC = nullptr;
        m_dc->Detach();
        DeleteDC(printer);
    }
}

BOOL CPreviewView::SetPrintView(CView* printView)
{
    m_pPrintView = printView;
    m_info = std::make_unique<CPrintInfo>();
    // Set before OnPreparePrinting, so the view can already tell a preview from a real print
    // there.
    m_info->m_bPreview = TRUE;
    m_pPreviewInfo = m_info.get();
    if (!printView->OnPreparePrinting(m_info.get()))
        return FALSE;
    HDC printer = m_info->m_pPD->CreatePrinterDC();
    if (!printer)
        return FALSE;
    m_dc = std::make_unique<CDC>();
    m_dc->Attach(printer);
    m_dc->m_hAttribDC = printer;
    m_pPreviewDC = m_dc.get();
    printView->OnBeginPrinting(m_dc.get(), m_info.get());
    return TRUE;
}

void CPreviewView::runPreview(UINT toolBarId)
{
    SetCurrentPage(m_info->GetMinPage());
    // Drawing the first page runs the view's own callbacks, and the preview may have been closed
    // by the time they return.
    if (m_closed)
        return;
    if (!mfcFindDialogTemplate(toolBarId)) {
        nvkDialogs::log(L"Vorschau: keine Werkzeugleiste " + std::to_wstring(toolBarId) + L"; die Vorschau endet");
        OnPreviewClose();
        return;
    }
    CPreviewToolBar toolBar(toolBarId, *this);
    m_toolBar = &toolBar;
    // Closing calls OnEndPrintPreview, where the view may destroy this preview while DoModal is
    // still running. The token shows whether m_toolBar may still be written; it must be reset
    // because the tool bar lives on this stack.
    auto alive = aliveToken();
    toolBar.DoModal();
    if (*alive)
        m_toolBar = nullptr;
}

void CPreviewView::renderCurrentPage()
{
    HDC printer = m_dc->m_hDC;
    // The page number goes in before OnPrepareDC and OnPrint, which learn from the info which page
    // to draw.
    m_info->m_nCurPage = m_nCurrentPage;
    StartPage(printer);
    m_pPrintView->OnPrepareDC(m_dc.get(), m_info.get());
    m_pPrintView->OnPrint(m_dc.get(), m_info.get());
    EndPage(printer);
    std::wstring picture;
    const std::wstring folder = nvkPreview::outputFolder();
    if (!folder.empty()) {
        picture = folder + L"/preview_page_" + std::to_wstring(m_nCurrentPage) + L".png";
        // A picture that cannot be written leaves an empty name, but the page is still recorded as
        // shown.
        if (!nvkPrinters::writePagePng(printer, picture, g_pageWidth))
            picture.clear();
    }
    g_shown.push_back({m_nCurrentPage, picture});
}

// Clamps to the job's range: with pages 1 to 3, 0 becomes 1 and 9 becomes 3. Each call draws and
// records again, even for the page already shown.
void CPreviewView::SetCurrentPage(UINT page, BOOL)
{
    if (page < m_info->GetMinPage())
        page = m_info->GetMinPage();
    if (page > m_info->GetMaxPage())
        page = m_info->GetMaxPage();
    m_nCurrentPage = page;
    renderCurrentPage();
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
    updateToolBar();
}

void CPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed)
{
    // The description holds two formats parted by a line end. With "Page %u\nPages %u-%u", page 3
    // alone gives "Page 3" and two pages give "Pages 3-4"; without a second format the two-page
    // text is empty.
    const std::wstring& desc = m_info->m_strPageDesc.str();
    const std::size_t lineEnd = desc.find(L'\n');
    CString text;
    if (pagesDisplayed <= 1) {
        text.Format(desc.substr(0, lineEnd).c_str(), page);
    } else {
        const std::wstring second =
            lineEnd == std::wstring::npos ? std::wstring() : desc.substr(lineEnd + 1, desc.find(L'\n', lineEnd + 1) - lineEnd - 1);
        text.Format(second.c_str(), page, page + pagesDisplayed - 1);
    }
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(text);
}

void CPreviewView::OnPreviewPrint()
{
    // SendMessage waits for the view's print handler, so the preview closes only after it has
    // returned.
    m_pPrintView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    OnPreviewClose();
}

void CPreviewView::OnPreviewClose()
{
    if (m_closed)
        return;
    // Set before anything else, so a close request arriving during the calls below returns at
    // once. OnEndPrintPreview comes last because this object may be gone afterwards.
    m_closed = true;
    if (m_toolBar && !m_toolBar->hasEnded())
        m_toolBar->EndDialog(IDCANCEL);
    if (!m_ended) {
        m_ended = true;
        POINT origin{};
        m_pPrintView->OnEndPrintPreview(m_dc.get(), m_info.get(), origin, this);
    }
}

void CPreviewView::updateToolBar()
{
    // There is no tool bar yet when the first page is drawn, and idle updates from the frame can
    // also arrive without one.
    if (!m_toolBar || !m_toolBar->IsWindow())
        return;
    if (CWnd* next = m_toolBar->GetDlgItem(AFX_ID_PREVIEW_NEXT))
        next->EnableWindow(m_nCurrentPage < m_info->GetMaxPage());
    if (CWnd* previous = m_toolBar->GetDlgItem(AFX_ID_PREVIEW_PREV))
        previous->EnableWindow(m_nCurrentPage > m_info->GetMinPage());
}

BOOL CPreviewView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    switch (id) {
    case AFX_ID_PREVIEW_CLOSE: OnPreviewClose(); return TRUE;
    case AFX_ID_PREVIEW_NEXT:
        // Tested here although SetCurrentPage clamps: otherwise a click on the last page would
        // draw and record it again.
        if (m_nCurrentPage < m_info->GetMaxPage())
            SetCurrentPage(m_nCurrentPage + 1);
        return TRUE;
    case AFX_ID_PREVIEW_PREV:
        if (m_nCurrentPage > m_info->GetMinPage())
            SetCurrentPage(m_nCurrentPage - 1);
        return TRUE;
    case AFX_ID_PREVIEW_NUMPAGE:
        // Switches between one and two pages; only the message line changes and nothing is drawn.
        m_nPages = m_nPages == 1 ? 2 : 1;
        OnDisplayPageNumber(m_nCurrentPage, m_nPages);
        return TRUE;
    case AFX_ID_PREVIEW_PRINT: OnPreviewPrint(); return TRUE;
    case AFX_ID_PREVIEW_ZOOMIN:
    case AFX_ID_PREVIEW_ZOOMOUT: return TRUE;  // nothing is on a screen to zoom
    default: return CView::OnCmdMsg(id, code, extra, handlerInfo);
    }
}

namespace nvkPreview {

// A folder given to setOutputFolder wins, even an empty one; an unset or empty variable means no
// pictures.
std::wstring outputFolder()
{
    if (g_outputFolderSet)
        return g_outputFolder;
    const char* env = std::getenv("NORVAK_PREVIEW_DIR");
    return env && *env ? std::filesystem::path(env).wstring() : std::wstring();
}

void setOutputFolder(const std::wstring& folder)
{
    g_outputFolder = folder;
    g_outputFolderSet = true;
}

void setPageWidth(int pixels)
{
    // Zero and negative widths are ignored and the previous width stays.
    if (pixels > 0)
        g_pageWidth = pixels;
}

std::vector<ShownPage> shownPages()
{
    return g_shown;
}

void clearShownPages()
{
    g_shown.clear();
}

}  // namespace nvkPreview

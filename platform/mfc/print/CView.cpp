/*
 * Ties a view to its document and frame and runs its print jobs. OnFilePrint asks
 * OnPreparePrinting for consent, opens the printer DC and calls OnBeginPrinting, then OnPrepareDC
 * and OnPrint page by page, then OnEndPrinting; one CPrintInfo carries the page range and current
 * page through the job. OnFilePrintPreview goes through DoPrintPreview, which runs a preview in
 * the same frame before it returns.
 */
#include "CView.h"

#include "CPreviewView.h"
#include "CPrintDialog.h"
#include "DialogAutomation.h"
#include "PrinterDC.h"
#include "StringResources.h"

// No creator and no base: CreateObject gives null, and a walk up the base chain ends here.
const CRuntimeClass CView::runtimeClass_CView = {"CView", nullptr, nullptr};

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::PostNcDestroy()
{
    // The view hands itself over for deletion, so one that gets a window must come from new.
    mfcDeleteLater(std::unique_ptr<CWnd>(this));
}

CFrameWnd* CView::GetParentFrame() const
{
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    return nullptr;
}

BOOL CView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    if (!info || !info->m_pPD)
        return FALSE;
    // Direct jobs and previews skip the dialog; otherwise any answer but IDOK ends the job.
    if (!info->m_bDirect && !info->m_bPreview && info->m_pPD->DoModal() != IDOK)
        return FALSE;
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* view)
{
    OnEndPrinting(dc, info);
    // The frame forgets the preview before the preview's window is destroyed.
    if (CFrameWnd* frame = GetParentFrame())
        frame->m_pPreviewView = nullptr;
    if (view && view->IsWindow())
        view->DestroyWindow();
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    HDC printer = info.m_pPD->CreatePrinterDC();
    if (!printer) {
        nvkDialogs::log(L"Drucken: kein Drucker \"" + info.m_pPD->GetDeviceName().str() + L"\"");
        return;
    }
    CDC dc;
    dc.Attach(printer);
    dc.m_hAttribDC = printer;
    OnBeginPrinting(&dc, &info);
    DOCINFOW document;
    // A named string, so that the text lpszDocName points to is still there when StartDocW reads
    // it.
    const CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    document.lpszDocName = title;
    bool ok = StartDocW(printer, &document) > 0;
    // The flag is tested before each page, so clearing it in OnPrint ends the job after the
    // current page. The default maximum is 0xFFFF: a view must set its own maximum or clear the
    // flag, or the job runs to page 65535.
    for (UINT page = info.GetMinPage(); ok && page <= info.GetMaxPage() && info.m_bContinuePrinting; ++page) {
        info.m_nCurPage = page;
        ok = StartPage(printer) > 0;
        if (!ok)
            break;
        OnPrepareDC(&dc, &info);
        OnPrint(&dc, &info);
        ok = EndPage(printer) > 0;
    }
    if (ok)
        ok = EndDoc(printer) > 0;
    else
        AbortDoc(printer);
    OnEndPrinting(&dc, &info);
    dc.m_hAttribDC = nullptr;
    // Detached first, so that dc does not also delete the handle that DeleteDC frees.
    dc.Detach();
    DeleteDC(printer);
    const auto jobs = nvkPrinters::jobs();
    if (!jobs.empty())
        nvkDialogs::log((ok ? L"Gedruckt: " : L"Nicht gedruckt: ") + jobs.back().path + L" (" +
                        std::to_wstring(jobs.back().pages) + L" Seiten)" +
                        (jobs.back().fault.empty() ? std::wstring() : L": " + jobs.back().fault));
    if (!ok)
        AfxMessageBox(mfcLoadString(AFX_IDP_FAILED_TO_START_PRINT), MB_OK | MB_ICONERROR);
}

void CView::OnFilePrintPreview()
{
    auto* state = new CPrintPreviewState;
    // On FALSE the state still belongs to this caller; on TRUE DoPrintPreview has already deleted
    // it.
    if (!DoPrintPreview(0, this, RUNTIME_CLASS(CPreviewView), state))
        delete state;
}

BOOL CView::DoPrintPreview(UINT toolBarId, CView* printView, const CRuntimeClass* previewViewClass,
                           CPrintPreviewState* state)
{
    CFrameWnd* frame = GetParentFrame();
    if (!printView || !previewViewClass || !frame)
        return FALSE;
    std::unique_ptr<CCmdTarget> created(previewViewClass->CreateObject());
    auto* preview = dynamic_cast<CPreviewView*>(created.get());
    if (!preview)
        return FALSE;
    preview->m_pOrigView = this;
    if (!preview->SetPrintView(printView))
        return FALSE;
    preview->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 960), frame, AFX_IDW_PANE_FIRST + 1);
    frame->m_pPreviewView = preview;
    delete state;  // the preview keeps nothing of it headless
    // Taken before the run, because the preview may be gone afterwards; the token is read before
    // the preview is touched again.
    auto alive = preview->aliveToken();
    preview->runPreview(toolBarId);
    if (*alive && !preview->closed())
        preview->OnPreviewClose();
    return TRUE;
}

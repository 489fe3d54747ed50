// CPrintInfo: the state of one print job or print preview, handed to the view's printing
// callbacks. It makes its own print dialog; a view may put another in its place for the job
// (and must put the own one back), and only the own one is deleted with the information.
#pragma once

#include "CRect.h"
#include "CString.h"

class CPrintDialog;

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_minPage = page; }
    void SetMaxPage(UINT page) { m_maxPage = page; }
    UINT GetMinPage() const { return m_minPage; }
    UINT GetMaxPage() const { return m_maxPage; }
    UINT GetFromPage() const { return m_minPage; }
    UINT GetToPage() const { return m_maxPage; }

    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE;       // print without asking for the printer
    BOOL m_bPreview = FALSE;      // the job is a print preview
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;  // pages the preview shows at once
    CString m_strPageDesc;        // "Page %u\nPages %u-%u\n": one page, several pages
    CRect m_rectDraw;
    void* m_lpUserData = nullptr;

private:
    CPrintDialog* m_ownDialog;
    UINT m_minPage = 1;
    UINT m_maxPage = 0xFFFF;
};

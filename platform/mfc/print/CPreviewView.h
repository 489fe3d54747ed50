// CPreviewView: the print preview of a view. Headless, the preview draws the current page
// through the view's printing callbacks onto a printer DC and writes it as a PNG
// ("preview_page_<n>.png" in the preview folder, when one is set), then takes its tool bar's
// clicks from the automation queue: the tool bar is a dialog template of the module (its
// resource id, e.g. 30723) holding the buttons below. When its actions run out the preview
// closes.
#pragma once

#include "CView.h"

#include <memory>
#include <string>
#include <vector>

#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

class CPreviewToolBar;

class CPreviewView : public CView {
public:
    static const CRuntimeClass runtimeClass_CPreviewView;
    CPreviewView();
    ~CPreviewView() override;

    // Prepares the job of printView (its OnPreparePrinting and OnBeginPrinting on a printer DC);
    // FALSE when it cannot be previewed.
    BOOL SetPrintView(CView* printView);
    // Shows page 1 and runs the tool bar until the preview closes.
    void runPreview(UINT toolBarId);
    void SetCurrentPage(UINT page, BOOL clearRatios = TRUE);
    virtual void OnDisplayPageNumber(UINT page, UINT pagesDisplayed);
    virtual void OnPreviewPrint();
    void OnPreviewClose();
    // Enables the tool bar's buttons for the current page.
    void updateToolBar();
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    CView* m_pPrintView = nullptr;
    CView* m_pOrigView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    CDC* m_pPreviewDC = nullptr;
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;  // pages shown at once
    bool closed() const { return m_closed; }

    void PostNcDestroy() override {}

private:
    void renderCurrentPage();

    std::unique_ptr<CPrintInfo> m_info;
    std::unique_ptr<CDC> m_dc;
    CPreviewToolBar* m_toolBar = nullptr;
    bool m_closed = false;
    bool m_ended = false;
};

namespace nvkPreview {

// Where preview pages are written ("" writes none); $NORVAK_PREVIEW_DIR by default.
std::wstring outputFolder();
void setOutputFolder(const std::wstring& folder);
// The width of the page pictures in pixels (827 by default: an A4 page at 100 dpi).
void setPageWidth(int pixels);
// The pages shown since the last clear, in order, with the picture written for each ("" when
// none was).
struct ShownPage {
    UINT page;
    std::wstring picture;
};
std::vector<ShownPage> shownPages();
void clearShownPages();

}  // namespace nvkPreview

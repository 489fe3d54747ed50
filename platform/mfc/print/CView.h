// CView: a window showing a document, and the printing of it. Headless, OnFilePrint runs the
// whole job at once on a printer DC (pages to the printer's PDF); DoPrintPreview runs the
// preview in the view's frame until its tool bar is closed (see CPreviewView.h).
#pragma once

#include "CDocument.h"
#include "CFrameWnd.h"
#include "CPrintInfo.h"

class CPreviewView;
struct CPrintPreviewState {
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
};

#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109

class CView : public CWnd {
public:
    static const CRuntimeClass runtimeClass_CView;
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;
    virtual void OnInitialUpdate() {}

    virtual void OnDraw(CDC* dc) {}
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) {}
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    // Asks for the printer unless the job is direct, and makes sure the dialog has a DC.
    BOOL DoPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnPrint(CDC* dc, CPrintInfo* info) { OnDraw(dc); }
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);

    void OnFilePrint();
    void OnFilePrintPreview();
    // Runs a preview of printView in this view's frame; FALSE when it could not start.
    BOOL DoPrintPreview(UINT toolBarId, CView* printView, const CRuntimeClass* previewViewClass,
                        CPrintPreviewState* state);

    CDocument* m_pDocument = nullptr;

    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()
};

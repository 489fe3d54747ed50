// CLabelDoc, CLabelFrame, CLabelView and COwnPreviewView: one print job of labels. The choice
// dialog fills the document (data tree, label geometry, the profile's fonts and alignment) and
// the view (frames, labels per page, pages, the chosen printer), then prints or previews the
// view; the view places each label's paragraphs, vertically centred, into its text area.
#pragma once

#include "CFrameWnd.h"
#include "CDocument.h"
#include "CPreviewView.h"
#include "CView.h"
#include "LabelContent.h"
#include "LabelGeometry.h"
#include "StyleFont.h"

#include <memory>
#include <vector>

class CPrintDialog;
class CProNodeBase;

// The three styles in the document's order.
enum DocumentFont { kDocHeader = 0, kDocText = 1, kDocHighlight = 2 };

class CLabelDoc : public CDocument {
    DECLARE_DYNCREATE(CLabelDoc)

public:
    CLabelDoc();
    BOOL OnNewDocument() override;

    CProNodeBase* m_dataTree = nullptr;      // lent by the entry
    LabelGeometry* m_geometry = nullptr;     // lent by the choice dialog
    StyleFont m_fonts[3];                    // Header, Text, Highlight
    wchar_t m_alignment = L'l';
};

class CLabelFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CLabelFrame)

public:
    CLabelFrame();
    ~CLabelFrame() override;
};

// The paragraphs' total height as DrawText measures them (centred, word-wrapped) in a
// rectangle width pixels wide; 0 for a label without "Content". Fonts: Text, Highlight, Header.
int measureLabelContent(CDC* dc, const CProNodeBase& label, int width, CFont* const fonts[3]);

class CLabelView : public CView {
    DECLARE_DYNCREATE(CLabelView)

public:
    CLabelView();
    ~CLabelView() override;

    CLabelDoc* GetDocument() const { return static_cast<CLabelDoc*>(m_pDocument); }

    void OnDraw(CDC* dc) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;

    int m_printFrames = 0;
    unsigned m_labelsPerPage = 1;
    unsigned m_pages = 0;
    CPrintDialog* m_printDialog = nullptr;  // the choice dialog's

    bool fontsCreated() const { return m_fontsCreated; }
    const SheetMetrics& metrics() const { return m_metrics; }
    int alignmentFormat() const { return m_alignmentFormat; }

private:
    void printLabel(CDC* dc, const CProNodeBase& label, double x, double y);

    bool m_fontsCreated = false;
    CFont* m_previousFont = nullptr;
    CFont m_textFont, m_highlightFont, m_headerFont;
    COLORREF m_textColour = 0, m_highlightColour = 0, m_headerColour = 0;
    int m_alignmentFormat = 0;
    SheetMetrics m_metrics;
    CProNodeBase* m_dataTree = nullptr;
    LabelGeometry* m_geometry = nullptr;
    // The print dialog each job's print information had before the chosen one took its place,
    // at most five: a preview and the prints started from it.
    struct SavedDialog {
        CPrintInfo* info;
        CPrintDialog* dialog;
    };
    std::vector<SavedDialog> m_savedDialogs;
    // Drops the entry of the job and those above it; restore gives the job its dialog back.
    void takeBackDialog(CPrintInfo* info, bool restore = true);
    std::unique_ptr<LabelPageIndex> m_pageIndex;
};

class COwnPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(COwnPreviewView)

public:
    COwnPreviewView();
    ~COwnPreviewView() override;
    void OnDisplayPageNumber(UINT page, UINT pagesDisplayed) override;
    void OnPreviewPrint() override;
};

#include "CLabelDoc.h"

#include "CPrintDialog.h"
#include "CProNodeBase.h"
#include "TagsmithModule.h"

IMPLEMENT_DYNCREATE(CLabelDoc, CDocument)
IMPLEMENT_DYNCREATE(CLabelFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CLabelView, CView)
IMPLEMENT_DYNCREATE(COwnPreviewView, CPreviewView)

namespace {

constexpr std::size_t kMaxSavedDialogs = 5;

// The font and colour of a "Content" attribute's style; null for other attributes.
struct StyleChoice {
    CFont* font;
    COLORREF colour;
};

}  // namespace

CLabelDoc::CLabelDoc() = default;

BOOL CLabelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(tagsmith::translate(L"Etikettendruck -"));
    return TRUE;
}

CLabelFrame::CLabelFrame()
{
    tagsmith::currentLabelFrame = this;
}

CLabelFrame::~CLabelFrame()
{
    if (tagsmith::currentLabelFrame == this)
        tagsmith::currentLabelFrame = nullptr;
}

int measureLabelContent(CDC* dc, const CProNodeBase& label, int width, CFont* const fonts[3])
{
    const CProNodeBase* content = label.findChild(L"Content");
    if (!content)
        return 0;
    int total = 0;
    for (int i = 0; i < content->GetAttrCount(); ++i) {
        const CProAttBase* attribute = content->GetAttrAt(i);
        const std::wstring& name = attribute->GetName();
        if (!isContentStyle(name))
            continue;
        dc->SelectObject(name == L"Text" ? fonts[0] : name == L"Highlight" ? fonts[1] : fonts[2]);
        for (const std::wstring& piece : contentPieces(attribute->GetValue())) {
            RECT area{0, 0, width, 100};
            total += dc->DrawText(piece.c_str(), static_cast<int>(piece.size()), &area,
                                  DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
    }
    return total;
}

CLabelView::CLabelView()
{
    tagsmith::currentLabelView = this;
}

CLabelView::~CLabelView()
{
    if (tagsmith::currentLabelView == this)
        tagsmith::currentLabelView = nullptr;
}

BOOL CLabelView::OnPreparePrinting(CPrintInfo* info)
{
    // An entry left for this information is of an earlier job at the same address that never
    // ended (no printer to be had): it and what lies above it are dropped.
    takeBackDialog(info, false);
    if (m_printDialog && m_savedDialogs.size() < kMaxSavedDialogs) {
        m_savedDialogs.push_back({info, info->m_pPD});
        info->m_pPD = m_printDialog;
    }
    info->m_bDirect = TRUE;
    info->SetMinPage(1);
    info->SetMaxPage(m_pages);
    if (DoPreparePrinting(info))
        return TRUE;
    takeBackDialog(info);
    return FALSE;
}

// A print that failed to start gets no end-of-printing call, so entries are matched to their
// job: the job's own dialog goes back to it, and the entries of jobs begun inside it and never
// ended go with it instead of being handed to the next job that ends.
void CLabelView::takeBackDialog(CPrintInfo* info, bool restore)
{
    for (std::size_t i = m_savedDialogs.size(); i-- > 0;) {
        if (m_savedDialogs[i].info != info)
            continue;
        if (restore)
            info->m_pPD = m_savedDialogs[i].dialog;
        m_savedDialogs.resize(i);
        return;
    }
}

void CLabelView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    CLabelDoc* document = GetDocument();
    if (!document || m_fontsCreated)
        return;
    const HDC attributes = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
    const int pixelsPerInch = GetDeviceCaps(attributes, LOGPIXELSX);
    // Scaled in the document itself: the document serves one job only.
    for (StyleFont& font : document->m_fonts)
        font.logFont.lfHeight = MulDiv(font.logFont.lfHeight, pixelsPerInch, 600);
    m_textFont.CreateFontIndirect(&document->m_fonts[kDocText].logFont);
    m_highlightFont.CreateFontIndirect(&document->m_fonts[kDocHighlight].logFont);
    m_headerFont.CreateFontIndirect(&document->m_fonts[kDocHeader].logFont);
    m_textColour = document->m_fonts[kDocText].colour;
    m_highlightColour = document->m_fonts[kDocHighlight].colour;
    m_headerColour = document->m_fonts[kDocHeader].colour;
    m_previousFont = dc->SelectObject(&m_textFont);
    m_alignmentFormat = document->m_alignment == L'l' ? DT_LEFT : document->m_alignment == L'c' ? DT_CENTER : DT_RIGHT;
    m_fontsCreated = true;
    m_dataTree = document->m_dataTree;
    m_geometry = document->m_geometry;
    m_metrics = computeSheetMetrics(m_geometry ? m_geometry->unit : kUnitMillimetres, dc->m_hDC, dc->m_hAttribDC);
    m_pageIndex = std::make_unique<LabelPageIndex>(m_dataTree, m_labelsPerPage);
}

void CLabelView::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (info->m_bPreview)
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_IDLEUPDATECMDUI, 1);
    if (!m_dataTree || !m_geometry || !m_pageIndex)
        return;
    // Where the page starts is remembered from the pages before, so a job walks the labels
    // once; the labels printed are those after (page - 1) x labels per page copies.
    LabelCursor cursor = m_pageIndex->startOfPage(info->m_nCurPage);
    double x = 0, y = 0;
    firstLabelPosition(*m_geometry, x, y);
    // A page ends when the sheet is full, or after the labels per page the pages were counted
    // with (at most 1001): a sheet of small labels has more positions, whose labels the next
    // page prints.
    for (unsigned printed = 0; m_pageIndex->nextCopy(cursor);) {
        printLabel(dc, *m_dataTree->GetChildAt(cursor.childIndex), x, y);
        LabelPageIndex::stepPast(cursor);
        if (++printed == m_labelsPerPage || !advanceLabelPosition(m_metrics, *m_geometry, x, y))
            break;
    }
}

void CLabelView::printLabel(CDC* dc, const CProNodeBase& label, double x, double y)
{
    const LabelGeometry& g = *m_geometry;
    if (m_printFrames) {
        const RECT frame = labelRect(m_metrics, g, x, y);
        dc->Rectangle(&frame);
    }
    const int available = truncatePixels((g.height - g.innerTop - g.innerBottom) * m_metrics.pixelsPerUnitY);
    CFont* fonts[3] = {&m_textFont, &m_highlightFont, &m_headerFont};
    const int content = measureLabelContent(dc, label, m_metrics.physicalWidth, fonts);
    int offset = (available - content) / 2;
    if (offset < 0)
        offset = 0;
    const CProNodeBase* contentNode = label.findChild(L"Content");
    if (!contentNode)
        return;
    const RECT textArea = labelTextRect(m_metrics, g, x, y);
    for (int i = 0; i < contentNode->GetAttrCount(); ++i) {
        const CProAttBase* attribute = contentNode->GetAttrAt(i);
        const std::wstring& name = attribute->GetName();
        if (!isContentStyle(name))
            continue;
        const bool text = name == L"Text", highlight = name == L"Highlight";
        dc->SelectObject(text ? &m_textFont : highlight ? &m_highlightFont : &m_headerFont);
        dc->SetTextColor(text ? m_textColour : highlight ? m_highlightColour : m_headerColour);
        for (const std::wstring& piece : contentPieces(attribute->GetValue())) {
            RECT area = textArea;
            area.top += offset;
            offset += dc->DrawText(piece.c_str(), static_cast<int>(piece.size()), &area,
                                   static_cast<UINT>(m_alignmentFormat) | DT_WORDBREAK | DT_NOPREFIX);
        }
    }
}

void CLabelView::OnEndPrinting(CDC* dc, CPrintInfo* info)
{
    takeBackDialog(info);
    if (!m_fontsCreated)
        return;
    if (m_previousFont)
        dc->SelectObject(m_previousFont);
    m_previousFont = nullptr;
    m_textFont.DeleteObject();
    m_highlightFont.DeleteObject();
    m_headerFont.DeleteObject();
    m_fontsCreated = false;
}

void CLabelView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view)
{
    CView::OnEndPrintPreview(dc, info, point, view);
    // The frame goes, and with it this view and the document of the job.
    if (CFrameWnd* frame = GetParentFrame())
        frame->DestroyWindow();
}

COwnPreviewView::COwnPreviewView()
{
    tagsmith::currentPreviewView = this;
}

COwnPreviewView::~COwnPreviewView()
{
    if (tagsmith::currentPreviewView == this)
        tagsmith::currentPreviewView = nullptr;
}

void COwnPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed)
{
    const std::wstring desc = m_pPreviewInfo ? m_pPreviewInfo->m_strPageDesc.str() : std::wstring();
    const std::size_t firstEnd = desc.find(L'\n');
    CString text;
    if (pagesDisplayed <= 1) {
        text.Format(desc.substr(0, firstEnd).c_str(), page);
    } else {
        const std::size_t secondStart = firstEnd == std::wstring::npos ? desc.size() : firstEnd + 1;
        const std::size_t secondEnd = desc.find(L'\n', secondStart);
        text.Format(desc.substr(secondStart, secondEnd == std::wstring::npos ? std::wstring::npos : secondEnd - secondStart).c_str(),
                    page, page + pagesDisplayed - 1);
    }
    // To the label frame, not to the host's main window.
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(text);
}

void COwnPreviewView::OnPreviewPrint()
{
    if (tagsmith::currentLabelView)
        tagsmith::currentLabelView->OnFilePrint();
    OnPreviewClose();
}

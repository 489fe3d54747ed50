/*
 * Builds a document, frame and view from their run-time classes and ties them together.
 * OpenDocumentFile creates all three objects before it loads the frame, then links the view to the
 * document and starts both. While m_pOnlyDoc is set a second open is refused; RemoveDocument
 * clears it.
 */
#include "CSingleDocTemplate.h"

#include "CView.h"

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_resourceId(resourceId), m_documentClass(documentClass), m_frameClass(frameClass), m_viewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

CSingleDocTemplate::~CSingleDocTemplate()
{
    CDocument* document = m_pOnlyDoc;
    if (!document)
        return;
    // Both links are cut first, so document and template no longer refer to each other while the
    // frames are torn down.
    document->m_pDocTemplate = nullptr;
    m_pOnlyDoc = nullptr;
    // A copy, since a view that is deleted takes itself off the document's list.
    const std::vector<CView*> views = document->views();
    for (CView* view : views)
        if (CFrameWnd* frame = view->GetParentFrame(); frame && frame->IsWindow())
            frame->DestroyWindow();
}

void CSingleDocTemplate::RemoveDocument(CDocument* document)
{
    if (document == m_pOnlyDoc)
        m_pOnlyDoc = nullptr;
}

namespace {

template <class T>
T* createAs(const CRuntimeClass* runtimeClass)
{
    CCmdTarget* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
    T* typed = dynamic_cast<T*>(object);
    // An object of the wrong type is deleted here; without an object this deletes null, which does
    // nothing.
    if (!typed)
        delete object;
    return typed;
}

}  // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    if (m_pOnlyDoc)
        return nullptr;  // one document at a time
    CDocument* document = createAs<CDocument>(m_documentClass);
    CFrameWnd* frame = createAs<CFrameWnd>(m_frameClass);
    CView* view = createAs<CView>(m_viewClass);
    // LoadFrame is tried only when all three objects exist. None is linked to another yet, so each
    // is deleted on its own.
    if (!document || !frame || !view || !frame->LoadFrame(m_resourceId)) {
        delete view;
        delete frame;
        delete document;
        return nullptr;
    }
    document->m_pDocTemplate = this;
    m_pOnlyDoc = document;
    view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 960), frame, AFX_IDW_PANE_FIRST);
    document->AddView(view);
    frame->SetActiveView(view);
    if (!document->OnNewDocument()) {
        frame->DestroyWindow();
        return nullptr;
    }
    // Waits for OnNewDocument to succeed, so the view first updates from a started document.
    view->OnInitialUpdate();
    if (makeVisible)
        frame->ActivateFrame();
    return document;
}

/*
 * Ties documents to their views in both directions: the list and each view's m_pDocument change
 * together, and the destructor clears the links that remain.
 */
#include "CDocument.h"

#include "CSingleDocTemplate.h"
#include "CView.h"

#include <algorithm>

const CRuntimeClass CDocument::runtimeClass_CDocument = {"CDocument", nullptr, nullptr};

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    return TRUE;
}

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title;
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // Callers must not touch the document after this, and an automatically deleted one must come
    // from new.
    if (m_views.empty() && m_bAutoDelete)
        delete this;
}

// CDocTemplate and CSingleDocTemplate: make a document with its frame and view from their
// run-time classes. The template holds one document at a time.
#pragma once

#include "CDocument.h"

class CFrameWnd;

class CDocTemplate {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // A new untitled document (path null) with its frame and view; the frame stays hidden unless
    // makeVisible. Null when a class cannot be created or the document refuses to start.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void RemoveDocument(CDocument* document) = 0;
    UINT resourceId() const { return m_resourceId; }

protected:
    UINT m_resourceId;
    const CRuntimeClass* m_documentClass;
    const CRuntimeClass* m_frameClass;
    const CRuntimeClass* m_viewClass;
};

class CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    // Closes the document still open: its frame is destroyed (and with it view and document).
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    void RemoveDocument(CDocument* document) override;
    CDocument* document() const { return m_pOnlyDoc; }

private:
    CDocument* m_pOnlyDoc = nullptr;
};

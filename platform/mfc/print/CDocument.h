// CDocument: the data of one document/view pair; knows its views and its template and deletes
// itself when its last view goes (as an automatically deleted document does).
#pragma once

#include "CRuntimeClass.h"
#include "CWnd.h"

#include <vector>

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
public:
    static const CRuntimeClass runtimeClass_CDocument;
    CDocument();
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual void SetTitle(LPCTSTR title);
    const CString& GetTitle() const { return m_strTitle; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& views() const { return m_views; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    std::vector<CView*> m_views;
};

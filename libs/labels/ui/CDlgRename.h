// CDlgRename: asks for a name; its caption is the prompt.
#pragma once

#include "CDialogExt.h"

class CDlgRename : public CDialogExt {
public:
    explicit CDlgRename(CWnd* parent = nullptr);

    CString m_text;
    CString m_caption;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()
};

// CDlgUnit: asks for the unit of a new label type ("mm", "cm" or "inch").
class CDlgUnit : public CDialogExt {
public:
    explicit CDlgUnit(CWnd* parent = nullptr);

    CString m_unit;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()
};

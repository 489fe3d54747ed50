// CDlgRename: asks for a name; its caption is the prompt.
#pragma once

#include <map>
#include <string>

#include "CDialogExt.h"

class CProNodeBase;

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

// Asks for a name no entry of `taken` has, again after each refusal (an empty name gets
// `emptyMessage`, a name in use `takenMessage`); false when the user cancels. `name` is the
// proposal and, on success, the answer.
bool askUniqueName(CWnd* parent, const wchar_t* caption, const wchar_t* emptyMessage, const wchar_t* takenMessage,
                   const std::map<std::wstring, CProNodeBase*>& taken, CString& name);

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

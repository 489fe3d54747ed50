// CDlgEditLabel: edits the label types of one producer file. Changes stay in memory until
// "Speichern" writes the file; a failed write is reported and the editor stays open.
#pragma once

#include "CDialogExt.h"

#include <map>
#include <memory>
#include <string>

class CProNodeBase;

class CDlgEditLabel : public CDialogExt {
public:
    explicit CDlgEditLabel(CWnd* parent = nullptr);
    ~CDlgEditLabel() override;

    CString m_path;

    // The tree being edited (null before the dialog is shown or when the file is unreadable).
    const CProNodeBase* tree() const { return m_tree.get(); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnLabelChanged();
    void OnEnterEdit();
    void OnApply();
    void OnDiscard();
    void OnNewLabel();
    void OnCopyLabel();
    void OnDeleteLabel();
    DECLARE_MESSAGE_MAP()

private:
    void setSelectionMode(bool selection);
    void showLabel();
    // Asks for a new label type name (the rename dialog again after each refusal); false when
    // cancelled.
    bool askNewName(const wchar_t* caption, CString& name);
    CProNodeBase* currentNode() const;

    std::unique_ptr<CProNodeBase> m_tree;
    // Listed name to node; a deleted type keeps its name (so it stays taken) without a node.
    std::map<std::wstring, CProNodeBase*> m_lookup;
    double m_width = 0, m_height = 0, m_horizontalGap = 0, m_verticalGap = 0;
    double m_sheetTop = 0, m_sheetLeft = 0, m_sheetBottom = 0, m_sheetRight = 0;
    double m_innerTop = 0, m_innerLeft = 0, m_innerBottom = 0, m_innerRight = 0;
    CString m_currentName;
};

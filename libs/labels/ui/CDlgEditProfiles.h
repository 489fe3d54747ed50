// CDlgEditProfiles: edits the style profiles of "format.tree" (alignment and the fonts of
// "Text", "Highlight" and "Header"), with samples of the three fonts. Changes stay in memory
// until "Speichern" writes the file; a failed write is reported and the editor stays open.
#pragma once

#include "CDialogExt.h"
#include "StyleFont.h"

#include <map>
#include <memory>
#include <string>

class CProNodeBase;

class CDlgEditProfiles : public CDialogExt {
public:
    explicit CDlgEditProfiles(CWnd* parent = nullptr);
    ~CDlgEditProfiles() override;

    CString m_path;

    const CProNodeBase* tree() const { return m_tree.get(); }
    const StyleFont& font(int index) const { return m_fonts[index]; }  // 0 Text, 1 Highlight, 2 Header

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnPaint();
    void OnProfileChanged();
    void OnEnterEdit();
    void OnApply();
    void OnDiscard();
    void OnNewProfile();
    void OnCopyProfile();
    void OnDeleteProfile();
    void OnFontText() { chooseFont(0); }
    void OnFontHighlight() { chooseFont(1); }
    void OnFontHeader() { chooseFont(2); }
    DECLARE_MESSAGE_MAP()

private:
    void setSelectionMode(bool selection);
    void showProfile();
    void drawSamples();
    void chooseFont(int index);
    bool askNewName(const wchar_t* caption, CString& name);
    CProNodeBase* currentNode() const;
    CString listText() const;

    std::unique_ptr<CProNodeBase> m_tree;
    std::map<std::wstring, CProNodeBase*> m_lookup;  // a deleted profile keeps its name, no node
    CBrush m_white;
    StyleFont m_fonts[3];
    bool m_drawSamplesOnPaint = false;
    CString m_currentName;
};

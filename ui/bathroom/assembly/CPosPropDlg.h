// CPosPropDlg: the look of item numbers and their labels (text height and colour, digits,
// prefix and postfix, the frame and the leader), edited on the settings that the numbering and
// the labels read. OK writes them all; Cancel leaves them as they were.
#pragma once

#include "CColorButton.h"
#include "CDialogExt.h"

class CPosPropDlg : public CDialogExt {
public:
    explicit CPosPropDlg(CWnd* parent = nullptr);
    ~CPosPropDlg() override;

    static constexpr UINT kTemplate = 2006;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void OnFrameKindClicked();
    void OnComputeSizeClicked();
    void OnAutomaticDigitsClicked();
    void OnTextColorChosen();
    void OnFrameColorChosen();
    void OnLeaderColorChosen();
    void OnTextColorLeft();
    void OnFrameColorLeft();
    void OnLeaderColorLeft();
    DECLARE_MESSAGE_MAP()

private:
    struct ColourPair;
    void showColour(int editId, const CColorButton& button);
    // The colour typed into the edit goes to its button; false (with a message, the edit set
    // back to the button's colour) when the text is no colour.
    bool takeTypedColour(int editId, CColorButton& button);
    void enableFrameFields();
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    void setText(int id, const CString& text);
    CString textOf(int id) const;
    void selectLineType(int comboId, const CString& name);
    // Reads a number field into value; false with a message naming the field when the text is no
    // number or lies outside minimum .. maximum.
    bool readField(int id, const wchar_t* label, double minimum, double maximum, double& value);
    void refuse(int id, const wchar_t* label, double minimum, double maximum);

    CColorButton m_textColour;
    CColorButton m_frameColour;
    CColorButton m_leaderColour;
};

void registerPosPropDlgTemplate(HINSTANCE module);

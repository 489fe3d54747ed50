/*
 * Shows a font dialog that works on copies of the caller's data. ChooseFontW registers the
 * template, copies the choice and its LOGFONTW, and lets FontDialog fill the controls in
 * OnInitDialog and read them back in OnOK. The copies reach the caller only after IDOK, so a
 * cancelled dialog changes nothing.
 */
#include "ChooseFont.h"

#include "CDialog.h"
#include "DialogTemplate.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

constexpr int kFace = 1152;
constexpr int kSize = 1154;
constexpr int kBold = 1040;
constexpr int kItalic = 1041;
constexpr int kUnderline = 1042;
constexpr int kStrikeOut = 1043;
constexpr int kColour = 1044;

void registerFontTemplate()
{
    static const bool registered = [] {
        DlgTemplate font;
        font.id = IDD_CHOOSEFONT;
        font.caption = L"Schriftart";
        font.cx = 220;
        font.cy = 120;
        font.items = {
            {-1, DlgItemKind::Label, 7, 9, 50, 9, L"Schriftart:"},
            {kFace, DlgItemKind::Edit, 60, 7, 150, 12},
            {-1, DlgItemKind::Label, 7, 25, 50, 9, L"Größe:"},
            {kSize, DlgItemKind::Edit, 60, 23, 40, 12},
            {kBold, DlgItemKind::CheckBox, 7, 41, 60, 10, L"Fett"},
            {kItalic, DlgItemKind::CheckBox, 70, 41, 60, 10, L"Kursiv"},
            {kUnderline, DlgItemKind::CheckBox, 7, 55, 60, 10, L"Unterstrichen"},
            {kStrikeOut, DlgItemKind::CheckBox, 70, 55, 70, 10, L"Durchgestrichen"},
            {-1, DlgItemKind::Label, 7, 71, 50, 9, L"Farbe (R,G,B):"},
            {kColour, DlgItemKind::Edit, 60, 69, 70, 12},
            {IDOK, DlgItemKind::DefPushButton, 109, 99, 50, 14, L"OK"},
            {IDCANCEL, DlgItemKind::PushButton, 163, 99, 50, 14, L"Abbrechen"},
        };
        mfcRegisterDialogTemplate(font);
        return true;
    }();
    (void)registered;
}

// Edits the given choice in place. The choice and its lpLogFont must outlive the dialog, and
// ChooseFontW has checked the pointer beforehand.
class FontDialog : public CDialog {
public:
    explicit FontDialog(CHOOSEFONTW& choice) : CDialog(IDD_CHOOSEFONT), m_choice(choice) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        const LOGFONTW& lf = *m_choice.lpLogFont;
        SetDlgItemText(kFace, lf.lfFaceName);
        // Pixels become points at 96 dpi and the sign is dropped: -14 gives 10.5, shown as 11. The
        // text is kept so that OnOK can tell whether it was changed.
        m_shownSize.Format(L"%d", static_cast<int>(std::lround(std::abs(lf.lfHeight) * 72.0 / 96.0)));
        SetDlgItemText(kSize, m_shownSize);
        // The box knows two weights: 900 shows as checked and comes back from OnOK as FW_BOLD,
        // 700.
        CheckDlgButton(kBold, lf.lfWeight >= FW_BOLD);
        CheckDlgButton(kItalic, lf.lfItalic != 0);
        CheckDlgButton(kUnderline, lf.lfUnderline != 0);
        CheckDlgButton(kStrikeOut, lf.lfStrikeOut != 0);
        CString colour;
        colour.Format(L"%u,%u,%u", GetRValue(m_choice.rgbColors), GetGValue(m_choice.rgbColors),
                      GetBValue(m_choice.rgbColors));
        SetDlgItemText(kColour, colour);
        return TRUE;
    }

    void OnOK() override
    {
        LOGFONTW& lf = *m_choice.lpLogFont;
        CString face, size, colour;
        GetDlgItemText(kFace, face);
        GetDlgItemText(kSize, size);
        GetDlgItemText(kColour, colour);
        // One place stays free for the terminator: name.copy adds none, so the zeros written
        // before it supply one.
        const std::wstring name = face.str().substr(0, LF_FACESIZE - 1);
        std::wmemset(lf.lfFaceName, 0, LF_FACESIZE);
        name.copy(lf.lfFaceName, name.size());
        // Text without a leading number parses as 0 and is raised to 1 point.
        const int points = std::max(1, static_cast<int>(std::wcstol(size.GetString(), nullptr, 10)));
        // An untouched 11 that came from a height of -14 would otherwise turn into -15, as 11 * 96
        // / 72 is 14.67. A newly typed 10 gives -13.
        if (size != m_shownSize)
            lf.lfHeight = -MulDiv(points, 96, 72);
        m_choice.iPointSize = points * 10;
        lf.lfWeight = IsDlgButtonChecked(kBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = IsDlgButtonChecked(kItalic) ? 255 : 0;
        lf.lfUnderline = IsDlgButtonChecked(kUnderline) ? 255 : 0;
        lf.lfStrikeOut = IsDlgButtonChecked(kStrikeOut) ? 255 : 0;
        unsigned r = 0, g = 0, b = 0;
        // All three numbers must parse, or the old colour stays. Each keeps its low eight bits, so
        // 300 becomes 44.
        if ((m_choice.Flags & CF_EFFECTS) && std::swscanf(colour.GetString(), L"%u,%u,%u", &r, &g, &b) == 3)
            m_choice.rgbColors = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
        CDialog::OnOK();
    }

private:
    CHOOSEFONTW& m_choice;
    CString m_shownSize;
};

}  // namespace

BOOL ChooseFontW(CHOOSEFONTW* choice)
{
    if (!choice || !choice->lpLogFont)
        return FALSE;
    registerFontTemplate();
    CHOOSEFONTW working = *choice;
    LOGFONTW font = *choice->lpLogFont;
    working.lpLogFont = &font;
    FontDialog dialog(working);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *choice->lpLogFont = font;
    // Copied field by field, because working.lpLogFont points to the local font and must not reach
    // the caller.
    choice->iPointSize = working.iPointSize;
    choice->rgbColors = working.rgbColors;
    return TRUE;
}

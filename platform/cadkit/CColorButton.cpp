/*
 * Paints the button as a swatch and runs the colour choice when the mouse button is released over
 * it. OnLButtonUp hands the current index to chooseColor, whose dialog turns the typed text into
 * an index through ColorUtils. After OK the index is stored and repainted before the parent is
 * sent BN_CLICKED, so a handler there already reads the new colour from GetColorIndex.
 */
#include "CColorButton.h"

#include "AcCmColor.h"
#include "CDC.h"
#include "CDialog.h"
#include "ColorNames.h"
#include "DialogTemplate.h"
#include "WinGdi.h"

namespace {

const wchar_t* const kChoiceTemplate = L"nvkColorSelect";
constexpr int kIdName = 1001;

// Registered with the process, not with the module whose resources are current at the first
// click: the choice outlives the unloading of any module.
const wchar_t* choiceTemplate()
{
    // The lookup by name keeps the registration to the first call; later calls find the template
    // and just return its name.
    if (!mfcFindDialogTemplate(kChoiceTemplate)) {
        using K = DlgItemKind;
        DlgTemplate t;
        t.name = kChoiceTemplate;
        t.caption = L"Farbe wählen";
        t.cx = 180;
        t.cy = 62;
        t.items = {
            {-1, K::Label, 7, 9, 166, 8, L"Farbname oder Farbnummer (0 bis 256):"},
            {kIdName, K::Edit, 7, 21, 166, 12, CString(), WS_TABSTOP},
            {IDOK, K::DefPushButton, 62, 41, 50, 14, L"OK"},
            {IDCANCEL, K::PushButton, 123, 41, 50, 14, L"Abbrechen"},
        };
        mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
    }
    return kChoiceTemplate;
}

class CColorChoiceDlg : public CDialog {
public:
    CColorChoiceDlg(int colorIndex, CWnd* parent) : CDialog(choiceTemplate(), parent), m_colorIndex(colorIndex) {}
    int m_colorIndex;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // For an index from 0 to 256 the edit opens with a text that GetColorIndex reads back, so
        // OK without typing returns the same colour.
        if (CWnd* edit = GetDlgItem(kIdName)) edit->SetWindowText(ColorUtils::GetColorName(m_colorIndex).c_str());
        return TRUE;
    }
    void OnOK() override
    {
        CString typed;
        if (CWnd* edit = GetDlgItem(kIdName)) edit->GetWindowText(typed);
        const int index = ColorUtils::GetColorIndex(typed.str());
        if (index < 0) {
            CString message;
            message.Format(L"\"%s\" ist keine Farbe. Bitte geben Sie einen Farbnamen oder eine Nummer von 0 bis 256 ein.",
                           typed.GetString());
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            return;  // the choice stays open
        }
        m_colorIndex = index;
        EndDialog(IDOK);
    }
};

COLORREF swatchColour(int colorIndex)
{
    // lookUpRGB has red in bits 16 to 23, a COLORREF has it in the low byte: 0xFF0000 must become
    // RGB(255, 0, 0), which is 0x0000FF.
    const std::uint32_t rgb = AcCmEntityColor::lookUpRGB(static_cast<Adesk::Int16>(colorIndex));
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_WM_LBUTTONUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

bool CColorButton::SetColorIndex(int colorIndex)
{
    if (colorIndex < 0 || colorIndex > 256) return false;
    m_colorIndex = colorIndex;
    // Without a window only the index is kept; the first paint shows it.
    if (m_hWnd) RedrawWindow();
    return true;
}

bool CColorButton::chooseColor(int& colorIndex, CWnd* parent)
{
    CColorChoiceDlg choice(colorIndex, parent);
    // colorIndex is written only after OK, so the caller's value survives a cancel.
    if (choice.DoModal() != IDOK) return false;
    colorIndex = choice.m_colorIndex;
    return true;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // OnPaint stays the one place that draws. The invalidation must come first: CPaintDC clips to
    // the update region, and with an empty one nothing would appear.
    Invalidate(FALSE);
    SendMessage(WM_PAINT);
}

void CColorButton::OnLButtonUp(UINT, CPoint)
{
    // The base class handler is not called, so a capture held by this button is given back here,
    // before the modal dialog needs the mouse.
    if (GetCapture() == this) ReleaseCapture();
    if (!IsWindowEnabled()) return;
    int chosen = m_colorIndex;
    if (!chooseColor(chosen, GetParent())) return;
    SetColorIndex(chosen);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CColorButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&client, light, shadow);
    CRect swatch = client;
    swatch.DeflateRect(3, 3);
    // Disabled, the swatch takes the face colour and hides the index. Its edge swaps light and
    // shadow, so it looks sunken in the raised button.
    dc.FillSolidRect(&swatch, IsWindowEnabled() ? swatchColour(m_colorIndex) : ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&swatch, shadow, light);
}

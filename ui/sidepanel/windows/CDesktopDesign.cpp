/*
 * Holds the look of the panel as indexed number and text properties and pushes it on to buttons,
 * dialogs and menus. The manager owns one current design, simple or complex, and deletes it when
 * another is set. A design's Initialize reads ColorScheme, so that property has to be stored
 * before the call; it then fills in sizes and colours and passes them to the shared button
 * settings. The complex design also rebuilds file-wide brushes for the dialog colour callback, a
 * plain function that reaches the properties through g_complex.
 */
#include "CDesktopDesign.h"

#include "CDesktopButton.h"
#include "CDirPath.h"
#include "CModelessDialog.h"
#include "CNewMenu.h"
#include "SidedeckLook.h"
#include "WndUtil.h"
#include "WinShellInput.h"

#include <cmath>
#include <memory>

namespace {

// The largest height or spacing in pixels, as for the controls' own heights.
constexpr double kLargestSize = 10000;

CDesktopDesignBase* g_current = nullptr;
CDesktopDesignManager* g_manager = nullptr;
// Not owned: the complex design constructed last, or null once that one is destroyed.
CDesktopDesignComplex* g_complex = nullptr;
double g_complexDpi = 1.0;

// The complex design's painting objects: a brush per colour property 0 .. 9, pens for 0, 1, 2, 7.
CBrush g_brushes[10];
CPen g_pens[4];

void setInt(CDesktopDesignBase& d, Design::EPropertyInt index, std::int64_t value)
{
    d.SetPropertyInt(index, value);
}

HBRUSH brushOf(int index)
{
    return index >= 0 && index < 10 ? g_brushes[index].m_hObject : nullptr;
}

// Gives 0 while no complex design exists, so a dialog that still holds the colour callback does
// not reach into a deleted design.
int designValue(int index)
{
    return g_complex ? static_cast<int>(g_complex->m_propertiesInt[index] & 0xFFFFFFFF) : 0;
}

bool isPushButton(CWnd* w)
{
    const UINT type = w->GetStyle() & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// The colours of an edit: (background index, text index).
std::pair<int, int> editState(CWnd* edit)
{
    if (!edit)
        return {1, 4};
    const DWORD style = edit->GetStyle();
    // The order of the checks decides: a read-only edit that has the focus is still shown in the
    // read-only colours.
    if ((style & WS_DISABLED) || (style & ES_READONLY))
        return {0, 6};
    if (CWnd::GetFocus() == edit)
        return {2, 5};
    POINT cursor;
    ::GetCursorPos(&cursor);
    RECT r;
    edit->GetWindowRect(&r);
    // The rectangle covers borders and scroll bars too; the hit test narrows it to the client
    // area, so the pointer over a scroll bar does not make the edit hot.
    if (::PtInRect(&r, cursor) && edit->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y)) == HTCLIENT)
        return {3, 4};
    return {1, 4};
}

// Gets the DC and the child to be coloured, sets the DC's colours and returns the background
// brush, or null for messages and list boxes it leaves alone. For edits one index picks both the
// background colour and the brush, so text cells and empty area agree.
HBRUSH dialogColour(UINT message, HDC dc, HWND control)
{
    CWnd* w = CWnd::FromHandle(control);
    switch (message) {
    case AFX_WM_CTLCOLOR:
        ::SetBkColor(dc, designValue(Design::ColorWindowBgr));
        return brushOf(0);
    case WM_CTLCOLORSTATIC: {
        ::SetBkColor(dc, designValue(Design::ColorWindowBgr));
        // A button of one of the types below, unless disabled, gets the field text colour, though
        // still on the window background.
        bool field = false;
        if (w && !(w->GetStyle() & WS_DISABLED) && w->windowClassName() == CString(L"Button")) {
            const UINT type = w->GetStyle() & BS_TYPEMASK;
            field = type == 2 || type == 3 || type == 4 || type == 9;
        }
        ::SetTextColor(dc, designValue(field ? Design::ColorFieldText : Design::ColorStaticText));
        return brushOf(0);
    }
    case WM_CTLCOLOREDIT: {
        const auto [s, t] = editState(w);
        ::SetBkColor(dc, designValue(s));
        ::SetTextColor(dc, designValue(t));
        return brushOf(s);
    }
    case WM_CTLCOLORLISTBOX:
        if (w && (w->GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
            return nullptr;
        ::SetBkColor(dc, designValue(Design::ColorFieldBgr));
        ::SetTextColor(dc, designValue(Design::ColorFieldText));
        return brushOf(1);
    default: return nullptr;
    }
}

}  // namespace

CDesktopDesignBase::CDesktopDesignBase()
{
    for (auto& value : m_propertiesInt)
        value = 0;
    m_propertiesStr[Design::RootName] = L"_Sidedeck_root_%&";
}

CDesktopDesignBase::~CDesktopDesignBase() = default;

void CDesktopDesignBase::SubclassControls(CWnd*)
{
}

void CDesktopDesignBase::ApplyFont(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    if (CFont* font = panelFont(PanelFontSlot::Base, window))
        window->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
}

// ControlHeight comes in unscaled and is stored in pixels: 20 at a DPI factor of 1.5 is stored as
// 30. Feeding a stored value back in would scale it a second time. RowHeight and ControlSpacing
// are range-checked but not scaled, and an index out of range is ignored.
void CDesktopDesignBase::SetPropertyInt(Design::EPropertyInt index, std::int64_t value)
{
    if (index < 0 || index >= Design::PropertyIntCount)
        return;
    if (index == Design::ControlHeight || index == Design::RowHeight || index == Design::ControlSpacing) {
        // The part windows add these up in pixels: they keep the range of a control's own
        // height, and a value outside it leaves the stored one.
        double pixels = static_cast<double>(value);
        if (index == Design::ControlHeight)
            pixels = std::floor(pixels * WndUtil::GetDPIMult() + 0.5);
        if (!(pixels >= 0 && pixels <= kLargestSize))
            return;
        value = static_cast<std::int64_t>(pixels);
    }
    m_propertiesInt[index] = value;
}

void CDesktopDesignBase::SetPropertyStr(Design::EPropertyStr index, const wchar_t* value)
{
    if (index < 0 || index >= Design::PropertyStrCount)
        return;
    // Null is stored as empty text, which GetPropertyStr then treats as not set.
    m_propertiesStr[index] = value ? value : L"";
}

const wchar_t* CDesktopDesignBase::GetPropertyStr(Design::EPropertyStr index, const wchar_t* defaultValue) const
{
    if (index < 0 || index >= Design::PropertyStrCount || m_propertiesStr[index].IsEmpty())
        return defaultValue;
    // Points into the stored string, so it is good only until that property is set again or the
    // design is deleted.
    return m_propertiesStr[index].GetString();
}

// These settings are static, shared by the buttons rather than kept per button. They are read from
// the properties, so this has to run after those are filled in.
void CDesktopDesignBase::applyButtonSettings(bool complex, int scheme)
{
    DesktopButton::InitDefaultColors(complex, scheme);
    DesktopButton::SetDrawRoundCorners(m_propertiesInt[Design::RoundCorners] != 0);
    DesktopButton::SetDrawGradientFill(m_propertiesInt[Design::GradientFill] != 0);
    DesktopButton::SetBitmapBorderDist(static_cast<int>(m_propertiesInt[Design::BitmapBorderDist]));
    DesktopButton::SetTextBorderDist(static_cast<int>(m_propertiesInt[Design::TextBorderDist]));
    DesktopButton::SetColorWindowBgr(static_cast<COLORREF>(m_propertiesInt[Design::ColorWindowBgr]));
    DesktopButton::SetColorStaticText(static_cast<COLORREF>(m_propertiesInt[Design::ColorStaticText]));
}

void CDesktopDesignSimple::Initialize()
{
    setInt(*this, Design::DesignKind, 0);
    setInt(*this, Design::ControlHeight, 16);
    setInt(*this, Design::RowHeight, 24);
    setInt(*this, Design::ColorWindowBgr, ::GetSysColor(COLOR_BTNFACE));
    setInt(*this, Design::ColorFrame, ::GetSysColor(COLOR_BTNFACE));
    setInt(*this, Design::RoundCorners, 0);
    setInt(*this, Design::GradientFill, 1);
    setInt(*this, Design::Themed, 1);
    SetPropertyStr(Design::FontFace, L"");
    for (auto index : {Design::ControlSpacing, Design::ButtonRowSpacing, Design::TextBorderDist, Design::BitmapBorderDist})
        setInt(*this, index, 2);
    // Not set in this method: without a value stored by the caller it is 0 from the constructor.
    // Schemes other than 0 and 1 leave the container colour as it was.
    const std::int64_t scheme = m_propertiesInt[Design::ColorScheme];
    if (scheme == 0)
        setInt(*this, Design::ColorContainerBgr, 0x686868);
    else if (scheme == 1)
        setInt(*this, Design::ColorContainerBgr, 0xBAB2B0);
    LoadNavigationSound();
    applyButtonSettings(false, 1);
}

CDesktopDesignComplex::CDesktopDesignComplex()
{
    g_complex = this;
    g_complexDpi = WndUtil::GetDPIMult();
}

CDesktopDesignComplex::~CDesktopDesignComplex()
{
    // A successor may already have registered itself: SetDesign deletes the old design after the
    // new one was constructed, and the pointer must then keep naming the new one.
    if (g_complex == this)
        g_complex = nullptr;
}

CDesktopDesignComplex* CDesktopDesignComplex::instance()
{
    return g_complex;
}

// Colours come before the rest, because the container colour, the button settings, the brushes,
// the pens and the menu colours are all read back from the stored properties. A scheme other than
// 0 or 1 keeps the colours already stored.
void CDesktopDesignComplex::Initialize()
{
    setInt(*this, Design::DesignKind, 1);
    setInt(*this, Design::ControlHeight, 20);
    setInt(*this, Design::RowHeight, 24);
    setInt(*this, Design::GradientFill, 1);
    setInt(*this, Design::Themed, 1);
    SetPropertyStr(Design::FontFace, L"Lucida Sans Unicode");
    setInt(*this, Design::FontSize, 8);
    setInt(*this, Design::ControlSpacing, 2);
    setInt(*this, Design::ButtonRowSpacing, 4);
    setInt(*this, Design::TextBorderDist, 8);
    setInt(*this, Design::BitmapBorderDist, 4);
    const std::int64_t scheme = m_propertiesInt[Design::ColorScheme];
    if (scheme == 0) {
        // COLORREF values hold blue, green, red from the high byte down: 0xAEA71D is red 0x1D,
        // green 0xA7, blue 0xAE.
        const std::pair<Design::EPropertyInt, COLORREF> values[] = {
            {Design::ColorWindowBgr, 0x4B4B4B},     {Design::ColorFieldBgr, 0x3A3A3A}, {Design::ColorFieldFocusBgr, 0xFFFFFF},
            {Design::ColorFieldHotBgr, 0x646464},   {Design::ColorFieldText, 0xEBEBEB}, {Design::ColorFieldFocusText, 0x010101},
            {Design::ColorStaticText, 0xAEA71D},    {Design::ColorFrame, 0x373737},    {Design::ColorMenuText, 0xEBEBEB},
        };
        for (const auto& [index, value] : values)
            setInt(*this, index, value);
        setInt(*this, Design::RoundCorners, 1);
    } else if (scheme == 1) {
        const std::pair<Design::EPropertyInt, COLORREF> values[] = {
            {Design::ColorWindowBgr, ::GetSysColor(COLOR_BTNFACE)}, {Design::ColorFieldBgr, 0xFFFFFF},
            {Design::ColorFieldText, ::GetSysColor(COLOR_BTNTEXT)},  {Design::ColorStaticText, ::GetSysColor(COLOR_BTNTEXT)},
            {Design::ColorFrame, 0xF3F7F7},                          {Design::ColorMenuText, ::GetSysColor(COLOR_BTNTEXT)},
        };
        for (const auto& [index, value] : values)
            setInt(*this, index, value);
        setInt(*this, Design::RoundCorners, 0);
    }
    if (scheme == 0 || scheme == 1)
        setInt(*this, Design::ColorContainerBgr, m_propertiesInt[Design::ColorWindowBgr]);
    LoadNavigationSound();
    applyButtonSettings(true, static_cast<int>(scheme));
    for (int i = 0; i < 10; ++i) {
        // The old object is released first so that Initialize can run again, for example after a
        // change of scheme.
        g_brushes[i].DeleteObject();
        g_brushes[i].CreateSolidBrush(static_cast<COLORREF>(m_propertiesInt[i]));
    }
    const int penColours[4] = {Design::ColorWindowBgr, Design::ColorFrame, Design::ColorFieldBgr, Design::ColorFieldFocusBgr};
    for (int i = 0; i < 4; ++i) {
        g_pens[i].DeleteObject();
        g_pens[i].CreatePen(PS_SOLID, 1, static_cast<COLORREF>(m_propertiesInt[penColours[i]]));
    }
    if (scheme == 0)
        CNewMenu::SetCustomColors(static_cast<COLORREF>(m_propertiesInt[Design::ColorWindowBgr]),
                                  static_cast<COLORREF>(m_propertiesInt[Design::ColorMenuText]), 0x474B30);
}

// Walks the direct children only. A push button whose text is "<" or ">" gets an arrow picture and
// loses its text, so a second pass skips it; without a bitmap folder the text stays.
void CDesktopDesignComplex::SubclassControls(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    const bool dark = m_propertiesInt[Design::ColorScheme] == 0;
    const CString folder = m_propertiesStr[Design::BitmapFolder];
    for (CWnd* child = window->GetTopWindow(); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child->windowClassName() != CString(L"Button") || !isPushButton(child))
            continue;
        CString text;
        child->GetWindowText(text);
        auto* button = dynamic_cast<CDesktopButton*>(child);
        if (!button || (text != L"<" && text != L">") || folder.IsEmpty())
            continue;
        const wchar_t* file = text == L"<" ? L"ArrowLeft.bmp" : L"ArrowRight.bmp";
        button->SetBitmapFile((CDirPath(folder.str()) ^ file).str().c_str(), 0x0F00);
        button->SetWindowText(L"");
    }
    if (dark)
        if (auto* dialog = dynamic_cast<CModelessDialog*>(window))
            dialog->SetColorHandler(&dialogColour);
}

// Made on first use, and made afresh if asked for after Release.
CDesktopDesignManager* CDesktopDesignManager::GetInstance()
{
    if (!g_manager)
        g_manager = new CDesktopDesignManager();
    return g_manager;
}

void CDesktopDesignManager::SetDesign(CDesktopDesignBase* design)
{
    // Setting the current design again must not delete it; setting null deletes it and leaves no
    // design.
    if (g_current && g_current != design)
        delete g_current;
    g_current = design;
}

// A negative kind gives the current design whatever it is, 0 gives it only if it is simple, a
// positive kind only if it is complex; otherwise the answer is null.
CDesktopDesignBase* CDesktopDesignManager::GetDesign(int kind)
{
    if (!g_current || kind < 0)
        return g_current;
    const bool complex = g_current->m_propertiesInt[Design::DesignKind] != 0;
    if (kind == 0)
        return complex ? nullptr : g_current;
    return complex ? g_current : nullptr;
}

void CDesktopDesignManager::Release()
{
    delete g_current;
    g_current = nullptr;
    delete g_manager;
    g_manager = nullptr;
}

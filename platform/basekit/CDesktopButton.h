// CDesktopButton: the owner-drawn panel button (caption, picture from a file, a resource or an
// image list, switch state, "no function" look) and DesktopButton, the settings all panel
// buttons share.
//
// Choices: the look is flat or a vertical gradient of the window background; the picture's
// magenta pixels (0xFF00FF) are transparent; a button without function draws its caption grey;
// a caption of several lines is drawn as a block in the middle, each line from the left;
// WaitForModalDialog only records its arguments (nothing waits headless).
#pragma once

#include "CButton.h"
#include "CString.h"

class CImageList;

namespace DesktopButton {
void InitDefaultColors(bool complex, int scheme);
void SetDrawRoundCorners(bool draw);
void SetDrawGradientFill(bool draw);
void SetBitmapBorderDist(int distance);
void SetTextBorderDist(int distance);
void SetColorWindowBgr(COLORREF color);
void SetColorStaticText(COLORREF color);
// The hot colour (lighter) and the pressed colour (darker) of a face colour.
void CalcStateColors(COLORREF color, COLORREF& hot, COLORREF& pressed);

struct Settings {
    bool complex = false;
    int scheme = 0;
    bool roundCorners = false;
    bool gradientFill = true;
    int bitmapBorderDist = 2;
    int textBorderDist = 2;
    COLORREF windowBgr = 0xF0F0F0;
    COLORREF staticText = 0;
    COLORREF text = 0;
    COLORREF frame = 0xA0A0A0;
};
const Settings& settings();
}  // namespace DesktopButton

class CDesktopButton : public CButton {
public:
    using CButton::Create;
    // A "Button" window drawn by this object (BS_OWNERDRAW is added to the style).
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetUseXPLook(int look) { m_xpLook = look; }
    int GetUseXPLook() const { return m_xpLook; }
    void SetBitmapFile(const wchar_t* file, UINT flags);
    void SetBitmapId(UINT id, HINSTANCE module, UINT flags);
    void SetBitmapImageList(CImageList* list, UINT flags);
    void SetBitmapImageIndex(int index);
    void SetHasNoFunction(int noFunction) { m_noFunction = noFunction; }
    int GetHasNoFunction() const { return m_noFunction; }
    void SetNoDefaultButton(int noDefault) { m_noDefault = noDefault; }
    int GetNoDefaultButton() const { return m_noDefault; }
    void SetActAsSwitch(int acts, int keep) { m_actsAsSwitch = acts; m_keepSwitch = keep; }
    int GetActAsSwitch() const { return m_actsAsSwitch; }
    void SetSwitchStatus(int on);
    int GetSwitchStatus() const { return m_switchOn; }
    void SetSidesStyle(int left, int right) { m_sides[0] = left; m_sides[1] = right; }
    int GetSidesStyle(int side) const { return m_sides[side ? 1 : 0]; }
    // Colour slots: 0 face, 1 text, 2 hot face, 3 frame.
    void SetColor(int index, COLORREF color);
    COLORREF GetColor(int index) const;
    void WaitForModalDialog(int wait, int milliseconds);

    // What the button shows, for tests and pictures.
    const CString& bitmapFile() const { return m_bitmapFile; }
    UINT bitmapId() const { return m_bitmapId; }
    HINSTANCE bitmapModule() const { return m_bitmapModule; }
    UINT bitmapFlags() const { return m_bitmapFlags; }
    CImageList* bitmapImageList() const { return m_imageList; }
    int bitmapImageIndex() const { return m_imageIndex; }
    int waitCalls() const { return m_waitCalls; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int m_xpLook = 0;
    CString m_bitmapFile;
    UINT m_bitmapId = 0;
    HINSTANCE m_bitmapModule = nullptr;
    UINT m_bitmapFlags = 0;
    CImageList* m_imageList = nullptr;
    int m_imageIndex = -1;
    int m_noFunction = 0;
    int m_noDefault = 0;
    int m_actsAsSwitch = 0;
    int m_keepSwitch = 0;
    int m_switchOn = 0;
    int m_sides[2] = {0, 0};
    COLORREF m_colors[4] = {CLR_INVALID, CLR_INVALID, CLR_INVALID, CLR_INVALID};
    int m_waitCalls = 0;
};

// Designs of the side panel: the colours, font, metrics and sound of the panel come from one
// current design held by the design manager. The simple design uses system colours and 3D
// tabs; the complex design is flat in two colour schemes (0 dark, 1 light).
//
// Choices: GetDesign answers null while no design is current, and every window then falls
// back to the simple look with the simple design's metrics.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>

class CWnd;
class CFont;

namespace Design {
enum EPropertyInt {
    ColorWindowBgr = 0,
    ColorFieldBgr = 1,
    ColorFieldFocusBgr = 2,
    ColorFieldHotBgr = 3,
    ColorFieldText = 4,
    ColorFieldFocusText = 5,
    ColorStaticText = 6,
    ColorFrame = 7,
    ColorMenuText = 8,
    ColorContainerBgr = 9,
    FontSize = 10,
    RoundCorners = 11,
    GradientFill = 12,
    ColorScheme = 13,
    ControlHeight = 14,
    RowHeight = 15,
    Themed = 16,
    PlaySounds = 17,
    ControlSpacing = 18,
    ButtonRowSpacing = 19,
    TextBorderDist = 20,
    BitmapBorderDist = 21,
    DesignKind = 22,
    PostSizeAfterMove = 23,
    PropertyIntCount = 25,
};
enum EPropertyStr {
    FontFace = 0,
    StateRegistryKey = 1,
    RootName = 2,
    BitmapFolder = 3,
    ComboArrowFile = 4,
    NavigationSound = 5,
    PropertyStrCount = 7,
};
}  // namespace Design

class CDesktopDesignBase {
public:
    CDesktopDesignBase();
    virtual ~CDesktopDesignBase();

    virtual void Initialize() = 0;
    virtual void Reserved() = 0;
    // Gives the child controls of a window the design's own painting (the complex design).
    virtual void SubclassControls(CWnd* window);
    // WM_SETFONT with the panel font.
    virtual void ApplyFont(CWnd* window);

    // ControlHeight is stored scaled by the DPI multiplier (rounded); the rest as given.
    // ControlHeight, RowHeight and ControlSpacing outside 0 .. 10000 pixels (after scaling)
    // are refused: the stored value stays.
    void SetPropertyInt(Design::EPropertyInt index, std::int64_t value);
    void SetPropertyStr(Design::EPropertyStr index, const wchar_t* value);
    const wchar_t* GetPropertyStr(Design::EPropertyStr index, const wchar_t* defaultValue) const;

    // The stored values; readers use the low 32 bits for colours and sizes.
    std::int64_t m_propertiesInt[Design::PropertyIntCount];
    CString m_propertiesStr[Design::PropertyStrCount];

protected:
    // Writes the values shared by both designs into the base library's button settings.
    void applyButtonSettings(bool complex, int scheme);
};

class CDesktopDesignSimple : public CDesktopDesignBase {
public:
    void Initialize() override;
    void Reserved() override {}
};

class CDesktopDesignComplex : public CDesktopDesignBase {
public:
    CDesktopDesignComplex();
    ~CDesktopDesignComplex() override;
    void Initialize() override;
    void Reserved() override {}
    void SubclassControls(CWnd* window) override;
    static CDesktopDesignComplex* instance();
};

class CDesktopDesignManager {
public:
    static CDesktopDesignManager* GetInstance();
    // Makes the design current; the manager owns it from now on (the previous one is deleted).
    void SetDesign(CDesktopDesignBase* design);
    // kind < 0: the current design; 0: it when simple; > 0: it when complex; else null.
    CDesktopDesignBase* GetDesign(int kind);
    static void Release();

private:
    CDesktopDesignManager() = default;
};

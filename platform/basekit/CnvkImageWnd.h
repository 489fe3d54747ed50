// CnvkImageWnd: a picture shown in a static control of a dialog, loaded from a file. Options
// as the dialogs set them: frame, alignment, stretching, one colour mapped to another (white to
// the button face) and the erase mode. The picture is drawn from its file (BMP or PNG); a file
// that cannot be read shows as a framed field holding the file's name.
#pragma once

#include <string>

#include "CButton.h"

class CnvkImageWnd : public CStatic {
public:
    CnvkImageWnd() = default;

    // False when the file does not exist (nothing is shown then).
    bool loadImage(const std::wstring& path);
    const std::wstring& imageFile() const { return m_file; }
    void setFrame(bool frame) { m_frame = frame; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    void setColorMap(COLORREF from, COLORREF to)
    {
        m_mapFrom = from;
        m_mapTo = to;
    }
    void setEraseMode(int mode) { m_eraseMode = mode; }
    int alignment() const { return m_alignment; }
    int eraseMode() const { return m_eraseMode; }

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool drawPicture(HDC target, const RECT& area) const;

    std::wstring m_file;
    bool m_frame = true;
    int m_alignment = 0;
    bool m_stretch = false;
    COLORREF m_mapFrom = 0xFFFFFFFF;
    COLORREF m_mapTo = 0;
    int m_eraseMode = 0;
};

#include "CnvkImageWnd.h"

#include <filesystem>

#include "CDC.h"
#include "TextCodec.h"
#include "WinGdi.h"

BEGIN_MESSAGE_MAP(CnvkImageWnd, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

bool CnvkImageWnd::loadImage(const std::wstring& path)
{
    std::error_code error;
    // The callers' paths are in Windows form ("Wandscheiben\\Bmp\\x.bmp" below a folder).
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(basekit::hostPath(path)), error)) {
        m_file.clear();
        if (m_hWnd) Invalidate();
        return false;
    }
    m_file = path;
    if (m_hWnd) Invalidate();
    return true;
}

bool CnvkImageWnd::drawPicture(HDC target, const RECT& area) const
{
    HBITMAP bitmap = gdiLoadImageFile(basekit::hostPath(m_file).c_str());
    BITMAP info{};
    if (!bitmap) return false;
    if (!::GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        ::DeleteObject(bitmap);
        return false;
    }
    RECT to = area;
    if (!m_stretch) {
        // Unstretched pictures keep their size, centred in the field.
        to.left = (area.left + area.right - info.bmWidth) / 2;
        to.top = (area.top + area.bottom - info.bmHeight) / 2;
        to.right = to.left + info.bmWidth;
        to.bottom = to.top + info.bmHeight;
    }
    HDC from = ::CreateCompatibleDC(target);
    HGDIOBJ old = ::SelectObject(from, bitmap);
    // The mapped colour is the picture's background: the dialog shows through it.
    if (m_mapFrom != 0xFFFFFFFF)
        ::TransparentBlt(target, to.left, to.top, to.right - to.left, to.bottom - to.top, from, 0, 0, info.bmWidth,
                         info.bmHeight, m_mapFrom);
    else
        ::StretchBlt(target, to.left, to.top, to.right - to.left, to.bottom - to.top, from, 0, 0, info.bmWidth,
                     info.bmHeight, SRCCOPY);
    ::SelectObject(from, old);
    ::DeleteDC(from);
    ::DeleteObject(bitmap);
    return true;
}

void CnvkImageWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_mapFrom == 0xFFFFFFFF ? ::GetSysColor(COLOR_BTNFACE) : m_mapTo);
    if (m_file.empty()) return;
    if (drawPicture(dc.m_hDC, r)) {
        if (m_frame) dc.Draw3dRect(&r, 0x404040, 0xFFFFFF);
        return;
    }
    CRect inner = r;
    inner.DeflateRect(4, 4);
    dc.FillSolidRect(&inner, 0xFFFFFF == m_mapFrom ? m_mapTo : 0xFFFFFF);
    dc.Draw3dRect(&inner, 0x808080, 0x808080);
    const std::wstring name = std::filesystem::path(basekit::hostPath(m_file)).filename().wstring();
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString(name.c_str()), &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (m_frame) dc.Draw3dRect(&r, 0x404040, 0xFFFFFF);
}

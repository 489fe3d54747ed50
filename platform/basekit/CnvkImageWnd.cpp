/*
 * Stores the path of an existing file and paints the control as a background, an inset field with
 * a grey border and the file's name centred in it. A path that is no regular file clears the
 * stored one, leaving just the background.
 */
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
        // A path may be set before the window exists; then there is nothing to repaint yet.
        if (m_hWnd) Invalidate();
        return false;
    }
    m_file = path;
    if (m_hWnd) Invalidate();
    return true;
}

void CnvkImageWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // 0xFFFFFFFF, the initial m_mapFrom, means that no colour is mapped.
    dc.FillSolidRect(&r, m_mapFrom == 0xFFFFFFFF ? ::GetSysColor(COLOR_BTNFACE) : m_mapTo);
    if (m_file.empty()) return;
    CRect inner = r;
    inner.DeflateRect(4, 4);
    dc.FillSolidRect(&inner, 0xFFFFFF == m_mapFrom ? m_mapTo : 0xFFFFFF);
    dc.Draw3dRect(&inner, 0x808080, 0x808080);
    const std::wstring name = std::filesystem::path(basekit::hostPath(m_file)).filename().wstring();
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString(name.c_str()), &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (m_frame) dc.Draw3dRect(&r, 0x404040, 0xFFFFFF);
}

// Bitmap export of the chart control: the children draw afresh into one off-screen image,
// which is converted into a device-independent bitmap at the display's depth and written.
#include "CChartCtrl.h"

#include "CMemDC.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

// Header, colour table and pixel rows of a device-independent bitmap.
struct DibBlock {
    std::vector<unsigned char> bytes;
    int colorCount = 0;
};

std::optional<DibBlock> convertToDib(CBitmap& bitmap, DWORD compression, HPALETTE palette)
{
    if (compression == BI_BITFIELDS)
        return std::nullopt;
    BITMAP bm;
    if (!bitmap.GetBitmap(&bm))
        return std::nullopt;
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    header.biCompression = compression;
    const int colors = header.biBitCount <= 8 ? (1 << header.biBitCount) : 0;

    HDC screen = ::GetDC(nullptr);
    HPALETTE previous = ::SelectPalette(screen, palette, FALSE);
    ::RealizePalette(screen);
    std::optional<DibBlock> result;
    try {
        DibBlock block;
        block.colorCount = colors;
        block.bytes.resize(sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(colors));
        std::memcpy(block.bytes.data(), &header, sizeof header);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.bytes.data());
        ::GetDIBits(screen, bitmap.m_hObject, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS);
        std::memcpy(&header, block.bytes.data(), sizeof header);
        if (header.biSizeImage == 0) {
            header.biSizeImage = static_cast<DWORD>(((header.biWidth * header.biBitCount + 31) & ~31) / 8 * header.biHeight);
            if (compression != BI_RGB)
                header.biSizeImage = header.biSizeImage * 3 / 2;
            std::memcpy(block.bytes.data(), &header, sizeof header);
        }
        const std::size_t headerAndTable = block.bytes.size();
        block.bytes.resize(headerAndTable + header.biSizeImage);
        info = reinterpret_cast<BITMAPINFO*>(block.bytes.data());
        if (::GetDIBits(screen, bitmap.m_hObject, 0, static_cast<UINT>(bm.bmHeight), block.bytes.data() + headerAndTable,
                        info, DIB_RGB_COLORS) != 0)
            result = std::move(block);
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    if (previous)
        ::SelectPalette(screen, previous, FALSE);
    ::ReleaseDC(nullptr, screen);
    return result;
}

// Writes file header and block; on any failure a partly written regular file is removed.
int writeBitmapFile(const CString& path, const DibBlock& block)
{
    const std::string name = path.toUtf8();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return 0;
    struct stat info;
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    BITMAPFILEHEADER header;
    header.bfType = 0x4D42;
    header.bfSize = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + block.bytes.size());
    header.bfReserved1 = 0;
    header.bfReserved2 = 0;
    header.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * block.colorCount);
    bool ok = std::fwrite(&header, sizeof header, 1, file) == 1;
    ok = ok && std::fwrite(block.bytes.data(), 1, block.bytes.size(), file) == block.bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        // A truncated picture is worse than none.
        if (regular)
            std::remove(name.c_str());
        return 0;
    }
    return 1;
}

}  // namespace

int CChartCtrl::exportBMPToFile(CString* path)
{
    // Nothing thrown inside may reach the host: any failure is the answer 0.
    try {
        return exportBitmap(path);
    } catch (...) {
        return 0;
    }
}

int CChartCtrl::exportBitmap(CString* path)
{
    if (!path || path->IsEmpty() || !GetSafeHwnd())
        return 0;
    CClientDC reference(this);
    CRect client;
    GetClientRect(&client);
    CBitmap composed;
    std::optional<DibBlock> dib;
    {
        CMemDC surface(&reference, &client, &composed);
        struct Part {
            CChartWndBase* window;
            const RECT* rect;
        };
        const Part parts[] = {{&m_titleWnd, &m_titleRect},
                              {&m_chartWnd, &m_chartRect},
                              {&m_legendWnd, &m_legendRect},
                              {&m_footerWnd, &m_footerRect}};
        for (const Part& part : parts) {
            const CRect r(*part.rect);
            if (r.IsRectEmpty())
                continue;
            CBitmap childBitmap;
            CMemDC child(&reference, &r, &childBitmap);
            part.window->draw(&child);
            surface.BitBlt(r.left, r.top, r.Width(), r.Height(), &child, 0, 0, SRCCOPY);
        }
        HPALETTE palette = ::GetCurrentObject(surface.m_hDC, OBJ_PAL);
        if (!palette)
            palette = ::GetStockObject(DEFAULT_PALETTE);
        dib = convertToDib(composed, BI_RGB, palette);
    }
    if (!dib)
        return 0;
    return writeBitmapFile(*path, *dib);
}

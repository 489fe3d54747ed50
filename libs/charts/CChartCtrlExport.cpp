// Bitmap export of the chart control: the children draw afresh into one off-screen image,
// which is converted into a device-independent bitmap at the display's depth and written.
#include "CChartCtrl.h"

#include "CMemDC.h"
#include "ReplacingFile.h"


#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Header, colour table and pixel rows of a device-independent bitmap, in `bytes` (whose
// memory is reused from the last export).
struct DibBlock {
    // The buffer belongs to the caller, so a block must not outlive it; exportBitmap passes its
    // member m_exportDib.
    std::vector<unsigned char>& bytes;
    // Entries in the colour table, 0 above 8 bits per pixel. writeBitmapFile needs it to find
    // where the pixel rows begin.
    int colorCount = 0;
};

// Calls GetDIBits twice on the same buffer: the first call, without a pixel pointer, only
// completes the header, and the second copies the rows in behind the colour table. Answers false
// when the bitmap cannot be queried, memory runs out or no rows are copied.
bool convertToDib(CBitmap& bitmap, DWORD compression, HPALETTE palette, DibBlock& block)
{
    // This format puts colour masks behind the header, and the block reserves no room for them.
    if (compression == BI_BITFIELDS)
        return false;
    BITMAP bm;
    if (!bitmap.GetBitmap(&bm))
        return false;
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    header.biCompression = compression;
    // Only depths up to 8 bits have a colour table: 8 bits give 256 entries of 4 bytes, while at
    // 24 or 32 bits the rows follow the header directly.
    const int colors = header.biBitCount <= 8 ? (1 << header.biBitCount) : 0;

    HDC screen = ::GetDC(nullptr);
    HPALETTE previous = ::SelectPalette(screen, palette, FALSE);
    ::RealizePalette(screen);
    bool converted = false;
    try {
        block.colorCount = colors;
        block.bytes.assign(sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(colors), 0);
        std::memcpy(block.bytes.data(), &header, sizeof header);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.bytes.data());
        ::GetDIBits(screen, bitmap.m_hObject, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS);
        // The call above wrote into the block, so the local header is refreshed before its image
        // size is read.
        std::memcpy(&header, block.bytes.data(), sizeof header);
        if (header.biSizeImage == 0) {
            // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 240 bits, (240 + 31)
            // & ~31 is 256, so each row takes 32 bytes.
            header.biSizeImage = static_cast<DWORD>(((header.biWidth * header.biBitCount + 31) & ~31) / 8 * header.biHeight);
            if (compression != BI_RGB)
                header.biSizeImage = header.biSizeImage * 3 / 2;
            std::memcpy(block.bytes.data(), &header, sizeof header);
        }
        const std::size_t headerAndTable = block.bytes.size();
        block.bytes.resize(headerAndTable + header.biSizeImage);
        // The resize may have moved the buffer, which would leave the earlier pointer dangling.
        info = reinterpret_cast<BITMAPINFO*>(block.bytes.data());
        converted = ::GetDIBits(screen, bitmap.m_hObject, 0, static_cast<UINT>(bm.bmHeight),
                                block.bytes.data() + headerAndTable, info, DIB_RGB_COLORS) != 0;
    } catch (const std::bad_alloc&) {
        converted = false;
    }
    // The palette that was there before goes back while the screen DC is still held.
    if (previous)
        ::SelectPalette(screen, previous, FALSE);
    ::ReleaseDC(nullptr, screen);
    return converted;
}

// Writes file header and block; on any failure the previous file stays as it was.
int writeBitmapFile(const CString& path, const DibBlock& block)
{
    nvkFileWrite::ReplacingFile target(path.toUtf8());
    if (!target.open())
        return 0;
    std::FILE* file = target.stream();
    if (!file)
        return 0;
    BITMAPFILEHEADER header;
    header.bfType = 0x4D42;
    header.bfSize = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + block.bytes.size());
    header.bfReserved1 = 0;
    header.bfReserved2 = 0;
    // Distance from the start of the file to the rows: 14 + 40 = 54 bytes without a colour table,
    // 1078 with 256 entries.
    header.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * block.colorCount);
    bool ok = std::fwrite(&header, sizeof header, 1, file) == 1;
    ok = ok && std::fwrite(block.bytes.data(), 1, block.bytes.size(), file) == block.bytes.size();
    // A truncated picture is worse than the one before.
    return ok && target.commit() ? 1 : 0;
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

// Answers 1 only when the picture was drawn, converted and written; a null or empty path or a
// control without a window gives 0 at once.
int CChartCtrl::exportBitmap(CString* path)
{
    if (!path || path->IsEmpty() || !GetSafeHwnd())
        return 0;
    CClientDC reference(this);
    CRect client;
    GetClientRect(&client);
    DibBlock dib{m_exportDib};
    // Declared outside the block, so the drawing surface is gone before the file is written.
    bool converted = false;
    {
        CMemDC surface(&reference, &client, &m_exportImage);
        struct Part {
            CChartWndBase* window;
            const RECT* rect;
            CBitmap* bitmap;
        };
        // Each part has its own bitmap. They are copied in this order, so a later part covers an
        // earlier one where their rectangles overlap.
        const Part parts[] = {{&m_titleWnd, &m_titleRect, &m_exportParts[0]},
                              {&m_chartWnd, &m_chartRect, &m_exportParts[1]},
                              {&m_legendWnd, &m_legendRect, &m_exportParts[2]},
                              {&m_footerWnd, &m_footerRect, &m_exportParts[3]}};
        for (const Part& part : parts) {
            const CRect r(*part.rect);
            if (r.IsRectEmpty())
                continue;
            CMemDC child(&reference, &r, part.bitmap);
            part.window->draw(&child);
            // A child draws from its own origin; its place in the picture comes only from this
            // copy.
            surface.BitBlt(r.left, r.top, r.Width(), r.Height(), &child, 0, 0, SRCCOPY);
        }
        HPALETTE palette = ::GetCurrentObject(surface.m_hDC, OBJ_PAL);
        // Without a palette in the surface, the stock one is handed to the conversion.
        if (!palette)
            palette = ::GetStockObject(DEFAULT_PALETTE);
        converted = convertToDib(m_exportImage, BI_RGB, palette, dib);
    }
    if (!converted)
        return 0;
    return writeBitmapFile(*path, dib);
}

// Pictures of dialogs show what a program drew into a control itself (a sketch painted into a
// static frame), not only what the control's kind and text say.
#include "CWnd.h"
#include "WinGdi.h"

#include <cairo.h>

#include <cstdint>

// Paints the window's own pixels into the picture at r; false when the window has none to
// show (never drawn into: all black, as a fresh window surface is).
bool mfcPaintWindowPixels(cairo_t* cr, CWnd* window, const RECT& r)
{
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (!window || !window->IsWindow() || width <= 0 || height <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC windowDc = ::GetDC(window->m_hWnd);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(windowDc);
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    ::ReleaseDC(window->m_hWnd, windowDc);
    bool drawn = false;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (long i = 0; bits && !drawn && i < static_cast<long>(width) * height; ++i)
        drawn = (pixels[i] & 0xFFFFFFu) != 0;
    if (drawn) {
        cairo_surface_t* image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits),
                                                                     CAIRO_FORMAT_RGB24, width, height, width * 4);
        cairo_save(cr);
        cairo_set_source_surface(cr, image, r.left, r.top);
        cairo_rectangle(cr, r.left, r.top, width, height);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    DeleteObject(copy);
    return drawn;
}

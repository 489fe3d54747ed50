/*
 * Paints a window tree, then assembles the painted surfaces into one 32-bit bitmap and writes it
 * as PNG. The paint pass must finish before the copy pass, which takes the surfaces as they are.
 * Both passes recurse and skip an invisible window with everything below it; dialogs go through a
 * temporary image file instead.
 */
#include "WindowPicture.h"

#include "CDialog.h"
#include "DialogAutomation.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

void paintTree(CWnd* window)
{
    if (!window->IsWindowVisible())
        return;
    window->Invalidate(TRUE);
    window->UpdateWindow();
    // The child list is copied first, because a paint handler may add or remove children and so
    // invalidate the iterators.
    for (CWnd* child : std::vector<CWnd*>(window->children()))
        paintTree(child);
}

// Dialogs and their standard controls do not paint themselves here: the dialog picture
// draws them from their kinds, texts and states.
bool copyDialog(HDC target, CWnd* dialog, const RECT& r, const RECT& origin)
{
    char name[] = "/tmp/nvk-dialog-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return false;
    close(fd);
    const std::string path = name;
    bool copied = false;
    if (nvkDialogs::writePicture(*dialog, std::wstring(path.begin(), path.end()))) {
        int bits = 0;
        if (HBITMAP picture = gdiLoadImageFile(path.c_str(), &bits)) {
            BITMAP info{};
            ::GetObjectW(picture, sizeof(info), &info);
            RECT client;
            dialog->GetClientRect(&client);
            // The side borders are taken as equal and the bottom border as wide as one of them;
            // the rest lies above the client area. A 206 by 229 picture of a 200 by 200 client
            // area gives frame 3 and top 26.
            const int frame = std::max<int>(0, (info.bmWidth - client.right) / 2);
            const int top = std::max<int>(0, info.bmHeight - client.bottom - frame);
            HDC from = ::CreateCompatibleDC(target);
            HGDIOBJ old = ::SelectObject(from, picture);
            ::BitBlt(target, r.left - origin.left, r.top - origin.top, client.right, client.bottom, from, frame, top, SRCCOPY);
            ::SelectObject(from, old);
            ::DeleteDC(from);
            ::DeleteObject(picture);
            copied = true;
        }
    }
    std::remove(path.c_str());
    return copied;
}

void copyTree(HDC target, CWnd* window, const RECT& origin)
{
    if (!window->IsWindowVisible())
        return;
    RECT r;
    window->GetWindowRect(&r);
    // When the dialog picture cannot be made, the dialog falls through to the surface copy below.
    if (dynamic_cast<CDialog*>(window) && copyDialog(target, window, r, origin)) {
        // Owner-drawn buttons draw themselves (their pictures); the dialog picture knows only
        // their place.
        for (CWnd* child : window->children()) {
            // The low four style bits hold the button type; the class is tested too because other
            // controls use these bits differently.
            if (!child->IsWindowVisible() || (child->GetStyle() & 0x0F) != BS_OWNERDRAW)
                continue;
            if (child->windowClassName() == L"Button")
                copyTree(target, child, origin);
        }
        return;
    }
    HDC surface = ::GetDC(window->m_hWnd);
    ::BitBlt(target, r.left - origin.left, r.top - origin.top, r.right - r.left, r.bottom - r.top, surface, 0, 0, SRCCOPY);
    ::ReleaseDC(window->m_hWnd, surface);
    // The bottom of the z-order first, so the top window ends up in front.
    const std::vector<CWnd*>& children = window->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        copyTree(target, *it, origin);
}

}  // namespace

bool mfcWriteWindowPicture(CWnd* window, const std::string& utf8Path)
{
    if (!window || !window->GetSafeHwnd())
        return false;
    RECT origin;
    window->GetWindowRect(&origin);
    const int width = origin.right - origin.left;
    const int height = origin.bottom - origin.top;
    if (width <= 0 || height <= 0)
        return false;
    paintTree(window);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP picture = ::CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(memory, picture);
    copyTree(memory, window, origin);
    // The bitmap must still be selected here, since the PNG is read through the device context.
    const bool written = ::gdiWritePng(memory, utf8Path.c_str()) != FALSE;
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    return written;
}

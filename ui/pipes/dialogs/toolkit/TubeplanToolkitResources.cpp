/*
 * Draws the toolkit's pictures pixel by pixel in memory and registers them as bitmap resources,
 * which has to happen before a header paints its arrow.
 */
#include "TubeplanToolkitResources.h"

#include <cstdlib>

#include "AfxResourceImages.h"
#include "WinGdi.h"

namespace {

// Light grey (0xC0C0C0) is the background the loaders map to the face colour.
HBITMAP makePicture(int width, int height, int shape)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool ink = false;
            switch (shape) {
            case 0: ink = y >= std::abs(x - width / 2); break;                 // arrow down
            case 1: ink = (height - 1 - y) >= std::abs(x - width / 2); break;  // arrow up
            case 2: ink = (x == width / 2 && y > 3) || (y == 4 && x > 3 && x < width - 4) || (y < 4 && std::abs(x - width / 2) <= 2); break;  // pin
            // At 15 x 15 the centre is 7: the bars are three pixels thick and reach 6 pixels from
            // the centre on the axis (1 to 13), 5 beside it.
            case 3: ink = (std::abs(x - width / 2) <= 1 || std::abs(y - height / 2) <= 1) && std::abs(x - width / 2) + std::abs(y - height / 2) < 7; break;  // centre cross
            }
            ::SetPixel(dc, x, y, ink ? 0x000000 : 0xC0C0C0);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // Already deselected from the DC and not deleted here, so the handle stays valid for the
    // registration.
    return bitmap;
}

}  // namespace

void registerTubeplanToolkitResources(HINSTANCE module)
{
    mfcRegisterBitmapResource(module, 26128, makePicture(7, 4, 0));
    mfcRegisterBitmapResource(module, 26129, makePicture(7, 4, 1));
    mfcRegisterBitmapResource(module, 26136, makePicture(15, 15, 2));
    mfcRegisterBitmapResource(module, 26138, makePicture(15, 15, 3));
}

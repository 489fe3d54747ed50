/*
 * Makes each dialog font on its first request and hands out the same object from then on.
 */
#include "nvkDialogFonts.h"

#include <cwchar>

#include "CGdiObject.h"

namespace {

CFont* makeFont(int weight)
{
    auto* font = new CFont();
    LOGFONT description{};
    description.lfHeight = -11;
    description.lfWeight = weight;
    // Copies one character less than the array holds, so the zeroed last element ends the name.
    std::wcsncpy(description.lfFaceName, L"Sans", sizeof(description.lfFaceName) / sizeof(wchar_t) - 1);
    font->CreateFontIndirect(&description);
    return font;
}

}  // namespace

CFont* nvkGetNormalFont()
{
    static CFont* font = makeFont(FW_NORMAL);
    return font;
}

CFont* nvkGetUserEditFont()
{
    static CFont* font = makeFont(FW_BOLD);
    return font;
}

bool nvkIsUserEditFont(const CFont* font)
{
    // Compares the font handles, not the object addresses; null gives false.
    return font && static_cast<HFONT>(*font) == static_cast<HFONT>(*nvkGetUserEditFont());
}

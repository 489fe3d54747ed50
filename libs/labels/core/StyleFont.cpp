/*
 * Turns the text of a font record into a StyleFont and back. Parsing splits the record at each
 * colon, reads the pieces by position as numbers, and narrows them to the width of the member they
 * go to; formatting writes the same fifteen fields in the same order. The height passes through
 * parsing unjudged, so a caller that is about to build a font asks the separate height check
 * first. The position of a field is its only label, so both directions have to change together.
 */
#include "StyleFont.h"
#include "sformat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

const wchar_t* const kDefaultTextFont = L"80:0:0:0:400:0:0:0:0:3:2:1:34:Arial:0";
const wchar_t* const kDefaultHighlightFont = L"80:0:0:0:400:255:0:0:0:3:2:1:34:Arial:0";
const wchar_t* const kDefaultHeaderFont = L"100:0:0:0:700:0:0:0:0:3:2:1:34:Arial:0";

namespace {

// Keeps empty pieces, because later fields are found by index. "80" gives one field, "a::b" gives
// three with an empty one in the middle, and empty text gives one empty field.
std::vector<std::wstring> splitFields(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(L':', start);
        fields.push_back(text.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start));
        if (colon == std::wstring::npos)
            return fields;
        start = colon + 1;
    }
}

long readLong(const std::vector<std::wstring>& fields, std::size_t index)
{
    if (index >= fields.size())
        return 0;
    // Held within the 32 bits of a LOGFONTW member, so a height of 400 digits stays a huge
    // height (and is refused as one) instead of wrapping round to a small one.
    const long value = std::wcstol(fields[index].c_str(), nullptr, 10);
    return std::clamp<long>(value, INT32_MIN, INT32_MAX);
}

BYTE lowByte(long value)
{
    // Going through unsigned makes negative numbers wrap predictably: 257 gives 1 and -1 gives
    // 255.
    return static_cast<BYTE>(static_cast<unsigned long>(value) & 0xFFu);
}

}  // namespace

StyleFont parseStyleFont(const std::wstring& record)
{
    const std::vector<std::wstring> f = splitFields(record);
    StyleFont font;
    LOGFONTW& lf = font.logFont;
    lf.lfHeight = readLong(f, 0);
    lf.lfWidth = readLong(f, 1);
    lf.lfEscapement = readLong(f, 2);
    lf.lfOrientation = readLong(f, 3);
    lf.lfWeight = readLong(f, 4);
    lf.lfItalic = lowByte(readLong(f, 5));
    lf.lfUnderline = lowByte(readLong(f, 6));
    lf.lfStrikeOut = lowByte(readLong(f, 7));
    lf.lfCharSet = lowByte(readLong(f, 8));
    lf.lfOutPrecision = lowByte(readLong(f, 9));
    lf.lfClipPrecision = lowByte(readLong(f, 10));
    lf.lfQuality = lowByte(readLong(f, 11));
    lf.lfPitchAndFamily = lowByte(readLong(f, 12));
    const std::wstring face = f.size() > 13 ? f[13] : std::wstring();
    const std::size_t kept = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    face.copy(lf.lfFaceName, kept);
    lf.lfFaceName[kept] = L'\0';
    // A negative number wraps into the unsigned COLORREF, and the cast to int in formatStyleFont
    // turns it back, so -1 survives a round trip.
    font.colour = static_cast<COLORREF>(readLong(f, 14));
    return font;
}

std::wstring formatStyleFont(const StyleFont& font)
{
    const LOGFONTW& lf = font.logFont;
    wchar_t face[LF_FACESIZE] = {};
    // Copies at most 31 characters into a zeroed buffer, so %ls finds a terminator even if
    // lfFaceName has none.
    std::wmemcpy(face, lf.lfFaceName, LF_FACESIZE - 1);
    return sformat(L"%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%i:%ls:%i",
                  static_cast<int>(lf.lfHeight), static_cast<int>(lf.lfWidth), static_cast<int>(lf.lfEscapement),
                  static_cast<int>(lf.lfOrientation), static_cast<int>(lf.lfWeight), lf.lfItalic, lf.lfUnderline,
                  lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,
                  lf.lfPitchAndFamily, face, static_cast<int>(font.colour));
}

bool styleFontHeightIsSound(const StyleFont& font)
{
    const LONG height = font.logFont.lfHeight;
    // Compares against both bounds instead of taking the absolute value, which would overflow for
    // the smallest LONG.
    return height >= -kMaxStyleFontHeight && height <= kMaxStyleFontHeight;
}

/*
 * Measures and draws text for the Win32 font and text calls through cairo. initFont turns a
 * LOGFONTW into a cairo face, a scaled font and a TEXTMETRICW, and the later calls read these from
 * the font selected in the device context. The text calls cut their input with slice, convert it
 * to UTF-8 and end in drawLine; DrawTextW first strips, expands and splits the text into lines.
 * Layout, backgrounds and underlines take their widths from textWidth, so they agree with one
 * another. Argument checks come before beginDraw, so that a started drawing reaches its endDraw.
 * MulDiv is separate integer arithmetic.
 */
#include "GdiInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace gdi_detail {

namespace {

// The comparison is on the whole lower-cased name, so "Courier New" matches the mono list but
// "Courier New Bold" falls through to the sans family. A null name gives an empty string, which is
// in neither list and ends there too.
std::string familyFor(const wchar_t* faceName)
{
    std::wstring face;
    for (const wchar_t* p = faceName; p && *p; ++p)
        face += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*p)));
    static const wchar_t* const mono[] = {L"courier", L"courier new", L"consolas", L"lucida console", L"fixedsys",
                                          L"terminal", L"dejavu sans mono", L"monospace"};
    static const wchar_t* const serif[] = {L"times", L"times new roman", L"georgia", L"serif", L"dejavu serif",
                                           L"garamond", L"book antiqua"};
    for (const wchar_t* m : mono)
        if (face == m)
            return "DejaVu Sans Mono";
    for (const wchar_t* s : serif)
        if (face == s)
            return "DejaVu Serif";
    // Arial, Tahoma, MS Shell Dlg, Segoe UI, System and every unknown face.
    return "DejaVu Sans";
}

// The options are built on the first call and then shared, so a caller must neither change nor
// destroy them. Measuring and drawing both use them, which keeps measured widths in step with the
// glyphs that cairo_show_text places.
cairo_font_options_t* fontOptions()
{
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        // With metric hinting on, cairo rounds advances to whole device pixels, so text widths add
        // up in whole pixels.
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        return o;
    }();
    return options;
}

// The same options with metric hinting off, for reading unrounded font proportions. They are
// changed on a copy because fontOptions hands out one shared object.
cairo_font_options_t* designOptions()
{
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_copy(fontOptions());
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    return options;
}

// The identity matrix means that the font is measured upright at one unit per pixel; drawLine
// applies any rotation separately. The caller owns the returned font and must destroy it.
cairo_scaled_font_t* scaledFont(cairo_font_face_t* face, double size, bool hinted = true)
{
    cairo_matrix_t fontMatrix, identity;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    return cairo_scaled_font_create(face, &fontMatrix, &identity, hinted ? fontOptions() : designOptions());
}

}  // namespace

// Both pointers may still be null if initFont has not run. The scaled font holds its own reference
// to the face, so releasing one does not invalidate the other.
Font::~Font()
{
    if (scaled)
        cairo_scaled_font_destroy(scaled);
    if (face)
        cairo_font_face_destroy(face);
}

// Expects logFont to be filled in and fills everything else from it. It allocates the face and the
// scaled font without releasing older ones, so it is meant to run once per Font. Failure is not
// reported here; CreateFontIndirectW reads it from the scaled font's status.
void initFont(Font* font)
{
    // familyFor reads up to the terminator, so a name that fills the whole array must be cut
    // before that call.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    font->family = familyFor(font->logFont.lfFaceName);
    const bool bold = font->logFont.lfWeight >= 600;
    font->face = cairo_toy_font_face_create(font->family.c_str(),
                                            font->logFont.lfItalic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A positive height asks for the cell height (ascent + descent), a negative one for the
    // character height, which is the em size.
    // Ascent and descent come from the design metrics (hinted ones round both up).
    cairo_scaled_font_t* unit = scaledFont(font->face, 100, false);
    cairo_font_extents_t design;
    cairo_scaled_font_extents(unit, &design);
    cairo_scaled_font_destroy(unit);
    // 13 pixels is the em for a height of zero. For a positive height, suppose ascent is 93 and
    // descent 23 at size 100: a height of 29 gives 29 * 100 / 116 = 25. If the font reports no
    // usable extents, the height itself serves as the em and the division by zero is avoided.
    double em = 13;
    const LONG height = font->logFont.lfHeight;
    if (height < 0)
        em = -double(height);
    else if (height > 0)
        em = design.ascent + design.descent > 0 ? height * 100.0 / (design.ascent + design.descent) : height;
    font->emPixels = em;
    font->scaled = scaledFont(font->face, em);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(font->scaled, &e);
    TEXTMETRICW& m = font->metrics;
    // Continuing with an em of 25, ascent is 23.25 rounded to 23 and descent 5.75 rounded to 6.
    // The height is the sum of the rounded parts, here 29, so baseline and cell height cannot
    // disagree by a pixel. Internal leading is then 29 - 25 = 4.
    m.tmAscent = std::lround(design.ascent * em / 100.0);
    m.tmDescent = std::lround(design.descent * em / 100.0);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - std::lround(em));
    m.tmExternalLeading = 0;
    cairo_text_extents_t x;
    cairo_scaled_font_text_extents(font->scaled, "x", &x);
    m.tmAveCharWidth = std::lround(x.x_advance);
    m.tmMaxCharWidth = std::lround(e.max_x_advance);
    m.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    m.tmItalic = font->logFont.lfItalic;
    m.tmUnderlined = font->logFont.lfUnderline;
    m.tmStruckOut = font->logFont.lfStrikeOut;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFC;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmCharSet = font->logFont.lfCharSet;
}

}  // namespace gdi_detail

using namespace gdi_detail;

namespace {

Font* currentFont(DeviceContext* d)
{
    return d->state.font ? d->state.font : defaultFont();
}

// Uses the advance rather than the ink width, so leading and trailing spaces count and the result
// is where the next character would start.
LONG textWidth(Font* font, const std::wstring& text)
{
    if (text.empty())
        return 0;
    const std::string utf8 = toUtf8(text.c_str(), static_cast<int>(text.size()));
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font->scaled, utf8.c_str(), &e);
    return std::lround(e.x_advance);
}

// Draws one line with its cell's top-left corner at (x, y), turned by the font's escapement
// around that corner.
void drawLine(DeviceContext* d, cairo_t* cr, LONG x, LONG y, const std::wstring& text)
{
    Font* font = currentFont(d);
    const LONG width = textWidth(font, text);
    const TEXTMETRICW& m = font->metrics;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Escapement is in tenths of a degree, counted counterclockwise, while a positive cairo angle
    // turns clockwise when y points down, hence the minus sign. A value of 900 becomes -90 degrees
    // and the text runs upwards.
    if (font->logFont.lfEscapement != 0)
        cairo_rotate(cr, -font->logFont.lfEscapement / 10.0 * M_PI / 180.0);
    if (d->state.bkMode == OPAQUE && width > 0) {
        cairo_rectangle(cr, 0, 0, width, m.tmHeight);
        setColor(cr, d->state.bkColor);
        cairo_fill(cr);
    }
    if (!text.empty()) {
        const std::string utf8 = toUtf8(text.c_str(), static_cast<int>(text.size()));
        cairo_set_font_face(cr, font->face);
        cairo_set_font_size(cr, font->emPixels);
        cairo_set_font_options(cr, fontOptions());
        setColor(cr, d->state.textColor);
        // cairo places text by its baseline, so the pen is moved down by the ascent to make (0, 0)
        // the top of the cell.
        cairo_move_to(cr, 0, m.tmAscent);
        cairo_show_text(cr, utf8.c_str());
        // Line thickness grows with the font but stays at least one pixel: an em of 13 gives 1, an
        // em of 56 gives 4.
        const double thickness = std::max(1.0, std::round(font->emPixels / 14.0));
        if (font->logFont.lfUnderline) {
            cairo_rectangle(cr, 0, m.tmAscent + 1, width, thickness);
            cairo_fill(cr);
        }
        if (font->logFont.lfStrikeOut) {
            // The strikeout sits a third of the ascent above the baseline: with an ascent of 12 it
            // starts at 12 - 4 = 8.
            cairo_rectangle(cr, 0, m.tmAscent - std::round(m.tmAscent / 3.0), width, thickness);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// A negative length means that the text is null-terminated, which DrawTextW relies on. TextOutW
// and GetTextExtentPoint32W turn negative lengths into 0 beforehand, so for them such a length
// means no text.
std::wstring slice(LPCWSTR text, int length)
{
    if (!text)
        return {};
    if (length < 0)
        return std::wstring(text);
    return std::wstring(text, static_cast<std::size_t>(length));
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont)
        return nullptr;
    auto* f = new Font;
    f->logFont = *logFont;
    initFont(f);
    // cairo reports a failed creation through an object in an error state rather than a null
    // pointer, so the status has to be checked as well. The font is not registered yet at this
    // point and can simply be deleted.
    if (!f->scaled || cairo_scaled_font_status(f->scaled) != CAIRO_STATUS_SUCCESS) {
        delete f;
        return nullptr;
    }
    return registerObject(f);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with zero before narrowing, because a cast alone would turn a flag such as 256 into
    // 0.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

// The pointer refers to a string kept per thread: it stays valid until the same thread calls
// again, and a caller that needs the name longer must copy it.
const char* gdiResolvedFamily(LPCWSTR faceName)
{
    static thread_local std::string family;
    family = familyFor(faceName);
    return family.c_str();
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DeviceContext* d = dc(handle);
    if (!d || !metrics)
        return FALSE;
    *metrics = currentFont(d)->metrics;
    return TRUE;
}

// Empty text has width 0 but still the full line height. A null text is accepted only when the
// length is not positive.
BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, LPSIZE size)
{
    DeviceContext* d = dc(handle);
    if (!d || !size || (length > 0 && !text))
        return FALSE;
    Font* font = currentFont(d);
    size->cx = textWidth(font, slice(text, length < 0 ? 0 : length));
    size->cy = font->metrics.tmHeight;
    return TRUE;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length)
{
    DeviceContext* d = dc(handle);
    if (!d || (length > 0 && !text))
        return FALSE;
    cairo_t* cr = beginDraw(d);
    drawLine(d, cr, x, y, slice(text, length < 0 ? 0 : length));
    endDraw(d, cr);
    return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT*)
{
    DeviceContext* d = dc(handle);
    if (!d || (length > 0 && !text))
        return FALSE;
    cairo_t* cr = beginDraw(d);
    // The rectangle is filled even when there is no text, which lets a caller use this call just
    // to paint a background. It comes before the clip and the text so that the glyphs end up on
    // top.
    if (rect && (options & ETO_OPAQUE) && rect->right > rect->left && rect->bottom > rect->top) {
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        setColor(cr, d->state.bkColor);
        cairo_fill(cr);
    }
    if (length > 0) {
        if (rect && (options & ETO_CLIPPED)) {
            cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            cairo_clip(cr);
        }
        drawLine(d, cr, x, y, std::wstring(text, length));
    }
    endDraw(d, cr);
    return TRUE;
}

namespace {

// Returns at least one line, even for empty text. Text that ends in a line break yields a final
// empty line, which adds to the height.
std::vector<std::wstring> splitLines(const std::wstring& text, UINT format, Font* font, LONG width)
{
    std::vector<std::wstring> paragraphs;
    if (format & DT_SINGLELINE) {
        std::wstring one;
        for (wchar_t c : text)
            if (c != L'\r' && c != L'\n')
                one += c;
        paragraphs.push_back(one);
    } else {
        std::wstring current;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (c == L'\r') {
                paragraphs.push_back(current);
                current.clear();
                // A carriage return followed by a line feed is one break, so "a\r\nb" gives two
                // lines and not three.
                if (i + 1 < text.size() && text[i + 1] == L'\n')
                    ++i;
            } else if (c == L'\n') {
                paragraphs.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        paragraphs.push_back(current);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
        return paragraphs;
    // Greedy breaking at spaces; a word wider than the rectangle keeps a line of its own.
    std::vector<std::wstring> lines;
    for (const std::wstring& paragraph : paragraphs) {
        std::wstring line;
        std::size_t pos = 0;
        bool any = false;
        // The test includes pos == size so that an empty paragraph runs once and keeps its blank
        // line, and a trailing space yields one last empty word. With room for five equal
        // characters, "aa bb cc" becomes "aa bb" and "cc"; the space at the break is dropped.
        while (pos <= paragraph.size()) {
            std::size_t end = paragraph.find(L' ', pos);
            if (end == std::wstring::npos)
                end = paragraph.size();
            const std::wstring word = paragraph.substr(pos, end - pos);
            const std::wstring candidate = line.empty() ? word : line + L" " + word;
            if (!line.empty() && textWidth(font, candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
            pos = end + 1;
        }
        if (any || paragraph.empty())
            lines.push_back(line);
    }
    return lines;
}

// A single ampersand is removed and the character after it kept, so "&File" becomes "File" and
// "A&&B" becomes "A&B". A lone ampersand at the end is dropped.
std::wstring stripPrefixes(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            out += text[i + 1];
            ++i;
        } else if (text[i] != L'&') {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Prefixes and tabs are resolved before splitting, because the line widths must be those of the
// text that is drawn. The result is the distance from the rectangle's top to the bottom of the
// last line, or 0 on bad arguments.
int DrawTextW(HDC handle, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    DeviceContext* d = dc(handle);
    if (!d || !rect || !text)
        return 0;
    std::wstring s = slice(text, length);
    if (!(format & DT_NOPREFIX))
        s = stripPrefixes(s);
    if (format & DT_EXPANDTABS) {
        std::wstring expanded;
        // A tab becomes eight spaces wherever it stands; it does not advance to a tab stop.
        for (wchar_t c : s)
            expanded += c == L'\t' ? std::wstring(8, L' ') : std::wstring(1, c);
        s = expanded;
    }
    Font* font = currentFont(d);
    const LONG lineHeight = font->metrics.tmHeight;
    const std::vector<std::wstring> lines = splitLines(s, format, font, rect->right - rect->left);
    std::vector<LONG> widths;
    LONG widest = 0;
    for (const std::wstring& line : lines) {
        widths.push_back(textWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const LONG total = lineHeight * static_cast<LONG>(lines.size());
    if (format & DT_CALCRECT) {
        // Wrapped text keeps the caller's width unless a single word is wider than it. In the
        // other cases the right edge is moved to fit the widest line. Nothing is drawn in this
        // mode.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || widest > rect->right - rect->left)
            rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    LONG y = rect->top;
    // Vertical alignment applies to single-line text only. In a rectangle 30 high with a line
    // height of 16, centring moves the line down by 7 and the call returns 7 + 16 = 23.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const LONG firstY = y;
    cairo_t* cr = beginDraw(d);
    if (!(format & DT_NOCLIP)) {
        // An inverted rectangle is clamped to zero size, which clips everything away; cairo would
        // otherwise accept the negative size as an area on the other side.
        cairo_rectangle(cr, rect->left, rect->top, std::max<LONG>(0, rect->right - rect->left),
                        std::max<LONG>(0, rect->bottom - rect->top));
        cairo_clip(cr);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LONG x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - widths[i];
        drawLine(d, cr, x, y, lines[i]);
        y += lineHeight;
    }
    endDraw(d, cr);
    return firstY - rect->top + total;
}

// Returns -1 for a zero denominator and for a result outside the int range, so a caller cannot
// tell these from a true -1. The 64-bit product cannot overflow for two int factors.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const long long product = static_cast<long long>(number) * numerator;
    // Rounds half away from zero, as Win32 does.
    long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Adding half the divisor to the absolute values rounds to nearest: 7 * 1 / 2 gives (7 + 1) /
    // 2 = 4, and -7 gives -4 since the sign is put back afterwards.
    long long q = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    if (negative)
        q = -q;
    if (q > 0x7FFFFFFF || q < -0x7FFFFFFFLL - 1)
        return -1;
    return static_cast<int>(q);
}

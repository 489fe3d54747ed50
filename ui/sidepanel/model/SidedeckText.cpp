/*
 * Small helpers for the panel's names, texts and windows: name hashing, ampersand doubling,
 * environment expansion, font height and window placement. They hold no state, and missing input
 * gives a neutral result such as 0, -1 or an empty rectangle.
 */
#include "SidedeckText.h"

#include "CGdiObject.h"
#include "CWnd.h"
#include "WinFiles.h"

#include <vector>

UINT desktopNameHash(const wchar_t* name)
{
    UINT hash = 0;
    if (!name)
        return 0;
    // Each unit multiplies the hash by 33 and adds itself, wrapping on overflow: "ab" gives 97 *
    // 33 + 98 = 3299. Case and order matter.
    for (const wchar_t* p = name; *p; ++p) {
        const auto c = static_cast<unsigned long>(*p);
        if (c > 0xFFFF) {
            // Outside the basic plane a character is two UTF-16 units.
            const unsigned long v = c - 0x10000;
            // For 0x1F600, v is 0xF600 and the two units are 0xD83D and 0xDE00.
            hash = hash * 33u + static_cast<UINT>(0xD800 + (v >> 10));
            hash = hash * 33u + static_cast<UINT>(0xDC00 + (v & 0x3FF));
        } else {
            hash = hash * 33u + static_cast<UINT>(c);
        }
    }
    return hash;
}

int desktopCountOccurrences(const CString& text, const wchar_t* pattern)
{
    if (!pattern || !*pattern)
        return 0;
    const std::wstring needle(pattern);
    int count = 0;
    // The search resumes after the whole match, so overlaps are not counted: "aa" occurs once in
    // "aaa".
    for (std::size_t at = text.str().find(needle); at != std::wstring::npos; at = text.str().find(needle, at + needle.size()))
        ++count;
    return count;
}

CString desktopEscapeAmpersand(const CString& text)
{
    std::wstring s = text.str();
    // Only the first ampersand is doubled: "a&b&c" becomes "a&&b&c".
    const std::size_t at = s.find(L'&');
    if (at != std::wstring::npos)
        s.insert(at, 1, L'&');
    return CString(s);
}

CString desktopEscapeAllAmpersands(const CString& text)
{
    std::wstring out;
    for (wchar_t c : text.str()) {
        out += c;
        if (c == L'&')
            out += L'&';
    }
    return CString(out);
}

int desktopFontHeight(CFont* font)
{
    if (!font || !font->m_hObject)
        return -1;
    LOGFONT lf;
    if (!::GetObjectW(font->m_hObject, sizeof(lf), &lf))
        return -1;
    return lf.lfHeight;
}

CString desktopExpandEnvironment(const CString& text)
{
    std::vector<wchar_t> buffer(4096);
    const DWORD n = ExpandEnvironmentStringsW(text, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A count above the buffer size means the result did not fit, so the text comes back
    // unexpanded.
    if (n == 0 || n > buffer.size())
        return text;
    return CString(buffer.data());
}

RECT desktopRectInParent(CWnd* window)
{
    RECT r{};
    if (!window)
        return r;
    window->GetWindowRect(&r);
    if (CWnd* parent = window->GetParent())
        parent->ScreenToClient(&r);
    return r;
}

void desktopSetWindowHeight(CWnd* window, int height)
{
    if (!window || !window->GetSafeHwnd())
        return;
    // MoveWindow takes a child's position in parent coordinates, hence the converted rectangle.
    const RECT r = desktopRectInParent(window);
    window->MoveWindow(r.left, r.top, r.right - r.left, height, TRUE);
}

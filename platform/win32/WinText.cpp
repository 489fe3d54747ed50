/*
 * Converts text between wide strings, UTF-8 and UTF-16, one code point at a time, with no state
 * between calls. Both UTF-8 readers rest on one decoder that reports malformed input as length 0:
 * the lenient reader turns this into a replacement character, the strict one gives up with the
 * offset. The writers check each code point before encoding it, so surrogates and values above
 * U+10FFFF never reach the output.
 */
#include "WinText.h"

namespace nvkWinText {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isValidScalar(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Appends one to four bytes: the lead byte's high bits tell the length, and each later byte
// carries six bits under the mark 10. U+20AC, for example, takes the three-byte branch and gives
// E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (!isValidScalar(c))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads the sequence at text[at] into c; answers its length, or 0 when it is malformed (bad lead
// or continuation byte, truncated, overlong, surrogate or above U+10FFFF).
std::size_t decodeOne(std::string_view text, std::size_t at, char32_t& c)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // The smallest value that needs this length. C0 80 decodes to 0, below the minimum 0x80, and
    // is refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2; c = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3; c = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4; c = lead & 0x07; minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead without checking
    // the end again.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms are refused like any other malformed sequence.
    if (c < minimum || !isValidScalar(c)) return 0;
    return length;
}

}  // namespace

std::string toUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text)
        appendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::wstring fromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = decodeOne(text, i, c);
        // On failure c may hold a partly decoded value, so it is overwritten. Stepping one byte
        // also guarantees progress: a text of just E2 82 gives two replacement characters.
        if (length == 0) {
            c = kReplacement;
            length = 1;
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

std::optional<std::wstring> fromUtf8Strict(std::string_view text, std::size_t* badOffset)
{
    // Written in place: a file of many megabytes is read through here, and appending one
    // character at a time costs more than decoding it. No text has more characters than bytes.
    std::wstring out(text.size(), L'\0');
    wchar_t* to = out.data();
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII skips the decoder call; decodeOne would give the same value and length.
        if (byte < 0x80) {
            *to++ = static_cast<wchar_t>(byte);
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = decodeOne(text, i, c);
        if (length == 0) {
            if (badOffset) *badOffset = i;
            return std::nullopt;
        }
        *to++ = static_cast<wchar_t>(c);
        i += length;
    }
    // Multi-byte sequences yield fewer characters than bytes, so the unused tail is cut off.
    // Without this the result would end in null characters.
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::u16string toUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!isValidScalar(c))
            c = kReplacement;
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // The remaining 20 bits are split into two halves of ten. U+1F600 leaves 0xF600, which
            // gives D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

std::wstring fromUtf16(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A pair counts only when a low surrogate follows directly; the length test comes first so
        // that a high surrogate at the end is not read past.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            out += static_cast<wchar_t>(c);
            // Skips the low half, which would otherwise be read again as a lone surrogate.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += static_cast<wchar_t>(kReplacement);
        } else {
            out += static_cast<wchar_t>(unit);
        }
    }
    return out;
}

// Independent of the locale: letters outside A to Z stay as they are.
std::wstring asciiLower(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

}  // namespace nvkWinText

/*
 * Edits wide texts in memory and moves lists of lines to and from files. Reading goes from raw
 * bytes through a decoder chosen by code page to one wide text, which is then cut at the line
 * feeds; writing encodes line by line into one byte string and hands it over in a single call. The
 * functions share no state.
 */
#include "nvkStrUtil.h"

#include "RegularFile.h"
#include "TextCodec.h"

#include <fstream>
#include <iterator>

int nvkStrUtil::FindAndReplace(std::wstring& text, const std::wstring& find, const std::wstring& replace)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (find.empty())
        return 0;
    int count = 0;
    std::size_t pos = 0;
    while ((pos = text.find(find, pos)) != std::wstring::npos) {
        text.replace(pos, find.size(), replace);
        // Continues behind the inserted text, so replacing "a" by "aa" does not find its own
        // output again.
        pos += replace.size();
        ++count;
    }
    return count;
}

std::wstring nvkStrUtil::SubStrRightFromLastOccurence(const std::wstring& text, wchar_t ch)
{
    const std::size_t pos = text.rfind(ch);
    // When ch is the last character, pos + 1 equals the size and substr gives an empty text.
    return pos == std::wstring::npos ? text : text.substr(pos + 1);
}

std::wstring nvkStrUtil::SubStrRightFromFirstOccurence(const std::wstring& text, wchar_t ch)
{
    const std::size_t pos = text.find(ch);
    return pos == std::wstring::npos ? text : text.substr(pos + 1);
}

std::wstring nvkStrUtil::removeAllNonNumeric(const std::wstring& text)
{
    // Checks the bound itself, so the exponent test below may look one or two places ahead near
    // the end.
    const auto digitAt = [&text](std::size_t at) { return at < text.size() && text[at] >= L'0' && text[at] <= L'9'; };
    std::wstring out;
    bool digit = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (digitAt(at)) {
            out.push_back(c);
            digit = true;
        } else if (c == L'.' || c == L'-' || c == L'+') {
            out.push_back(c);
        } else if (c == L',') {
            out.push_back(L'.');
        } else if ((c == L'e' || c == L'E') && digit && at > 0 && (digitAt(at - 1) || text[at - 1] == L'.') &&
                   (digitAt(at + 1) || ((at + 1 < text.size() && (text[at + 1] == L'-' || text[at + 1] == L'+')) &&
                                        digitAt(at + 2)))) {
            // An exponent right after the digits belongs to the number: without it "1e300" would
            // read as 1300, a value nobody typed.
            out.push_back(L'e');
        }
    }
    // Signs and points alone are no number: "-." gives an empty text.
    return digit ? out : std::wstring();
}

bool nvkStrUtil::readStringlistFromFile(const std::wstring& path, std::vector<std::wstring>& lines, int codePage)
{
    lines.clear();
    // Binary mode keeps the bytes as stored; CR is dealt with below.
    std::ifstream in(basekit::hostPath(path), std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    if (codePage == 1252) {
        text = basekit::fromCp1252(bytes);
    } else {
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            bytes.erase(0, 3);
        // With 65001 the bytes are decoded as UTF-8 even when some are invalid; the other branch
        // falls back to Windows-1252 for the whole file instead.
        if (codePage == 65001) {
            text = basekit::fromUtf8Lenient(bytes);
        } else {
            auto utf8 = basekit::fromUtf8(bytes);
            text = utf8 ? *utf8 : basekit::fromCp1252(bytes);
        }
    }
    std::size_t begin = 0;
    // A line feed at the very end adds no empty line: "a\n\nb\n" gives "a", "" and "b". An empty
    // file gives no lines and still returns true.
    while (begin < text.size()) {
        std::size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return true;
}

bool nvkStrUtil::writeStringlistToFile(const std::vector<std::wstring>& lines, const std::wstring& path, int codePage)
{
    std::string bytes;
    for (const std::wstring& line : lines) {
        bytes += codePage == 1252 ? basekit::toCp1252(line) : basekit::toUtf8(line);
        bytes += "\r\n";
    }
    return basekit::writeRegularFile(path, bytes);
}

// nvkStrUtil: text helpers of the base library (replace, cut at a character, keep the number
// in a text, read and write text files as lists of lines).
#pragma once

#include <string>
#include <vector>

class nvkStrUtil {
public:
    // Replaces every occurrence of find (non-overlapping, left to right); returns the count.
    // An empty find text replaces nothing.
    static int FindAndReplace(std::wstring& text, const std::wstring& find, const std::wstring& replace);

    // The text right of the last / first occurrence of ch; the whole text when ch is absent.
    static std::wstring SubStrRightFromLastOccurence(const std::wstring& text, wchar_t ch);
    static std::wstring SubStrRightFromFirstOccurence(const std::wstring& text, wchar_t ch);

    // Keeps the characters that can be part of a decimal number: digits, '.', '-', '+', and
    // ',' read as '.' (a German decimal comma). "6,0 bar" gives "6.0"; a text without any
    // digit gives "" (which converts to 0).
    static std::wstring removeAllNonNumeric(const std::wstring& text);

    // Code pages: 1252 Windows-1252, 65001 UTF-8 (a leading byte-order mark is skipped);
    // -1 (and any other value) reads UTF-8 when the bytes are valid UTF-8, else Windows-1252,
    // and writes UTF-8. Lines end at LF; a CR before it is dropped. Returns false when the
    // file cannot be opened (lines is then empty).
    static bool readStringlistFromFile(const std::wstring& path, std::vector<std::wstring>& lines, int codePage = -1);
    // Every line is written followed by CR LF, as the lists' readers on Windows expect. False
    // when the file cannot be written, also when something but a regular file stands at path.
    static bool writeStringlistToFile(const std::vector<std::wstring>& lines, const std::wstring& path, int codePage = -1);
};

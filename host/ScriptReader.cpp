/*
 * Turns script text into a queue of input tokens, one line at a time. Loading cuts the text into
 * lines and goes back to the first; a request for a token then reads lines only until one yields
 * input, so a directive runs after the tokens above it are handed out and before those below it.
 * Comments, directives and malformed lines yield nothing, while a blank line yields one empty
 * token.
 */
#include "ScriptReader.h"

#include <cwctype>
#include <fstream>
#include <sstream>

#include "HostLog.h"

bool ScriptReader::load(const std::string& path, std::wstring& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = L"Cannot read script \"" + fromUtf8(path) + L"\".";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    loadText(fromUtf8(buffer.str()));
    return true;
}

void ScriptReader::loadText(const std::wstring& text)
{
    m_lines.clear();
    m_pending.clear();
    m_nextLine = 0;
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\n') {
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            m_lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a newline still counts, but a text ending in a newline gains no extra
    // blank line, which would act as one more Enter.
    if (!line.empty()) m_lines.push_back(line);
}

bool ScriptReader::tokenize(const std::wstring& line, std::vector<std::wstring>& tokens)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
        if (i >= line.size()) break;
        std::wstring token;
        // A quote opens a quoted token only at the token's start: ab"c stays one token with the
        // quote in it, while "a b"c gives two, a b and c.
        if (line[i] == L'"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == L'"') {
                    if (i + 1 < line.size() && line[i + 1] == L'"') {  // "" inside quotes is a quote
                        token += L'"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                token += line[i++];
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != L' ' && line[i] != L'\t') token += line[i++];
        }
        tokens.push_back(token);
    }
    return true;
}

bool ScriptReader::next(InputToken& token)
{
    while (m_pending.empty()) {
        if (m_nextLine >= m_lines.size()) return false;
        const std::wstring& line = m_lines[m_nextLine];
        int lineNumber = static_cast<int>(++m_nextLine);
        std::size_t first = line.find_first_not_of(L" \t");
        if (first == std::wstring::npos) {
            m_pending.push_back(InputToken{L"", lineNumber});
            continue;
        }
        if (line[first] == L';') continue;
        // "@" and a letter is a directive; "@" and a number, sign or dot is a relative point.
        if (line[first] == L'@' && first + 1 < line.size() && std::iswalpha(line[first + 1])) {
            std::wstring directive = line.substr(first + 1);
            // With no handler set, a directive counts as a bad line too.
            if (!m_directives || !m_directives(directive, lineNumber)) {
                ++m_badLines;
                HostLog::instance().write(L"\nScript line " + std::to_wstring(lineNumber) +
                                          L": unknown or malformed directive \"@" + directive + L"\".\n");
            }
            continue;
        }
        std::vector<std::wstring> tokens;
        if (!tokenize(line, tokens)) {
            // Tokens found before the open quote are dropped with the line, so a command never
            // gets half of it.
            ++m_badLines;
            HostLog::instance().write(L"\nScript line " + std::to_wstring(lineNumber) +
                                      L": unterminated quote; the line is skipped.\n");
            continue;
        }
        for (const std::wstring& text : tokens) m_pending.push_back(InputToken{text, lineNumber});
    }
    token = m_pending.front();
    m_pending.pop_front();
    return true;
}

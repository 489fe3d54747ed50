/*
 * Collects everything printed in one growing UTF-8 text and passes each write on to standard
 * output, a log file and the listeners. Text from acutPrintf goes straight to write, while
 * acutPrintError goes through error, which records its line before writing it. Each write also
 * checks the lines it completed for wordings that mark an error.
 */
#include "HostLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iostream>

#include <unistd.h>

#include "ReplacingFile.h"
#include "WinText.h"
#include "sformat.h"

HostLog& HostLog::instance()
{
    static HostLog log;
    return log;
}

namespace {

// Blanks at both ends are ignored, so an indented "  Error 5" counts, while "No Error" doesn't
// because the word has to open the line.
bool isErrorLine(const std::string& line)
{
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return false;
    for (const char* opener : {"Cannot ", "Error", "Fehler", "Protocol error"}) {
        if (line.compare(first, std::strlen(opener), opener) == 0) return true;
    }
    const std::string closer = "could not be loaded.";
    std::size_t last = line.find_last_not_of(" \t\r");
    // last + 1 is the length without trailing blanks. Testing it against the closer's size first
    // keeps the unsigned subtraction from wrapping on a short line.
    return last + 1 >= closer.size() && line.compare(last + 1 - closer.size(), closer.size(), closer) == 0;
}

}  // namespace

void HostLog::collectErrorLines()
{
    // Only lines ended by a newline are classified. After "abc\nde" m_lineStart is 4, and "de"
    // waits there until a later write ends it.
    for (std::size_t end = m_text.find('\n', m_lineStart); end != std::string::npos;
         end = m_text.find('\n', m_lineStart)) {
        std::string line = m_text.substr(m_lineStart, end - m_lineStart);
        // error() has already recorded its own line, so the flag keeps a line worded "Error" from
        // being counted twice.
        if (!m_writingError && isErrorLine(line)) m_errors.push_back(Error{line, m_lineStart, false});
        m_lineStart = end + 1;
    }
}

void HostLog::error(const std::wstring& line)
{
    // Ends an open partial line first. This must happen before m_text.size() is taken as the
    // offset of the error line.
    if (!m_text.empty() && m_text.back() != '\n') write(std::string("\n"));
    m_errors.push_back(Error{toUtf8(line), m_text.size(), false});
    m_writingError = true;
    write(toUtf8(line) + "\n");
    m_writingError = false;
}

std::size_t HostLog::undeclaredErrors() const
{
    std::size_t count = 0;
    for (const Error& e : m_errors) count += e.declared ? 0 : 1;
    return count;
}

void HostLog::write(const std::string& utf8Text)
{
    m_text += utf8Text;
    collectErrorLines();
    if (m_echo) {
        std::cout << utf8Text;
        std::cout.flush();
    }
    if (!m_filePath.empty()) {
        const int fd = nvkFileWrite::openForAppend(m_filePath);
        if (fd >= 0) {
            (void)nvkFileWrite::writeAll(fd, utf8Text);
            ::close(fd);
        }
    }
    for (auto& [token, listener] : m_listeners) listener(utf8Text);
}

void HostLog::write(const std::wstring& text) { write(toUtf8(text)); }

bool HostLog::setLogFile(const std::string& path)
{
    // Cleared before the new file is tried, so a refused path leaves copying off instead of
    // continuing in the previous file.
    m_filePath.clear();
    if (path.empty()) return true;
    // Started empty; a FIFO, folder or device at the name is refused, never waited on.
    if (!nvkFileWrite::writeFileReplacing(path, {})) return false;
    m_filePath = path;
    return true;
}

int HostLog::addListener(Listener listener)
{
    int token = m_nextToken++;
    m_listeners.emplace_back(token, std::move(listener));
    return token;
}

void HostLog::removeListener(int token)
{
    std::erase_if(m_listeners, [token](const auto& entry) { return entry.first == token; });
}

int acutPrintf(const wchar_t* format, ...)
{
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    std::wstring text = basekit::vformat(format, args);
    va_end(args);
    HostLog::instance().write(text);
    return static_cast<int>(text.size());
}

int acutPrintError(const wchar_t* format, ...)
{
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    std::wstring text = basekit::vformat(format, args);
    va_end(args);
    // One line: the breaks a module put around its message for acutPrintf go.
    const std::size_t first = text.find_first_not_of(L"\n\r");
    const std::size_t last = text.find_last_not_of(L"\n\r");
    // A text of line breaks alone becomes an empty error line. The value returned still counts the
    // untrimmed text.
    HostLog::instance().error(first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1));
    return static_cast<int>(text.size());
}

// The platform's one codec (the Win32 stand-in's) does the work.
std::string toUtf8(const std::wstring& text) { return nvkWinText::toUtf8(text); }

std::wstring fromUtf8(const std::string& text) { return nvkWinText::fromUtf8(text); }

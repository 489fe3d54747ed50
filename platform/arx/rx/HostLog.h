// The host's command-line log: every printed line, prompt and message box lands here, so
// scripts and tests can read back what a user would have seen.
#pragma once

#include <functional>
#include <string>
#include <vector>

class HostLog {
public:
    static HostLog& instance();

    // Appends text as printed (it may hold several lines or a partial line).
    void write(const std::string& utf8Text);
    void write(const std::wstring& text);

    // Everything written since the last clear, as one UTF-8 text.
    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

    // Copies every write to a file as well (cadhost --log). Empty path stops copying.
    bool setLogFile(const std::string& path);
    // Echo to standard output (cadhost does; tests don't).
    void setEcho(bool echo) { m_echo = echo; }

    using Listener = std::function<void(const std::string&)>;
    int addListener(Listener listener);
    void removeListener(int token);

private:
    std::string m_text;
    std::string m_filePath;
    bool m_echo = false;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextToken = 1;
};

// printf-style output to the command-line log, as the host offers it to modules.
int acutPrintf(const wchar_t* format, ...);

// UTF-8 and wide text conversions used throughout the stand-ins.
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

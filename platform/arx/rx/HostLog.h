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
    void clear()
    {
        m_text.clear();
        m_errors.clear();
        m_lineStart = 0;
    }

    // An error or a refused input, on a line of its own (acutPrintError comes here). Besides
    // these, any complete line written that starts with "Cannot ", "Error", "Fehler" or
    // "Protocol error", or ends in "could not be loaded.", counts as an error line: older
    // module code prints its errors as plain text.
    void error(const std::wstring& line);
    struct Error {
        std::string text;     // the line, UTF-8
        std::size_t offset;   // where it starts in text()
        bool declared;        // a script said it expected it
    };
    std::vector<Error>& errors() { return m_errors; }
    std::size_t undeclaredErrors() const;

    // Copies every write to a file as well (cadhost --log). Empty path stops copying.
    bool setLogFile(const std::string& path);
    // Echo to standard output (cadhost does; tests don't).
    void setEcho(bool echo) { m_echo = echo; }

    using Listener = std::function<void(const std::string&)>;
    int addListener(Listener listener);
    void removeListener(int token);

private:
    void collectErrorLines();

    std::string m_text;
    std::vector<Error> m_errors;
    std::size_t m_lineStart = 0;  // start of the line not yet classified
    bool m_writingError = false;
    std::string m_filePath;
    bool m_echo = false;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextToken = 1;
};

// printf-style output to the command-line log, as the host offers it to modules.
int acutPrintf(const wchar_t* format, ...);
// The host's error channel beside it: the same formatting, but the text is one error line of
// the session (a failed command, a refused input, something lost), however it is worded.
// cadhost exits 1 for it unless the script declared it.
int acutPrintError(const wchar_t* format, ...);

// UTF-8 and wide text conversions used throughout the stand-ins.
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

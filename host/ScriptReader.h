// Reads a host script: what a user would type at the command line, one or more tokens a
// line (spaces separate tokens, "double quotes" keep spaces, an empty line or "" is Enter,
// lines starting with ';' are comments), and directives: a line whose first character is
// '@' followed by a letter ("@expect ..."). '@' followed by anything else ("@5,5", "@-2,0",
// "@.5,0", "@") is input, a relative point, whether alone on its line or not. Directives
// run when the reader reaches them, so an answer queued for a message box is in place
// before the command that shows the box asks for its next input.
//
// Directives the host knows:
//   @expect TEXT        TEXT must appear in the log after the previous @expect's match.
//   @expect-error TEXT  the command run last must have logged an error line holding TEXT;
//                       every error that command logged is then expected.
//   @allow-error TEXT   from here on, error lines holding TEXT are expected wherever they come.
//   @messagebox ANSWER, @dialog TEMPLATE ..., @echo TEXT   answers and notes for the stand-ins.
// An error line is a failed command, a refused input (it is asked again) or a printed line
// starting with "Cannot ", "Error" or "Fehler". The run fails (cadhost exits 1) on any
// error line that no @expect-error or @allow-error declared.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "HostInput.h"

class ScriptReader {
public:
    // Runs a directive (text after '@'); answers false when it is unknown or malformed.
    using DirectiveHandler = std::function<bool(const std::wstring& directive, int line)>;

    ScriptReader() = default;
    // Loads a script file; false (with a message) when it cannot be read.
    bool load(const std::string& path, std::wstring& error);
    void loadText(const std::wstring& text);
    void setDirectiveHandler(DirectiveHandler handler) { m_directives = std::move(handler); }

    // The next token; false at the end of the script.
    bool next(InputToken& token);

    // Splits one line into tokens; false for an unterminated quote.
    static bool tokenize(const std::wstring& line, std::vector<std::wstring>& tokens);

    int badLines() const { return m_badLines; }

private:
    std::vector<std::wstring> m_lines;
    std::size_t m_nextLine = 0;
    std::deque<InputToken> m_pending;
    DirectiveHandler m_directives;
    int m_badLines = 0;
};

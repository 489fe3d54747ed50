// What the user types at the command line, one token at a time. Headless, the tokens come
// from a source the host sets (its script) or that tests fill; when nothing is left the
// answer is a cancel, so every command ends.
#pragma once

#include <deque>
#include <functional>
#include <string>

struct InputToken {
    std::wstring text;  // as typed; empty for Enter
    int line = 0;       // script line, 0 when not from a script
    bool isEnter() const { return text.empty(); }
};

class HostInput {
public:
    static HostInput& instance();

    // Queued tokens are answered first, then the source is asked.
    void push(const std::wstring& text, int line = 0);
    void pushEnter(int line = 0) { push(L"", line); }
    void clear() { m_queue.clear(); }
    std::size_t queued() const { return m_queue.size(); }

    using Source = std::function<bool(InputToken& token)>;
    void setSource(Source source) { m_source = std::move(source); }

    // The next token; false when there is none (the caller treats it as a cancel).
    bool next(InputToken& token);
    // Reads the next token after printing the prompt, and echoes it as the host's command
    // line shows what was typed.
    bool prompt(const std::wstring& promptText, InputToken& token);

    // The line of the token read last (for messages about bad input).
    int lastLine() const { return m_lastLine; }

private:
    std::deque<InputToken> m_queue;
    Source m_source;
    int m_lastLine = 0;
};

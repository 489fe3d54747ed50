/*
 * Hands out command-line tokens from one shared instance, the queue before the source, and
 * remembers the line of each token so that later messages can name it.
 */
#include "HostInput.h"

#include "HostLog.h"

HostInput& HostInput::instance()
{
    static HostInput input;
    return input;
}

void HostInput::push(const std::wstring& text, int line)
{
    m_queue.push_back(InputToken{text, line});
}

bool HostInput::next(InputToken& token)
{
    if (!m_queue.empty()) {
        token = m_queue.front();
        m_queue.pop_front();
        m_lastLine = token.line;
        return true;
    }
    if (m_source && m_source(token)) {
        m_lastLine = token.line;
        return true;
    }
    return false;
}

bool HostInput::prompt(const std::wstring& promptText, InputToken& token)
{
    HostLog::instance().write(L"\n" + promptText);
    // The cancel is logged here, so a caller that gets false need not print it again.
    if (!next(token)) {
        HostLog::instance().write(L"*Cancel*\n");
        return false;
    }
    HostLog::instance().write(token.text + L"\n");
    return true;
}

/*
 * Formats printf-style messages into records, keeps the newest in memory and passes each one on.
 * Both Write overloads format first and meet in add, which stores and delivers; the mutex guards
 * the sink and the records.
 */
#include "CLogger.h"

#include "TextCodec.h"
#include "sformat.h"

#include <cstdio>

// A null text becomes empty, since a string must not be built from a null pointer.
CLogger::Text::Text(const char* text) : m_text(basekit::fromUtf8Lenient(text ? text : "")) {}
CLogger::Text::Text(const wchar_t* text) : m_text(text ? text : L"") {}
CLogger::Text::Text(const std::string& text) : m_text(basekit::fromUtf8Lenient(text)) {}

CLogger* CLogger::GetInstance()
{
    static CLogger instance;
    return &instance;
}

void CLogger::Write(Text file, Text function, int line, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::wstring text = basekit::vformat(format, args);
    va_end(args);
    add(file.str() + L"(" + std::to_wstring(line) + L") " + function.str() + L": " + text);
}

void CLogger::Write(Text file, Text function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::wstring text = basekit::vformat(format, args);
    va_end(args);
    add(file.str() + L"(" + std::to_wstring(line) + L") " + function.str() + L": " + text);
}

void CLogger::SetSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

std::vector<std::wstring> CLogger::GetRecords() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

void CLogger::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

void CLogger::add(const std::wstring& record)
{
    // The sink is copied under the lock and called after its release, because the mutex is not
    // recursive: a sink that logs or calls GetRecords would otherwise block on itself. Sinks can
    // therefore run on several threads at once.
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_records.size() >= kKeptRecords)
            m_records.erase(m_records.begin());
        m_records.push_back(record);
        sink = m_sink;
    }
    if (sink) {
        sink(record);
        return;
    }
    const std::string bytes = basekit::toUtf8(record);
    std::fprintf(stderr, "%s\n", bytes.c_str());
}

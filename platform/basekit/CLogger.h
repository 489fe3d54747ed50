// CLogger: the process-wide log of the base library. A record names where it was written
// (file or category, function or source, line) and a printf-style text.
//
// Records go to the sink (standard error unless the host registers its own log) and the
// last kKeptRecords stay in memory so that tests and the host can look at them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CLogger {
public:
    // The first two arguments accept narrow (__FILE__, __FUNCTION__) and wide texts.
    class Text {
    public:
        Text(const char* text);
        Text(const wchar_t* text);
        Text(const std::string& text);
        Text(const std::wstring& text) : m_text(text) {}
        const std::wstring& str() const { return m_text; }

    private:
        std::wstring m_text;
    };

    using Sink = std::function<void(const std::wstring& record)>;
    static constexpr std::size_t kKeptRecords = 1000;

    static CLogger* GetInstance();

    // The record reads "<file>(<line>) <function>: <text>".
    void Write(Text file, Text function, int line, const wchar_t* format, ...);
    void Write(Text file, Text function, int line, const char* format, ...);

    // A null sink restores standard error.
    void SetSink(Sink sink);
    std::vector<std::wstring> GetRecords() const;
    void ClearRecords();

private:
    CLogger() = default;
    void add(const std::wstring& record);

    mutable std::mutex m_mutex;
    Sink m_sink;
    std::vector<std::wstring> m_records;
};

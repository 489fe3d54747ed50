// CStopWatch: named accumulating stop watches for the calculation libraries' own timing
// logs. ResetAll clears every watch; nothing in the results depends on them.
#pragma once

#include <chrono>
#include <string>

class CStopWatch {
public:
    explicit CStopWatch(const std::wstring& name = std::wstring());
    void Start();
    void Stop();
    double GetSeconds() const;
    // Seconds accumulated under a name by all watches of that name.
    static double GetTotalSeconds(const std::wstring& name);
    static void ResetAll();

private:
    std::wstring m_name;
    std::chrono::steady_clock::time_point m_started;
    bool m_running = false;
    double m_seconds = 0.0;
};

/*
 * Measures time between Start and Stop and adds it both to the watch and to a process-wide total
 * per name, guarded by a mutex.
 */
#include "CStopWatch.h"

#include <map>
#include <mutex>

namespace {

std::mutex totalsMutex;
std::map<std::wstring, double>& totals()
{
    static std::map<std::wstring, double> values;
    return values;
}

}  // namespace

CStopWatch::CStopWatch(const std::wstring& name) : m_name(name) {}

void CStopWatch::Start()
{
    // A second Start without Stop restarts the interval and drops the time since the first.
    m_started = std::chrono::steady_clock::now();
    m_running = true;
}

void CStopWatch::Stop()
{
    // Without this a repeated Stop would count the same interval twice.
    if (!m_running)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    m_seconds += seconds;
    m_running = false;
    std::lock_guard<std::mutex> lock(totalsMutex);
    totals()[m_name] += seconds;
}

double CStopWatch::GetSeconds() const { return m_seconds; }

double CStopWatch::GetTotalSeconds(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(totalsMutex);
    const auto it = totals().find(name);
    return it == totals().end() ? 0.0 : it->second;
}

void CStopWatch::ResetAll()
{
    std::lock_guard<std::mutex> lock(totalsMutex);
    // Clears the shared totals; the m_seconds of existing watches stay.
    totals().clear();
}

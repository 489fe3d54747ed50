/*
 * Holds two process-wide lists, the registered check callbacks and the report texts, and connects
 * them. start runs the callbacks one after another on the working drawing and feeds their texts to
 * the report list, which the two dialog functions then print to the command line. start neither
 * clears older reports nor refreshes the output, so a caller does both around it.
 */
#include "nvkSortimentPruefung.h"

#include <algorithm>

#include "AcDbDatabase.h"
#include "HostLog.h"
#include "nvkReportNavigator.h"

namespace {
std::vector<nvkSortimentPruefung::Check>& checks()
{
    static std::vector<nvkSortimentPruefung::Check> list;
    return list;
}

struct Navigator {
    std::vector<std::wstring> reports;
    int refreshes = 0;
};
Navigator& navigator()
{
    static Navigator n;
    return n;
}
}  // namespace

void nvkSortimentPruefung::addCheck(Check check)
{
    // A null pointer or a function already in the list is ignored, so no finding is counted twice.
    if (check && std::find(checks().begin(), checks().end(), check) == checks().end()) checks().push_back(check);
}

void nvkSortimentPruefung::removeCheck(Check check)
{
    checks().erase(std::remove(checks().begin(), checks().end(), check), checks().end());
}

int nvkSortimentPruefung::start(int mode, int& count)
{
    (void)mode;
    count = 0;
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (!database) return 0;
    // Works on a copy, so a check that adds or removes checks cannot invalidate this loop.
    const std::vector<Check> running = checks();
    for (Check check : running) {
        std::vector<std::wstring> found;
        count += check(database, found);
        for (const std::wstring& text : found) nvkReportNavigator::addReport(text);
    }
    return 1;
}

namespace nvkReportNavigator {
void addReport(const std::wstring& text)
{
    navigator().reports.push_back(text);
}

const std::vector<std::wstring>& reports()
{
    return navigator().reports;
}

void clearReports()
{
    navigator().reports.clear();
    navigator().refreshes = 0;
}

int refreshCount()
{
    return navigator().refreshes;
}
}  // namespace nvkReportNavigator

void UpdateReportNavigatorDlg()
{
    ++navigator().refreshes;
    acutPrintf(L"\nReports: %d\n", static_cast<int>(navigator().reports.size()));
}

void UpdateAndShowReportNavigatorDlg(const std::wstring& message)
{
    UpdateReportNavigatorDlg();
    if (!message.empty()) acutPrintf(L"%ls\n", message.c_str());
    for (const std::wstring& text : navigator().reports) acutPrintf(L"  %ls\n", text.c_str());
}

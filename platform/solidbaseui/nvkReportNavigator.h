// The report navigator of the UI base library: the list of reports the checks left (a part,
// what is wrong with it), shown in a window the user walks through. Headless it keeps the
// list and writes a line to the command line on every refresh.
#pragma once

#include <string>
#include <vector>

namespace nvkReportNavigator {
void addReport(const std::wstring& text);
const std::vector<std::wstring>& reports();
void clearReports();
// How often the navigator was refreshed since the list was cleared.
int refreshCount();
}  // namespace nvkReportNavigator

// Refreshes the navigator's window (when open) from the report list.
void UpdateReportNavigatorDlg();
// Refreshes it and shows it, with a message above the list when one is given.
void UpdateAndShowReportNavigatorDlg(const std::wstring& message = std::wstring());

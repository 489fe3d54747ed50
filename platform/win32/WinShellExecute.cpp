/*
 * Starts nothing: ShellExecuteW copies its arguments into one process-wide list, a null text as an
 * empty one, and answers 42. calls() gives a reference to that live list, which clear() empties.
 */
#include "WinShellExecute.h"

namespace {

std::vector<nvkShellExecute::Call>& recorded()
{
    static std::vector<nvkShellExecute::Call> calls;
    return calls;
}

std::wstring textOf(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int showCommand)
{
    recorded().push_back({textOf(verb), textOf(file), textOf(parameters), textOf(directory), showCommand});
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

namespace nvkShellExecute {
const std::vector<Call>& calls() { return recorded(); }
void clear() { recorded().clear(); }
}  // namespace nvkShellExecute

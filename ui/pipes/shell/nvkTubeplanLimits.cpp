#include "nvkTubeplanLimits.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

#include "HostLog.h"
#include "AcGePoint3d.h"
#include "SaneCoordinates.h"
#include "nvkTubeplanModule.h"

namespace {

// Generous for every real installation, narrow enough to catch a slip of the keyboard.
const nvkLimitRange kLimits[] = {
    {L"Länge", L"mm", 1.0, true, 1.0e6},
    {L"Koordinate", L"mm", -kSaneCoordinateLimit, true, kSaneCoordinateLimit},
    {L"Dämmstärke", L"mm", 0.0, true, 1000.0},
    {L"Systemdruck", L"bar", 0.1, true, 1000.0},
    {L"Nennweite", L"", 0.0, false, 5000.0},
    {L"Abstand", L"mm", 0.0, true, 1.0e5},
    {L"Anteil", L"%", 0.0, true, 1000.0},
};

std::wstring number(double value)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%g", value);
    return text;
}

std::wstring withUnit(const std::wstring& number, const nvkLimitRange& range)
{
    return *range.unit ? number + L" " + range.unit : number;
}

std::wstring refusal(const nvkLimitRange& range, const std::wstring& typed)
{
    const std::wstring lowest = range.lowestAllowed ? number(range.lowest) : L"über " + number(range.lowest);
    return nvkTubeplanText(range.what) + L" " + withUnit(typed, range) + L" " + nvkTubeplanText(L"abgelehnt") +
           L": " + nvkTubeplanText(L"erlaubt sind") + L" " + lowest + L" " + nvkTubeplanText(L"bis") + L" " +
           withUnit(number(range.highest), range) + L". " + nvkTubeplanText(L"Der Wert bleibt unverändert.");
}

}  // namespace

const nvkLimitRange& nvkTubeplanLimit(nvkLimit limit) { return kLimits[static_cast<int>(limit)]; }

bool nvkWithinLimit(nvkLimit limit, double value, std::wstring* message)
{
    const nvkLimitRange& range = nvkTubeplanLimit(limit);
    const bool within = std::isfinite(value) && value <= range.highest &&
                        (range.lowestAllowed ? value >= range.lowest : value > range.lowest);
    if (!within && message) *message = refusal(range, number(value));
    return within;
}

bool nvkParseWithinLimit(nvkLimit limit, const std::wstring& text, double& value, std::wstring* message)
{
    const nvkLimitRange& range = nvkTubeplanLimit(limit);
    std::size_t from = 0, to = text.size();
    while (from < to && std::iswspace(text[from])) ++from;
    while (to > from && std::iswspace(text[to - 1])) --to;
    std::wstring typed = text.substr(from, to - from);
    std::wstring digits = typed;
    const std::wstring unit = range.unit;
    if (!unit.empty() && digits.size() > unit.size() &&
        digits.compare(digits.size() - unit.size(), unit.size(), unit) == 0) {
        digits.resize(digits.size() - unit.size());
        while (!digits.empty() && std::iswspace(digits.back())) digits.pop_back();
    }
    // A decimal comma reads as a point.
    for (wchar_t& c : digits)
        if (c == L',') c = L'.';
    wchar_t* end = nullptr;
    const double read = digits.empty() ? NAN : std::wcstod(digits.c_str(), &end);
    const bool whole = !digits.empty() && end && *end == L'\0';
    if (!whole || !nvkWithinLimit(limit, read)) {
        if (message) {
            if (typed.size() > 40) typed = typed.substr(0, 40) + L"...";
            *message = whole ? refusal(range, number(read))
                             : nvkTubeplanText(range.what) + L" \"" + typed + L"\" " +
                                   nvkTubeplanText(L"ist keine Zahl. Der Wert bleibt unverändert.");
        }
        return false;
    }
    value = read;
    return true;
}

bool nvkCheckLimit(nvkLimit limit, double value)
{
    std::wstring message;
    if (nvkWithinLimit(limit, value, &message)) return true;
    acutPrintError(L"\n%ls\n", message.c_str());
    return false;
}

bool nvkCheckPointLimit(const AcGePoint3d& point)
{
    return nvkCheckLimit(nvkLimit::kCoordinate, point.x) && nvkCheckLimit(nvkLimit::kCoordinate, point.y) &&
           nvkCheckLimit(nvkLimit::kCoordinate, point.z);
}

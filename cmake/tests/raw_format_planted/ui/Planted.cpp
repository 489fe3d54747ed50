// A module that formats around the system's formatter: the raw-format scan must name each call.
#include <cstdarg>
#include <cwchar>

void planted(wchar_t* out, const wchar_t* format, va_list args, double value)
{
    std::swprintf(out, 16, L"%.1f", value);
    vswprintf(out, 16, format, args);
    // A remark about vswprintf is no call.
}

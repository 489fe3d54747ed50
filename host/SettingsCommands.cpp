/*
 * Lets a script or user change one declared setting by name. The command first finds out whether
 * the key holds text or a number, which also gives the current value for the prompt, then stores
 * the answer accordingly. Text is stored as typed, and a refusal ends the command; a number is
 * parsed, checked against its range and read back after storing, and a refusal asks again.
 */
#include "SettingsCommands.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "CadHost.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "sformat.h"

namespace {

enum class ValueKind { kUnknown, kText, kNumber };

// Finds the type by trying: a text read that fails with a type mismatch means the key exists but
// holds something else, so it is read as a number. Any other failure means the key is unknown, and
// current is left alone.
ValueKind kindOf(const std::wstring& key, std::wstring& current)
{
    NORVAKVARS vars;
    std::wstring text;
    if (vars.get(key, text, VST_DECLARED)) {
        current = text;
        return ValueKind::kText;
    }
    if (vars.lastStatus() != kVarTypeMismatch) return ValueKind::kUnknown;
    double number = 0.0;
    if (!vars.get(key, number, VST_DECLARED)) return ValueKind::kUnknown;
    std::wstring shown = sformat(L"%.15g", number);
    current = shown;
    return ValueKind::kNumber;
}

// The whole text must be one finite number: 12abc stops at the a and is refused, 1e999 sets errno,
// and inf parses but is not finite. errno is cleared first because wcstod does not reset it on
// success.
bool parseNumber(const std::wstring& text, double& number)
{
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    number = std::wcstod(text.c_str(), &end);
    return end && *end == L'\0' && errno == 0 && std::isfinite(number);
}

// Sets a number; a key that holds whole numbers refuses a fraction (the store would cut it), and
// a key with a declared range refuses a number outside it.
bool setNumber(const std::wstring& key, double number, std::wstring& why)
{
    double minimum = 0.0, maximum = 0.0;
    if (NORVAKVARS::getRange(key, minimum, maximum) && (number < minimum || number > maximum)) {
        std::wstring range = sformat(L"it lies outside %.15g to %.15g", minimum, maximum);
        why = range;
        return false;
    }
    NORVAKVARS vars;
    const double before = vars.getDouble(key);
    // Whole numbers that fit go in as int, so 3 is stored as an int and 2.5 as a double. The size
    // test comes before the cast, which is undefined for a value outside int.
    const bool whole = number == std::trunc(number) && std::fabs(number) <= INT_MAX;
    const int status = whole ? vars.set(key, static_cast<int>(number), VST_DECLARED) : vars.set(key, number, VST_DECLARED);
    if (status != kVarOk) {
        why = L"the settings store refused it (status " + std::to_wstring(status) + L")";
        return false;
    }
    // A store that reports success may still have cut the number: 2.5 read back as 2 differs, so
    // the earlier value is put back.
    if (vars.getDouble(key) != number) {
        vars.set(key, before, VST_DECLARED);
        why = L"it takes whole numbers only";
        return false;
    }
    return true;
}

void settingsCommand(CadHost& host)
{
    std::wstring key;
    if (!host.promptToken(L"Enter setting name: ", key) || key.empty()) return;
    std::wstring current;
    const ValueKind kind = kindOf(key, current);
    if (kind == ValueKind::kUnknown) {
        host.reportFailure(L"NORVAKVARS: unknown setting \"" + key + L"\" (no loaded module declares it).");
        return;
    }
    for (;;) {
        std::wstring value;
        if (!host.promptToken(L"Enter new value for " + key + L" <" + current + L">: ", value)) return;
        // Enter keeps the value.
        if (value.empty()) return;
        if (kind == ValueKind::kText) {
            const int status = NORVAKVARS().set(key, value, VST_DECLARED);
            if (status == kVarOk) {
                HostLog::instance().write(key + L" = \"" + value + L"\"\n");
                return;
            }
            host.reportFailure(L"NORVAKVARS " + key + L" refused (status " + std::to_wstring(status) + L").");
            return;
        }
        double number = 0.0;
        // This reason stands when parsing fails, as setNumber is then not called; otherwise
        // setNumber replaces it with its own.
        std::wstring why = L"it is not a number";
        if (parseNumber(value, number) && setNumber(key, number, why)) {
            HostLog::instance().write(key + L" = " + value + L"\n");
            return;
        }
        // Refused: the stored value stays, and the value is asked for again.
        host.reportFailure(L"NORVAKVARS " + key + L": \"" + value + L"\" refused, " + why + L"; the value stays " +
                           current + L".");
    }
}

}  // namespace

void registerSettingsCommands(CadHost& host) { host.addBuiltin(L"NORVAKVARS", settingsCommand); }

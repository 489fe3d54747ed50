// BetaCode: customer-variant switches by code word ("KELDRAMO"). A word is on when it is
// listed in $NORVAK_BETACODES (';'-separated) or switched with Set, which tests use.
#pragma once

#include <string>

class BetaCode {
public:
    static bool Check(const std::wstring& codeWord);
    static void Set(const std::wstring& codeWord, bool on);
};

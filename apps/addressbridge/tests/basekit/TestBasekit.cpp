// A common base library for the bridge tests: the command-line argument and language services
// that the bridge binds lazily. The language set is written to $ADRBRIDGE_LANGUAGE_LOG.
#include "WinTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

extern "C" {

// Finds "Lang=XX", "/Lang=XX" or "-Lang=XX" (key case ignored) among the process's arguments.
__attribute__((visibility("default"))) BOOL nvkGetArgumentFromCmdLine(LPCWSTR key, LPWSTR value, DWORD valueChars)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::string wanted;
    for (const wchar_t* k = key; *k; ++k)
        wanted += static_cast<char>(std::tolower(static_cast<int>(*k)));
    std::size_t start = 0;
    while (start < text.size()) {
        std::string argument = text.c_str() + start;
        start += argument.size() + 1;
        while (!argument.empty() && (argument[0] == '/' || argument[0] == '-'))
            argument.erase(0, 1);
        const auto equals = argument.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = argument.substr(0, equals);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != wanted || valueChars == 0)
            continue;
        const std::string found = argument.substr(equals + 1);
        DWORD i = 0;
        for (; i + 1 < valueChars && i < found.size(); ++i)
            value[i] = static_cast<wchar_t>(found[i]);
        value[i] = 0;
        return TRUE;
    }
    return FALSE;
}

__attribute__((visibility("default"))) void nvkSetTranslationLanguage(LPCWSTR language)
{
    const char* path = std::getenv("ADRBRIDGE_LANGUAGE_LOG");
    if (!path)
        return;
    std::ofstream out(path);
    for (const wchar_t* c = language; c && *c; ++c)
        out << static_cast<char>(*c);
}
}

/*
 * Answers whether a code word is on, looking first at words switched in the program and then at
 * the environment list. Both functions lock one mutex around the shared map, and a word set to off
 * there stays off even if the environment lists it.
 */
#include "BetaCode.h"

#include "TextCodec.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

std::mutex codesMutex;
// Callers must hold codesMutex while they use the returned map.
std::map<std::wstring, bool>& setCodes()
{
    static std::map<std::wstring, bool> codes;
    return codes;
}

}  // namespace

bool BetaCode::Check(const std::wstring& codeWord)
{
    {
        std::lock_guard<std::mutex> lock(codesMutex);
        const auto it = setCodes().find(codeWord);
        if (it != setCodes().end())
            return it->second;
    }
    const char* env = std::getenv("NORVAK_BETACODES");
    if (!env)
        return false;
    const std::wstring list = basekit::fromUtf8Lenient(env);
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t end = list.find(L';', begin);
        // Whole entries are compared, with case and spaces counting, so "AB" is not found in
        // "ABC;D".
        if (list.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin) == codeWord)
            return true;
        if (end == std::wstring::npos)
            break;
        begin = end + 1;
    }
    return false;
}

void BetaCode::Set(const std::wstring& codeWord, bool on)
{
    std::lock_guard<std::mutex> lock(codesMutex);
    setCodes()[codeWord] = on;
}

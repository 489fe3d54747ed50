// A common base library for the bridge tests, with the command-line and translation services
// the bridge binds lazily, under the same signatures as the real one. The language set is
// written to $ADRBRIDGE_LANGUAGE_LOG.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#define TEST_EXPORT __attribute__((visibility("default")))

class TEST_EXPORT CTranslationManager {
public:
    static CTranslationManager* GetInstance();
    void SetLanguage(const std::wstring& language);

private:
    std::wstring m_language = L"DE";
};

CTranslationManager* CTranslationManager::GetInstance()
{
    static CTranslationManager manager;
    return &manager;
}

void CTranslationManager::SetLanguage(const std::wstring& language)
{
    m_language = language;
    const char* path = std::getenv("ADRBRIDGE_LANGUAGE_LOG");
    if (!path)
        return;
    std::ofstream out(path);
    for (wchar_t c : m_language)
        out << static_cast<char>(c);
}

// "/Name=value" or "-Name=value" (name's case ignored) among the arguments; as in the common
// base library, blanks and tabs outside quotes separate arguments and the quotes are dropped.
TEST_EXPORT std::wstring GetArgumentFromCmdLine(const std::wstring& name, const std::wstring& commandLine)
{
    std::wstring lowerName;
    for (wchar_t c : name)
        lowerName += static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
    std::vector<std::wstring> arguments(1);
    bool quoted = false;
    for (wchar_t c : commandLine) {
        if (c == L'"')
            quoted = !quoted;
        else if ((c == L' ' || c == L'\t') && !quoted)
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    for (std::wstring argument : arguments) {
        while (!argument.empty() && (argument[0] == L'/' || argument[0] == L'-'))
            argument.erase(0, 1);
        const auto equals = argument.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring key = argument.substr(0, equals);
        for (wchar_t& c : key)
            c = static_cast<wchar_t>(std::tolower(static_cast<int>(c)));
        if (key == lowerName)
            return argument.substr(equals + 1);
    }
    return std::wstring();
}

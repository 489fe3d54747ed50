/*
 * Finds the file a module was loaded from and looks up named arguments on a command line. Init
 * must run before Get, because it stores the path from which Get cuts the folder. The argument
 * lookup is independent of that class: it splits either the given line or the process's own
 * arguments and returns the first match.
 */
#include "CDllModule.h"

#include "TextCodec.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cwctype>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// readlink adds no terminating zero, so the text is built from the returned length. A failed call
// gives an empty path.
std::wstring programPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? basekit::fromUtf8Lenient(std::string(buffer.data(), static_cast<std::size_t>(n))) : std::wstring();
}

// The kernel ends each argument with a zero byte, so blanks inside an argument need no quoting
// here. The bytes "prog", 0, "/A=1", 0 give two arguments; after the last zero begin equals the
// size and no empty one is added.
std::vector<std::wstring> processArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> args;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t end = bytes.find('\0', begin);
        args.push_back(basekit::fromUtf8Lenient(bytes.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return args;
}

// Quotes only switch the splitting on blanks off and on, and are dropped: /Name="a b" x gives
// "/Name=a b" and "x". The flag any keeps an empty quoted argument, while a run of blanks adds
// nothing.
std::vector<std::wstring> splitCommandLine(const std::wstring& line)
{
    std::vector<std::wstring> args;
    std::wstring current;
    bool quoted = false;
    bool any = false;
    for (wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            any = true;
        } else if ((c == L' ' || c == L'\t') && !quoted) {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any)
        args.push_back(current);
    return args;
}

bool equalNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

bool CDllModule::Init(HINSTANCE instance)
{
    m_instance = instance;
    m_path.clear();
    Dl_info info {};
    // An address inside the module (what moduleOfAddress-style handles are) names it.
    if (instance && ::dladdr(reinterpret_cast<const void*>(instance), &info) != 0 && info.dli_fname)
        m_path = basekit::fromUtf8Lenient(info.dli_fname);
    if (m_path.empty())
        m_path = programPath();
    return !m_path.empty();
}

std::wstring CDllModule::Get(int item) const
{
    if (item == kModulePath)
        return m_path;
    if (item == kModuleFolder) {
        // The cut keeps the separator: "/opt/app/lib.so" gives "/opt/app/". A path without a
        // separator gives an empty folder.
        const std::size_t slash = m_path.find_last_of(L"/\\");
        return slash == std::wstring::npos ? std::wstring() : m_path.substr(0, slash + 1);
    }
    return std::wstring();
}

std::wstring GetArgumentFromCmdLine(const std::wstring& name, const std::wstring& commandLine)
{
    const std::vector<std::wstring> args = commandLine.empty() ? processArguments() : splitCommandLine(commandLine);
    for (const std::wstring& arg : args) {
        std::size_t start = 0;
        if (!arg.empty() && (arg[0] == L'/' || arg[0] == L'-'))
            start = 1;
        // The first '=' or ':' ends the name, so "/Out=C:\x" has the value "C:\x". An argument
        // with an empty value returns the same empty text as an absent one.
        const std::size_t eq = arg.find_first_of(L"=:", start);
        if (eq == std::wstring::npos)
            continue;
        if (equalNoCase(arg.substr(start, eq - start), name))
            return arg.substr(eq + 1);
    }
    return std::wstring();
}

#include "nvkTrayModule.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "CTranslationManager.h"
#include "CTranslationModule.h"

namespace {

HINSTANCE g_instance = nullptr;
CTranslationModule* g_translation = nullptr;
NORVAKVARS* g_vars = nullptr;

}  // namespace

HINSTANCE nvkTrayInstance() { return g_instance; }

void nvkSetTrayInstance(HINSTANCE instance) { g_instance = instance; }

CTranslationModule*& nvkTrayTranslationModule() { return g_translation; }

std::wstring nvkTrayTranslate(const std::wstring& key)
{
    if (!g_translation) g_translation = CTranslationManager::GetInstance()->AddModule(g_instance);
    return g_translation ? g_translation->TranslateText(key) : CTranslationModule::StripContext(key);
}

NORVAKVARS*& nvkTrayVars() { return g_vars; }

std::wstring nvkTrayFormat(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0 && static_cast<std::size_t>(written) < buffer.size()) return std::wstring(buffer.data(), written);
        if (buffer.size() > (1u << 20)) return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

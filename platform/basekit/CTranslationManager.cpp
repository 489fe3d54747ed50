/*
 * Keeps the languages, the modules and the shared word books of the process behind one mutex.
 * GetDataText asks the given module or, without one, the shared books, and falls back to the
 * source text without its context. The books are read at the first lookup and again after the
 * folder changes.
 */
#include "CTranslationManager.h"

#include "DataFolder.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

CTranslationManager::CTranslationManager()
{
    // Both languages are set, so a ResetLanguage before any SetLanguage keeps the start language.
    if (const char* language = std::getenv("NORVAK_LANGUAGE"); language && *language)
        m_language = m_previousLanguage = basekit::fromUtf8Lenient(language);
    m_wordbookFolder = basekit::norvakDataFolder() + L"/wordbooks";
}

CTranslationManager* CTranslationManager::GetInstance()
{
    static CTranslationManager instance;
    return &instance;
}

CTranslationModule* CTranslationManager::AddModule(HINSTANCE instance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates an empty entry for a new instance. Modules are held by pointer and never removed, so
    // the returned address stays valid.
    auto& module = m_modules[instance];
    if (!module)
        module.reset(new CTranslationModule(*this));
    return module.get();
}

std::wstring CTranslationManager::GetActualLanguage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_language;
}

std::wstring CTranslationManager::GetActualPrintLanguage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty print language follows the display language.
    return m_printLanguage.empty() ? m_language : m_printLanguage;
}

void CTranslationManager::SetLanguage(const std::wstring& language)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only one step is remembered: from "DE", setting "EN" and then "FR" makes ResetLanguage go
    // back to "EN".
    m_previousLanguage = m_language;
    m_language = language;
}

void CTranslationManager::SetPrintLanguage(const std::wstring& language)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_printLanguage = language;
}

void CTranslationManager::ResetLanguage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_language = m_previousLanguage;
}

std::wstring CTranslationManager::GetDataText(const std::wstring& text, const CTranslationModule* module) const
{
    if (module)
        return module->TranslateText(text);
    std::wstring translated;
    // Both calls lock m_mutex themselves, one after the other. It is not recursive, so this method
    // must not hold it.
    if (LookupShared(GetActualLanguage(), text, translated))
        return translated;
    return CTranslationModule::StripContext(text);
}

std::wstring CTranslationManager::GetWordbookFolder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wordbookFolder;
}

void CTranslationManager::SetWordbookFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wordbookFolder = folder;
    m_sharedLoaded = false;
    m_sharedBooks.clear();
}

bool CTranslationManager::LookupShared(const std::wstring& language, const std::wstring& key, std::wstring& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_sharedLoaded)
        loadSharedBooks();
    return CTranslationModule::Lookup(m_sharedBooks, language, key, text);
}

// Expects the caller to hold m_mutex, as LookupShared does.
void CTranslationManager::loadSharedBooks() const
{
    namespace fs = std::filesystem;
    // Set before reading, so a missing folder is not searched again at each lookup.
    m_sharedLoaded = true;
    std::error_code ec;
    std::vector<fs::path> books;
    // The error code replaces exceptions: a folder that cannot be opened ends the loop at once and
    // gives no books.
    for (fs::directory_iterator it(fs::path(basekit::hostPath(m_wordbookFolder)), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".wbk")
            books.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the books load in the same order on each run.
    std::sort(books.begin(), books.end());
    for (const fs::path& book : books)
        CTranslationModule::ReadWordbook(basekit::fromUtf8Lenient(book.string()), m_sharedBooks);
}

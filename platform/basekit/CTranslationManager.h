// CTranslationManager: the process-wide translation service. Hands each module its
// translation book, keeps the current display and print languages and the installation's
// word books.
//
// Languages are codes such as "DE" (the source language and the default) or "EN". The start
// language comes from $NORVAK_LANGUAGE when set. SetLanguage remembers the language it
// replaces and ResetLanguage goes back to it (the print-language switch around a label).
// The installation's word books are read from $NORVAK_DATA_DIR/wordbooks (else the source
// tree's data/wordbooks) on first use.
#pragma once

#include "CTranslationModule.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class CTranslationManager {
public:
    static CTranslationManager* GetInstance();

    // The same instance always gets the same module; a null instance is a module too.
    CTranslationModule* AddModule(HINSTANCE instance);

    std::wstring GetActualLanguage() const;
    std::wstring GetActualPrintLanguage() const;
    void SetLanguage(const std::wstring& language);
    void SetPrintLanguage(const std::wstring& language);
    void ResetLanguage();

    // A text from a data file (type names, table captions) in the current language.
    std::wstring GetDataText(const std::wstring& text, const CTranslationModule* module = nullptr) const;

    // The installation's word-book folder; changing it drops the books read so far.
    std::wstring GetWordbookFolder() const;
    void SetWordbookFolder(const std::wstring& folder);

    // Looks the key up in the installation's books (read on first use).
    bool LookupShared(const std::wstring& language, const std::wstring& key, std::wstring& text) const;

private:
    CTranslationManager();
    void loadSharedBooks() const;

    mutable std::mutex m_mutex;
    std::map<HINSTANCE, std::unique_ptr<CTranslationModule>> m_modules;
    std::wstring m_language = L"DE";
    std::wstring m_previousLanguage = L"DE";
    std::wstring m_printLanguage;
    std::wstring m_wordbookFolder;
    mutable bool m_sharedLoaded = false;
    mutable CTranslationModule::BooksByLanguage m_sharedBooks;
};

// CTranslationModule: the translation book of one module. Turns German source texts, with an
// optional context prefix ("@context@text"), into the display text of the current language.
//
// Word books are ".wbk" files in the node-tree text form: a root node "WORDBOOK" with a leaf
// "LANGUAGE" (for example "EN") and one leaf per text, its key the source key (with or
// without context) and its raw value the translation. A key is looked up with its context
// first, then without; a missing key gives the source text with the context stripped. For
// the source language "DE" that is the translation unless a German word book says otherwise.
// The books of the installation (<data>/wordbooks/*.wbk) serve every module; a module's own
// books (ScanWordbookFiles, ScanDirectory) come before them.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

class CTranslationManager;

class CTranslationModule {
public:
    std::wstring TranslateText(const std::wstring& key) const;

    // The word books that belong to a data file: the files "<stem>*.wbk" beside it. A folder
    // is scanned whole. Returns the number of books read; a book read before is not read again.
    int ScanWordbookFiles(const std::wstring& path);
    int ScanDirectory(const std::wstring& folder);

    // "@context@text" -> "text"; anything else is returned unchanged.
    static std::wstring StripContext(const std::wstring& key);

    using Book = std::map<std::wstring, std::wstring>;           // key -> translation
    using BooksByLanguage = std::map<std::wstring, Book>;        // language -> book

    // Reads one word book into books; false (and a log record naming file and line) when it
    // cannot be read.
    static bool ReadWordbook(const std::wstring& path, BooksByLanguage& books);
    static bool Lookup(const BooksByLanguage& books, const std::wstring& language, const std::wstring& key,
                       std::wstring& text);

private:
    friend class CTranslationManager;
    explicit CTranslationModule(CTranslationManager& manager) : m_manager(manager) {}

    CTranslationManager& m_manager;
    mutable std::mutex m_mutex;
    BooksByLanguage m_books;
    std::set<std::string> m_readFiles;
};

/*
 * Answers a key from the module's own books first, then from those the manager shares, and lastly
 * with the key itself stripped of its context. The two scans fill the module's books: they collect
 * ".wbk" files, sort them and merge each file not yet seen through ReadWordbook. m_mutex guards
 * both m_books and m_readFiles, so a scan keeps it while reading files, and a translation on
 * another thread waits for that.
 */
#include "CTranslationModule.h"

#include "CLogger.h"
#include "CNode.h"
#include "CTranslationManager.h"
#include "PrdFormat.h"
#include "TextCodec.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The text starts after the second '@': in "@a@b" that sign is at index 2, so substr(3) gives "b".
// A key with just one '@', such as "@home", carries no context and comes back whole.
std::wstring CTranslationModule::StripContext(const std::wstring& key)
{
    if (key.size() < 2 || key[0] != L'@')
        return key;
    const std::size_t second = key.find(L'@', 1);
    if (second == std::wstring::npos)
        return key;
    return key.substr(second + 1);
}

// Takes no lock itself, so a caller passing m_books must hold m_mutex. text is written only on
// success.
bool CTranslationModule::Lookup(const BooksByLanguage& books, const std::wstring& language, const std::wstring& key,
                                std::wstring& text)
{
    const auto book = books.find(language);
    if (book == books.end())
        return false;
    auto entry = book->second.find(key);
    // For a key without context this repeats the same search and fails again.
    if (entry == book->second.end())
        entry = book->second.find(StripContext(key));
    if (entry == book->second.end())
        return false;
    text = entry->second;
    return true;
}

bool CTranslationModule::ReadWordbook(const std::wstring& path, BooksByLanguage& books)
{
    CNode root;
    basekit::PrdError error;
    if (!basekit::readPrdFile(path, L':', root, error)) {
        CLogger::GetInstance()->Write("Wordbook", "ReadWordbook", error.line, L"%ls", error.text().c_str());
        return false;
    }
    const CLeaf* language = root.FindLeaf(L"LANGUAGE");
    if (root.GetName() != L"WORDBOOK" || !language || language->GetValue().empty()) {
        CLogger::GetInstance()->Write("Wordbook", "ReadWordbook", 0,
                                      L"%ls: not a word book (root \"WORDBOOK\" with a leaf \"LANGUAGE\")",
                                      path.c_str());
        return false;
    }
    // Reached only after the checks, so a rejected file leaves books untouched. Files of one
    // language share a book, and a key read later replaces the earlier translation.
    Book& book = books[language->GetValue()];
    for (int i = 0; i < root.NrOfLeaves(); ++i) {
        const CLeaf* leaf = root.GetLeafAt(i);
        if (leaf != language)
            book[leaf->GetKey()] = leaf->GetValue();
    }
    return true;
}

std::wstring CTranslationModule::TranslateText(const std::wstring& key) const
{
    const std::wstring language = m_manager.GetActualLanguage();
    std::wstring text;
    {
        // Held for the module's own books only; the block ends before the manager is called.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Lookup(m_books, language, key, text))
            return text;
    }
    if (m_manager.LookupShared(language, key, text))
        return text;
    return StripContext(key);
}

int CTranslationModule::ScanWordbookFiles(const std::wstring& path)
{
    namespace fs = std::filesystem;
    const fs::path hostPath(basekit::hostPath(path));
    std::error_code ec;
    if (fs::is_directory(hostPath, ec))
        return ScanDirectory(path);
    // The stem is a plain prefix: "door.dat" picks up "door.wbk" and "door_en.wbk", but also
    // "doors.wbk".
    const std::string stem = hostPath.stem().string();
    const fs::path folder = hostPath.has_parent_path() ? hostPath.parent_path() : fs::path(".");
    std::vector<fs::path> books;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && endsWith(name, ".wbk") && name.compare(0, stem.size(), stem) == 0)
            books.push_back(it->path());
    }
    // Directory order is unspecified; sorting fixes which book wins when two translate the same
    // key.
    std::sort(books.begin(), books.end());
    int read = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const fs::path& book : books) {
        // The path is noted before the read, so a file that failed is not tried again either.
        if (!m_readFiles.insert(book.string()).second)
            continue;
        if (ReadWordbook(basekit::fromUtf8Lenient(book.string()), m_books))
            ++read;
    }
    return read;
}

// Takes the ".wbk" files directly in the folder, without descending into subfolders; a folder that
// cannot be opened gives 0.
int CTranslationModule::ScanDirectory(const std::wstring& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> books;
    for (fs::directory_iterator it(fs::path(basekit::hostPath(folder)), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && endsWith(it->path().filename().string(), ".wbk"))
            books.push_back(it->path());
    }
    std::sort(books.begin(), books.end());
    int read = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const fs::path& book : books) {
        if (!m_readFiles.insert(book.string()).second)
            continue;
        if (ReadWordbook(basekit::fromUtf8Lenient(book.string()), m_books))
            ++read;
    }
    return read;
}

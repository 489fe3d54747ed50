/*
 * Gathers what label printing needs from outside: the caller's data, label files, style profiles
 * and remembered choices. The folder answered by collectLabelFiles goes through styleFilePath to
 * loadStyleFile, and chooseFirstProfile then picks from the loaded tree, helped by a name from
 * readLastChoice. Trees from newDefaultStyleTree, readLabelTree and loadStyleFile are handed to
 * the caller, while the profile pointers refer to nodes inside the style tree and last no longer
 * than it does.
 */
#include "LabelLibrary.h"

#include "CNode.h"
#include "CProNodeBase.h"
#include "RegularFile.h"
#include "StyleFont.h"
#include "TextCodec.h"
#include "WinError.h"
#include "WinFiles.h"
#include "WinRegistry.h"

#include <cstring>
#include <string>
#include <vector>

const wchar_t* const kTagsmithRegistryKey = L"Software\\Norvak\\Tagsmith";

void copyDataTree(CNode& source, CProNodeBase& target)
{
    target.SetName(source.GetName());
    for (int i = 0; i < source.NrOfChildren(); ++i) {
        CNode* child = source.GetChildAt(i);
        // When AddChild answers null, that child is left out with its whole subtree and the
        // copying goes on with its next sibling.
        if (CProNodeBase* copy = target.AddChild(new CProNodeBase()))
            copyDataTree(*child, *copy);
    }
    for (int i = 0; i < source.NrOfLeaves(); ++i) {
        const CLeaf* leaf = source.GetLeafAt(i);
        target.AddAttr(leaf->GetKey(), leaf->GetValue());
    }
}

CString uniqueLabelFileKey(const CMapStringToString& table, const CString& title)
{
    CString existing;
    if (!table.Lookup(title, existing))
        return title;
    // Counting starts at 2 because the plain title is the first: with "A" and "A (2)" taken, the
    // answer is "A (3)".
    for (unsigned n = 2;; ++n) {
        CString key;
        key.Format(L"%s (%u)", title.GetString(), n);
        if (!table.Lookup(key, existing))
            return key;
    }
}

namespace {

void collectFolder(const CString& pattern, const CString& folder, CMapStringToString& table)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileW has already delivered the first match, so the body runs before the next one
    // is fetched.
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString name(found.cFileName);
        const int dot = name.ReverseFind(L'.');
        // Only the last extension goes: "a.b.lbl" becomes "a.b". A name whose only dot comes
        // first, ".lbl", stays whole instead of giving an empty title.
        const CString title = dot > 0 ? name.Left(dot) : name;
        const CString path = folder.IsEmpty() ? name : folder + L"\\" + name;
        // SetAt would replace an entry with the same key. The unique key keeps both when two
        // folders hold "A.lbl": the earlier folder gets "A", the later one "A (2)".
        table.SetAt(uniqueLabelFileKey(table, title), path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

CString collectLabelFiles(const CStringList* folders, CMapStringToString& table)
{
    // An empty list counts as a null one, and the empty answer makes styleFilePath use the current
    // folder too.
    if (!folders || folders->IsEmpty()) {
        collectFolder(L"*.lbl", CString(), table);
        return CString();
    }
    for (POSITION pos = folders->GetHeadPosition(); pos;) {
        const CString& folder = folders->GetNext(pos);
        collectFolder(folder + L"\\*.lbl", folder, table);
    }
    return folders->GetHead();
}

CString styleFilePath(const CString& libraryFolder)
{
    if (libraryFolder.IsEmpty())
        return L"format.tree";
    CString path;
    path.Format(L"%s\\format.tree", libraryFolder.GetString());
    return path;
}

CProNodeBase* addDefaultProfile(CProNodeBase& styleTree, const std::wstring& name)
{
    CProNodeBase* profile = styleTree.AddChild(L"Profile");
    if (!profile)
        return nullptr;
    profile->AddAttr(L"Name", name);
    profile->AddAttr(L"Alignment", L"l");
    // The three font attributes carry the names that isContentStyle accepts, so the two must
    // change together.
    profile->AddAttr(L"Text", kDefaultTextFont);
    profile->AddAttr(L"Highlight", kDefaultHighlightFont);
    profile->AddAttr(L"Header", kDefaultHeaderFont);
    return profile;
}

CProNodeBase* newDefaultStyleTree()
{
    auto* tree = new CProNodeBase(L"Data");
    addDefaultProfile(*tree, L"Default");
    return tree;
}

CProNodeBase* readLabelTree(const CString& path)
{
    std::string bytes;
    std::wstring fault;
    if (!basekit::readRegularFile(path.str(), bytes, &fault))
        return nullptr;
    // The files are UTF-8 (with or without a byte-order mark) or, when older, Windows-1252,
    // as the tree reader takes them.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // UTF-8 is tried first because Windows-1252 text with accented letters is rarely valid UTF-8:
    // a lone byte E4 fails there and is then read as "ä". The other order would garble real UTF-8
    // files.
    const auto utf8 = basekit::fromUtf8(bytes);
    return CProNodeBase::ReadFromText(utf8 ? *utf8 : basekit::fromCp1252(bytes), path.str(), nullptr);
}

CProNodeBase* loadStyleFile(const CString& path, StyleFileStatus& status)
{
    // Existence is tested apart from reading, so a style file that is there but cannot be read is
    // reported and not overwritten with the defaults.
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        CProNodeBase* tree = readLabelTree(path);
        status = tree ? StyleFileStatus::Read : StyleFileStatus::Unreadable;
        return tree;
    }
    CProNodeBase* tree = newDefaultStyleTree();
    status = tree->WriteToFile(path.str(), false, false) ? StyleFileStatus::Created : StyleFileStatus::NotWritten;
    return tree;
}

CProNodeBase* findProfile(const CProNodeBase& styleTree, const std::wstring& name)
{
    // Handing the previous match back to findChild continues the search behind it; null starts at
    // the first child.
    for (CProNodeBase* profile = styleTree.findChild(L"Profile", nullptr); profile;
         profile = styleTree.findChild(L"Profile", profile)) {
        const CProAttBase* profileName = profile->findAttr(L"Name");
        if (profileName && profileName->GetValue() == name)
            return profile;
    }
    return nullptr;
}

CProNodeBase* chooseFirstProfile(const CProNodeBase& styleTree, const CProNodeBase& dataRoot,
                                 const std::wstring* lastProfile)
{
    // A name that matches no profile is no error; the search falls through to the next candidate.
    if (const CProAttBase* wanted = dataRoot.findAttr(L"Profile"))
        if (CProNodeBase* profile = findProfile(styleTree, wanted->GetValue()))
            return profile;
    if (lastProfile)
        if (CProNodeBase* profile = findProfile(styleTree, *lastProfile))
            return profile;
    return styleTree.findChild(L"Profile", nullptr);
}

bool readLastChoice(const wchar_t* valueName, std::wstring& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTagsmithRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    wchar_t buffer[130] = {};  // 260 bytes, as the readers ask for
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // The registry does not guarantee a terminator. The zeroed buffer ends shorter values, and
    // this line ends one that fills all 130 places, at the cost of its last character. A longer
    // value has already failed the result test.
    buffer[129] = L'\0';
    value = buffer;
    return true;
}

bool writeLastChoices(const std::wstring& labelFile, const std::wstring& label, const std::wstring& profile)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kTagsmithRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    const std::pair<const wchar_t*, const std::wstring*> values[] = {
        {L"LastLabelFile", &labelFile}, {L"LastLabel", &label}, {L"LastFormatProfile", &profile}};
    for (const auto& [name, text] : values) {
        // The size is in bytes and includes the terminator: with two-byte characters "abc" takes
        // (3 + 1) * 2 = 8.
        const DWORD bytes = static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t));
        // The call stands before "&& ok" so that one failed value does not keep the remaining ones
        // from being written; the failure still reaches the result.
        ok = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()), bytes) ==
                 ERROR_SUCCESS && ok;
    }
    RegCloseKey(key);
    return ok;
}

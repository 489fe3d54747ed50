/*
 * Keeps a registry tree in memory, backed by a file, and serves the Reg calls from it. Calls that
 * read or change keys run as an operation inside withTree, which holds the mutex, rereads the file
 * if it changed, runs the operation and saves if that reports a change. Changing calls also hold a
 * lock file from before the reread until after the save, so that processes sharing the registry do
 * not overwrite one another's edits. A handle stands for a root and a path, not for a node of the
 * tree, because a reread replaces the whole tree.
 */
#include "WinRegistry.h"

#include "ReplacingFile.h"
#include "WinError.h"
#include "WinText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace {

using nvkRegistry::Key;
using nvkRegistry::Tree;
using nvkRegistry::Value;

// What an open handle refers to. A pointer to a Key would dangle after the next reread; a path can
// be looked up again in the new tree.
struct OpenKey {
    std::wstring root;
    std::vector<std::wstring> path;
};

// Fingerprint used to notice that the file was changed or replaced. Two missing files compare
// equal, so a registry without a file is not rebuilt at each call.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

struct State {
    std::mutex mutex;
    // Empty means that the path comes from the environment, which is then looked up at each use.
    std::string explicitPath;
    std::string loadedPath;
    FileIdentity loadedIdentity;
    // Cleared to force a reread even when path and identity still match.
    bool loaded = false;
    Tree tree;
    std::string fileError;
    // Error texts already printed, so that a damaged file is reported on stderr once and not at
    // each call.
    std::set<std::string> reportedErrors;
    std::map<ULONG_PTR, OpenKey> openKeys;
    // Counts up and is not wound back when a key is closed, so a closed handle does not come to
    // name another key. Starting above 0 keeps null from being a handle.
    ULONG_PTR nextHandle = 0x10000;
};

State& state()
{
    static State s;
    return s;
}

// NORVAK_REGISTRY_FILE is the whole path; the other two give a base folder. With just HOME set to
// "/home/u" the result is "/home/u/.config/norvak/registry.reg". A variable that is set but empty
// counts as unset.
std::string defaultPath()
{
    if (const char* path = std::getenv("NORVAK_REGISTRY_FILE"); path && *path)
        return path;
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/norvak/registry.reg";
}

std::string currentPath(const State& s)
{
    return s.explicitPath.empty() ? defaultPath() : s.explicitPath;
}

// When stat fails, the result keeps exists as false, and refresh then starts from an empty tree.
FileIdentity identityOf(const std::string& path)
{
    FileIdentity id;
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
        return id;
    id.exists = true;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.modified = info.st_mtim;
    return id;
}

// Makes the parent folders from the top down: "/a/b/c.reg" makes "/a" and then "/a/b". The search
// starts at 1 to skip the leading slash. Results are ignored because an existing folder also
// fails; a folder that is really missing shows when withTree opens the lock file.
void makeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

bool readWholeFile(const std::string& path, std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so ferror must tell them apart
    // before the file is closed.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Brings the cached tree up to date with the file. Mutex held.
LONG refresh(State& s)
{
    const std::string path = currentPath(s);
    // Taken before the content is read. If the file changes in between, the stored identity is the
    // older one and the next call reads again; taken afterwards, it could hide that change.
    const FileIdentity id = identityOf(path);
    // A pending file error rules out the shortcut, so an unreadable or damaged file is tried again
    // at the next call and recovers once it is repaired.
    if (s.loaded && s.loadedPath == path && s.loadedIdentity == id && s.fileError.empty())
        return ERROR_SUCCESS;
    // Parsed into a local tree, so a file that fails halfway leaves no partial content in the
    // cache. A missing file is no error and gives an empty registry.
    Tree tree;
    if (id.exists) {
        std::string text;
        if (!readWholeFile(path, text)) {
            s.fileError = "registry file '" + path + "' cannot be read: " + std::strerror(errno);
            return ERROR_CANTREAD;
        }
        std::string error;
        if (!nvkRegistry::parse(text, path, tree, error)) {
            s.fileError = error;
            s.loaded = false;
            if (s.reportedErrors.insert(error).second)
                std::fprintf(stderr, "%s\n", error.c_str());
            return ERROR_REGISTRY_CORRUPT;
        }
    }
    s.tree = std::move(tree);
    s.loaded = true;
    s.loadedPath = path;
    s.loadedIdentity = id;
    s.fileError.clear();
    return ERROR_SUCCESS;
}

// Writes the whole tree, not just the change, so it must run on a tree refreshed under the same
// file lock; withTree sees to that.
LONG save(State& s)
{
    const std::string path = currentPath(s);
    const std::string text = nvkRegistry::write(s.tree);
    // The settings are the user's alone: a file made anew is private.
    nvkFileWrite::ReplacingFile file(path, nvkFileWrite::ReplacingFile::Links::Follow, 0600);
    if (!file.open() || !file.write(text) || !file.commit())
        return ERROR_CANTWRITE;
    // Takes over the identity of the file just written; otherwise the next call would see this
    // save as a foreign change and read it back.
    s.loadedIdentity = identityOf(path);
    return ERROR_SUCCESS;
}

// Runs an operation on the current tree; a changing operation runs under the file lock and
// saves when it reports a change.
LONG withTree(bool changes, const std::function<LONG(State&, bool&)>& operation)
{
    // The operation runs with the mutex held, so it must not call withTree or a Reg function that
    // locks again. Pointers into the tree are valid only inside it.
    State& s = state();
    std::lock_guard lock(s.mutex);
    int lockFd = -1;
    if (changes) {
        const std::string path = currentPath(s);
        makeFolders(path);
        // The lock is on a file of its own beside the registry, so it does not depend on the
        // registry file keeping its inode through a save. O_CLOEXEC keeps a started program from
        // inheriting the descriptor and with it the lock.
        lockFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0)
            return ERROR_CANTWRITE;
        flock(lockFd, LOCK_EX);
    }
    // Must follow the file lock: the tree then holds what other processes saved before, and the
    // save below does not drop their changes.
    LONG status = refresh(s);
    if (status == ERROR_SUCCESS) {
        bool changed = false;
        status = operation(s, changed);
        if (status == ERROR_SUCCESS && changed) {
            // Skipped when the operation changed nothing, so creating a key that already exists
            // leaves the file untouched.
            status = save(s);
            if (status != ERROR_SUCCESS)
                s.loaded = false;  // reread the file as it is on the next call
        }
    }
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        close(lockFd);
    }
    return status;
}

// Null tells the caller that the key is not a fixed root and has to be looked up among the open
// handles.
const wchar_t* predefinedRoot(HKEY key)
{
    switch (reinterpret_cast<ULONG_PTR>(key)) {
    case 0x80000000u: return L"HKEY_CLASSES_ROOT";
    case 0x80000001u: return L"HKEY_CURRENT_USER";
    case 0x80000002u: return L"HKEY_LOCAL_MACHINE";
    case 0x80000003u: return L"HKEY_USERS";
    default: return nullptr;
    }
}

// The path of a handle with an optional subkey path below it. Mutex held.
LONG resolve(State& s, HKEY key, LPCWSTR subKey, OpenKey& out)
{
    // Roots need no entry in openKeys. The result is just a place in the tree: whether a key
    // exists there is left to the caller to check.
    if (const wchar_t* root = predefinedRoot(key)) {
        out.root = root;
        out.path.clear();
    } else {
        const auto it = s.openKeys.find(reinterpret_cast<ULONG_PTR>(key));
        if (it == s.openKeys.end())
            return ERROR_INVALID_HANDLE;
        out = it->second;
    }
    if (subKey && *subKey) {
        std::vector<std::wstring> parts;
        std::wstring_view text(subKey);
        // Closing backslashes are dropped before the split, so "Software\App\" names the same key
        // as "Software\App".
        while (!text.empty() && text.back() == L'\\')
            text.remove_suffix(1);
        if (!nvkRegistry::splitKeyPath(text, parts))
            return ERROR_INVALID_NAME;
        // The subkey path continues the path of the handle: a handle on Software with the subkey
        // "App" gives Software, App.
        out.path.insert(out.path.end(), parts.begin(), parts.end());
    }
    return ERROR_SUCCESS;
}

// The key a handle names, or ERROR_KEY_DELETED when it no longer exists. Mutex held.
LONG keyOf(State& s, HKEY key, Key*& found)
{
    OpenKey where;
    if (const LONG status = resolve(s, key, nullptr, where); status != ERROR_SUCCESS)
        return status;
    found = s.tree.find(where.root, where.path);
    return found ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The key counts as open until RegCloseKey removes the entry; deleting the key in the tree does
// not remove it.
HKEY newHandle(State& s, const OpenKey& where)
{
    const ULONG_PTR id = s.nextHandle++;
    s.openKeys[id] = where;
    return reinterpret_cast<HKEY>(id);
}

std::vector<BYTE> valueBytes(const Value& value)
{
    std::vector<BYTE> bytes;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The size is in bytes and includes the terminator: with a 4-byte wchar_t, "abc" takes (3
        // + 1) * 4 = 16 bytes.
        const std::size_t size = (value.text.size() + 1) * sizeof(wchar_t);
        bytes.resize(size);
        std::memcpy(bytes.data(), value.text.c_str(), size);
        break;
    }
    case REG_DWORD:
        bytes.resize(sizeof(DWORD));
        std::memcpy(bytes.data(), &value.number, sizeof(DWORD));
        break;
    default:
        bytes = value.bytes;
    }
    return bytes;
}

// With neither data nor size, only the type is asked for. With a size but no data, the needed byte
// count is returned. A buffer that is too small is left untouched and gets ERROR_MORE_DATA with
// the needed count; the type has been written by then.
LONG copyValueOut(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = value.type;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const std::vector<BYTE> bytes = valueBytes(value);
    if (!dataSize)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(bytes.size());
    if (!data) {
        *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    // An empty value skips the copy, because data() of an empty vector may be null.
    if (needed)
        std::memcpy(data, bytes.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// The count includes the terminator on the way in but not after success. For "Path", a count of 4
// fails and is set to 5, while a count of 5 succeeds and is set to 4.
LONG copyName(const std::wstring& name, LPWSTR buffer, LPDWORD chars)
{
    if (!buffer || !chars)
        return ERROR_INVALID_PARAMETER;
    if (*chars <= name.size()) {
        *chars = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *chars = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG openOrCreate(HKEY key, LPCWSTR subKey, PHKEY result, LPDWORD disposition, bool create)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Passing create as the change flag means that a plain open takes no file lock and makes no
    // folders.
    return withTree(create, [&](State& s, bool& changed) -> LONG {
        OpenKey where;
        if (const LONG status = resolve(s, key, subKey, where); status != ERROR_SUCCESS)
            return status;
        Key* current = s.tree.root(where.root);
        // The handle's own key must still exist. Without this check, creating a subkey through the
        // handle of a deleted key would bring that key back. The lookup in openKeys adds no entry,
        // as resolve has already found the handle there.
        if (!predefinedRoot(key) && !s.tree.find(where.root, s.openKeys[reinterpret_cast<ULONG_PTR>(key)].path))
            return ERROR_KEY_DELETED;
        bool created = false;
        for (const auto& part : where.path) {
            Key* next = current->findSubkey(part);
            if (!next) {
                if (!create)
                    return ERROR_FILE_NOT_FOUND;
                // Missing levels are made one after another, so a single call can create a whole
                // path.
                next = &current->subkey(part);
                created = true;
            }
            current = next;
        }
        changed = created;
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = newHandle(s, where);
        return ERROR_SUCCESS;
    });
}

// Handles open on a deleted key stay in openKeys and give ERROR_KEY_DELETED when used. As they
// hold a path, they work again if a key is created at the same place.
LONG deleteKey(HKEY key, LPCWSTR subKey, bool wholeTree)
{
    return withTree(true, [&](State& s, bool& changed) -> LONG {
        OpenKey where;
        if (const LONG status = resolve(s, key, subKey, where); status != ERROR_SUCCESS)
            return status;
        if (where.path.empty())
            return ERROR_ACCESS_DENIED;  // a root key stays
        Key* target = s.tree.find(where.root, where.path);
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        // Without wholeTree a key that has subkeys is refused; its values do not stand in the way.
        if (!wholeTree && !target->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        std::vector<std::wstring> parentPath(where.path.begin(), where.path.end() - 1);
        Key* parent = s.tree.find(where.root, parentPath);
        // The parent needs no null check: the target was found through it, under the same mutex.
        // The target pointer must not be used after this.
        parent->removeSubkey(where.path.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

}  // namespace

namespace nvkRegistry {

std::string filePath()
{
    std::lock_guard lock(state().mutex);
    return currentPath(state());
}

void setFilePath(const std::string& path)
{
    std::lock_guard lock(state().mutex);
    state().explicitPath = path;
    // Forces a read of the new file. Open handles are kept, and their paths are looked up in the
    // new tree from then on.
    state().loaded = false;
    state().fileError.clear();
}

std::string lastFileError()
{
    std::lock_guard lock(state().mutex);
    return state().fileError;
}

}  // namespace nvkRegistry

// The unnamed parameters are accepted for the signature and have no effect, among them the access
// rights.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result, LPDWORD disposition)
{
    return openOrCreate(key, subKey, result, disposition, true);
}

LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return openOrCreate(key, subKey, result, nullptr, true);
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    return openOrCreate(key, subKey, result, nullptr, false);
}

LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result)
{
    return openOrCreate(key, subKey, result, nullptr, false);
}

LONG RegCloseKey(HKEY key)
{
    // Closing a root succeeds without doing anything, so callers may close whatever handle they
    // hold. No file is needed here, hence the plain lock in place of withTree.
    if (predefinedRoot(key))
        return ERROR_SUCCESS;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.openKeys.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return withTree(false, [&](State& s, bool&) -> LONG {
        Key* target = nullptr;
        if (const LONG status = keyOf(s, key, target); status != ERROR_SUCCESS)
            return status;
        // A null name and an empty one both mean the key's unnamed value.
        const Value* value = target->findValue(valueName ? valueName : L"");
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return copyValueOut(*value, type, data, dataSize);
    });
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    // The value is built and checked before withTree is entered, so bad input neither waits for
    // the file lock nor touches the tree.
    Value value;
    value.name = valueName ? valueName : L"";
    value.type = type;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // Bytes that do not fill a whole character are dropped: with a 4-byte wchar_t, 10 bytes
        // give 2 characters.
        const std::size_t chars = dataSize / sizeof(wchar_t);
        std::wstring text(chars, L'\0');
        if (chars)
            std::memcpy(text.data(), data, chars * sizeof(wchar_t));
        // Cuts the text at its first null, so it is stored the same whether or not the caller
        // counted the terminator. Data without a terminator is fine, since the string adds its
        // own.
        text.resize(std::wcslen(text.c_str()));
        value.text = text;
        break;
    }
    case REG_DWORD:
        // The exact size makes the copy below fit the number, and because it is not zero, data
        // cannot be null at that point.
        if (dataSize != sizeof(DWORD))
            return ERROR_INVALID_PARAMETER;
        std::memcpy(&value.number, data, sizeof(DWORD));
        break;
    default:
        value.bytes.assign(data, data + dataSize);
    }
    return withTree(true, [&](State& s, bool& changed) -> LONG {
        Key* target = nullptr;
        if (const LONG status = keyOf(s, key, target); status != ERROR_SUCCESS)
            return status;
        if (Value* existing = target->findValue(value.name)) {
            // Overwriting replaces type and data, but the stored name keeps its spelling.
            const std::wstring keptName = existing->name;
            *existing = value;
            existing->name = keptName;
        } else {
            // A new value goes to the end, so the enumeration indexes of the others stay as they
            // are.
            target->values.push_back(value);
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    return withTree(true, [&](State& s, bool& changed) -> LONG {
        Key* target = nullptr;
        if (const LONG status = keyOf(s, key, target); status != ERROR_SUCCESS)
            return status;
        if (!target->removeValue(valueName ? valueName : L""))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    // A subkey is required, so this call cannot be used to delete the handle's own key.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    return deleteKey(key, subKey, false);
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    return deleteKey(key, subKey, true);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPWSTR, LPDWORD, void*)
{
    return withTree(false, [&](State& s, bool&) -> LONG {
        Key* target = nullptr;
        if (const LONG status = keyOf(s, key, target); status != ERROR_SUCCESS)
            return status;
        // Callers count up from 0 until ERROR_NO_MORE_ITEMS. The index refers to the tree as it is
        // at this call, so changes made between two calls can shift what it names.
        if (index >= target->subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        return copyName(target->subkeys[index]->name, name, nameChars);
    });
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize)
{
    return withTree(false, [&](State& s, bool&) -> LONG {
        Key* target = nullptr;
        if (const LONG status = keyOf(s, key, target); status != ERROR_SUCCESS)
            return status;
        if (index >= target->values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& value = target->values[index];
        // The name is copied first. If the data buffer then proves too small, the name count has
        // already been set to the length without terminator, so a caller has to restore it before
        // trying again.
        if (const LONG status = copyName(value.name, valueName, valueNameChars); status != ERROR_SUCCESS)
            return status;
        return copyValueOut(value, type, data, dataSize);
    });
}

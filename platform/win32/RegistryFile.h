// The registry's key tree and its per-user text file. The file is UTF-8 text:
//
//   NORVAK REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Norvak\Tagsmith]
//   "LastLabel"=sz:"Etikett \"A\"\n2"
//   @=sz:"the key's default value"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,ff,00
//   "Media"=expand_sz:"%SystemRoot%\\media"
//
// Lines starting with ';' or '#' and blank lines are ignored. Texts escape '\\', '"' and line
// breaks (\n, \r, \t) and any other control character as \x{HEX}. Other value types are kept as
// "hex(N):" with their bytes. Key names compare without regard to ASCII case and keep the case
// they were created with. Reading is strict: the first fault is reported with file and line.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_QWORD 11u

namespace nvkRegistry {

struct Value {
    std::wstring name;  // "" is the key's default value
    DWORD type = REG_NONE;
    std::wstring text;         // REG_SZ, REG_EXPAND_SZ
    DWORD number = 0;          // REG_DWORD
    std::vector<BYTE> bytes;   // every other type
};

struct Key {
    std::wstring name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Key>> subkeys;

    Key* findSubkey(std::wstring_view name) const;
    Key& subkey(std::wstring_view name);  // found or created
    bool removeSubkey(std::wstring_view name);
    Value* findValue(std::wstring_view name);
    bool removeValue(std::wstring_view name);
};

// The roots are "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS".
class Tree {
public:
    Tree();
    Key* root(std::wstring_view name) const;
    // The key at the path below a root; null when a part is missing.
    Key* find(std::wstring_view rootName, const std::vector<std::wstring>& path) const;
    const std::vector<std::unique_ptr<Key>>& roots() const { return m_roots; }

private:
    std::vector<std::unique_ptr<Key>> m_roots;
};

// Splits "A\B\\C" into its parts; false for an empty part other than a trailing one.
bool splitKeyPath(std::wstring_view path, std::vector<std::wstring>& parts);
bool isValidKeyName(std::wstring_view name);

// Reads the file's text into `tree`; on a fault returns false with `error` naming the file
// and line, and leaves `tree` as it was.
bool parse(std::string_view text, const std::string& fileName, Tree& tree, std::string& error);
std::string write(const Tree& tree);

}  // namespace nvkRegistry

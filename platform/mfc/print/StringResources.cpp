/*
 * Stores texts under a module and an id and finds them again. mfcLoadString tries the current
 * resource module, then any module with that id, and last the built-in texts of frameworkText.
 */
#include "StringResources.h"

#include "DialogTemplate.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<HINSTANCE, UINT>, CString>& strings()
{
    static std::map<std::pair<HINSTANCE, UINT>, CString> table;
    return table;
}

const wchar_t* frameworkText(UINT id)
{
    switch (id) {
    case AFX_IDS_ONEPAGE: return L"&One Page";
    case AFX_IDS_TWOPAGE: return L"&Two Page";
    case AFX_IDS_PREVIEWPAGEDESC: return L"Page %u\nPages %u-%u\n";
    case AFX_IDS_PRINTPAGENUM: return L"Page %u";
    case AFX_IDS_PRINTDEFAULTEXT: return L"prn";
    case AFX_IDS_PRINTDEFAULT: return L"Output.prn";
    case AFX_IDP_COMMAND_FAILURE: return L"Der Befehl konnte nicht ausgeführt werden.";
    default: return L"";
    }
}

}  // namespace

void mfcRegisterString(UINT id, const wchar_t* text, HINSTANCE module)
{
    // Registering the same module and id again replaces the text; null is stored as an empty one.
    strings()[{module, id}] = text ? text : L"";
}

void mfcUnregisterStrings(HINSTANCE module)
{
    auto& table = strings();
    // erase returns the next entry, so no erased iterator is used.
    for (auto it = table.begin(); it != table.end();)
        it = it->first.first == module ? table.erase(it) : std::next(it);
}

CString mfcLoadString(UINT id)
{
    const auto& table = strings();
    auto current = table.find({AfxGetResourceHandle(), id});
    if (current != table.end())
        return current->second;
    // The map is ordered by module first, so among several matches the lowest handle wins. An
    // empty registered text counts as a match too.
    for (const auto& [key, text] : table)
        if (key.second == id)
            return text;
    return frameworkText(id);
}

/*
 * Keeps three lists of what the UI modules announce: application infos, command groups and print
 * themes. Modules add entries and take them out by name; lookups then serve the options page, the
 * layer callbacks and printing. One shared instance holds the lists, so an entry's callbacks must
 * stay callable until it is removed. The remaining helpers do not touch the lists: they split a
 * format list, queue commands and fill the head data of a print.
 */
#include "nvkApplicationManager.h"

#include <algorithm>
#include <ctime>
#include <cwchar>

#include "AcApDocManager.h"
#include "CDataTree.h"
#include "NORVAKVARS.h"
#include "SolidbaseSettings.h"
#include "nvkPrintHost.h"

namespace {
// Building a std::wstring from a null pointer is undefined, so null becomes empty text; the add
// methods then refuse it where a name is required.
std::wstring text(const wchar_t* value)
{
    return value ? std::wstring(value) : std::wstring();
}
}  // namespace

nvkApplicationManager* nvkApplicationManager::instance()
{
    // Created on the first call and kept until the program ends, so callers must not delete the
    // pointer.
    static nvkApplicationManager manager;
    return &manager;
}

int nvkApplicationManager::appendAppInfo(const wchar_t* module, const wchar_t* title, double version, int flag,
                                         nvkSettingsPageFactory settingsPage, nvkLayerComponentsFunc layerComponents,
                                         nvkIdArraysFunc third, nvkIdArraysFunc fourth)
{
    if (text(module).empty()) return 0;
    m_appInfos.push_back(
        nvkAppInfo{text(module), text(title), version, flag, settingsPage, layerComponents, third, fourth});
    return 1;
}

int nvkApplicationManager::removeAppInfo(const wchar_t* module)
{
    const std::wstring name = text(module);
    auto end = std::remove_if(m_appInfos.begin(), m_appInfos.end(), [&](const nvkAppInfo& i) { return i.module == name; });
    const int removed = static_cast<int>(m_appInfos.end() - end);
    m_appInfos.erase(end, m_appInfos.end());
    return removed > 0;
}

int nvkApplicationManager::addSupportedCmdGroup(const wchar_t* module, const wchar_t* group, const wchar_t* display)
{
    if (text(module).empty() || text(group).empty()) return 0;
    m_cmdGroups.push_back(nvkSupportedCmdGroup{text(module), text(group), text(display)});
    return 1;
}

int nvkApplicationManager::removeSupportedCmdGroup(const wchar_t* module)
{
    const std::wstring name = text(module);
    auto end = std::remove_if(m_cmdGroups.begin(), m_cmdGroups.end(),
                              [&](const nvkSupportedCmdGroup& g) { return g.module == name; });
    const bool removed = end != m_cmdGroups.end();
    m_cmdGroups.erase(end, m_cmdGroups.end());
    return removed;
}

// Needs a module and a theme name; the group may be empty. Null callbacks are stored as they are,
// so whoever calls them has to test first.
int nvkApplicationManager::appendPrintthema(const wchar_t* module, const wchar_t* group, const wchar_t* theme,
                                            int first, int second, const wchar_t* formats,
                                            nvkPrintPrepareFunc prepare, nvkPrintRenderFunc render,
                                            nvkPrintCleanupFunc cleanup, nvkPrintExportFunc exportList, int last)
{
    if (text(module).empty() || text(theme).empty()) return 0;
    m_themas.push_back(nvkPrintThema{text(module), text(group), text(theme), first, second, text(formats), prepare,
                                     render, cleanup, exportList, last});
    // The print host's command comes with the first theme there is to print.
    nvkPrintHost::registerCommand();
    return 1;
}

int nvkApplicationManager::removePrintthema(const wchar_t* module, const wchar_t* theme)
{
    const std::wstring name = text(module);
    const std::wstring themeName = text(theme);
    // The group is not compared: equal theme names of one module go together, whatever their
    // group.
    auto end = std::remove_if(m_themas.begin(), m_themas.end(), [&](const nvkPrintThema& t) {
        return t.module == name && t.theme == themeName;
    });
    const bool removed = end != m_themas.end();
    m_themas.erase(end, m_themas.end());
    return removed;
}

// The pointer leads into m_appInfos, so it holds only until the next append, remove or reset.
const nvkAppInfo* nvkApplicationManager::appInfo(const std::wstring& module) const
{
    for (const nvkAppInfo& info : m_appInfos)
        if (info.module == module) return &info;
    return nullptr;
}

const nvkPrintThema* nvkApplicationManager::printThema(const std::wstring& module, const std::wstring& theme) const
{
    for (const nvkPrintThema& thema : m_themas)
        if (thema.module == module && thema.theme == theme) return &thema;
    return nullptr;
}

CPropertyPage* nvkApplicationManager::settingsPage(const std::wstring& module) const
{
    const nvkAppInfo* info = appInfo(module);
    return info && info->settingsPage ? info->settingsPage() : nullptr;
}

void nvkApplicationManager::appendAllLayerComponents() const
{
    // A copy: a callback may not change the list under the loop.
    const std::vector<nvkAppInfo> infos = m_appInfos;
    // Because the loop runs over the copy, a module that a callback removes is still called, and
    // one that it adds is not.
    for (const nvkAppInfo& info : infos)
        if (info.layerComponents) info.layerComponents();
}

void nvkApplicationManager::reset()
{
    m_appInfos.clear();
    m_cmdGroups.clear();
    m_themas.clear();
}

std::vector<nvkOutputFormat> nvkSplitOutputFormats(const std::wstring& formats)
{
    std::vector<nvkOutputFormat> out;
    std::size_t start = 0;
    // The <= lets an empty rest through once, which is then skipped. Take "A|B;C", size 5: the
    // first pass cuts 0 to 3 into key A and text B, the second finds no ';', ends at 5 and gives C
    // for both, and start = 6 stops the loop.
    while (start <= formats.size()) {
        std::size_t end = formats.find(L';', start);
        if (end == std::wstring::npos) end = formats.size();
        const std::wstring entry = formats.substr(start, end - start);
        if (!entry.empty()) {
            // Only the first '|' splits, so any further one stays in the display text.
            const std::size_t bar = entry.find(L'|');
            if (bar == std::wstring::npos)
                out.push_back(nvkOutputFormat{entry, entry});
            else
                out.push_back(nvkOutputFormat{entry.substr(0, bar), entry.substr(bar + 1)});
        }
        start = end + 1;
    }
    return out;
}

CString AppMan::GetDisplayString(const wchar_t* key)
{
    return CString(key ? key : L"");
}

void nvkApplicationManager::runCmdList(const std::vector<std::wstring>& commands)
{
    AcApDocument* document = curDoc();
    if (!document) return;
    // The line break works like Enter; without it the command would stay on the command line
    // unstarted.
    for (const std::wstring& command : commands) acDocManager->sendStringToExecute(document, (command + L"\n").c_str());
}

void nvkApplicationManager::FillPrintMaskHeadData(CDataTree* node, const std::wstring& title)
{
    if (!node) return;
    node->AddValue(L"TITEL", title);
    // The day is taken in UTC, so near midnight it can differ from the local one.
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    wchar_t date[16];
    std::wcsftime(date, 16, L"%d.%m.%y", &utc);
    node->AddValue(L"DATUM", std::wstring(date));
    NORVAKVARS vars;
    // Each key is added even when its value is empty, so the node has an entry for every project
    // field.
    for (const std::wstring& key : solidbaseProjectKeys()) node->AddValue(key, vars.getString(key, std::wstring(), VST_DECLARED));
}

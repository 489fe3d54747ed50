// The application manager of the UI base library: what the UI modules announce about
// themselves (application info with the options page and layer-component callbacks, supported
// command groups) and the print themes the print host offers, each with its output formats
// and four callbacks.
//
// Choices of this stand-in:
// - Adding keeps every entry, also a second one under a name already held: a module that adds
//   twice shows up twice, as a doubled entry in the host's lists would. Removing takes out
//   every entry of the name.
// - The print host reads the format list as "KEY|display text" entries separated by ';'.
// - settingsPage asks the module's page factory each time the options are opened.
// - AppMan::GetDisplayString answers the key itself (the display strings are the host's).
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"

class CDC;
class CDataTree;
class CPrintInfo;
class CPropertyPage;

using nvkSettingsPageFactory = CPropertyPage* (*)();
using nvkLayerComponentsFunc = void (*)();
using nvkIdArraysFunc = void (*)(const AcDbObjectIdArray& first, const AcDbObjectIdArray& second);

using nvkPrintPrepareFunc = void (*)(CDC* dc, CPrintInfo* info, const AcDbObjectIdArray& ids, int& pageCount);
using nvkPrintRenderFunc = void (*)(CDC* dc, CPrintInfo* info, int first, int last);
using nvkPrintCleanupFunc = void (*)(CDC* dc, CPrintInfo* info);
using nvkPrintExportFunc = void (*)(const CString& formatKey, const CString& fileName, const AcDbObjectIdArray& ids,
                                    int& counter);

struct nvkAppInfo {
    std::wstring module;
    std::wstring title;
    double version = 0.0;
    int flag = 0;
    nvkSettingsPageFactory settingsPage = nullptr;
    nvkLayerComponentsFunc layerComponents = nullptr;
    nvkIdArraysFunc third = nullptr;
    nvkIdArraysFunc fourth = nullptr;
};

struct nvkSupportedCmdGroup {
    std::wstring module;
    std::wstring group;
    std::wstring display;
};

struct nvkPrintThema {
    std::wstring module;
    std::wstring group;
    std::wstring theme;
    int first = 0;
    int second = 0;
    std::wstring formats;
    nvkPrintPrepareFunc prepare = nullptr;
    nvkPrintRenderFunc render = nullptr;
    nvkPrintCleanupFunc cleanup = nullptr;
    nvkPrintExportFunc exportList = nullptr;
    int last = 0;
};

// One entry of a format list: the key the export callback is given and the text shown.
struct nvkOutputFormat {
    std::wstring key;
    std::wstring display;
    bool operator==(const nvkOutputFormat& other) const { return key == other.key && display == other.display; }
};

class nvkApplicationManager {
public:
    static nvkApplicationManager* instance();

    int appendAppInfo(const wchar_t* module, const wchar_t* title, double version, int flag,
                      nvkSettingsPageFactory settingsPage, nvkLayerComponentsFunc layerComponents,
                      nvkIdArraysFunc third, nvkIdArraysFunc fourth);
    int removeAppInfo(const wchar_t* module);
    int addSupportedCmdGroup(const wchar_t* module, const wchar_t* group, const wchar_t* display);
    int removeSupportedCmdGroup(const wchar_t* module);
    int appendPrintthema(const wchar_t* module, const wchar_t* group, const wchar_t* theme, int first, int second,
                         const wchar_t* formats, nvkPrintPrepareFunc prepare, nvkPrintRenderFunc render,
                         nvkPrintCleanupFunc cleanup, nvkPrintExportFunc exportList, int last);
    int removePrintthema(const wchar_t* module, const wchar_t* theme);

    const std::vector<nvkAppInfo>& appInfos() const { return m_appInfos; }
    const std::vector<nvkSupportedCmdGroup>& supportedCmdGroups() const { return m_cmdGroups; }
    const std::vector<nvkPrintThema>& printThemas() const { return m_themas; }
    // The first entry of a module / theme; null when none.
    const nvkAppInfo* appInfo(const std::wstring& module) const;
    const nvkPrintThema* printThema(const std::wstring& module, const std::wstring& theme) const;

    // The host's options dialog asking a module for its page; null without a factory.
    CPropertyPage* settingsPage(const std::wstring& module) const;
    // The host asking every module to add its layer components (a new drawing, the layer dialog).
    void appendAllLayerComponents() const;

    // The insulation-material dialog: lists, adds and deletes the working drawing's insulation
    // materials (template 29150). 1 when it was shown and closed, 0 without a working drawing.
    static int isoDialog();

    // After an editing action: the parts the action changed (the given ids and those the
    // drawing recorded as modified) are looked at once each and the drawing's record is
    // emptied, so the next action starts from a clean record. Answers how many live parts
    // were looked at; erased ids and ids of another drawing are passed over.
    static int examineModifiedBauteile(AcDbDatabase* database, const AcDbObjectIdArray& ids);

    // Empties every list (tests).
    void reset();

    // The head data of a print: "TITEL" (the given title, may be empty), "DATUM" (today, UTC,
    // dd.MM.yy) and the project, client and planner data of the drawing settings (PR_NR,
    // PR_1 ... PL_FAX).
    static void FillPrintMaskHeadData(CDataTree* node, const std::wstring& title);

    // Runs the commands one after the other once the current command has ended: each is
    // queued on the current document's command line (nothing happens without a document).
    void runCmdList(const std::vector<std::wstring>& commands);

private:
    std::vector<nvkAppInfo> m_appInfos;
    std::vector<nvkSupportedCmdGroup> m_cmdGroups;
    std::vector<nvkPrintThema> m_themas;
};

// Splits a format list ("TXT|ASCII-Ausgabe;XLS|Excel-Export"): empty entries are skipped, an
// entry without '|' is a key shown as itself.
std::vector<nvkOutputFormat> nvkSplitOutputFormats(const std::wstring& formats);

// The name the UI modules also use for the manager.
using ApplicationManager = nvkApplicationManager;

namespace AppMan {
CString GetDisplayString(const wchar_t* key);
}

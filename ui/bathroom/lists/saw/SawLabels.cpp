// BP_SawLabels and the label library, bound when first called, as every late-bound library of
// the module: when it is missing the loader says so once and the call prints nothing.
#include <cwchar>
#include <memory>
#include <vector>

#include "CNode.h"
#include "CSaegeliste.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "NvkAppDbx.h"
#include "PrinterDC.h"
#include "WashplanModule.h"
#include "nvkModuleLoader.h"

namespace {

DelayLoadedLibrary tagsmithLibrary("Tagsmith_100x64.dll");
// Tagsmith2(CStringList*, CNode*), bound by its exported (C++) name.
DelayLoadedFunction<void(CStringList*, CNode*)> tagsmith2(tagsmithLibrary, "_Z9Tagsmith2P5CListI7CStringRKS0_EP5CNode");

void callLabelLibrary(CStringList* folders, CNode* data)
{
    tagsmith2(folders, data);
}

SawLabelPrinter g_printer = nullptr;

}  // namespace

void setSawLabelPrinter(SawLabelPrinter printer)
{
    g_printer = printer;
}

std::wstring sawLabelsFileName()
{
    std::wstring name = L"Etikettendruck";
    const std::wstring project = washplanProjectTitle();
    if (!project.empty()) name += L" - " + project;
    for (wchar_t& c : name)
        if (std::wcschr(L"/\\:*?\"<>|", c) || c < 32) c = L'_';
    return name + L".pdf";
}

int CSaegeliste::printLabels()
{
    std::unique_ptr<CNode> data(buildSawLabelTree(m_bars));
    // The folder of the label definitions and style profiles.
    CStringList folders;
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    folders.AddTail(CString(app ? app->Get(9) : std::wstring()));
    // The labels' print job is named after the project, not after the label document's title
    // ("Etikettendruck -"); a job the planner cancels leaves the name to nobody.
    const std::wstring folder = nvkPrinters::outputFolder();
    const std::wstring file = (folder.empty() ? std::wstring() : folder + L"/") + sawLabelsFileName();
    const std::size_t jobsBefore = nvkPrinters::jobs().size();
    nvkPrinters::setNextJobFile(file);
    (g_printer ? g_printer : &callLabelLibrary)(&folders, data.get());
    nvkPrinters::setNextJobFile(std::wstring());
    // A job that could not write its file (a folder or FIFO at the name, an unwritable file) is
    // a failed command, not a quiet "Nicht gedruckt".
    const std::vector<nvkPrinters::JobRecord> jobs = nvkPrinters::jobs();
    for (std::size_t k = jobsBefore; k < jobs.size(); ++k) {
        if (jobs[k].written || jobs[k].path != file) continue;
        HostLog::instance().error(L"Cannot print the labels to \"" + file + L"\": " +
                                  (jobs[k].fault.empty() ? std::wstring(L"the file was not written") : jobs[k].fault) + L".");
        return 0;
    }
    return 1;
}

void cmdSawLabels()
{
    AcDbObjectIdArray rails;
    if (!selectSawListRails(AcDbObjectIdArray(), rails)) return;
    renumberRails();
    CSaegeliste list;
    if (!list.collectProfiles(rails)) return;
    list.printLabels();
}
